// Paints the sphere's template texture and writes it as a BMP file: make_template <output.bmp>.
#include "TemplatePainter.h"
#include <icosphere/BmpWriter.h>

#include <cstdio>

using icosphere::encodeBmp24;
using icosphere::writeFileBytes;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("[ERROR] usage: make_template <output.bmp>\n");
        std::fflush(stdout);
        return 2;
    }
    if (!writeFileBytes(argv[1], encodeBmp24(paintTemplate()))) {
        std::printf("[ERROR] cannot write %s\n", argv[1]);
        std::fflush(stdout);
        return 1;
    }
    return 0;
}
