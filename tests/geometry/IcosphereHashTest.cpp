// Pins the exact bytes of both constructions. The hashes were recorded from the straightforward
// first implementation, before any optimisation; a change to the arithmetic, its order or the
// emission order breaks them, so a faster build that keeps these green gives identical arrays.
#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace icosphere {

namespace {

// 64-bit FNV-1a over the raw bytes of an array.
template <typename T, typename Allocator>
std::uint64_t fnv1a(const std::vector<T, Allocator>& values) {
    // FNV's standard 64-bit starting value, which is also the hash of an empty array.
    std::uint64_t hash = 14695981039346656037ull;
    // Reading through unsigned char is allowed for any object type. The bytes come in memory
    // order, so the recorded hashes hold for one byte order and float format. Values that compare
    // equal can still differ here: 0.0 and -0.0 have different sign bits.
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    for (std::size_t i = 0; i < values.size() * sizeof(T); ++i) {
        // The byte goes in before the multiplication; the reverse order would be plain FNV-1, with
        // other results. The product wraps modulo 2^64, which is well defined for unsigned
        // integers.
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// The table fills these by position, so reordering the fields would silently pair hashes with the
// wrong arrays. Texture coordinates and indices do not depend on the radius: the level 7 rows at
// radius 1 and 2.5 repeat those two hashes, while positions, normals and interleaved data differ.
struct ArrayHashes {
    std::uint64_t positions;
    std::uint64_t normals;
    std::uint64_t texCoords;
    std::uint64_t indices;
    std::uint64_t interleaved;
};

// The first four fields are the recipe for a build, or its label, and the last two are the result
// expected from it.
struct PinnedBuild {
    // Becomes part of the test name, so it must be unique and free of dots: radius 2.5 is written
    // 2_5.
    const char* name;
    float radius;
    int level;
    bool smooth;
    // A flat build has 60 * level * level vertices, 540 at level 3. A smooth build shares vertices
    // between triangles and needs far fewer, 128 at that level.
    std::uint32_t vertexCount;
    ArrayHashes hashes;
};

// Lets GoogleTest print a failing row by name; it must stay in the struct's namespace to be found
// by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const PinnedBuild& build) {
    return out << build.name;
}

// clang-format off
const PinnedBuild pinnedBuilds[] = {
    {"FlatLevel1", 1.0f, 1, false, 60u,
     {0x143394868904051bull, 0x127af995787ba869ull, 0x20db7922bc20539eull,
      0x4912f1e2ae5a8045ull, 0x220947e89d2ae964ull}},
    {"FlatLevel2", 1.0f, 2, false, 240u,
     {0xfadba4616c3f9420ull, 0xd797dfc9fa4f4173ull, 0x904f2f7b96da7f0aull,
      0xc0bf736ed055bca5ull, 0xbc6da72ada318d25ull}},
    {"FlatLevel3", 1.0f, 3, false, 540u,
     {0x9919c6dd3425b189ull, 0xfc49c455d2d91552ull, 0x03bcf0cc64dcc8d3ull,
      0x0453c48da2181015ull, 0x2666ff047f5a6714ull}},
    {"FlatLevel4", 1.0f, 4, false, 960u,
     {0xc67b32444afc2d84ull, 0xf7efa22b0ef17f3aull, 0x05355f95b5b89c52ull,
      0x201feb45d77c45a5ull, 0xadaefe5e724398d8ull}},
    {"FlatLevel5", 1.0f, 5, false, 1500u,
     {0x661566ca892e63dbull, 0xe4536d7b5b64e1b3ull, 0xd6853302d5052761ull,
      0xa64fab170b729f31ull, 0x7734a7f16da2fe59ull}},
    {"FlatLevel6", 1.0f, 6, false, 2160u,
     {0x3b0fc054616d82f5ull, 0x7858504e62700e1dull, 0x0a4d27bd356e9188ull,
      0x0e6e413ba264c1a5ull, 0xb2b7302c75219c54ull}},
    {"FlatLevel7", 1.0f, 7, false, 2940u,
     {0xe98bac3a775d42eaull, 0x3b8d91ba5680e751ull, 0x57cea977477d8ea7ull,
      0xa2986cc6574d73a9ull, 0x441edd44b4d1abe4ull}},
    {"FlatLevel8", 1.0f, 8, false, 3840u,
     {0x9695532b0845e7e0ull, 0x4ab4c04b3798b385ull, 0x7efb0beba22ab3f6ull,
      0x05b0b678d8d4d525ull, 0x6cb90f585a753f4bull}},
    {"FlatLevel9", 1.0f, 9, false, 4860u,
     {0xa96129f631f1e060ull, 0xb9e0fde7f06fcb48ull, 0xf39c8af0d52c6c71ull,
      0xcd61887599ebdff5ull, 0x041ebfda6429313dull}},
    {"FlatLevel10", 1.0f, 10, false, 6000u,
     {0x52f33c6c9daa9634ull, 0x7ea1bf8867148506ull, 0xa866e12a2bfc7638ull,
      0x37b0df19b8d5bf05ull, 0x5204efd91a22c462ull}},
    {"FlatLevel50", 1.0f, 50, false, 150000u,
     {0x524eefc2d51298aeull, 0x98578a64156ec4c2ull, 0xaf967c9988559d28ull,
      0x27eb3c60e2f02bf5ull, 0xe21d2f3d43534050ull}},
    {"FlatLevel200", 1.0f, 200, false, 2400000u,
     {0x1c7e143fc2ff6e09ull, 0x3a556779da6e2bbcull, 0xbf0c637e11aaceebull,
      0x6604247f1f33db25ull, 0x7db281c00802b0c2ull}},
    {"SmoothLevel1", 1.0f, 1, true, 22u,
     {0xce50f14a508e9e42ull, 0xd0535fecfff0cf2bull, 0x5b2e94a55a197db3ull,
      0x80b879da07eff013ull, 0xde1ae45476b55ba2ull}},
    {"SmoothLevel2", 1.0f, 2, true, 63u,
     {0xbc2765199a97a2f4ull, 0xebe0cb2bce929929ull, 0xf1f1fa9039b5ba07ull,
      0x7ef2abf0aa1066c4ull, 0x34533701364c0686ull}},
    {"SmoothLevel3", 1.0f, 3, true, 128u,
     {0xc0b3edce0251e7ffull, 0x39ff71b8bc860b55ull, 0xe33f8bd4a905770bull,
      0xe6e25764d4275ae3ull, 0xa48654e3bdae3209ull}},
    {"SmoothLevel4", 1.0f, 4, true, 205u,
     {0xb0948268d59f793dull, 0xab1db95633a5b86aull, 0x1943f75c04c08dfdull,
      0xcaaf536782b01343ull, 0x53793dcd45e4a11aull}},
    {"SmoothLevel5", 1.0f, 5, true, 306u,
     {0xa6bf15794a90ba14ull, 0xe8f13523bb63b8acull, 0x2843cce880a8fac3ull,
      0x54d856be1584b468ull, 0x8ceb8b47f480ac33ull}},
    {"SmoothLevel6", 1.0f, 6, true, 435u,
     {0xab0437d74cb46c93ull, 0xd9c70093e5fe1237ull, 0xa480bba179fc74d2ull,
      0xc426834fec246de1ull, 0xd036811fe2bf2746ull}},
    {"SmoothLevel7", 1.0f, 7, true, 582u,
     {0x1d9af59632bc126cull, 0x0f96b01ebce2e65eull, 0xdbadafd759b713a5ull,
      0x92c000d4e824da87ull, 0x47c8ff280863f6ebull}},
    {"SmoothLevel8", 1.0f, 8, true, 729u,
     {0x0ad9433aa73ed03full, 0xd8186d5fc9cefe8bull, 0x0356d2b2380084a7ull,
      0xa47087abc0566a1full, 0xfe9a357c24b37f73ull}},
    {"SmoothLevel9", 1.0f, 9, true, 932u,
     {0x93ceecd844f38e9aull, 0x653e9df92acb48e7ull, 0x558bf7ccb7cfbed3ull,
      0xa4b051d5c97d901cull, 0xfb94f7331eb3018eull}},
    {"SmoothLevel10", 1.0f, 10, true, 1112u,
     {0x32f10c4c0e383dc6ull, 0xdf02fd8d7231ba74ull, 0xfa17b2cf54d0d618ull,
      0x3d014a63b0382ed7ull, 0x97135b337b8a580aull}},
    {"SmoothLevel50", 1.0f, 50, true, 25625u,
     {0x76e97c77d4f0dcd3ull, 0x0c0bfba60190f213ull, 0x62cdf30e96af04beull,
      0x9fdfa62288107c92ull, 0x8dcbb2c0cb84bfcaull}},
    {"SmoothLevel200", 1.0f, 200, true, 402499u,
     {0x3b0e99762ff8dc20ull, 0x0a0f9b7191596ca4ull, 0xa7d08a4a00d94f59ull,
      0x5dbeffd291dc9e97ull, 0xc1b01eda574a9fc1ull}},
    {"FlatRadius2_5Level7", 2.5f, 7, false, 2940u,
     {0x28da51b88e6cb1edull, 0x1af9376d53d49a10ull, 0x57cea977477d8ea7ull,
      0xa2986cc6574d73a9ull, 0x01e8a15ec081afceull}},
    {"SmoothRadius2_5Level7", 2.5f, 7, true, 582u,
     {0x6cf839925266dd3eull, 0x9604d01c952e740dull, 0xdbadafd759b713a5ull,
      0x92c000d4e824da87ull, 0xc252fb0a7a04937eull}},
};
// clang-format on

void expectPinnedBytes(const Icosphere& sphere, const PinnedBuild& pinned) {
    // A wrong count would make the hashes differ too, so it is reported alone and the hashing is
    // skipped. ASSERT returns from this helper only, not from the calling test, which is enough
    // while the call is the last statement there.
    ASSERT_EQ(sphere.vertexCount(), pinned.vertexCount);
    // Flat and smooth builds have the same number of triangles, 20 * level * level: 980 at level
    // 7. Sharing vertices changes what the indices refer to, not how many triangles there are.
    ASSERT_EQ(sphere.triangleCount(), 20u * pinned.level * pinned.level);
    // The arrays are checked with EXPECT so that one run shows which of them changed. If positions
    // still match but normals do not, for instance, the difference arose after the points were
    // placed.
    EXPECT_EQ(fnv1a(sphere.positions()), pinned.hashes.positions);
    EXPECT_EQ(fnv1a(sphere.normals()), pinned.hashes.normals);
    EXPECT_EQ(fnv1a(sphere.texCoords()), pinned.hashes.texCoords);
    EXPECT_EQ(fnv1a(sphere.indices()), pinned.hashes.indices);
    // Hashed separately from its sources: a failure here alone points to the interleaving, not to
    // the geometry.
    EXPECT_EQ(fnv1a(sphere.interleaved()), pinned.hashes.interleaved);
}

class IcosphereHash : public ::testing::TestWithParam<PinnedBuild> {};

TEST_P(IcosphereHash, FreshBuildMatchesTheRecordedBytes) {
    const PinnedBuild& pinned = GetParam();
    // The temporary sphere lives until the end of the full expression, so the reference stays
    // valid throughout the helper.
    expectPinnedBytes(Icosphere(pinned.radius, pinned.level, pinned.smooth), pinned);
}

// A rebuild reuses the model that held a larger level (and, smooth, a fuller map) before.
TEST_P(IcosphereHash, RebuildFromALargerLevelMatchesToo) {
    const PinnedBuild& pinned = GetParam();
    // Three levels more guarantee that the next call changes the level and shrinks the arrays.
    // FlatLevel1, for example, starts from level 4 with 960 vertices and must end with 60.
    Icosphere sphere(pinned.radius, pinned.level + 3, pinned.smooth);
    sphere.setSubdivision(pinned.level);
    // Held to the same hashes as a fresh build, so the outcome may not depend on what the model
    // contained before. Leftover elements would show in the counts, stale values in the hashes.
    expectPinnedBytes(sphere, pinned);
}

// Runs both tests above for each row, so a new row needs no further code. The level 200 rows are
// the costly ones: a flat build there has 2400000 vertices, and the rebuild test first makes level
// 203.
INSTANTIATE_TEST_SUITE_P(Builds, IcosphereHash, ::testing::ValuesIn(pinnedBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace icosphere
