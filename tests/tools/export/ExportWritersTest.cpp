// The writers put out exactly the library's arrays, OBJ and PLY in the frame asked for (Y up by
// default), with t turned where a format counts it from the bottom. The files are read back here
// byte by byte; the readers test opens them with independent readers.
#include "ByteSink.h"
#include "MeshWriters.h"
#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using icosphere::FloatArray;
using icosphere::Icosphere;
using icosphere::IndexArray;

namespace {

using Bytes = std::vector<unsigned char>;

// Runs write on a sink over a temporary file and returns the bytes that arrived. If no file can be
// made, the failure is recorded and the result is empty.
template <typename Write> Bytes written(Write&& write) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (file == nullptr) {
        return {};
    }
    {
        // The inner block ends the sink's life before the file is measured. The file is still used
        // and closed below, so the sink must leave it open.
        ByteSink sink(file, nullptr);
        write(sink);
        EXPECT_TRUE(sink.ok());
    }
    // A stream open for both must be flushed or repositioned between writing and reading. The
    // position after the last write is the file's length, so it has to be taken before the rewind.
    std::fflush(file);
    Bytes bytes(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

// Copies the value out because it may lie at any offset, aligned or not. It takes the host's byte
// order and does not check the range, so callers check the size of the file first.
template <typename T> T at(const Bytes& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The size is tested first, so a file that is too short gives false and is not read past its end.
bool sameBytes(const Bytes& bytes, std::size_t offset, const void* data, std::size_t size) {
    return offset + size <= bytes.size() && std::memcmp(bytes.data() + offset, data, size) == 0;
}

struct Build {
    const char* name;
    int level;
    bool smooth;
};

// Level 5 has seam vertices and vertices welded only in part when smooth; level 60 spans many of
// the chunks in which the PLY writer turns vertices and faces, more than it has buffers.
const Build builds[] = {
    {"Flat5", 5, false}, {"Smooth5", 5, true}, {"Flat60", 60, false}, {"Smooth60", 60, true}};

class ExportWritersTest : public ::testing::TestWithParam<Build> {
protected:
    // Each test builds its own sphere. With a radius other than 1, positions differ in length from
    // unit normals, so a mix-up of the two would show.
    const Icosphere sphere{1.5f, GetParam().level, GetParam().smooth};
};

// A mesh as read back from a file: positions, normals, texture coordinates, indices.
struct MeshArrays {
    FloatArray positions, normals, texCoords;
    IndexArray indices;
};

// The arrays as a file in `frame` must hold them: Y-up turns each (x, y, z) into (x, z, -y); t
// is counted from the bottom.
MeshArrays expectedArrays(const Icosphere& sphere, MeshFrame frame) {
    MeshArrays mesh{sphere.positions(), sphere.normals(), sphere.texCoords(), sphere.indices()};
    // Normals turn with the positions, or they would no longer fit the surface.
    for (FloatArray* triples : {&mesh.positions, &mesh.normals}) {
        // The frame is part of the loop condition, so for Z up the body never runs and the triples
        // stay as they are.
        for (std::size_t i = 0; frame == MeshFrame::yUp && i + 2 < triples->size(); i += 3) {
            // y is kept because the next line overwrites it: (1, 2, 3) becomes (1, 3, -2).
            const float y = (*triples)[i + 1];
            (*triples)[i + 1] = (*triples)[i + 2];
            (*triples)[i + 2] = -y;
        }
    }
    // Starts at 1 and steps by 2 to reach each t and leave s alone: a t of 0.25 becomes 0.75.
    for (std::size_t i = 1; i < mesh.texCoords.size(); i += 2) {
        mesh.texCoords[i] = 1.0f - mesh.texCoords[i];
    }
    return mesh;
}

// Compares without tolerance, so the order and number of values count too, and the OBJ text must
// carry enough digits for every float to read back unchanged.
void expectSameArrays(const MeshArrays& read, const MeshArrays& expected) {
    EXPECT_EQ(read.positions, expected.positions);
    EXPECT_EQ(read.normals, expected.normals);
    EXPECT_EQ(read.texCoords, expected.texCoords);
    EXPECT_EQ(read.indices, expected.indices);
}

// The PLY body after its header, checked against the header's counts as it is read.
MeshArrays readPly(const Bytes& ply, const Icosphere& sphere) {
    const std::string text(ply.begin(), ply.end());
    const std::string end = "end_header\n";
    const std::size_t body = text.find(end) + end.size();
    EXPECT_NE(text.find("element vertex " + std::to_string(sphere.vertexCount()) + "\n"),
              std::string::npos);
    EXPECT_NE(text.find("element face " + std::to_string(sphere.triangleCount()) + "\n"),
              std::string::npos);
    MeshArrays mesh;
    // A vertex is eight floats, 32 bytes; a face is one count byte and three 4-byte indices, 13
    // bytes. The size must be right before the loops below, since at() does not check its range.
    if (ply.size() != body + 32u * sphere.vertexCount() + 13u * sphere.triangleCount()) {
        ADD_FAILURE() << "a PLY of " << ply.size() << " bytes";
        return mesh;
    }
    for (std::size_t v = 0; v < sphere.vertexCount(); ++v) {
        // Values 0 to 2 are the position, 3 to 5 the normal, 6 and 7 the texture coordinates. The
        // normal of vertex 1 thus starts at body + 32 + 12.
        for (std::size_t c = 0; c < 8; ++c) {
            (c < 3   ? mesh.positions
             : c < 6 ? mesh.normals
                     : mesh.texCoords)
                .push_back(at<float>(ply, body + 32 * v + 4 * c));
        }
    }
    const std::size_t faces = body + 32u * sphere.vertexCount();
    for (std::size_t f = 0; f < sphere.triangleCount(); ++f) {
        EXPECT_EQ(ply[faces + 13 * f], 3) << f;
        for (std::size_t c = 0; c < 3; ++c) {
            // The 1 skips the count byte: corner 1 of face 2 lies at faces + 26 + 1 + 4.
            mesh.indices.push_back(at<std::uint32_t>(ply, faces + 13 * f + 1 + 4 * c));
        }
    }
    return mesh;
}

// Reads the text word by word, the first word of each statement choosing how many more to take. A
// new kind of statement in the writer needs a branch here, or its words would be read as the wrong
// thing.
MeshArrays readObj(const Bytes& obj) {
    std::istringstream lines(std::string(obj.begin(), obj.end()));
    MeshArrays mesh;
    for (std::string tag; lines >> tag;) {
        std::string x, y, z;
        if (tag == "#") {
            // Takes the rest of the comment line, so that its words are not read as tags.
            std::getline(lines, x);
        } else if (tag == "vt") {
            lines >> x >> y;
            mesh.texCoords.push_back(std::strtof(x.c_str(), nullptr));
            mesh.texCoords.push_back(std::strtof(y.c_str(), nullptr));
        } else if (tag == "f") {
            for (int c = 0; c < 3; ++c) {
                lines >> x;
                // strtoul stops at the first slash, so "7/7/7" gives 7. Building the word again
                // from that number proves that all three parts agree and nothing follows them. OBJ
                // counts from 1, so 7 is stored as 6.
                const unsigned long index = std::strtoul(x.c_str(), nullptr, 10);
                EXPECT_EQ(x, std::to_string(index) + "/" + std::to_string(index) + "/" +
                                 std::to_string(index));
                mesh.indices.push_back(static_cast<std::uint32_t>(index - 1));
            }
        } else {
            EXPECT_TRUE(tag == "v" || tag == "vn") << tag;
            lines >> x >> y >> z;
            for (const std::string* value : {&x, &y, &z}) {
                (tag == "v" ? mesh.positions : mesh.normals)
                    .push_back(std::strtof(value->c_str(), nullptr));
            }
        }
    }
    return mesh;
}

// Each writer by default (Y up) and with the library's own frame asked for.
struct FrameCase {
    const char* name;
    // When false, the writer is called without a frame, which tests its default argument; frame
    // then only says what to expect.
    bool given;
    MeshFrame frame;
};
const FrameCase frameCases[] = {{"default: Y up", false, MeshFrame::yUp},
                                {"Z up", true, MeshFrame::zUp}};

TEST_P(ExportWritersTest, PlyHoldsTheArraysInItsFrameWithTFromTheBottom) {
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        const Bytes ply = written([&](ByteSink& out) {
            c.given ? writePly(out, MeshSource::of(sphere), c.frame)
                    : writePly(out, MeshSource::of(sphere));
        });
        expectSameArrays(readPly(ply, sphere), expectedArrays(sphere, c.frame));
    }
}

TEST_P(ExportWritersTest, ObjReadsBackAsTheArraysInItsFrameWithTFromTheBottom) {
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        const Bytes obj = written([&](ByteSink& out) {
            c.given ? writeObj(out, MeshSource::of(sphere), c.frame)
                    : writeObj(out, MeshSource::of(sphere));
        });
        expectSameArrays(readObj(obj), expectedArrays(sphere, c.frame));
    }
}

TEST_P(ExportWritersTest, GlbChunksHoldTheArraysAndTheImage) {
    const Bytes png = {0x89, 'P', 'N', 'G', 1, 2, 3}; // the writer does not look inside
    const std::string json = gltfJson(MeshSource::of(sphere), {}, png.size());
    const Bytes glb = written(
        [&](ByteSink& out) { EXPECT_TRUE(writeGlb(out, MeshSource::of(sphere), json, png)); });
    ASSERT_GE(glb.size(), 28u);
    EXPECT_EQ(at<std::uint32_t>(glb, 0), 0x46546C67u);
    EXPECT_EQ(at<std::uint32_t>(glb, 4), 2u);
    EXPECT_EQ(at<std::uint32_t>(glb, 8), glb.size());
    EXPECT_EQ(glb.size(), glbBytes(MeshSource::of(sphere), json, png.size()));
    const auto jsonChunk = at<std::uint32_t>(glb, 12);
    EXPECT_EQ(jsonChunk, (json.size() + 3) / 4 * 4);
    EXPECT_EQ(at<std::uint32_t>(glb, 16), 0x4E4F534Au);
    EXPECT_TRUE(sameBytes(glb, 20, json.data(), json.size()));
    const std::size_t bin = 20 + jsonChunk;
    const std::size_t vertexBytes = sphere.interleaved().size() * sizeof(float);
    const std::size_t indexBytes = sphere.indices().size() * sizeof(std::uint32_t);
    EXPECT_EQ(at<std::uint32_t>(glb, bin), vertexBytes + indexBytes + 8);
    EXPECT_EQ(at<std::uint32_t>(glb, bin + 4), 0x004E4942u);
    EXPECT_TRUE(sameBytes(glb, bin + 8, sphere.interleaved().data(), vertexBytes));
    EXPECT_TRUE(sameBytes(glb, bin + 8 + vertexBytes, sphere.indices().data(), indexBytes));
    EXPECT_TRUE(sameBytes(glb, bin + 8 + vertexBytes + indexBytes, png.data(), png.size()));
    EXPECT_EQ(glb.back(), 0);
}

TEST_P(ExportWritersTest, GltfBufferIsTheArraysAsTheyAre) {
    const Bytes buffer =
        written([&](ByteSink& out) { writeGltfBuffer(out, MeshSource::of(sphere)); });
    const std::size_t vertexBytes = sphere.interleaved().size() * sizeof(float);
    ASSERT_EQ(buffer.size(), gltfBufferBytes(MeshSource::of(sphere)));
    EXPECT_TRUE(sameBytes(buffer, 0, sphere.interleaved().data(), vertexBytes));
    EXPECT_TRUE(sameBytes(buffer, vertexBytes, sphere.indices().data(),
                          sphere.indices().size() * sizeof(std::uint32_t)));
}

// Runs each TEST_P above once for every build. The build's name becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Builds, ExportWritersTest, ::testing::ValuesIn(builds),
                         [](const ::testing::TestParamInfo<Build>& info) {
                             return info.param.name;
                         });

