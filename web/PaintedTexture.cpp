// The page downloads no texture: before the program starts (during static construction, so
// before its entry runs), the desktop's icosahedron_template3.bmp is put into the working
// directory of the page's in-memory file system, where the program reads it exactly as it does
// on the desktop. Painting it took the longest part of the program's start-up task, so the page
// has a worker paint it with this same wasm (pagePaintTexture, run in an instance of its own
// while the program starts) and hands the bytes over as Module.paintedTexture (web/page.js).
// Without them, the painter that writes the desktop's file at build time paints it here.
#include "TemplatePainter.h"
#include <icosphere/BmpWriter.h>

#include <emscripten.h>

#include <cstdio>
#include <vector>

namespace {

// clang-format off
EM_JS(int, paintedTextureSize, (), {
    var bytes = Module['paintedTexture'];
    return bytes ? bytes.length : 0;
});

EM_JS(void, takePaintedTexture, (unsigned char* into), {
    HEAPU8.set(Module['paintedTexture'], into);
    Module['paintedTexture'] = null;
});
// clang-format on

std::vector<unsigned char> textureFile() {
    const int size = paintedTextureSize();
    if (size <= 0) {
        return icosphere::encodeBmp24(paintTemplate());
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    takePaintedTexture(bytes.data());
    return bytes;
}

struct TexturePainter {
    TexturePainter() {
        if (!icosphere::writeFileBytes("icosahedron_template3.bmp", textureFile())) {
            std::printf("[ERROR] cannot write icosahedron_template3.bmp into the page's files\n");
            std::fflush(stdout);
        }
    }
};

const TexturePainter texturePainter;

// The worker's file, painted by pagePaintTexture.
std::vector<unsigned char> paintedFile;

} // namespace

// Called in the worker's own instance, where no static constructor has run and no import does
// anything: the painter needs neither. Returns where the BMP file's bytes lie in memory.
extern "C" EMSCRIPTEN_KEEPALIVE const unsigned char* pagePaintTexture() {
    paintedFile = icosphere::encodeBmp24(paintTemplate());
    return paintedFile.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE unsigned pagePaintedTextureSize() {
    return static_cast<unsigned>(paintedFile.size());
}
