// The command line of icosphere-export, parsed without side effects so that tests can call it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class MeshFormat { none, obj, ply, gltf, glb };

struct ExportOptions {
    int level = 3;
    float radius = 1.0f;
    bool smooth = false;
    bool zUp = false; // OBJ and PLY in the library's frame, poles on +-Z; by default Y up
    // Equirectangular texture coordinates (the smooth sphere's, seams and poles split) instead of
    // the 20-face net; the net's texture is then not written beside the mesh.
    bool equirect = false;
    MeshFormat format = MeshFormat::none; // after parsing: never none
    std::string output;                   // empty: standard output (-o - or none; not gltf)
};

struct ParsedArguments {
    bool ok = false;
    bool help = false;
    ExportOptions options;
    std::string error; // one line, when not ok
};

// The arguments after the program name.
ParsedArguments parseExportArguments(const std::vector<std::string>& arguments);

// "obj", "ply", "gltf", "glb" (case-insensitive extension of `path`), or none.
MeshFormat formatFromName(const std::string& path);
const char* formatName(MeshFormat format);

// The largest level whose counts fit the library's 32-bit counts and, for .glb, the file's own
// 32-bit length field.
int largestLevel(bool smooth, MeshFormat format);

// The --help text: one screen.
std::string usageText();
