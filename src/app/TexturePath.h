#pragma once

#include <filesystem>

// Where the program reads its texture image `fileName`: the working directory when the file is
// there (or anything else by that name, which the reader then refuses); otherwise the copy
// installed with the program, found from the executable's real location, never from argv[0].
// When neither exists, `fileName` again, whose read then fails as for any missing texture. The
// path stays as the system gave it (UTF-16 on Windows), for openFileToRead.
std::filesystem::path textureFilePath(const char* fileName);
