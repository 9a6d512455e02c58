// embed_template_png <output.cpp>: paints the template texture, encodes it as PNG and writes the
// bytes as a C++ array, compiled into icosphere-export at build time (see TemplatePng.h).
#include "PngWriter.h"
#include "TemplatePainter.h"
#include <icosphere/BmpWriter.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string arraySource(const std::vector<unsigned char>& png) {
    std::string source =
        "// Written by embed_template_png at build time: the template texture as PNG.\n"
        "#include <cstddef>\n\n"
        "extern const unsigned char templatePngBytes[];\n"
        "extern const std::size_t templatePngSize;\n\n"
        "const unsigned char templatePngBytes[] = {";
    for (std::size_t i = 0; i < png.size(); ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%s%u,", i % 16 == 0 ? "\n    " : " ", png[i]);
        source += number;
    }
    source += "\n};\nconst std::size_t templatePngSize = sizeof templatePngBytes;\n";
    return source;
}

int fail(const std::string& message) {
    std::printf("[ERROR] %s\n", message.c_str());
    std::fflush(stdout);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("[ERROR] usage: embed_template_png <output.cpp>\n");
        std::fflush(stdout);
        return 2;
    }
    std::vector<unsigned char> png;
    std::string error;
    if (!encodePng(paintTemplate(), png, error)) {
        return fail("cannot encode the template as PNG: " + error);
    }
    const std::string source = arraySource(png);
    if (!icosphere::writeFileBytes(argv[1],
                                   std::vector<unsigned char>(source.begin(), source.end()))) {
        std::remove(argv[1]); // a part written must not pass for the whole at the next build
        return fail(std::string("cannot write ") + argv[1]);
    }
    return 0;
}
