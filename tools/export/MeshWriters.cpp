#include "MeshWriters.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "PLY, glTF and GLB are written from the arrays as they lie in memory");

namespace {

constexpr std::size_t kFloatsPerVertex = floatsPerVertex(VertexField::interleaved);
constexpr std::size_t kVertexBytes = kFloatsPerVertex * sizeof(float);
constexpr std::size_t kFaceBytes = 1 + 3 * sizeof(std::uint32_t); // count byte, three indices
constexpr std::size_t kTextChunk = std::size_t{1} << 20;

// The one material of the OBJ's .mtl, named as the glTF's.
constexpr const char* kMaterialName = "template";

constexpr std::uint32_t kGlbMagic = 0x46546C67;     // "glTF"
constexpr std::uint32_t kGlbJsonChunk = 0x4E4F534A; // "JSON"
constexpr std::uint32_t kGlbBinChunk = 0x004E4942;  // "BIN\0"

std::size_t padTo4(std::size_t size) {
    return (size + 3) & ~std::size_t{3};
}

// Text assembled in a buffer and handed on in chunks.
class TextChunks {
public:
    explicit TextChunks(ByteSink& out) : out_(out) { text_.reserve(kTextChunk + 256); }
    ~TextChunks() { flush(); }
    TextChunks(const TextChunks&) = delete;
    TextChunks& operator=(const TextChunks&) = delete;

    void add(const char* text) { text_.append(text); }
    void add(float value) { addNumber(value); }
    void add(std::uint64_t value) { addNumber(value); }
    // Ends a line; a full buffer goes to the sink.
    void endLine() {
        text_.push_back('\n');
        if (text_.size() >= kTextChunk) {
            flush();
        }
    }
    void flush() {
        out_.write(text_);
        text_.clear();
    }

private:
    // The shortest text that reads back as the same value.
    template <typename T> void addNumber(T value) {
        char number[32];
        const auto result = std::to_chars(number, number + sizeof number, value);
        text_.append(number, result.ptr);
    }