// Every format of `mesh`, in both frames where it has them (OBJ only up to level 64, for time).
std::vector<Bytes> everyFormat(const MeshSource& mesh, int level) {
    const Bytes png = {0x89, 'P', 'N', 'G'};
    std::vector<Bytes> files;
    for (const MeshFrame frame : {MeshFrame::yUp, MeshFrame::zUp}) {
        files.push_back(written([&](ByteSink& out) { writePly(out, mesh, frame); }));
        if (level <= 64) {
            files.push_back(written([&](ByteSink& out) { writeObj(out, mesh, frame); }));
        }
    }
    const std::string json = gltfJson(mesh, {"s.bin", "s.png"}, png.size());
    files.push_back(Bytes(json.begin(), json.end()));
    files.push_back(written([&](ByteSink& out) { writeGltfBuffer(out, mesh); }));
    files.push_back(written([&](ByteSink& out) {
        EXPECT_TRUE(writeGlb(out, mesh, gltfJson(mesh, {}, png.size()), png));
    }));
    return files;
}

void expectSameFiles(const std::vector<Bytes>& got, const std::vector<Bytes>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i] == expected[i]) << "file " << i;
    }
}

// The sphere computed a few rows at a time, on threads ahead of the writer, gives every format
// byte for byte what the sphere built whole gives: across faces, rows and runs, flat and smooth,
// at levels whose runs split rows of a face differently (one run, many, a run of a single row).
TEST(ExportStreamedTest, EveryFormatAsFromTheWholeSphere) {
    for (const int level : {1, 2, 3, 7, 64, 181}) {
        for (const bool smooth : {false, true}) {
            SCOPED_TRACE(std::to_string(level) + (smooth ? " smooth" : " flat"));
            const Icosphere sphere(1.5f, level, smooth);
            const MeshSource whole = MeshSource::of(sphere);
            const MeshSource streamed = MeshSource::streamed(1.5f, level, smooth);
            ASSERT_EQ(streamed.vertexCount(), whole.vertexCount());
            ASSERT_EQ(streamed.indexCount(), whole.indexCount());
            expectSameFiles(everyFormat(streamed, level), everyFormat(whole, level));
        }
    }
}

