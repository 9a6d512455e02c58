// Builds a smooth icosphere of radius 1 at the level given (3 without one) and prints its counts.
#include <icosphere/Icosphere.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 3;
    if (level < 1 || level > 1000) {
        std::fprintf(stderr, "sphere_counts: the level must be a whole number from 1 to 1000\n");
        return 2;
    }
    const icosphere::Icosphere sphere(1.0f, level, true);
    std::printf("level %d: %u vertices, %u triangles, %u indices\n", sphere.subdivision(),
                sphere.vertexCount(), sphere.triangleCount(), sphere.indexCount());
    return 0;
}
