// Paints the latitude-longitude test grid and writes it as a BMP file: make_grid <output.bmp>.
#include "GridPainter.h"
#include <icosphere/BmpWriter.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("[ERROR] usage: make_grid <output.bmp>\n");
        std::fflush(stdout);
        return 2;
    }
    if (!icosphere::writeFileBytes(argv[1], icosphere::encodeBmp24(paintLatLongGrid()))) {
        std::printf("[ERROR] cannot write %s\n", argv[1]);
        std::fflush(stdout);
        return 1;
    }
    return 0;
}
