#pragma once

namespace icosphere {

// The geometry's vocabulary: plain single-precision records, copied by assignment.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A texture coordinate: s in x, t in y.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace icosphere
