// The page downloads no texture: before the program starts (during static construction, so
// before its entry runs), the painter that writes the desktop's icosahedron_template3.bmp at
// build time paints the same image into the working directory of the page's in-memory file
// system. The program then reads it from there exactly as it does on the desktop.
#include "TemplatePainter.h"
#include <icosphere/BmpWriter.h>

#include <cstdio>

namespace {

struct TexturePainter {
    TexturePainter() {
        if (!icosphere::writeFileBytes("icosahedron_template3.bmp",
                                       icosphere::encodeBmp24(paintTemplate()))) {
            std::printf("[ERROR] cannot write icosahedron_template3.bmp into the page's files\n");
            std::fflush(stdout);
        }
    }
};

const TexturePainter texturePainter;

} // namespace
