#pragma once

namespace icosphere {

// A 4x4 single-precision matrix in OpenGL's column-major layout: the element in row r and
// column j is m[4j + r]; m[12..14] hold the translation. Hand data() to glUniformMatrix4fv with
// transpose GL_FALSE. Transforms take degrees, pre-multiply (M becomes T x M, so calls act on a
// point in the order they are made) and return the matrix for chaining.
class Mat4 {
public:
    // A new matrix is the identity; constexpr so that long-lived globals are constant-initialised.
    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

    static Mat4 identity() { return Mat4(); }

    Mat4& translate(float x, float y, float z);
    // The axis is used as given, not normalised.
    Mat4& rotate(float angle, float x, float y, float z);
    Mat4& rotateX(float angle);
    Mat4& rotateY(float angle);
    Mat4& scale(float x, float y, float z);

    // This x other; neither operand changes.
    Mat4 multiply(const Mat4& other) const;
    Mat4 operator*(const Mat4& other) const { return multiply(other); }

    static Mat4 perspective(float fovY, float aspect, float near, float far);
    static Mat4 ortho(float left, float right, float bottom, float top, float near, float far);
    // The model-view matrix with its fourth column replaced by (0, 0, 0, 1).
    static Mat4 normalMatrix(const Mat4& modelView);

    const float* data() const { return m; }
    float operator[](int i) const { return m[i]; }
    float& operator[](int i) { return m[i]; }

    float m[16];
};

// Degrees to radians for the rotations: the float with bit pattern 0x3C8EFA36 (the float nearest
// 3.141593 / 180), one unit in the last place above the float nearest pi / 180.
constexpr float degToRad = 0.017453294f;

} // namespace icosphere
