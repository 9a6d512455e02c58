#include "TemplatePng.h"

#include <cstddef>

// In the source that embed_template_png writes at build time.
extern const unsigned char templatePngBytes[];
extern const std::size_t templatePngSize;

const std::vector<unsigned char>& templatePng() {
    static const std::vector<unsigned char> png(templatePngBytes,
                                                templatePngBytes + templatePngSize);
    return png;
}
