#include <icosphere/Mat4.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace icosphere {

namespace {

struct Vec4 {
    float x, y, z, w;
};

// M·p with p a column vector, the way the shaders apply the uploaded matrix.
Vec4 apply(const Mat4& a, Vec4 p) {
    const float v[4] = {p.x, p.y, p.z, p.w};
    float out[4];
    for (int r = 0; r < 4; ++r) {
        out[r] = a[r] * v[0] + a[4 + r] * v[1] + a[8 + r] * v[2] + a[12 + r] * v[3];
    }
    return {out[0], out[1], out[2], out[3]};
}

// Sixteen distinct values, none 0 or 1, so that mixed-up indices show.
Mat4 general() {
    Mat4 a;
    for (int i = 0; i < 16; ++i) {
        a[i] = 0.375f + 0.25f * static_cast<float>(i * 7 % 16) - 0.125f * static_cast<float>(i);
    }
    return a;
}

void expectNear(const Mat4& actual, const Mat4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        if (tolerance == 0.0f) {
            EXPECT_EQ(actual[i], expected[i]) << "m[" << i << "]";
        } else {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "m[" << i << "]";
        }
    }
}

void expectSame(const Mat4& actual, const Mat4& expected) {
    expectNear(actual, expected, 0.0f);
}

Mat4 fromColumns(const float (&values)[16]) {
    Mat4 a;
    std::memcpy(a.m, values, sizeof values);
    return a;
}

// The cosine of 90 degrees is not 0: 90 * degToRad is 1.5707965f, just above pi / 2, and glibc's
// cosf of it is -1.6292068e-7. The rotation matrices below hold that value exactly.
constexpr float cos90 = -1.6292068e-7f;

constexpr Mat4 constantMatrix;
Mat4 globalMatrix;

static_assert(constantMatrix.m[0] == 1 && constantMatrix.m[5] == 1 && constantMatrix.m[10] == 1 &&
                  constantMatrix.m[15] == 1,
              "a new matrix has ones on the diagonal");
static_assert(constantMatrix.m[1] == 0 && constantMatrix.m[4] == 0 && constantMatrix.m[12] == 0 &&
                  constantMatrix.m[14] == 0 && constantMatrix.m[11] == 0,
              "a new matrix is zero off the diagonal");

TEST(Mat4, NewMatricesAreTheIdentity) {
    const Mat4 expected = fromColumns({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    expectSame(constantMatrix, expected);
    expectSame(globalMatrix, expected);
    expectSame(Mat4::identity(), expected);
}

TEST(Mat4, DegToRadHasItsExactBitPattern) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &degToRad, sizeof bits);
    EXPECT_EQ(bits, 0x3C8EFA36u);
}

struct BuildCase {
    const char* name;
    Mat4 (*build)();
    float expected[16]; // column-major
    float tolerance;    // 0: exact
};

const BuildCase buildCases[] = {
    {"Translate",
     [] { return Mat4().translate(1, 2, 3); },
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
     0},
    {"Scale",
     [] { return Mat4().scale(2, 3, 4); },
     {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1},
     0},
    {"RotateX90",
     [] { return Mat4().rotateX(90); },
     {1, 0, 0, 0, 0, cos90, 1, 0, 0, -1, cos90, 0, 0, 0, 0, 1},
     0},
    // The scene's model matrix: model +Z goes to +Y, model +Y to -Z.
    {"RotateXMinus90",
     [] { return Mat4().rotateX(-90); },
     {1, 0, 0, 0, 0, cos90, -1, 0, 0, 1, cos90, 0, 0, 0, 0, 1},
     0},
    {"RotateY90",
     [] { return Mat4().rotateY(90); },
     {cos90, 0, -1, 0, 0, 1, 0, 0, 1, 0, cos90, 0, 0, 0, 0, 1},
     0},
    // The axis is not normalised: a length-2 axis rotates and scales.
    {"RotateAboutNonUnitAxis",
     [] { return Mat4().rotate(90, 0, 0, 2); },
     {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1},
     1e-6f},
    // m[0] and m[5] come from tanf (glibc's result); the depth terms are plain arithmetic.
    {"PerspectiveSquare",
     [] { return Mat4::perspective(40, 1, 0.1f, 100); },
     {2.7474773f, 0, 0, 0, 0, 2.7474773f, 0, 0, 0, 0, -1.002002f, -1, 0, 0, -0.2002002f, 0},
     0},
    {"PerspectiveWide",
     [] { return Mat4::perspective(40, 1.5f, 0.1f, 100); },
     {1.8316516f, 0, 0, 0, 0, 2.7474773f, 0, 0, 0, 0, -1.002002f, -1, 0, 0, -0.2002002f, 0},
     0},
    {"OrthoOverlay",
     [] { return Mat4::ortho(0, 500, 0, 500, -1, 1); },
     {0.004f, 0, 0, 0, 0, 0.004f, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1},
     0},
    {"OrthoOffCentre",
     [] { return Mat4::ortho(-2, 6, 1, 5, 0, 10); },
     {0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.2f, 0, -0.5f, -1.5f, -1, 1},
     0},
};

class Mat4Build : public testing::TestWithParam<BuildCase> {};

