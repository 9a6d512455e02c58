#pragma once

#include <string>
#include <vector>

// Named BMP files with what the reader must make of them. The unit tests run every case and the
// fuzzer starts from the same files (tests/image/WriteBmpSeeds.cpp writes them out).

struct BmpFailureCase {
    std::string name;
    std::vector<unsigned char> file;
    std::string message;
};

struct BmpSuccessCase {
    std::string name;
    std::vector<unsigned char> file;
    int width;
    int height;
    int bitCount;
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> rgbPixels;
};

std::vector<BmpFailureCase> bmpFailureCases();
std::vector<BmpSuccessCase> bmpSuccessCases();