    ByteSink& out_;
    std::string text_;
};

// One position or normal in the frame it is written in. Y-up takes 0 - y, not -y, so that a
// y of 0 never comes out as "-0" in the text; every other value is the same.
void inFrame(const float* from, MeshFrame frame, float* to) {
    to[0] = from[0];
    to[1] = frame == MeshFrame::yUp ? from[2] : from[1];
    to[2] = frame == MeshFrame::yUp ? 0.0f - from[1] : from[2];
}

// One line a vertex of its position or normal.
void objTriples(TextChunks& text, const char* tag, const MeshSource& mesh, VertexField field,
                MeshFrame frame) {
    mesh.forEachVertexRun(field, [&](const float* values, std::size_t count) {
        for (std::size_t v = 0; v < count; ++v) {
            float value[3];
            inFrame(values + 3 * v, frame, value);
            text.add(tag);
            text.add(value[0]);
            text.add(" ");
            text.add(value[1]);
            text.add(" ");
            text.add(value[2]);
            text.endLine();
        }
    });
}

// A (x, y, z) triple of floats as JSON, each the float's exact value.
std::string jsonVec3(const float* v) {
    std::string text = "[";
    for (int i = 0; i < 3; ++i) {
        char number[32];
        const auto result =
            std::to_chars(number, number + sizeof number, static_cast<double>(v[i]));
        text.append(number, result.ptr);
        text += i < 2 ? "," : "]";
    }
    return text;
}

std::string number(std::uint64_t value) {
    return std::to_string(value);
}

std::uint64_t vertexBytes(const MeshSource& mesh) {
    return mesh.vertexCount() * kVertexBytes;
}

std::uint64_t indexBytes(const MeshSource& mesh) {
    return mesh.indexCount() * sizeof(std::uint32_t);
}

// The vertices as they come, then the indices as they come.
void writeVerticesAndIndices(ByteSink& out, const MeshSource& mesh) {
    mesh.forEachVertexRun(VertexField::interleaved, [&](const float* vertices, std::size_t count) {
        out.write(vertices, count * kVertexBytes);
    });
    mesh.forEachIndexRun([&](const std::uint32_t* indices, std::size_t count) {
        out.write(indices, count * sizeof(std::uint32_t));
    });
}

void writeU32(ByteSink& out, std::uint32_t value) {
    out.write(&value, sizeof value);
}

std::string plyHeader(const MeshSource& mesh, const std::string& textureFile) {
    return "ply\n"
           "format binary_little_endian 1.0\n"
           "comment written by icosphere-export\n" +
           (textureFile.empty() ? "" : "comment TextureFile " + textureFile + "\n") +
           "element vertex " + number(mesh.vertexCount()) +
           "\n"
           "property float x\nproperty float y\nproperty float z\n"
           "property float nx\nproperty float ny\nproperty float nz\n"
           "property float s\nproperty float t\n"
           "element face " +
           number(mesh.triangleCount()) +
           "\n"
           "property list uchar uint vertex_indices\n"
           "end_header\n";
}

// One interleaved vertex as PLY's record: position and normal in the frame, t from the bottom.
// `to` may be `from` itself (the records are made where the source computed the vertices): each
// value is read before its place is written. The library's frame is copied as it lies (in place,
// it lies there already): built value by value, as the turned one must be, its records took 1.9x
// as long (level 400 flat: 72 ms against 38 ms). The turned values go straight into the record,
// one by one: built on the stack and stored as a block, every record waited for its own stores
// (store forwarding fails): 2.0x the floor against 1.55x at level 200 flat; read as a block
// and stored as an array, 33 ms against 25 ms for 9.6 million.
void plyVertex(const float* from, MeshFrame frame, unsigned char* to) {
    const auto put = [to](std::size_t index, float value) {
        std::memcpy(to + index * sizeof(float), &value, sizeof value);
    };
    if (frame == MeshFrame::zUp) {
        if (to != reinterpret_cast<const unsigned char*>(from)) {
            std::memcpy(to, from, kVertexBytes - sizeof(float));
        }
    } else {
        float position[3];
        float normal[3];
        inFrame(from, frame, position);
        inFrame(from + 3, frame, normal);
        put(0, position[0]);
        put(1, position[1]);
        put(2, position[2]);
        put(3, normal[0]);
        put(4, normal[1]);
        put(5, normal[2]);
        put(6, from[6]);
    }
    put(7, 1.0f - from[kFloatsPerVertex - 1]);
}

// PLY's records are made by the threads that compute the sphere, each in its run's own memory,
// and the writer only writes them: 5-9 % off the whole process at levels 200 and 400 (level-400
// flat 113 ms against 118 ms when the writer turned every run itself).
void writePlyVertices(ByteSink& out, const MeshSource& mesh, MeshFrame frame) {
    mesh.forEachVertexRecordRun(
        VertexField::interleaved, kVertexBytes,
        [frame](const float* vertices, std::size_t count, unsigned char* to) {
            for (std::size_t v = 0; v < count; ++v) {
                plyVertex(vertices + v * kFloatsPerVertex, frame, to + v * kVertexBytes);
            }
        },
        [&](const unsigned char* bytes, std::size_t size) { out.write(bytes, size); });
}

// A face's record (13 bytes) is larger than its three indices (12): made from the last face to
// the first, each record lands at or after its indices and on none not yet read.
void writePlyFaces(ByteSink& out, const MeshSource& mesh) {
    mesh.forEachTriangleRecordRun(
        kFaceBytes,
        [](const std::uint32_t* indices, std::size_t triangles, unsigned char* to) {
            for (std::size_t f = triangles; f-- > 0;) {
                std::uint32_t triangle[3];
                std::memcpy(triangle, indices + 3 * f, sizeof triangle);
                unsigned char* face = to + f * kFaceBytes;
                face[0] = 3;
                std::memcpy(face + 1, triangle, sizeof triangle);
            }
        },
        [&](const unsigned char* bytes, std::size_t size) { out.write(bytes, size); });
}

// `text` with the bytes `plainAt(at)` keeps (how many from `at`, 0 for none) as they are and
// every other byte as %XX. Decoding gives the text back, so two texts never give one result.
template <typename PlainAt>
std::string percentEncoded(const std::string& text, const PlainAt& plainAt) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t plain = plainAt(at);
        if (plain > 0) {
            encoded.append(text, at, plain);
            at += plain;
        } else {
            const auto byte = static_cast<unsigned char>(text[at++]);
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    return encoded;
}

// The bytes of the well-formed UTF-8 character beyond ASCII at `at` whose code point an IRI may
// carry unescaped (RFC 3987's ucschar); 0 for anything else.
std::size_t iriCharacterBytes(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) -> unsigned {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const unsigned lead = byte(0);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0) {
        return 0;
    }
    std::uint32_t point = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        point = point << 6 | (byte(i) & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length]) {
        return 0; // overlong
    }
    const bool bmp = (point >= 0xA0 && point <= 0xD7FF) || (point >= 0xF900 && point <= 0xFDCF) ||
                     (point >= 0xFDF0 && point <= 0xFFEF);
    const bool beyond = point >= 0x10000 && point < 0xF0000 && (point & 0xFFFF) <= 0xFFFD &&
                        !(point >= 0xE0000 && point < 0xE1000);
    return bmp || beyond ? length : 0;
}

} // namespace

