#include "TemplatePainter.h"

#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// The texture only helps if the sphere's own base faces land on it where it painted them: the
// point toward each corner of a base face's texture triangle shows that face's colour.
TEST(SphereLayout, EveryBaseFaceOfTheSphereLandsOnItsOwnColour) {
    const icosphere::Icosphere sphere(1.0f, 1, false);
    const RgbImage painting = paintTemplate();
    const auto& tex = sphere.texCoords();
    ASSERT_EQ(tex.size(), 20u * 3u * 2u);
    for (int face = 0; face < templateFaceCount; ++face) {
        const float* q = &tex[static_cast<std::size_t>(face) * 6];
        for (int i = 0; i < 3; ++i) {
            float s = 0.0f;
            float t = 0.0f;
            for (int j = 0; j < 3; ++j) {
                const float w = j == i ? 0.6f : 0.2f;
                s += w * q[2 * j];
                t += w * q[2 * j + 1];
            }
            const int x = static_cast<int>(std::floor(s * templateWidth));
            const int y = static_cast<int>(std::floor(t * templateHeight));
            const Rgb c = painting.at(x, y);
            EXPECT_TRUE(c == faceColors[face]) << "face " << face << " toward corner " << i
                                               << " at pixel (" << x << ", " << y << ")";
        }
    }
}

} // namespace
