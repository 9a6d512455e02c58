// The real icosphere-export, run as a user runs it: its files opened by readers nobody here
// wrote (Debian's assimp, the Khronos glTF validator, ImageMagick for the texture), and its bad
// inputs refused with one line, a non-zero status and no file left behind.
#include "ConsoleProcess.h"
#include "ExportProcess.h"
#include "ProcessTools.h"
#include "TemplatePainter.h"
#include "TestFiles.h"
#include <icosphere/BuildSizes.h>
#include <icosphere/EquirectSphere.h>
#include <icosphere/Icosphere.h>

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using icosphere::Icosphere;

namespace {

using e2e::ExitResult;
using e2e::Millis;

// "Vertices:  540" from assimp's report, as a number; -1 when missing.
long reportedCount(const ExitResult& result, const std::string& label) {
    for (const std::string& line : result.lines) {
        if (line.rfind(label, 0) == 0) {
            return std::strtol(line.c_str() + label.size(), nullptr, 10);
        }
    }
    return -1;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct ReaderCase {
    const char* name; // the file's name in its own folder
    int level;
    bool smooth;
    bool zUp;
    const char* texture;   // the .png beside it (and for OBJ the .mtl of the same stem)
    bool equirect = false; // --uv equirect: the library's EquirectSphere, and no texture beside
};

// The template PNG beside an export, decoded by ImageMagick: 1024 x 512, the template pixel for
// pixel.
void expectTemplatePng(const std::string& folder, const std::string& name) {
    const std::string png = folder + "/" + name;
    const ExitResult size = runTool("convert", {png, "-format", "%w %h", "info:"}, folder);
    ASSERT_TRUE(size.exited && size.status == 0) << e2e::formatConsole(size);
    EXPECT_EQ(size.lines, std::vector<std::string>{"1024 512"});
    const std::string rgb = folder + "/texture.rgb";
    const ExitResult decoded = runTool("convert", {png, "-depth", "8", "rgb:" + rgb}, folder);
    ASSERT_TRUE(decoded.exited && decoded.status == 0) << e2e::formatConsole(decoded);
    EXPECT_TRUE(readFile(rgb) == paintTemplate().rgb);
    unlink(rgb.c_str());
}

// A vertex as x y z nx ny nz s t.
using Vertex = std::array<float, 8>;

// A mesh as assimp read it, from its ASCII PLY export of what it read.
struct ReadMesh {
    std::vector<Vertex> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::string texture; // the diffuse texture the file's material names ("*0": embedded)
};

// Parses assimp's ASCII PLY; false (with a failure) unless it holds exactly positions, normals
// and one set of texture coordinates per vertex, and triangles.
bool parseAssimpPly(const std::string& path, ReadMesh& mesh) {
    const std::vector<unsigned char> bytes = readFile(path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string header;
    std::size_t vertices = 0;
    std::size_t faces = 0;
    for (std::string line; std::getline(in, line) && line != "end_header";) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "element") {
            std::string element;
            std::size_t count = 0;
            words >> element >> count;
            (element == "vertex" ? vertices : faces) = count;
            header += element + ":";
        } else if (word == "property") {
            header += line.substr(line.rfind(' '));
        } else if (line.rfind("comment TextureFile ", 0) == 0) {
            mesh.texture = line.substr(std::strlen("comment TextureFile "));
        }
    }
    const std::string expected = "vertex: x y z nx ny nz s tface: vertex_index";
    if (header != expected) {
        ADD_FAILURE() << "assimp's PLY holds \"" << header << "\", not \"" << expected << "\"";
        return false;
    }
    mesh.vertices.resize(vertices);
    for (Vertex& vertex : mesh.vertices) {
        for (float& value : vertex) {
            in >> value;
        }
    }
    mesh.triangles.resize(faces);
    for (auto& triangle : mesh.triangles) {
        int corners = 0;
        in >> corners >> triangle[0] >> triangle[1] >> triangle[2];
        if (corners != 3) {
            ADD_FAILURE() << "a face of " << corners << " corners";
            return false;
        }
    }
    if (!in) {
        ADD_FAILURE() << "assimp's PLY ends early";
    }
    return bool(in);
}

// Vertex `index` of the library's sphere as a reader must show it: position and normal in the
// file's frame (MeshWriters' Y-up is (x, z, -y), which glTF's node gives too), t counted from
// the image's bottom, as assimp counts it.
template <typename Sphere>
Vertex libraryVertex(const Sphere& sphere, std::uint32_t index, bool zUp) {
    const float* p = &sphere.positions()[3 * index];
    const float* n = &sphere.normals()[3 * index];
    const float* st = &sphere.texCoords()[2 * index];
    if (zUp) {
        return {p[0], p[1], p[2], n[0], n[1], n[2], st[0], 1.0f - st[1]};
    }
    return {p[0], p[2], -p[1], n[0], n[2], -n[1], st[0], 1.0f - st[1]};
}

// assimp's PLY prints 9 significant digits, enough for any float, and the OBJ holds the
// shortest text that reads back as each float; what differs is assimp's own arithmetic: glTF's
// node turned in float (its 45-degree quaternion leaves 6e-8 where 0 belongs), 1 - t.
constexpr float kReadTolerance = 1e-6f;

bool same(const Vertex& a, const Vertex& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(std::fabs(a[i] - b[i]) <= kReadTolerance)) {
            return false;
        }
    }
    return true;
}

std::string text(const Vertex& v) {
    std::ostringstream out;
    out.precision(9);
    for (float value : v) {
        out << value << ' ';
    }
    return out.str();
}

class ExportReadersTest : public ::testing::TestWithParam<ReaderCase> {};