void writeObj(ByteSink& out, const MeshSource& mesh, MeshFrame frame,
              const std::string& materialFile) {
    if (!materialFile.empty()) {
        out.write("mtllib " + materialFile + "\nusemtl " + kMaterialName + "\n");
    }
    TextChunks text(out);
    text.add("# icosphere-export: level ");
    text.add(std::uint64_t(mesh.level()));
    text.add(mesh.equirect() ? ", smooth, equirectangular uv, "
             : mesh.smooth() ? ", smooth, "
                             : ", flat, ");
    text.add(mesh.vertexCount());
    text.add(" vertices, ");
    text.add(mesh.triangleCount());
    text.add(" triangles");
    text.endLine();
    objTriples(text, "v ", mesh, VertexField::positions, frame);
    mesh.forEachVertexRun(VertexField::texCoords, [&](const float* texCoords, std::size_t count) {
        for (std::size_t v = 0; v < count; ++v) {
            const float* st = texCoords + 2 * v;
            text.add("vt ");
            text.add(st[0]);
            text.add(" ");
            text.add(1.0f - st[1]);
            text.endLine();
        }
    });
    objTriples(text, "vn ", mesh, VertexField::normals, frame);
    mesh.forEachIndexRun([&](const std::uint32_t* indices, std::size_t count) {
        for (std::size_t i = 0; i + 2 < count; i += 3) {
            text.add("f");
            for (std::size_t c = 0; c < 3; ++c) {
                const std::uint64_t v = std::uint64_t{indices[i + c]} + 1;
                text.add(" ");
                text.add(v);
                text.add("/");
                text.add(v);
                text.add("/");
                text.add(v);
            }
            text.endLine();
        }
    });
}

void writePly(ByteSink& out, const MeshSource& mesh, MeshFrame frame,
              const std::string& textureFile) {
    out.write(plyHeader(mesh, textureFile));
    writePlyVertices(out, mesh, frame);
    writePlyFaces(out, mesh);
}

std::uint64_t plyBodyBytes(const MeshSource& mesh) {
    return mesh.vertexCount() * kVertexBytes + mesh.triangleCount() * kFaceBytes;
}

