// The mesh formats, written from a MeshSource's runs of vertices and indices as they come: no copy
// of the mesh is made, only small chunks where a format wants the data converted (text, or t
// counted from the bottom).
#pragma once

#include "ByteSink.h"
#include "MeshSource.h"

#include <cstdint>
#include <string>
#include <vector>

// The frame OBJ and PLY carry their positions and normals in. The library's poles lie on +-Z;
// the readers of these formats (Blender, three.js, MeshLab) take +Y as up, so by default
// (x, y, z) is written as (x, z, -y): the -90 degree turn about X that the program and the glTF
// node make, a rotation, so winding and texture coordinates stay as they are.
enum class MeshFrame { yUp, zUp };

// OBJ text: v, vt (t from the bottom), vn and one f line with 1-based v/vt/vn per triangle. A
// `materialFile` (the .mtl beside it, see mtlText) is tied to it first: mtllib, and usemtl of its
// one material, which every face then has.
void writeObj(ByteSink& out, const MeshSource& mesh, MeshFrame frame = MeshFrame::yUp,
              const std::string& materialFile = {});
// Binary little-endian PLY: x y z nx ny nz s t floats per vertex (t from the bottom), then a
// list of three 32-bit indices per face. A `textureFile` (the PNG beside it) is named in the
// header as `comment TextureFile NAME`, the line MeshLab and assimp read.
void writePly(ByteSink& out, const MeshSource& mesh, MeshFrame frame = MeshFrame::yUp,
              const std::string& textureFile = {});
// The vertex and face records after the PLY header.
std::uint64_t plyBodyBytes(const MeshSource& mesh);

// glTF 2.0. One buffer: the interleaved vertices (stride 32: position, normal, texture
// coordinate with t from the top, as glTF counts it), the 32-bit indices and, in a .glb, the
// texture PNG. The node turns the model's z-up into glTF's y-up; the arrays stay as they are.
struct GltfLinks {
    std::string bufferUri; // the .bin beside a .gltf; empty in a .glb
    std::string imageUri;  // the .png beside a .gltf; empty in a .glb (the image is in the buffer)
};
// With `pngBytes` 0 there is no texture: no image, no material (glTF's default one).
std::string gltfJson(const MeshSource& mesh, const GltfLinks& links, std::size_t pngBytes);
// The .bin of a .gltf: vertices and indices.
void writeGltfBuffer(ByteSink& out, const MeshSource& mesh);
std::uint64_t gltfBufferBytes(const MeshSource& mesh);
// A whole .glb with `json` from gltfJson(mesh, {}, png.size()) (`png` may be empty), made once by
// the caller (it takes a pass over the positions); false, with nothing written, when the file would
// exceed the format's 32-bit length.
bool writeGlb(ByteSink& out, const MeshSource& mesh, const std::string& json,
              const std::vector<unsigned char>& png);
std::uint64_t glbBytes(const MeshSource& mesh, const std::string& json, std::size_t pngBytes);

// What a mesh calls a file beside it, made from the file's name (the mesh's stem and an
// extension) so that two names never give one: each byte the reference could not carry as it is
// becomes %XX (uppercase hex), and so does '%' itself.
//
// A .gltf's URI of a file: every byte but letters, digits, '-', '.', '_' and '~' (RFC 3986's
// unreserved set) is escaped, except whole UTF-8 characters beyond ASCII, which glTF's IRIs
// carry as they are. Readers that decode escapes find the file whatever its name, and Debian's
// assimp (5.2.5), which takes a URI as a file name, still finds "地球.bin".
std::string uriReference(const std::string& fileName);
// The name OBJ's mtllib and map_Kd and PLY's TextureFile comment can carry as one token, and the
// file then has on disk (those readers take it literally): bytes that end a token or a line
// (space and below, DEL), '#' (a comment), a backslash (a folder to some readers) and '%' are
// escaped; the rest, UTF-8 included, stays as it is.
std::string tokenSafeName(const std::string& fileName);

// That .mtl: the one material, white and without highlights, with the template PNG `pngName`
// beside it as its diffuse texture (map_Kd).
std::string mtlText(const std::string& pngName);