// assimp reads the file back as the library's sphere: every triangle's corners in the library's
// order (a rotation of them is the same triangle, a reversal turns it inside out), each corner's
// position, normal and texture coordinate, and every face facing outward.
TEST_P(ExportReadersTest, IndependentReadersReadTheLibrarysSphere) {
    const ReaderCase& c = GetParam();
    const std::string folder = makeFolder("readers");
    const std::string file = folder + "/" + c.name;
    std::vector<std::string> arguments = {"--level", std::to_string(c.level), "-o", file};
    if (c.smooth) {
        arguments.push_back("--smooth");
    }
    if (c.zUp) {
        arguments.push_back("--z-up");
    }
    if (c.equirect) {
        arguments.insert(arguments.end(), {"--uv", "equirect"});
    }
    const ExitResult exported = run(EXPORT_PROGRAM, arguments, folder);
    ASSERT_TRUE(exported.exited && exported.status == 0) << e2e::formatConsole(exported);
    EXPECT_TRUE(exported.lines.empty() && exported.errorLines.empty())
        << e2e::formatConsole(exported);

    // What assimp read, as its ASCII PLY: every float to the last digit (its JSON and XML dumps
    // keep six), the file's nodes applied to the vertices. Without post-processing flags, the
    // scene is as the importer read it (no vertices joined or split).
    const std::string readBack = folder + "/read.ply";
    const ExitResult converted = runTool("assimp", {"export", file, readBack, "-fply"}, folder);
    ASSERT_TRUE(converted.exited && converted.status == 0) << e2e::formatConsole(converted);
    ReadMesh mesh;
    ASSERT_TRUE(parseAssimpPly(readBack, mesh));
    unlink(readBack.c_str());

    // PLY and glTF index the library's vertices; OBJ indexes positions, texture coordinates and
    // normals apart, so assimp makes one vertex per triangle corner.
    const Icosphere built(1.0f, c.level, c.smooth);
    const std::optional<icosphere::EquirectSphere> mapped =
        c.equirect ? std::make_optional<icosphere::EquirectSphere>(built) : std::nullopt;
    const icosphere::IndexArray& indices = mapped ? mapped->indices() : built.indices();
    const std::size_t triangleCount = indices.size() / 3;
    const auto vertexOf = [&](std::uint32_t index) {
        return mapped ? libraryVertex(*mapped, index, c.zUp) : libraryVertex(built, index, c.zUp);
    };
    const std::string extension = file.substr(file.rfind('.') + 1);
    const std::size_t vertices = extension == "obj"
                                     ? 3 * triangleCount
                                     : (mapped ? mapped->vertexCount() : built.vertexCount());
    EXPECT_EQ(mesh.vertices.size(), vertices);
    ASSERT_EQ(mesh.triangles.size(), triangleCount);
    std::size_t misread = 0;
    std::size_t inward = 0;
    std::string first;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        Vertex read[3];
        for (std::size_t k = 0; k < 3; ++k) {
            ASSERT_LT(mesh.triangles[t][k], mesh.vertices.size()) << "triangle " << t;
            read[k] = mesh.vertices[mesh.triangles[t][k]];
        }
        Vertex library[3];
        std::size_t turn = 3; // the library's corner that the reader's first one is
        for (std::size_t k = 0; k < 3; ++k) {
            library[k] = vertexOf(indices[3 * t + k]);
            turn = same(read[0], library[k]) ? k : turn;
        }
        bool matches = turn < 3;
        for (std::size_t k = 0; matches && k < 3; ++k) {
            matches = same(read[k], library[(k + turn) % 3]);
        }
        if (!matches && misread++ == 0) {
            first = "triangle " + std::to_string(t) + " read as " + text(read[0]) + "| " +
                    text(read[1]) + "| " + text(read[2]) + "; the library's: " + text(library[0]) +
                    "| " + text(library[1]) + "| " + text(library[2]);
        }
        // Outward: the corners' cross product points away from the centre, as the centroid does.
        const float e1[3] = {read[1][0] - read[0][0], read[1][1] - read[0][1],
                             read[1][2] - read[0][2]};
        const float e2[3] = {read[2][0] - read[0][0], read[2][1] - read[0][1],
                             read[2][2] - read[0][2]};
        const float normal[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
        float outward = 0.0f;
        for (std::size_t i = 0; i < 3; ++i) {
            outward += normal[i] * (read[0][i] + read[1][i] + read[2][i]);
        }
        inward += outward > 0.0f ? 0 : 1;
    }
    EXPECT_EQ(misread, 0u) << first;
    EXPECT_EQ(inward, 0u) << "triangles facing inward";

    // The texture the file names, as assimp found it: beside the mesh, or inside a .glb; none for
    // the equirectangular mapping, whose image the user brings.
    const std::string texture = c.texture;
    EXPECT_EQ(mesh.texture, c.equirect ? "" : extension == "glb" ? "*0" : texture);
    if (extension == "gltf" || extension == "glb") {
        const ExitResult report =
            runTool("node", {VALIDATOR_SCRIPT, file}, folder, {{"NODE_PATH", VALIDATOR_MODULES}});
        EXPECT_TRUE(report.exited && report.status == (c.equirect ? 1 : 0))
            << e2e::formatConsole(report);
        ASSERT_EQ(report.lines.size(), 1u) << e2e::formatConsole(report);
        // Without an image no material reads the texture coordinates: the validator's one note.
        EXPECT_NE(report.lines[0].find(c.equirect ? " errors=0 warnings=0 infos=1 hints=0 "
                                                    "[UNUSED_OBJECT at /meshes/0/primitives/0/"
                                                    "attributes/TEXCOORD_0"
                                                  : " errors=0 warnings=0 infos=0 hints=0"),
                  std::string::npos)
            << report.lines[0];
    }
    if (!texture.empty() && extension != "glb") {
        expectTemplatePng(folder, c.texture);
    }
    // Nothing else is left beside the mesh: no temporary file, no other name.
    // The files beside it take the texture's stem; without a texture, the mesh's.
    const std::string named = texture.empty() ? std::string(c.name) : texture;
    const std::string stem = named.substr(0, named.rfind('.'));
    std::set<std::string> expected = {c.name};
    if (!texture.empty() && extension != "glb") {
        expected.insert(texture);
    }
    if ((extension == "obj" && !c.equirect) || extension == "gltf") {
        expected.insert(stem + (extension == "obj" ? ".mtl" : ".bin"));
    }
    EXPECT_EQ(entriesOf(folder), expected);
    removeFolder(folder);
}

// Both frames of OBJ and PLY (glTF has only Y-up), flat and smooth, the smallest level and
// larger ones, and a name whose files beside it are renamed.
INSTANTIATE_TEST_SUITE_P(Files, ExportReadersTest,
                         ::testing::Values(ReaderCase{"flat.obj", 1, false, false, "flat.png"},
                                           ReaderCase{"smooth.obj", 6, true, false, "smooth.png"},
                                           ReaderCase{"a mesh #1.obj", 2, false, false,
                                                      "a%20mesh%20%231.png"},
                                           ReaderCase{"z.obj", 3, true, true, "z.png"},
                                           ReaderCase{"flat.ply", 6, false, false, "flat.png"},
                                           ReaderCase{"smooth.ply", 1, true, false, "smooth.png"},
                                           ReaderCase{"z.ply", 2, false, true, "z.png"},
                                           ReaderCase{"flat.gltf", 1, false, false, "flat.png"},
                                           ReaderCase{"flat.gltf", 9, false, false, "flat.png"},
                                           ReaderCase{"smooth.gltf", 2, true, false, "smooth.png"},
                                           ReaderCase{"smooth.gltf", 25, true, false, "smooth.png"},
                                           ReaderCase{"地球.gltf", 3, false, false, "地球.png"},
                                           ReaderCase{"flat.glb", 2, false, false, ""},
                                           ReaderCase{"flat.glb", 25, false, false, ""},
                                           ReaderCase{"smooth.glb", 1, true, false, ""},
                                           ReaderCase{"smooth.glb", 9, true, false, ""},
                                           ReaderCase{"equirect.obj", 5, true, false, "", true},
                                           ReaderCase{"equirect.ply", 4, true, true, "", true},
                                           ReaderCase{"equirect.gltf", 6, true, false, "", true},
                                           ReaderCase{"equirect.glb", 3, true, false, "", true}),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                             std::string name = std::to_string(info.index) + "_";
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name + "_level" + std::to_string(info.param.level);
                         });

// One export of a pair written into one folder.
struct NamedExport {
    const char* mesh;
    std::set<std::string> beside; // the files beside it, as named on disk
    // What the mesh refers to them by: glTF's buffer and image URIs, OBJ's mtllib and the
    // .mtl's map_Kd, PLY's TextureFile.
    std::vector<std::string> links;
    // Debian's assimp (5.2.5) takes a glTF URI as a file name, without decoding %XX.
    bool assimpReads;
};

struct CollisionCase {
    const char* name;
    NamedExport first;  // at level 2
    NamedExport second; // at level 3, after the first
};

// What assimp, the validator and the mesh's own text say of one export of the pair.
void expectExportIntact(const std::string& folder, const NamedExport& e, int level) {
    const std::string file = folder + "/" + e.mesh;
    const std::string extension = file.substr(file.rfind('.') + 1);
    const Icosphere sphere(1.0f, level, false);
    const std::vector<unsigned char> bytes = readFile(file);
    const std::string content(bytes.begin(), bytes.end());
    if (e.assimpReads) {
        const long vertices =
            extension == "obj" ? 3L * sphere.triangleCount() : sphere.vertexCount();
        const ExitResult info = runTool("assimp", {"info", file, "-r"}, folder);
        ASSERT_TRUE(info.exited && info.status == 0) << e.mesh << e2e::formatConsole(info);
        EXPECT_EQ(reportedCount(info, "Vertices:"), vertices) << e.mesh;
        EXPECT_EQ(reportedCount(info, "Faces:"), static_cast<long>(sphere.triangleCount()))
            << e.mesh;
        if (extension == "obj") {
            EXPECT_TRUE(hasLine(info.lines, "    '" + e.links[1] + "'"))
                << e.mesh << e2e::formatConsole(info);
        }
    }
    if (extension == "gltf") {
        const ExitResult report =
            runTool("node", {VALIDATOR_SCRIPT, file}, folder, {{"NODE_PATH", VALIDATOR_MODULES}});
        EXPECT_TRUE(report.exited && report.status == 0) << e2e::formatConsole(report);
        const ExitResult parsed =
            runTool("node",
                    {"-e",
                     "const g = JSON.parse(require('fs').readFileSync(process.argv[1]));"
                     "console.log(JSON.stringify([g.buffers[0].uri, g.buffers[0].byteLength, "
                     "g.images[0].uri]))",
                     file},
                    folder);
        ASSERT_TRUE(parsed.exited && parsed.status == 0) << e2e::formatConsole(parsed);
        const std::uint64_t bufferBytes =
            32 * std::uint64_t{sphere.vertexCount()} + 4 * std::uint64_t{sphere.indexCount()};
        EXPECT_EQ(parsed.lines, std::vector<std::string>{"[\"" + e.links[0] + "\"," +
                                                         std::to_string(bufferBytes) + ",\"" +
                                                         e.links[1] + "\"]"});
        const std::string bin = *e.beside.begin(); // "x.bin" sorts before "x.png"
        EXPECT_EQ(readFile(folder + "/" + bin).size(), bufferBytes) << bin;
    }
    if (extension == "obj") {
        EXPECT_EQ(content.rfind("mtllib " + e.links[0] + "\n", 0), 0u) << content.substr(0, 80);
        const std::vector<unsigned char> mtl = readFile(folder + "/" + e.links[0]);
        EXPECT_NE(std::string(mtl.begin(), mtl.end()).find("\nmap_Kd " + e.links[1] + "\n"),
                  std::string::npos);
    }
    if (extension == "ply") {
        EXPECT_NE(content.substr(0, 200).find("\ncomment TextureFile " + e.links[0] + "\n"),
                  std::string::npos)
            << content.substr(0, 200);
    }
}