std::string gltfJson(const MeshSource& mesh, const GltfLinks& links, std::size_t pngBytes) {
    float low[3];
    float high[3];
    mesh.positionBounds(low, high);
    const bool glb = links.bufferUri.empty();
    const bool textured = pngBytes > 0;
    const std::uint64_t vertices = vertexBytes(mesh);
    const std::uint64_t indices = indexBytes(mesh);
    const std::uint64_t bufferBytes =
        glb ? vertices + indices + padTo4(pngBytes) : vertices + indices;
    const std::string count = number(mesh.vertexCount());
    const std::string vertexAccessor =
        "{\"bufferView\":0,\"componentType\":5126,\"count\":" + count + ",\"byteOffset\":";
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"icosphere-export\"},"
                       "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
                       "\"nodes\":[{\"name\":\"icosphere\",\"mesh\":0,"
                       "\"rotation\":[-0.7071067811865476,0,0,0.7071067811865476]}],"
                       "\"meshes\":[{\"name\":\"icosphere\",\"primitives\":[{\"attributes\":"
                       "{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2},\"indices\":3";
    // Without the template texture (the equirectangular mapping, whose image the user brings),
    // the primitive takes glTF's default material.
    if (textured) {
        json += ",\"material\":0}]}],"
                "\"materials\":[{\"name\":\"" +
                std::string(kMaterialName) +
                "\",\"pbrMetallicRoughness\":"
                "{\"baseColorTexture\":{\"index\":0},\"metallicFactor\":0}}],"
                "\"textures\":[{\"sampler\":0,\"source\":0}],"
                "\"samplers\":[{\"magFilter\":9729,\"minFilter\":9987,\"wrapS\":33071,"
                "\"wrapT\":33071}],";
        json += glb ? "\"images\":[{\"bufferView\":2,\"mimeType\":\"image/png\"}],"
                    : "\"images\":[{\"uri\":\"" + links.imageUri + "\"}],";
    } else {
        json += "}]}],";
    }
    json += "\"buffers\":[{";
    if (!glb) {
        json += "\"uri\":\"" + links.bufferUri + "\",";
    }
    json += "\"byteLength\":" + number(bufferBytes) + "}],";
    json +=
        "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" + number(vertices) +
        ",\"byteStride\":32,\"target\":34962},{\"buffer\":0,\"byteOffset\":" + number(vertices) +
        ",\"byteLength\":" + number(indices) + ",\"target\":34963}";
    if (glb && textured) {
        json += ",{\"buffer\":0,\"byteOffset\":" + number(vertices + indices) +
                ",\"byteLength\":" + number(pngBytes) + "}";
    }
    json += "],\"accessors\":[" + vertexAccessor + "0,\"type\":\"VEC3\",\"min\":" + jsonVec3(low) +
            ",\"max\":" + jsonVec3(high) + "}," + vertexAccessor + "12,\"type\":\"VEC3\"}," +
            vertexAccessor + "24,\"type\":\"VEC2\"}," +
            "{\"bufferView\":1,\"componentType\":5125,\"count\":" + number(mesh.indexCount()) +
            ",\"type\":\"SCALAR\"}]}";
    return json;
}

void writeGltfBuffer(ByteSink& out, const MeshSource& mesh) {
    writeVerticesAndIndices(out, mesh);
}

std::uint64_t gltfBufferBytes(const MeshSource& mesh) {
    return vertexBytes(mesh) + indexBytes(mesh);
}

std::uint64_t glbBytes(const MeshSource& mesh, const std::string& json, std::size_t pngBytes) {
    return 12 + 8 + padTo4(json.size()) + 8 + gltfBufferBytes(mesh) + padTo4(pngBytes);
}

bool writeGlb(ByteSink& out, const MeshSource& mesh, const std::string& gltf,
              const std::vector<unsigned char>& png) {
    const std::uint64_t total = glbBytes(mesh, gltf, png.size());
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    std::string json = gltf;
    json.resize(padTo4(json.size()), ' ');
    writeU32(out, kGlbMagic);
    writeU32(out, 2);
    writeU32(out, static_cast<std::uint32_t>(total));
    writeU32(out, static_cast<std::uint32_t>(json.size()));
    writeU32(out, kGlbJsonChunk);
    out.write(json);
    writeU32(out, static_cast<std::uint32_t>(gltfBufferBytes(mesh) + padTo4(png.size())));
    writeU32(out, kGlbBinChunk);
    writeVerticesAndIndices(out, mesh);
    out.write(png.data(), png.size());
    const unsigned char zeros[3] = {0, 0, 0};
    out.write(zeros, padTo4(png.size()) - png.size());
    return true;
}

std::string mtlText(const std::string& pngName) {
    return "# icosphere-export: the template texture\n"
           "newmtl " +
           std::string(kMaterialName) +
           "\n"
           "Kd 1 1 1\n"
           "Ks 0 0 0\n"
           "illum 1\n"
           "map_Kd " +
           pngName + "\n";
}

std::string uriReference(const std::string& fileName) {
    return percentEncoded(fileName, [&](std::size_t at) -> std::size_t {
        const auto byte = static_cast<unsigned char>(fileName[at]);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        return unreserved ? 1 : byte >= 0x80 ? iriCharacterBytes(fileName, at) : 0;
    });
}

std::string tokenSafeName(const std::string& fileName) {
    return percentEncoded(fileName, [&](std::size_t at) -> std::size_t {
        const auto byte = static_cast<unsigned char>(fileName[at]);
        return byte > ' ' && byte != 0x7F && byte != '#' && byte != '\\' && byte != '%' ? 1 : 0;
    });
}
