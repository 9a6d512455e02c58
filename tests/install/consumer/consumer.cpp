// A one-file program with a Vec3 and a Mat4 of its own in the global namespace, using all three
// icosphere libraries beside them. Built through add_subdirectory and through pkg-config.
#include <icosphere/BmpReader.h>
#include <icosphere/BuildSizes.h>
#include <icosphere/Icosphere.h>
#include <icosphere/Mat4.h>

#include <cmath>
#include <cstdio>

struct Vec3 {
    double x, y, z;
};

struct Mat4 {
    double diagonal;
};

double length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

int main() {
    const icosphere::Icosphere sphere(2.0f, 2, false);
    const icosphere::BuildSizes sizes = icosphere::buildSizes(2, true);
    icosphere::Mat4 lift;
    lift.translate(0.0f, 0.0f, 3.0f);
    icosphere::BmpReader reader;
    const bool read = reader.read("no-such-file.bmp");
    const Vec3 mine{1.0, 2.0, 2.0};
    const Mat4 own{0.5};

    std::printf("icosphere::Icosphere: %u triangles, radius %g\n", sphere.triangleCount(),
                sphere.radius());
    std::printf("icosphere::buildSizes: %llu vertices smooth at level 2\n",
                static_cast<unsigned long long>(sizes.vertices));
    std::printf("icosphere::Mat4: translation z %g\n", lift[14]);
    std::printf("icosphere::BmpReader: %s %s\n", read ? "read" : "refused",
                reader.errorText().c_str());
    std::printf("own Vec3 length %g, own Mat4 diagonal %g\n", length(mine), own.diagonal);
    return 0;
}