// The threads follow the cores the process may use: on one the writer computes every run itself,
// on two two threads compute beside it; the bytes are the same as from the whole sphere.
TEST(ExportStreamedTest, SameBytesOnOneCoreAndOnTwo) {
#if defined(__linux__)
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    for (const int cores : {1, 2}) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&some) < cores; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &some);
            }
        }
        if (CPU_COUNT(&some) < cores) {
            continue; // a machine of one core has tried one
        }
        // This thread's mask, which the exporter reads and its threads inherit.
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        for (const bool smooth : {false, true}) {
            SCOPED_TRACE(std::to_string(cores) + (smooth ? " cores, smooth" : " cores, flat"));
            const Icosphere sphere(1.5f, 64, smooth);
            expectSameFiles(everyFormat(MeshSource::streamed(1.5f, 64, smooth), 64),
                            everyFormat(MeshSource::of(sphere), 64));
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    }
#else
    GTEST_SKIP() << "no affinity mask to narrow on this system";
#endif
}

struct BesideName {
    const char* file;  // the stem and the extension, as the mesh's name gives them
    const char* uri;   // a .gltf's reference to it
    const char* token; // OBJ's and PLY's reference to it, and the file's name then
};

const BesideName besideNames[] = {
    {"sphere-1_a.b~.bin", "sphere-1_a.b~.bin", "sphere-1_a.b~.bin"},
    {"地球.bin", "地球.bin", "地球.bin"},
    {"sphere 1.png", "sphere%201.png", "sphere%201.png"},
    {"sphere_1.png", "sphere_1.png", "sphere_1.png"},
    {"a mesh #1.mtl", "a%20mesh%20%231.mtl", "a%20mesh%20%231.mtl"},
    {"100%.png", "100%25.png", "100%25.png"},
    {"100%25.png", "100%2525.png", "100%2525.png"},
    {"a\\b.png", "a%5Cb.png", "a%5Cb.png"},
    {"tab\there\nline\r\x7F.png", "tab%09here%0Aline%0D%7F.png", "tab%09here%0Aline%0D%7F.png"},
    {"\x01\x1F.mtl", "%01%1F.mtl", "%01%1F.mtl"},
    // What a URI reserves, and what a token keeps as it is.
    {"my?mesh&[1]:\"x\".bin", "my%3Fmesh%26%5B1%5D%3A%22x%22.bin", "my?mesh&[1]:\"x\".bin"},
    // UTF-8 that is not well formed (Latin-1, a cut character, an overlong '/', a surrogate),
    // and a control character beyond ASCII: escaped in a URI, whose JSON must be UTF-8.
    {"caf\xE9.bin", "caf%E9.bin", "caf\xE9.bin"},
    {"\xE5\x9C.bin", "%E5%9C.bin", "\xE5\x9C.bin"},
    {"\xC0\xAF\xED\xA0\x80.bin", "%C0%AF%ED%A0%80.bin", "\xC0\xAF\xED\xA0\x80.bin"},
    {"\xC2\x85\xC2\xA0.bin", "%C2%85\xC2\xA0.bin", "\xC2\x85\xC2\xA0.bin"},
    {"\xF0\x9F\x8C\x8D.png", "\xF0\x9F\x8C\x8D.png", "\xF0\x9F\x8C\x8D.png"},
};

TEST(ExportBesideNameTest, EscapedAsEachReferenceNeeds) {
    for (const BesideName& c : besideNames) {
        EXPECT_EQ(uriReference(c.file), c.uri) << c.file;
        EXPECT_EQ(tokenSafeName(c.file), c.token) << c.file;
    }
}

// Names that differ, only in bytes that are escaped or in the escapes' own text, give names
// that differ.
TEST(ExportBesideNameTest, DifferentNamesStayDifferent) {
    const std::vector<std::string> names = {
        "地球.bin", "月亮.bin",  "______.bin",  "sphere 1.bin", "sphere_1.bin", "sphere%201.bin",
        "a#1.bin",  "a%231.bin", "a\\1.bin",    "a%5C1.bin",    "a%5c1.bin",    "a\t1.bin",
        "a\n1.bin", "a\x7F.bin", "caf\xE9.bin", "caf%E9.bin"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_NE(uriReference(names[i]), uriReference(names[j])) << names[i] << names[j];
            EXPECT_NE(tokenSafeName(names[i]), tokenSafeName(names[j])) << names[i] << names[j];
        }
    }
}

} // namespace