class ExportCollisionTest : public ::testing::TestWithParam<CollisionCase> {};

// Two meshes in one folder whose names differ only in bytes a file name or URI could not carry
// as they are: each keeps files of its own beside it, and the second leaves the first intact.
TEST_P(ExportCollisionTest, EachMeshKeepsItsOwnFiles) {
    const CollisionCase& c = GetParam();
    const std::string folder = makeFolder("collision");
    for (const auto& [e, level] : {std::pair{&c.first, 2}, std::pair{&c.second, 3}}) {
        const ExitResult exported =
            run(EXPORT_PROGRAM, {"--level", std::to_string(level), "-o", folder + "/" + e->mesh},
                folder);
        ASSERT_TRUE(exported.exited && exported.status == 0) << e2e::formatConsole(exported);
    }
    std::set<std::string> expected = {c.first.mesh, c.second.mesh};
    expected.insert(c.first.beside.begin(), c.first.beside.end());
    expected.insert(c.second.beside.begin(), c.second.beside.end());
    EXPECT_EQ(expected.size(), 2 + c.first.beside.size() + c.second.beside.size());
    EXPECT_EQ(entriesOf(folder), expected);
    expectExportIntact(folder, c.first, 2);
    expectExportIntact(folder, c.second, 3);
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExportCollisionTest,
    ::testing::Values(
        CollisionCase{"GltfCjk",
                      {"地球.gltf", {"地球.bin", "地球.png"}, {"地球.bin", "地球.png"}, true},
                      {"月亮.gltf", {"月亮.bin", "月亮.png"}, {"月亮.bin", "月亮.png"}, true}},
        CollisionCase{"GltfSpace",
                      {"sphere 1.gltf",
                       {"sphere 1.bin", "sphere 1.png"},
                       {"sphere%201.bin", "sphere%201.png"},
                       false},
                      {"sphere_1.gltf",
                       {"sphere_1.bin", "sphere_1.png"},
                       {"sphere_1.bin", "sphere_1.png"},
                       true}},
        // A reader that took the URI "100%25.bin" as a name would open the other's buffer.
        CollisionCase{
            "GltfPercent",
            {"100%.gltf", {"100%.bin", "100%.png"}, {"100%25.bin", "100%25.png"}, false},
            {"100%25.gltf", {"100%25.bin", "100%25.png"}, {"100%2525.bin", "100%2525.png"}, false}},
        CollisionCase{"ObjCjk",
                      {"地球.obj", {"地球.mtl", "地球.png"}, {"地球.mtl", "地球.png"}, true},
                      {"月亮.obj", {"月亮.mtl", "月亮.png"}, {"月亮.mtl", "月亮.png"}, true}},
        CollisionCase{"ObjSpace",
                      {"sphere 1.obj",
                       {"sphere%201.mtl", "sphere%201.png"},
                       {"sphere%201.mtl", "sphere%201.png"},
                       true},
                      {"sphere_1.obj",
                       {"sphere_1.mtl", "sphere_1.png"},
                       {"sphere_1.mtl", "sphere_1.png"},
                       true}},
        CollisionCase{
            "ObjPercent",
            {"100%.obj", {"100%25.mtl", "100%25.png"}, {"100%25.mtl", "100%25.png"}, true},
            {"100%25.obj",
             {"100%2525.mtl", "100%2525.png"},
             {"100%2525.mtl", "100%2525.png"},
             true}},
        CollisionCase{"PlyCjk",
                      {"地球.ply", {"地球.png"}, {"地球.png"}, true},
                      {"月亮.ply", {"月亮.png"}, {"月亮.png"}, true}},
        CollisionCase{"PlySpaceAndHash",
                      {"sphere #1.ply", {"sphere%20%231.png"}, {"sphere%20%231.png"}, true},
                      {"sphere__1.ply", {"sphere__1.png"}, {"sphere__1.png"}, true}}),
    [](const ::testing::TestParamInfo<CollisionCase>& info) { return info.param.name; });

// The numbers after `tag` in assimp's XML dump, up to the tag's end: every node's Matrix4 (rows
// first), or the first mesh's Positions.
std::vector<std::vector<float>> dumpBlocks(const std::string& dump, const std::string& tag) {
    std::vector<std::vector<float>> blocks;
    for (std::size_t at = dump.find("<" + tag); at != std::string::npos;
         at = dump.find("<" + tag, at + 1)) {
        const std::size_t first = dump.find('>', at) + 1;
        const std::size_t end = dump.find("</" + tag, first);
        std::istringstream numbers(dump.substr(first, end - first));
        blocks.emplace_back();
        for (float value; numbers >> value;) {
            blocks.back().push_back(value);
        }
    }
    return blocks;
}

struct Point {
    float x, y, z;
};

