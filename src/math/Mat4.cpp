/*
 * Applies transforms to a column-major matrix and builds projection matrices. The transforms work
 * in place, treating each of the four columns as a vector and applying the transform to it, which
 * gives T x M without a temporary matrix. The projections and multiply fill a new matrix instead.
 */
#include "Mat4.h"

#include <cmath>

namespace icosphere {

Mat4& Mat4::translate(float x, float y, float z) {
    for (int j = 0; j < 4; ++j) {
        float* c = m + 4 * j;
        // In an affine matrix the bottom element is 0 in the first three columns and 1 in the
        // last, so only the translation column moves.
        const float w = c[3];
        c[0] += w * x;
        c[1] += w * y;
        c[2] += w * z;
    }
    return *this;
}

Mat4& Mat4::rotate(float angle, float x, float y, float z) {
    const float theta = angle * degToRad;
    const float cs = std::cos(theta);
    const float sn = std::sin(theta);
    const float k = 1.0f - cs;

    // The axis-angle rotation matrix, a pure rotation only for an axis of length 1. For (0, 0, 1)
    // it reduces to r00 = cs, r01 = -sn, r10 = sn and r22 = k + cs = 1.
    const float r00 = x * x * k + cs, r01 = x * y * k - z * sn, r02 = x * z * k + y * sn;
    const float r10 = x * y * k + z * sn, r11 = y * y * k + cs, r12 = y * z * k - x * sn;
    const float r20 = x * z * k - y * sn, r21 = y * z * k + x * sn, r22 = z * z * k + cs;

    for (int j = 0; j < 4; ++j) {
        float* c = m + 4 * j;
        // Copies are needed because each new element uses all three old ones.
        const float c0 = c[0], c1 = c[1], c2 = c[2];
        c[0] = r00 * c0 + r01 * c1 + r02 * c2;
        c[1] = r10 * c0 + r11 * c1 + r12 * c2;
        c[2] = r20 * c0 + r21 * c1 + r22 * c2;
    }
    return *this;
}

Mat4& Mat4::rotateX(float angle) {
    const float theta = angle * degToRad;
    const float cs = std::cos(theta);
    const float sn = std::sin(theta);
    for (int j = 0; j < 4; ++j) {
        float* c = m + 4 * j;
        // A turn of 90 degrees takes +y to +z.
        const float y = c[1], z = c[2];
        c[1] = cs * y - sn * z;
        c[2] = sn * y + cs * z;
    }
    return *this;
}

Mat4& Mat4::rotateY(float angle) {
    const float theta = angle * degToRad;
    const float cs = std::cos(theta);
    const float sn = std::sin(theta);
    for (int j = 0; j < 4; ++j) {
        float* c = m + 4 * j;
        // A turn of 90 degrees takes +z to +x.
        const float x = c[0], z = c[2];
        c[0] = cs * x + sn * z;
        c[2] = cs * z - sn * x;
    }
    return *this;
}

Mat4& Mat4::scale(float x, float y, float z) {
    for (int j = 0; j < 4; ++j) {
        float* c = m + 4 * j;
        // The translation scales too: moving by 2 and then scaling by 3 ends at 6.
        c[0] *= x;
        c[1] *= y;
        c[2] *= z;
    }
    return *this;
}

Mat4 Mat4::multiply(const Mat4& other) const {
    Mat4 p;
    for (int j = 0; j < 4; ++j) {
        const float* o = other.m + 4 * j;
        for (int r = 0; r < 4; ++r) {
            p.m[4 * j + r] = m[r] * o[0] + m[4 + r] * o[1] + m[8 + r] * o[2] + m[12 + r] * o[3];
        }
    }
    return p;
}

Mat4 Mat4::perspective(float fovY, float aspect, float near, float far) {
    // Degrees are converted with pi itself here, not with degToRad as the rotations are.
    const float pi = std::acos(-1.0f);
    const float half = pi * (fovY / 180.0f) * 0.5f;
    const float top = near * std::tan(half);
    const float right = aspect * top;

    Mat4 p;
    // Clears the identity's diagonal; m[15] must be 0 so that w becomes -z through m[11].
    for (float& e : p.m) {
        e = 0.0f;
    }
    p.m[0] = near / right;
    p.m[5] = near / top;
    // Depth maps to -1 at near and 1 at far after the division by w. With near 1 and far 3, m[10]
    // is -2 and m[14] is -3, so z = -3 gives (6 - 3) / 3 = 1.
    p.m[10] = -(far + near) / (far - near);
    p.m[11] = -1.0f;
    p.m[14] = -(2.0f * far * near) / (far - near);
    return p;
}

Mat4 Mat4::ortho(float left, float right, float bottom, float top, float near, float far) {
    // Keeps the identity's m[15] = 1, so w stays 1. For x from 0 to 800, m[0] is 0.0025 and m[12]
    // is -1, which takes 800 to 1.
    Mat4 p;
    p.m[0] = 2.0f / (right - left);
    p.m[5] = 2.0f / (top - bottom);
    p.m[10] = -2.0f / (far - near);
    p.m[12] = -(right + left) / (right - left);
    p.m[13] = -(top + bottom) / (top - bottom);
    p.m[14] = -(far + near) / (far - near);
    return p;
}

// The upper 3x3 part is copied without inverting it, which keeps normals perpendicular under
// rotation and uniform scale.
Mat4 Mat4::normalMatrix(const Mat4& modelView) {
    Mat4 n = modelView;
    n.m[12] = 0.0f;
    n.m[13] = 0.0f;
    n.m[14] = 0.0f;
    n.m[15] = 1.0f;
    return n;
}

} // namespace icosphere