TEST_P(Mat4Build, GivesExpectedElements) {
    const BuildCase& c = GetParam();
    expectNear(c.build(), fromColumns(c.expected), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Mat4, Mat4Build, testing::ValuesIn(buildCases),
                         [](const testing::TestParamInfo<BuildCase>& info) {
                             return std::string(info.param.name);
                         });

// Applied to a full matrix so that every column goes through the rotation.
class Mat4AxisRotation : public testing::TestWithParam<float> {};

TEST_P(Mat4AxisRotation, GeneralRotateMatchesAxisRotations) {
    const float angle = GetParam();
    expectNear(general().rotate(angle, 1, 0, 0), general().rotateX(angle), 1e-5f);
    expectNear(general().rotate(angle, 0, 1, 0), general().rotateY(angle), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Mat4, Mat4AxisRotation, testing::Values(30.0f, -90.0f, 137.5f, 400.0f));

TEST(Mat4, RotateByZeroLeavesTheMatrixUnchanged) {
    const float axes[][3] = {{1, 0, 0}, {0.6f, 0.8f, 0}, {3, -2, 5}, {0, 0, 0}};
    for (const auto& axis : axes) {
        SCOPED_TRACE(testing::Message() << axis[0] << "," << axis[1] << "," << axis[2]);
        expectSame(general().rotate(0, axis[0], axis[1], axis[2]), general());
    }
}

TEST(Mat4, PositiveAngleTurnsCounterClockwise) {
    // Seen from +Z, +X turns toward +Y; seen from +X, +Y turns toward +Z; seen from +Y, +Z
    // turns toward +X.
    const Vec4 x = apply(Mat4().rotate(90, 0, 0, 1), {1, 0, 0, 1});
    EXPECT_NEAR(x.y, 1, 1e-6f);
    const Vec4 y = apply(Mat4().rotateX(90), {0, 1, 0, 1});
    EXPECT_NEAR(y.z, 1, 1e-6f);
    const Vec4 z = apply(Mat4().rotateY(90), {0, 0, 1, 1});
    EXPECT_NEAR(z.x, 1, 1e-6f);
}

TEST(Mat4, TranslateOnAffineMatrixChangesOnlyTheTranslation) {
    Mat4 a = Mat4().rotateX(30).rotateY(-50).scale(2, 3, 4);
    Mat4 expected = a;
    expected[12] = 1;
    expected[13] = 2;
    expected[14] = 3;
    expectSame(a.translate(1, 2, 3), expected);
}

TEST(Mat4, TransformsReturnTheSameMatrix) {
    Mat4 a;
    EXPECT_EQ(&a.translate(1, 2, 3), &a);
    EXPECT_EQ(&a.rotate(10, 0, 0, 1), &a);
    EXPECT_EQ(&a.rotateX(10), &a);
    EXPECT_EQ(&a.rotateY(10), &a);
    EXPECT_EQ(&a.scale(1, 2, 3), &a);
}

TEST(Mat4, ChainedCallsActOnAPointInCallOrder) {
    const Vec4 scaledFirst = apply(Mat4().scale(2, 2, 2).translate(1, 0, 0), {1, 0, 0, 1});
    EXPECT_EQ(scaledFirst.x, 3);
    const Vec4 translatedFirst = apply(Mat4().translate(1, 0, 0).scale(2, 2, 2), {1, 0, 0, 1});
    EXPECT_EQ(translatedFirst.x, 4);

    // Turn +X onto -Z first, then move along +X: (1, 0, -1).
    const Vec4 p = apply(Mat4().rotateY(90).translate(1, 0, 0), {1, 0, 0, 1});
    EXPECT_NEAR(p.x, 1, 1e-6f);
    EXPECT_NEAR(p.z, -1, 1e-6f);
}

TEST(Mat4, MultiplyPutsTheLeftOperandLast) {
    const Mat4 t = Mat4().translate(1, 2, 3);
    const Mat4 s = Mat4().scale(2, 2, 2);
    // T x S scales first and then translates; S x T also scales the translation.
    expectSame(t * s, fromColumns({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}));
    expectSame(s * t, fromColumns({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1}));
    expectSame(t.multiply(s), t * s);
    expectSame(t, Mat4().translate(1, 2, 3));
    expectSame(s, Mat4().scale(2, 2, 2));
}

TEST(Mat4, MultiplyOfGeneralMatricesMatchesTransformingTwice) {
    const Mat4 a = general();
    const Mat4 b = Mat4().rotateX(25).translate(-1, 0.5f, 2).scale(1, 3, 0.5f);
    const Vec4 p = {0.5f, -1.5f, 2, 1};
    const Vec4 viaProduct = apply(a * b, p);
    const Vec4 twice = apply(a, apply(b, p));
    EXPECT_NEAR(viaProduct.x, twice.x, 1e-4f);
    EXPECT_NEAR(viaProduct.y, twice.y, 1e-4f);
    EXPECT_NEAR(viaProduct.z, twice.z, 1e-4f);
    EXPECT_NEAR(viaProduct.w, twice.w, 1e-4f);

    expectSame(Mat4() * a, a);
    expectSame(a * Mat4(), a);
}

TEST(Mat4, NormalMatrixClearsOnlyTheFourthColumn) {
    Mat4 modelView = Mat4().rotateX(-90).rotateY(30).translate(1, 2, 3);
    modelView[3] = 0.25f; // the first three columns are copied whatever they hold
    modelView[11] = -0.5f;
    modelView[15] = 7;
    Mat4 expected = modelView;
    expected[12] = 0;
    expected[13] = 0;
    expected[14] = 0;
    expected[15] = 1;
    expectSame(Mat4::normalMatrix(modelView), expected);
}

} // namespace

} // namespace icosphere