// `p` through the 4 x 4 matrix `m`, rows first.
Point transformed(const std::vector<float>& m, Point p) {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
            m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

bool near(Point a, Point b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f &&
           std::fabs(a.z - b.z) < 1e-5f;
}

std::string text(Point p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           ")";
}

struct FrameCase {
    const char* name; // the file's name in its own folder
    bool zUp;
    Point stored; // where the file keeps the library's north pole (0, 0, r)
    Point shown;  // where a reader shows it, through the file's nodes
};

class ExportFrameTest : public ::testing::TestWithParam<FrameCase> {};

// Level 1 with radius 2: the icosahedron has a vertex on the pole axis and none on the other
// two, so a pole found where the other frame puts it cannot be a coincidence.
TEST_P(ExportFrameTest, NorthPoleWhereTheFormatsReadersLookForUp) {
    const FrameCase& c = GetParam();
    const std::string folder = makeFolder("frame");
    const std::string file = folder + "/" + c.name;
    std::vector<std::string> arguments = {"--level", "1", "--radius", "2", "-o", file};
    if (c.zUp) {
        arguments.push_back("--z-up");
    }
    const ExitResult exported = run(EXPORT_PROGRAM, arguments, folder);
    ASSERT_TRUE(exported.exited && exported.status == 0) << e2e::formatConsole(exported);
    const std::string dumpPath = folder + "/dump.assxml";
    const ExitResult dumped = runTool("assimp", {"dump", file, dumpPath}, folder);
    ASSERT_TRUE(dumped.exited && dumped.status == 0) << e2e::formatConsole(dumped);
    const std::vector<unsigned char> bytes = readFile(dumpPath);
    const std::string dump(bytes.begin(), bytes.end());

    const std::vector<std::vector<float>> positions = dumpBlocks(dump, "Positions");
    ASSERT_FALSE(positions.empty()) << dump.substr(0, 2000);
    bool stored = false;
    for (std::size_t i = 0; i + 2 < positions[0].size(); i += 3) {
        const Point p{positions[0][i], positions[0][i + 1], positions[0][i + 2]};
        stored = stored || near(p, c.stored);
    }
    EXPECT_TRUE(stored) << "no vertex at " << text(c.stored);
    // The file's nodes, one inside the other at most here, each turn what is below it.
    Point shown = c.stored;
    const std::vector<std::vector<float>> matrices = dumpBlocks(dump, "Matrix4");
    for (auto m = matrices.rbegin(); m != matrices.rend(); ++m) {
        ASSERT_EQ(m->size(), 16u);
        shown = transformed(*m, shown);
    }
    EXPECT_TRUE(near(shown, c.shown)) << text(shown) << ", not " << text(c.shown);
    removeFolder(folder);
}

// OBJ and PLY are read as Y-up: the pole is stored there unless --z-up asks for the library's
// frame. glTF keeps the arrays as they are and its node turns them upright.
INSTANTIATE_TEST_SUITE_P(Files, ExportFrameTest,
                         ::testing::Values(FrameCase{"up.obj", false, {0, 2, 0}, {0, 2, 0}},
                                           FrameCase{"up.ply", false, {0, 2, 0}, {0, 2, 0}},
                                           FrameCase{"z.obj", true, {0, 0, 2}, {0, 0, 2}},
                                           FrameCase{"z.ply", true, {0, 0, 2}, {0, 0, 2}},
                                           FrameCase{"up.glb", false, {0, 0, 2}, {0, 2, 0}},
                                           FrameCase{"up.gltf", false, {0, 0, 2}, {0, 2, 0}}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             std::string name = info.param.name;
                             name[name.find('.')] = '_';
                             return name;
                         });

TEST(ExportStdoutTest, ObjGoesToStandardOutput) {
    const std::string folder = makeFolder("stdout");
    const ExitResult result = run(EXPORT_PROGRAM, {"--format", "obj", "--level", "2"}, folder);
    ASSERT_TRUE(result.exited && result.status == 0) << e2e::formatConsole(result);
    EXPECT_TRUE(result.errorLines.empty());
    long faces = 0;
    for (const std::string& line : result.lines) {
        faces += line.rfind("f ", 0) == 0 ? 1 : 0;
        // Standard output has no folder for a material: the mesh comes bare.
        EXPECT_TRUE(line.rfind("mtllib", 0) != 0 && line.rfind("usemtl", 0) != 0) << line;
    }
    EXPECT_EQ(faces, 80);
    EXPECT_TRUE(entriesOf(folder).empty());
    removeFolder(folder);
}

// Standard output as the harness read it, its lines joined again (a last newline aside).
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

struct DashCase {
    const char* format;
    const char* start; // the first bytes of the format
};

class ExportDashTest : public ::testing::TestWithParam<DashCase> {};

// "-o -" is standard output: the bytes of the export without -o arrive on the pipe, and no file
// called "-" (nor "-.mtl", "-.png") appears. A .glb there is the file's every byte.
TEST_P(ExportDashTest, DashIsStandardOutput) {
    const DashCase& c = GetParam();
    const std::string folder = makeFolder("dash");
    const std::vector<std::string> arguments = {"--format", c.format, "--level", "5"};
    std::vector<std::string> dash = arguments;
    dash.insert(dash.end(), {"-o", "-"});
    const ExitResult toDash = run(EXPORT_PROGRAM, dash, folder);
    ASSERT_TRUE(toDash.exited && toDash.status == 0) << e2e::formatConsole(toDash);
    EXPECT_TRUE(toDash.errorLines.empty()) << e2e::formatConsole(toDash);
    const ExitResult toDefault = run(EXPORT_PROGRAM, arguments, folder);
    ASSERT_TRUE(toDefault.exited && toDefault.status == 0) << e2e::formatConsole(toDefault);
    const std::string bytes = joined(toDash.lines);
    EXPECT_GT(bytes.size(), 30000u);
    EXPECT_EQ(bytes.rfind(c.start, 0), 0u) << bytes.substr(0, 40);
    EXPECT_TRUE(bytes == joined(toDefault.lines));
    EXPECT_TRUE(entriesOf(folder).empty()) << *entriesOf(folder).begin();
    if (std::string(c.format) == "glb") {
        std::vector<std::string> toFile = arguments;
        toFile.insert(toFile.end(), {"-o", folder + "/s.glb"});
        const ExitResult written = run(EXPORT_PROGRAM, toFile, folder);
        ASSERT_TRUE(written.exited && written.status == 0) << e2e::formatConsole(written);
        const std::vector<unsigned char> file = readFile(folder + "/s.glb");
        const std::string expected(file.begin(), file.end());
        EXPECT_TRUE(bytes == expected || bytes == expected + "\n")
            << bytes.size() << " bytes on the pipe, " << file.size() << " in the file";
    }
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportDashTest,
                         ::testing::Values(DashCase{"obj", "# icosphere-export"},
                                           DashCase{"ply", "ply\nformat binary_little_endian"},
                                           DashCase{"glb", "glTF"}),
                         [](const ::testing::TestParamInfo<DashCase>& info) {
                             return std::string(info.param.format);
                         });

struct TerminalRun {
    bool exited = false;
    int status = -1;
    std::string terminal;        // what the program wrote to standard error, as the terminal got it
    std::size_t outputBytes = 0; // what it wrote to standard output
};

// Reads until the other side closes; with a `pause` after each read of up to 64 KiB, as a slow
// reader does.
std::string readAll(int descriptor, Millis pause = Millis(0)) {
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
            std::this_thread::sleep_for(pause);
        } else if (count == 0 || errno != EINTR) {
            return text; // a terminal whose other side closed says EIO
        }
    }
}

// What runOnTerminal may change from its usual run.
struct TerminalOptions {
    std::string folder;            // the working directory; empty: this process's
    bool outputOnTerminal = false; // standard output on the terminal too, not into the pipe
    // Called once the program runs, with its pid and the terminal's side read here; returns what
    // it read from the terminal.
    std::function<std::string(pid_t, int)> whileRunning;
};

