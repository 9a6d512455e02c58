// Writes every BMP test case as a file, to seed the fuzzer: write_bmp_seeds fuzz/seeds/bmp
#include "BmpCases.h"

#include <icosphere/BmpWriter.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Status 2 marks wrong usage, apart from the 1 returned when a file cannot be written.
    if (argc != 2) {
        std::printf("usage: write_bmp_seeds DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    int written = 0;
    // Captures by reference so that each success raises the one count both loops share. On failure
    // it names the path and returns false, and the calling loop then ends the program, leaving the
    // files already written where they are.
    auto write = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = directory + "/" + name + ".bmp";
        if (!icosphere::writeFileBytes(path, bytes)) {
            std::printf("cannot write %s\n", path.c_str());
            return false;
        }
        ++written;
        return true;
    };
    for (const BmpFailureCase& bad : bmpFailureCases()) {
        if (!write(bad.name, bad.file)) {
            return 1;
        }
    }
    for (const BmpSuccessCase& good : bmpSuccessCases()) {
        if (!write(good.name, good.file)) {
            return 1;
        }
    }
    std::printf("wrote %d files to %s\n", written, directory.c_str());
    std::fflush(stdout);
    return 0;
}
