// The template texture as PNG, the texture every textured export carries.
#pragma once

#include <vector>

// The same bytes every time, so they are encoded once at build time (embed_template_png) and
// compiled in: an export no longer paints the template (about 53 ms) and encodes it (about
// 41 ms). They are exactly what encodePng(paintTemplate()) gives.
const std::vector<unsigned char>& templatePng();