// The exporter with standard error on a terminal (a pseudo-terminal read here) and standard
// output into a pipe. A slow reader leaves the pipe full for a second, then takes 64 KiB every
// 10 ms, so that the export runs on for a while past its first second.
TerminalRun runOnTerminal(std::vector<std::string> arguments, bool slowReader,
                          const TerminalOptions& how = {}) {
    TerminalRun run;
    int terminal = -1;
    int terminalSide = -1;
    int output[2];
    if (openpty(&terminal, &terminalSide, nullptr, nullptr, nullptr) != 0 || pipe(output) != 0) {
        ADD_FAILURE() << "cannot open a terminal and a pipe: " << std::strerror(errno);
        return run;
    }
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    arguments.insert(arguments.begin(), EXPORT_PROGRAM);
    std::vector<char*> argv = e2e::cStringArray(arguments);
    const pid_t pid = fork();
    if (pid == 0) {
        e2e::setUpChild({SIGKILL, devNull, how.outputOnTerminal ? terminalSide : output[1],
                         terminalSide, output[1], true});
        if (!how.folder.empty() && chdir(how.folder.c_str()) != 0) {
            _exit(126);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string error;
    close(terminalSide);
    close(output[1]);
    if (e2e::forkedParent(pid, devNull, error)) {
        const std::string early = how.whileRunning ? how.whileRunning(pid, terminal) : "";
        if (slowReader) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        run.outputBytes = readAll(output[0], Millis(slowReader ? 10 : 0)).size();
        int status = 0;
        run.exited = e2e::waitForChild(pid, kTimeout, &status) && WIFEXITED(status);
        run.status = run.exited ? WEXITSTATUS(status) : -1;
        run.terminal = early + readAll(terminal);
    } else {
        ADD_FAILURE() << error;
    }
    close(output[0]);
    close(terminal);
    return run;
}

struct ProgressCase {
    const char* name;
    std::vector<std::string> arguments;
    bool slowReader; // and so progress shown
};

// The shares shown on a terminal's progress line, which must hold nothing but its updates,
// "\r<label>NNN%" each ("%3.0f%%"), and the line's end; false when anything else is there.
bool progressShares(const std::string& text, std::vector<int>& shares) {
    const std::string label = "\ricosphere-export: writing to standard output ";
    std::size_t at = 0;
    while (text.compare(at, label.size(), label) == 0) {
        at += label.size();
        if (at + 4 > text.size() || text[at + 3] != '%') {
            return false;
        }
        const std::string share = text.substr(at, 3);
        if (share.find_first_not_of(" 0123456789") != std::string::npos || share[2] == ' ') {
            return false;
        }
        shares.push_back(std::atoi(share.c_str()));
        at += 4;
    }
    return !shares.empty() && text.compare(at, std::string::npos, "\r\n") == 0;
}

class ExportProgressTest : public ::testing::TestWithParam<ProgressCase> {};

// An export that runs over a second shows its share done on one rewritten line, never more
// than 100 % (OBJ's total is an estimate), and ends that line at 100 %; a quick one says nothing.
TEST_P(ExportProgressTest, OnATerminalOnlyPastASecond) {
    const ProgressCase& c = GetParam();
    const TerminalRun run = runOnTerminal(c.arguments, c.slowReader);
    ASSERT_TRUE(run.exited && run.status == 0) << run.status << ": " << run.terminal;
    EXPECT_GT(run.outputBytes, 100000u);
    if (!c.slowReader) {
        EXPECT_EQ(run.terminal, "");
        return;
    }
    std::vector<int> shares;
    ASSERT_TRUE(progressShares(run.terminal, shares)) << run.terminal;
    ASSERT_GE(shares.size(), 2u) << "no update before the end: " << run.terminal;
    EXPECT_EQ(shares.back(), 100);
    for (std::size_t i = 0; i + 1 < shares.size(); ++i) {
        EXPECT_LE(shares[i], 99) << run.terminal;
        EXPECT_LE(shares[i], shares[i + 1]) << run.terminal;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportProgressTest,
    ::testing::Values(
        // About 7 MB, 6 MB, 3.5 MB and 0.7 MB; smooth OBJ has about twice as many bytes a vertex as
        // flat.
        ProgressCase{"SmoothObjSlowReader", {"--format", "obj", "--level", "60", "--smooth"}, true},
        ProgressCase{"FlatObjSlowReader", {"--format", "obj", "--level", "30"}, true},
        ProgressCase{"PlySlowReader", {"--format", "ply", "--level", "40"}, true},
        ProgressCase{"Quick", {"--format", "obj", "--level", "10"}, false}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return info.param.name; });

// Progress shown past its first second, then a write that fails on a full disk: the line never
// says 100 %, it ends, and the failure follows on a line of its own. The export is held still
// for a moment once its first bytes are on the disk, so that it runs past its first second
// whatever the machine's speed.
TEST(ExportProgressFailureTest, NeverCompleteWhenTheWriteFails) {
    const std::string folder = makeFolder("progress_full");
    ScratchMount full;
    std::string why;
    if (!full.tmpfs(folder, 16ul << 20, why)) {
        removeFolder(folder);
        GTEST_SKIP() << why;
    }
    const std::string output = full.path() + "/s.obj";
    TerminalOptions how;
    how.whileRunning = [&](pid_t pid, int) {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        while (bytesUsed(full.path()) == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(Millis(1));
        }
        kill(pid, SIGSTOP);
        std::this_thread::sleep_for(Millis(1200));
        kill(pid, SIGCONT);
        return std::string();
    };
    const TerminalRun run = runOnTerminal({"--level", "200", "-o", output}, false, how);
    ASSERT_TRUE(run.exited) << run.terminal;
    EXPECT_EQ(run.status, 1) << run.terminal;
    const std::string shown = "\ricosphere-export: writing " + output + " ";
    const std::string failed =
        "icosphere-export: cannot write " + output + ": No space left on device\r\n";
    EXPECT_NE(run.terminal.find(shown), std::string::npos) << "no progress shown: " << run.terminal;
    EXPECT_EQ(run.terminal.find("100%"), std::string::npos) << run.terminal;
    ASSERT_GT(run.terminal.size(), failed.size()) << run.terminal;
    EXPECT_EQ(run.terminal.substr(run.terminal.size() - failed.size() - 2), "\r\n" + failed)
        << run.terminal;
    EXPECT_TRUE(entriesOf(full.path()).empty());
    full.unmount();
    removeFolder(folder);
}

// Binary formats are refused on a terminal whichever way standard output was asked for, before
// anything is built or written.
TEST(ExportStdoutTest, BinaryNotForATerminal) {
    const std::string folder = makeFolder("binary_terminal");
    for (const char* format : {"ply", "glb"}) {
        for (const bool dash : {false, true}) {
            std::vector<std::string> arguments = {"--format", format, "--level", "2"};
            if (dash) {
                arguments.insert(arguments.end(), {"-o", "-"});
            }
            TerminalOptions how;
            how.folder = folder;
            how.outputOnTerminal = true;
            const TerminalRun run = runOnTerminal(arguments, false, how);
            EXPECT_TRUE(run.exited && run.status == 2) << run.status << ": " << run.terminal;
            EXPECT_EQ(run.terminal, std::string("icosphere-export: binary ") +
                                        (format[0] == 'p' ? "PLY" : "GLB") +
                                        " is not for a terminal: give -o FILE or redirect the "
                                        "output\r\n");
            EXPECT_TRUE(entriesOf(folder).empty());
        }
    }
    removeFolder(folder);
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> arguments; // "{dir}" stands for the case's own folder
    int status;
    std::string message;                   // the whole line on standard error, "{dir}" as above
    bool prefixOnly = false;               // the message's end depends on the machine
    std::vector<std::string> folders = {}; // made in the folder first
    int fileSizeLimitBlocks = 0;           // ulimit -f for the run (512-byte blocks); 0: none
    std::vector<std::pair<std::string, std::string>> links = {}; // name, what it points to
};

std::string withFolder(std::string text, const std::string& folder) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) {
        text.replace(at, 5, folder);
    }
    return text;
}

class ExportErrorsTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ExportErrorsTest, OneLineNonZeroStatusAndNoFileLeft) {
    const ErrorCase& c = GetParam();
    const std::string folder = makeFolder("errors");
    for (const std::string& name : c.folders) {
        ASSERT_EQ(mkdir((folder + "/" + name).c_str(), 0755), 0);
    }
    for (const auto& [name, to] : c.links) {
        ASSERT_EQ(symlink(to.c_str(), (folder + "/" + name).c_str()), 0);
    }
    const std::set<std::string> before = entriesOf(folder);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(withFolder(argument, folder));
    }
    ExitResult result;
    if (c.fileSizeLimitBlocks > 0) {
        // The shell ignores SIGXFSZ for the program it becomes, so a write past the limit fails
        // with EFBIG, as on a full disk, instead of ending the program.
        std::vector<std::string> shell = {"-c",
                                          "trap '' XFSZ; ulimit -f " +
                                              std::to_string(c.fileSizeLimitBlocks) +
                                              "; exec \"$0\" \"$@\"",
                                          EXPORT_PROGRAM};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        result = run("/bin/sh", shell, folder);
    } else {
        result = run(EXPORT_PROGRAM, arguments, folder);
    }
    ASSERT_TRUE(result.exited) << e2e::describeExit(result);
    EXPECT_EQ(result.status, c.status) << e2e::formatConsole(result);
    EXPECT_TRUE(result.lines.empty()) << e2e::formatConsole(result);
    ASSERT_EQ(result.errorLines.size(), 1u) << e2e::formatConsole(result);
    const std::string expected = "icosphere-export: " + withFolder(c.message, folder);
    if (c.prefixOnly) {
        EXPECT_EQ(result.errorLines[0].substr(0, expected.size()), expected);
    } else {
        EXPECT_EQ(result.errorLines[0], expected);
    }
    EXPECT_EQ(entriesOf(folder), before) << "a file or a temporary file was left behind";
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportErrorsTest,
    ::testing::Values(
        ErrorCase{"UnknownOption",
                  {"--colour", "red", "-o", "{dir}/s.ply"},
                  2,
                  "unknown option '--colour' (see --help)"},
        ErrorCase{"UnknownFormat",
                  {"--format", "stl", "-o", "{dir}/s.stl"},
                  2,
                  "unknown format 'stl': use obj, ply, gltf or glb"},
        ErrorCase{"UnknownExtension",
                  {"-o", "{dir}/s.stl"},
                  2,
                  "cannot tell the format of '{dir}/s.stl': name it .obj, .ply, .gltf or .glb, "
                  "or give --format"},
        ErrorCase{
            "LevelZero", {"--level", "0", "-o", "{dir}/s.obj"}, 2, "level must be 1..8460 (got 0)"},
        ErrorCase{"LevelOverflows32Bits",
                  {"--level", "8461", "--smooth", "-o", "{dir}/s.ply"},
                  2,
                  "level must be 1..8460 (got 8461)"},
        ErrorCase{"LevelTooLargeForGlb",
                  {"--level", "1410", "-o", "{dir}/s.glb"},
                  2,
                  "level must be 1..1409 for a flat .glb, whose length field is 32-bit (got "
                  "1410)"},
        // The equirectangular mapping is made whole; the library's sphere streams at any level.
        ErrorCase{"LevelNeedsMoreMemoryThanTheMachine",
                  {"--level", "8460", "--uv", "equirect", "-o", "{dir}/s.ply"},
                  1,
                  "level 8460 needs about ",
                  true},
        ErrorCase{"RadiusNotANumber",
                  {"--radius", "one", "-o", "{dir}/s.ply"},
                  2,
                  "radius must be a number, not 'one'"},
        ErrorCase{"RadiusZero",
                  {"--radius", "0", "-o", "{dir}/s.ply"},
                  2,
                  "radius must be 1e-19..1e19 (got 0)"},
        ErrorCase{"RadiusInfinite",
                  {"--radius", "inf", "-o", "{dir}/s.ply"},
                  2,
                  "radius must be 1e-19..1e19 (got inf)"},
        // Just past the edges, where the builds' squares leave the normal floats.
        ErrorCase{"RadiusBelowTheRange",
                  {"--radius", "9.9e-20", "-o", "{dir}/s.gltf"},
                  2,
                  "radius must be 1e-19..1e19 (got 9.9e-20)"},
        ErrorCase{"RadiusAboveTheRange",
                  {"--radius", "1.01e19", "-o", "{dir}/s.glb"},
                  2,
                  "radius must be 1e-19..1e19 (got 1.01e19)"},
        // A file and one written beside it under the same name: refused, nothing written.
        ErrorCase{"GltfNamedAsItsBuffer",
                  {"--format", "gltf", "-o", "{dir}/s.bin"},
                  2,
                  "cannot write {dir}/s.bin: the .bin written beside it would be the same file "
                  "(name it {dir}/s.gltf)"},
        ErrorCase{"GltfNamedAsItsTexture",
                  {"--format", "gltf", "-o", "{dir}/s.png"},
                  2,
                  "cannot write {dir}/s.png: the .png written beside it would be the same file "
                  "(name it {dir}/s.gltf)"},
        ErrorCase{"ObjNamedAsItsMaterial",
                  {"--format", "obj", "-o", "{dir}/s.mtl"},
                  2,
                  "cannot write {dir}/s.mtl: the .mtl written beside it would be the same file "
                  "(name it {dir}/s.obj)"},
        ErrorCase{"PlyNamedAsItsTexture",
                  {"--format", "ply", "-o", "{dir}/s.png"},
                  2,
                  "cannot write {dir}/s.png: the .png written beside it would be the same file "
                  "(name it {dir}/s.ply)"},
        // A file beside the mesh that is a link is not followed, wherever it points: to the
        // mesh itself, to the other file beside it, or to a name that does not exist yet.
        ErrorCase{"TextureLinksToTheObj",
                  {"-o", "{dir}/s.obj"},
                  1,
                  "cannot write {dir}/s.png: it is a symbolic link, which is not followed for a "
                  "file beside the mesh; remove it or give -o another name",
                  false,
                  {},
                  0,
                  {{"s.png", "s.obj"}}},
        ErrorCase{"MaterialAndTextureOneFile",
                  {"-o", "{dir}/s.obj"},
                  1,
                  "cannot write {dir}/s.png: it is a symbolic link, which is not followed for a "
                  "file beside the mesh; remove it or give -o another name",
                  false,
                  {},
                  0,
                  {{"s.png", "s.mtl"}}},
        ErrorCase{"BufferLinksToANewName",
                  {"-o", "{dir}/s.gltf"},
                  1,
                  "cannot write {dir}/s.bin: it is a symbolic link, which is not followed for a "
                  "file beside the mesh; remove it or give -o another name",
                  false,
                  {},
                  0,
                  {{"s.bin", "made-by-the-link.bin"}}},
        ErrorCase{"LinksInALoop",
                  {"-o", "{dir}/s.glb"},
                  1,
                  "cannot write {dir}/s.glb: Too many levels of symbolic links",
                  false,
                  {},
                  0,
                  {{"s.glb", "t.glb"}, {"t.glb", "s.glb"}}},
        ErrorCase{"ZUpForGlb",
                  {"--z-up", "-o", "{dir}/s.glb"},
                  2,
                  "--z-up is for obj and ply; glTF is always Y-up"},
        ErrorCase{"GltfToStandardOutput",
                  {"--format", "gltf", "-o", "-"},
                  2,
                  "gltf cannot go to standard output, its .bin and .png go beside the file: give "
                  "-o FILE, or --format glb for a single file"},
        ErrorCase{"NoFormatNoFile",
                  {"--level", "2"},
                  2,
                  "give --format obj|ply|glb to write to standard output, or -o FILE"},
        // A name typed with a newline stays on the message's one line.
        ErrorCase{"NewlineInTheName",
                  {"-o", "{dir}/no\nfolder/s.ply"},
                  1,
                  "cannot write {dir}/no\\nfolder/s.ply: No such file or directory"},
        ErrorCase{"FolderMissing",
                  {"-o", "{dir}/missing/s.ply"},
                  1,
                  "cannot write {dir}/missing/s.ply: No such file or directory"},
        ErrorCase{"OutputIsAFolder",
                  {"-o", "{dir}/s.glb"},
                  1,
                  "cannot write {dir}/s.glb: Is a directory",
                  false,
                  {"s.glb"}},
        // The .bin beside a .gltf cannot be written: neither the .gltf nor the .png appears.
        ErrorCase{"GltfBufferIsAFolder",
                  {"-o", "{dir}/s.gltf"},
                  1,
                  "cannot write {dir}/s.bin: Is a directory",
                  false,
                  {"s.bin"}},
        // Writes that fail half-way, as on a full disk.
        ErrorCase{"PlyWriteFails",
                  {"--level", "40", "-o", "{dir}/s.ply"},
                  1,
                  "cannot write {dir}/s.ply: File too large",
                  false,
                  {},
                  256},
        ErrorCase{"GlbWriteFails",
                  {"--level", "40", "--smooth", "-o", "{dir}/s.glb"},
                  1,
                  "cannot write {dir}/s.glb: File too large",
                  false,
                  {},
                  256},
        ErrorCase{"GltfWriteFails",
                  {"--level", "40", "-o", "{dir}/s.gltf"},
                  1,
                  "cannot write {dir}/s.bin: File too large",
                  false,
                  {},
                  256}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// What a name in the scratch folder is, as lstat sees it: "file 0600 <content>", "link <to>",
// "char 1:3", "fifo", "socket", "folder", or "missing".
std::string describe(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return "missing";
    }
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    if (S_ISREG(info.st_mode)) {
        const std::vector<unsigned char> bytes = readFile(path);
        return "file " + std::string(mode) + " " +
               std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 4));
    }
    if (S_ISLNK(info.st_mode)) {
        char to[4096];
        const ssize_t length = readlink(path.c_str(), to, sizeof to);
        return "link " + std::string(to, length > 0 ? static_cast<std::size_t>(length) : 0);
    }
    if (S_ISCHR(info.st_mode)) {
        return "char " + std::to_string(major(info.st_rdev)) + ":" +
               std::to_string(minor(info.st_rdev));
    }
    return S_ISFIFO(info.st_mode) ? "fifo" : S_ISSOCK(info.st_mode) ? "socket" : "folder";
}

// A Unix socket bound at `path`, kept open while the test runs; -1 when it cannot be made.
int bindSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor >= 0 &&
        bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// One thing made in the scratch folder before the export.
struct Made {
    enum Kind { file, link, folder, characterDevice, fifo, socket } kind;
    std::string name;
    std::string content = {}; // a file's text, or what a link points to
    mode_t mode = 0644;
    int major = 1; // a device's numbers: 1:3 takes every byte (the null device), 1:7 none (full)
    int minor = 3;
};

struct TargetCase {
    const char* name;
    std::vector<Made> made;
    std::vector<std::string> arguments; // "{dir}" stands for the case's own folder
    int status;
    std::string message; // the line on standard error, "{dir}" as above; empty: none
    // Every name in the folder afterwards, described as describe() does.
    std::vector<std::pair<std::string, std::string>> after;
    bool fifoReader = false; // a reader on the FIFO "pipe" takes the export's bytes
};

class ExportTargetsTest : public ::testing::TestWithParam<TargetCase> {};

// Where -o points, as a careful Unix tool treats it: a special file is written directly and stays
// what it is, a link stays a link while the file it points to is replaced, a replaced file keeps
// its permission bits; nothing else appears.
TEST_P(ExportTargetsTest, TheTargetStaysWhatItIs) {
    const TargetCase& c = GetParam();
    const std::string folder = makeFolder("targets");
    int socketDescriptor = -1;
    for (const Made& made : c.made) {
        const std::string path = folder + "/" + made.name;
        switch (made.kind) {
        case Made::file:
            ASSERT_TRUE(writeText(path, made.content, made.mode));
            break;
        case Made::link:
            ASSERT_EQ(symlink(made.content.c_str(), path.c_str()), 0);
            break;
        case Made::folder:
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            break;
        case Made::characterDevice:
            if (mknod(path.c_str(), S_IFCHR | 0666, makedev(made.major, made.minor)) != 0) {
                removeFolder(folder);
                GTEST_SKIP() << "mknod needs root: " << std::strerror(errno);
            }
            break;
        case Made::fifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            break;
        case Made::socket:
            socketDescriptor = bindSocket(path);
            ASSERT_GE(socketDescriptor, 0) << path;
            break;
        }
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(withFolder(argument, folder));
    }
    std::string received;
    std::thread reader;
    if (c.fifoReader) {
        reader = std::thread([&] {
            const int descriptor = open((folder + "/pipe").c_str(), O_RDONLY | O_CLOEXEC);
            if (descriptor >= 0) {
                received = readAll(descriptor);
                close(descriptor);
            }
        });
    }
    const ExitResult result = run(EXPORT_PROGRAM, arguments, folder);
    if (reader.joinable()) {
        // An exporter that never opened the FIFO would leave the reader waiting in open().
        const int unblock = open((folder + "/pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (unblock >= 0) {
            close(unblock);
        }
        reader.join();
    }
    if (socketDescriptor >= 0) {
        close(socketDescriptor);
    }
    ASSERT_TRUE(result.exited) << e2e::describeExit(result);
    EXPECT_EQ(result.status, c.status) << e2e::formatConsole(result);
    if (c.message.empty()) {
        EXPECT_TRUE(result.errorLines.empty()) << e2e::formatConsole(result);
    } else {
        EXPECT_EQ(result.errorLines,
                  std::vector<std::string>{"icosphere-export: " + withFolder(c.message, folder)});
    }
    std::vector<std::pair<std::string, std::string>> after;
    std::vector<std::string> names = {""};
    while (!names.empty()) {
        const std::string name = names.back();
        names.pop_back();
        for (const std::string& entry : entriesOf(folder + "/" + name)) {
            const std::string path = name.empty() ? entry : name + "/" + entry;
            after.emplace_back(path, describe(folder + "/" + path));
            if (after.back().second == "folder") {
                names.push_back(path);
            }
        }
    }
    std::sort(after.begin(), after.end());
    std::vector<std::pair<std::string, std::string>> expected = c.after;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
    if (c.fifoReader) {
        // The reader got exactly the bytes of the same export to a regular file.
        const std::string reference = makeFolder("targets_reference");
        std::vector<std::string> same = c.arguments;
        same.back() = reference + "/s.glb";
        const ExitResult written = run(EXPORT_PROGRAM, same, reference);
        ASSERT_TRUE(written.exited && written.status == 0) << e2e::formatConsole(written);
        const std::vector<unsigned char> bytes = readFile(reference + "/s.glb");
        EXPECT_GT(bytes.size(), 100000u);
        EXPECT_TRUE(received == std::string(bytes.begin(), bytes.end()))
            << received.size() << " bytes received, " << bytes.size() << " written";
        removeFolder(reference);
    }
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportTargetsTest,
    ::testing::Values(
        TargetCase{"DeviceTakesTheMesh",
                   {{Made::characterDevice, "null"}},
                   {"--format", "obj", "--level", "20", "-o", "{dir}/null"},
                   0,
                   "",
                   {{"null", "char 1:3"}}},
        TargetCase{"DeviceThatRefusesWrites",
                   {{Made::characterDevice, "full", "", 0644, 1, 7}},
                   {"--level", "20", "-o", "{dir}/full", "--format", "glb"},
                   1,
                   "cannot write {dir}/full: No space left on device",
                   {{"full", "char 1:7"}}},
        TargetCase{"GltfRefusedOnADevice",
                   {{Made::characterDevice, "null.gltf"}},
                   {"-o", "{dir}/null.gltf"},
                   1,
                   "cannot write {dir}/null.gltf: a .gltf needs a regular file, with its .bin and "
                   ".png beside it (use --format glb)",
                   {{"null.gltf", "char 1:3"}}},
        TargetCase{"GltfRefusedThroughALinkToADevice",
                   {{Made::characterDevice, "null"}, {Made::link, "s.gltf", "null"}},
                   {"-o", "{dir}/s.gltf"},
                   1,
                   "cannot write {dir}/s.gltf: a .gltf needs a regular file, with its .bin and "
                   ".png beside it (use --format glb)",
                   {{"null", "char 1:3"}, {"s.gltf", "link null"}}},
        TargetCase{"TextureNameIsADevice",
                   {{Made::characterDevice, "s.png"}},
                   {"-o", "{dir}/s.ply"},
                   1,
                   "cannot write {dir}/s.png: not a regular file",
                   {{"s.png", "char 1:3"}}},
        TargetCase{"FifoReaderGetsTheBytes",
                   {{Made::fifo, "pipe"}},
                   {"--level", "40", "--smooth", "--format", "glb", "-o", "{dir}/pipe"},
                   0,
                   "",
                   {{"pipe", "fifo"}},
                   true},
        TargetCase{"SocketRefused",
                   {{Made::socket, "socket"}},
                   {"--format", "ply", "-o", "{dir}/socket"},
                   1,
                   "cannot write {dir}/socket: No such device or address",
                   {{"socket", "socket"}}},
        TargetCase{
            "LinkKeptItsFileReplaced",
            {{Made::folder, "real"},
             {Made::file, "real/s.glb", "old"},
             {Made::link, "s.glb", "real/s.glb"}},
            {"-o", "{dir}/s.glb"},
            0,
            "",
            {{"real", "folder"}, {"real/s.glb", "file 0644 glTF"}, {"s.glb", "link real/s.glb"}}},
        TargetCase{"ChainOfLinksToAMissingFile",
                   {{Made::folder, "real"},
                    {Made::link, "a.glb", "b.glb"},
                    {Made::link, "b.glb", "real/new.glb"}},
                   {"-o", "{dir}/a.glb"},
                   0,
                   "",
                   {{"real", "folder"},
                    {"real/new.glb", "file 0644 glTF"},
                    {"a.glb", "link b.glb"},
                    {"b.glb", "link real/new.glb"}}},
        // The files beside a mesh go beside the name given; the mesh through its link.
        TargetCase{"ObjThroughALink",
                   {{Made::folder, "real"},
                    {Made::file, "real/s.obj", "old"},
                    {Made::link, "s.obj", "real/s.obj"}},
                   {"-o", "{dir}/s.obj"},
                   0,
                   "",
                   {{"real", "folder"},
                    {"real/s.obj", "file 0644 mtll"},
                    {"s.obj", "link real/s.obj"},
                    {"s.mtl", "file 0644 # ic"},
                    {"s.png", "file 0644 \x89PNG"}}},
        TargetCase{"OwnerOnlyFileStaysOwnerOnly",
                   {{Made::file, "s.ply", "old", 0600}, {Made::file, "s.png", "old", 0640}},
                   {"-o", "{dir}/s.ply"},
                   0,
                   "",
                   {{"s.ply", "file 0600 ply\n"}, {"s.png", "file 0640 \x89PNG"}}},
        TargetCase{"ExecutableBitsKept",
                   {{Made::file, "s.glb", "old", 0751}},
                   {"-o", "{dir}/s.glb"},
                   0,
                   "",
                   {{"s.glb", "file 0751 glTF"}}}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

// How many bytes the process has written into files in `folder` so far (through its open
// descriptors, so that unnamed files count too); -1 once it has ended.
long long bytesWrittenInto(pid_t pid, const std::string& folder) {
    const std::string descriptors = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(descriptors.c_str());
    if (dir == nullptr) {
        return -1;
    }
    long long bytes = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string path = descriptors + "/" + entry->d_name;
        char to[4096];
        const ssize_t length = readlink(path.c_str(), to, sizeof to);
        struct stat info {};
        if (length > 0 && std::string(to, static_cast<std::size_t>(length)).rfind(folder, 0) == 0 &&
            stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            bytes += info.st_size;
        }
    }
    closedir(dir);
    return bytes;
}

struct InterruptCase {
    const char* name;
    int signal;
};

class ExportInterruptTest : public ::testing::TestWithParam<InterruptCase> {};

// An export ended by a signal in the middle of its writing leaves the folder as it was: no
// temporary file (not even after SIGKILL), the older files untouched; it ends by that signal.
TEST_P(ExportInterruptTest, LeavesTheFolderAsItWas) {
    const InterruptCase& c = GetParam();
    // Resolved, as the process's descriptors name it.
    char* real = realpath(makeFolder("interrupt").c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string folder = real;
    std::free(real);
    // An older file of the name, and the .mtl and .png an OBJ has beside it (open from the start).
    for (const char* name : {"s.obj", "s.mtl", "s.png"}) {
        ASSERT_TRUE(writeText(folder + "/" + name, "old", 0644));
    }
    const std::set<std::string> before = entriesOf(folder);
    e2e::LaunchOptions options;
    options.program = EXPORT_PROGRAM;
    options.arguments = {"--level", "200", "-o", folder + "/s.obj"};
    options.workingDirectory = folder;
    e2e::ConsoleProcess process;
    ASSERT_TRUE(process.start(options)) << process.error();
    // A megabyte written is well inside the export (a level-200 OBJ is about 280 MB).
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    long long written = 0;
    while ((written = bytesWrittenInto(process.pid(), folder)) >= 0 && written < (1 << 20) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(Millis(2));
    }
    ASSERT_GE(written, 1 << 20) << "the export ended or never wrote";
    ASSERT_EQ(kill(process.pid(), c.signal), 0);
    const ExitResult result = process.waitForExit(kTimeout);
    EXPECT_FALSE(result.exited) << e2e::formatConsole(result);
    EXPECT_EQ(result.signal, c.signal) << e2e::describeExit(result);
    EXPECT_EQ(entriesOf(folder), before);
    for (const char* name : {"s.obj", "s.mtl", "s.png"}) {
        EXPECT_EQ(describe(folder + "/" + name), "file 0644 old") << name;
    }
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ExportInterruptTest,
    ::testing::Values(InterruptCase{"Interrupt", SIGINT}, InterruptCase{"Terminate", SIGTERM},
                      InterruptCase{"HangUp", SIGHUP}, InterruptCase{"Kill", SIGKILL}),
    [](const ::testing::TestParamInfo<InterruptCase>& info) { return info.param.name; });

// The exporter under `ulimit FLAG KIB` (-v: address space, -d: data segment), in `folder`.
ExitResult runLimited(const std::string& flag, std::uint64_t kib,
                      const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<std::string> shell = {
        "-c", "ulimit " + flag + " " + std::to_string(kib) + " && exec \"$0\" \"$@\"",
        EXPORT_PROGRAM};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return run("/bin/sh", shell, folder);
}

struct MemoryCase {
    const char* name;
    const char* flag;  // of ulimit
    const char* limit; // as the message names it
};

class ExportMemoryTest : public ::testing::TestWithParam<MemoryCase> {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no limit fits";
#endif
    }
};

// A level the limit cannot hold is refused before anything is built, naming the limit.
TEST_P(ExportMemoryTest, RefusedUpFrontNamingTheLimit) {
    const MemoryCase& c = GetParam();
    const std::string folder = makeFolder("memory");
    const ExitResult result = runLimited(
        c.flag, 400000, {"--level", "800", "--uv", "equirect", "-o", folder + "/big.ply"}, folder);
    ASSERT_TRUE(result.exited) << e2e::describeExit(result);
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.errorLines.size(), 1u) << e2e::formatConsole(result);
    const std::string& line = result.errorLines[0];
    // The library's own bound for the mapping, which is made whole.
    const double mebibytes = static_cast<double>(icosphere::equirectPeakBound(800)) / (1 << 20);
    char need[32];
    std::snprintf(need, sizeof need, "%.0f MiB", mebibytes);
    EXPECT_EQ(line.rfind(std::string("icosphere-export: level 800 needs about ") + need +
                             " of memory for the sphere, more than the ",
                         0),
              0u)
        << line;
    EXPECT_NE(line.find(std::string(" left under the ") + c.limit +
                        "; raise the limit or try a smaller level"),
              std::string::npos)
        << line;
    EXPECT_TRUE(entriesOf(folder).empty());
    removeFolder(folder);
}

// An allocation that fails past the check (the limit found where the check just lets the level
// through, with nothing to spare for the allocator's own pages and the writer's buffers) ends
// with one line and status 1, and nothing is left.
TEST_P(ExportMemoryTest, AllocationFailureIsOneLine) {
    const MemoryCase& c = GetParam();
    const std::string folder = makeFolder("memory");
    // The library's sphere streams in a few megabytes; the equirectangular mapping is made whole,
    // large enough here that the check's figure, which leaves out the process's own few
    // megabytes, is not enough to build it.
    const int level = 300;
    const std::vector<std::string> arguments = {
        "--level", std::to_string(level), "--uv", "equirect", "-o", folder + "/s.ply"};
    const std::uint64_t need = icosphere::equirectPeakBound(level) >> 10;
    const auto refused = [&](std::uint64_t kib) {
        const ExitResult result = runLimited(c.flag, kib, arguments, folder);
        for (const std::string& name : entriesOf(folder)) {
            unlink((folder + "/" + name).c_str());
        }
        return result.exited && result.status == 1 && result.errorLines.size() == 1 &&
               result.errorLines[0].find(" needs about ") != std::string::npos;
    };
    // Below the sphere's own size every limit is refused; 256 MiB more passes the check.
    std::uint64_t low = need;
    std::uint64_t high = need + (256u << 10);
    ASSERT_TRUE(refused(low));
    ASSERT_FALSE(refused(high));
    while (high - low > 4) {
        const std::uint64_t middle = low + (high - low) / 2;
        (refused(middle) ? low : high) = middle;
    }
    const ExitResult result = runLimited(c.flag, high, arguments, folder);
    ASSERT_TRUE(result.exited) << e2e::describeExit(result);
    EXPECT_EQ(result.status, 1) << e2e::formatConsole(result);
    char about[32];
    std::snprintf(about, sizeof about, "%.0f MiB", static_cast<double>(need) / 1024);
    EXPECT_EQ(result.errorLines,
              std::vector<std::string>{std::string("icosphere-export: out of memory for level 300 "
                                                   "(about ") +
                                       about + "); try a smaller level"})
        << "limit " << high << " KiB";
    EXPECT_TRUE(entriesOf(folder).empty());
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ExportMemoryTest,
    ::testing::Values(MemoryCase{"AddressSpace", "-v", "address-space limit (ulimit -v)"},
                      MemoryCase{"DataSegment", "-d", "data limit (ulimit -d)"}),
    [](const ::testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

// Once the files are in place the export has succeeded, whatever comes: a SIGINT sent the moment
// the mesh appears (the sphere's 350 MB are still being given back) does not change its status.
// A run that ended before the signal could reach it proves nothing and is tried again.
TEST(ExportSignalTest, FinishedExportEndsWithZero) {
    bool signalled = false;
    // The exporter ends a fraction of a millisecond after its files are in place (it holds a few
    // megabytes, soon given back): looked for without pause, and tried until it is caught.
    for (int attempt = 0; attempt < 20 && !signalled; ++attempt) {
        const std::string folder = makeFolder("signal_after");
        const std::string mesh = folder + "/s.ply";
        e2e::LaunchOptions options;
        options.program = EXPORT_PROGRAM;
        options.arguments = {"--level", "300", "-o", mesh};
        options.workingDirectory = folder;
        e2e::ConsoleProcess process;
        ASSERT_TRUE(process.start(options)) << process.error();
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        struct stat info {};
        while (lstat(mesh.c_str(), &info) != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        // Still running, not yet a zombie: the signal reaches the process itself.
        const std::vector<unsigned char> state =
            readFile("/proc/" + std::to_string(process.pid()) + "/stat");
        const std::string stat(state.begin(), state.end());
        const std::size_t name = stat.rfind(')');
        signalled = name != std::string::npos && stat.compare(name, 4, ") Z ") != 0 &&
                    kill(process.pid(), SIGINT) == 0;
        const ExitResult result = process.waitForExit(kTimeout);
        ASSERT_TRUE(result.exited) << e2e::describeExit(result);
        EXPECT_EQ(result.status, 0) << e2e::formatConsole(result);
        EXPECT_EQ(entriesOf(folder), (std::set<std::string>{"s.ply", "s.png"}));
        removeFolder(folder);
    }
    EXPECT_TRUE(signalled) << "every export ended before the signal could reach it";
}

struct RadiusEdge {
    const char* name;
    const char* radius;
    bool smooth;
};

class ExportRadiusEdgesTest : public ::testing::TestWithParam<RadiusEdge> {};

// The smallest and the largest radius accepted give a glTF whose JSON parses (its bounds are
// numbers) and whose every position lies on the sphere and every normal is finite.
TEST_P(ExportRadiusEdgesTest, EveryNumberFinite) {
    const RadiusEdge& c = GetParam();
    const std::string folder = makeFolder("radius");
    std::vector<std::string> arguments = {"--level", "7",  "--radius",
                                          c.radius,  "-o", folder + "/s.gltf"};
    if (c.smooth) {
        arguments.push_back("--smooth");
    }
    const ExitResult exported = run(EXPORT_PROGRAM, arguments, folder);
    ASSERT_TRUE(exported.exited && exported.status == 0) << e2e::formatConsole(exported);
    const ExitResult parsed =
        runTool("node",
                {"-e",
                 "const a = JSON.parse(require('fs').readFileSync(process.argv[1])).accessors[0];"
                 "console.log(a.min.concat(a.max).every(Number.isFinite))",
                 folder + "/s.gltf"},
                folder);
    ASSERT_TRUE(parsed.exited && parsed.status == 0) << e2e::formatConsole(parsed);
    EXPECT_EQ(parsed.lines, std::vector<std::string>{"true"});
    const std::vector<unsigned char> bin = readFile(folder + "/s.bin");
    const Icosphere sphere(1.0f, 7, c.smooth);
    ASSERT_GE(bin.size(), 32u * sphere.vertexCount());
    const double radius = std::strtod(c.radius, nullptr);
    for (std::size_t v = 0; v < sphere.vertexCount(); ++v) {
        float vertex[8];
        std::memcpy(vertex, bin.data() + 32 * v, sizeof vertex);
        for (float value : vertex) {
            ASSERT_TRUE(std::isfinite(value)) << v;
        }
        const double length =
            std::sqrt(double(vertex[0]) * vertex[0] + double(vertex[1]) * vertex[1] +
                      double(vertex[2]) * vertex[2]);
        ASSERT_NEAR(length / radius, 1.0, 1e-6) << v;
    }
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Edges, ExportRadiusEdgesTest,
                         ::testing::Values(RadiusEdge{"SmallestFlat", "1e-19", false},
                                           RadiusEdge{"SmallestSmooth", "1e-19", true},
                                           RadiusEdge{"LargestFlat", "1e19", false},
                                           RadiusEdge{"LargestSmooth", "1e19", true}),
                         [](const ::testing::TestParamInfo<RadiusEdge>& info) {
                             return info.param.name;
                         });

} // namespace
