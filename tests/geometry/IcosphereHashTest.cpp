// Pins the exact bytes of both constructions. The hashes were recorded from the straightforward
// first implementation, before any optimisation; a change to the arithmetic, its order or the
// emission order breaks them, so a faster build that keeps these green gives identical arrays.
#include <icosphere/BuildInto.h>
#include <icosphere/EquirectSphere.h>
#include <icosphere/Icosphere.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace icosphere {

namespace {

// The standard 64-bit FNV offset basis, and so also the hash of an empty array. The chained hashes
// below start from it too.
constexpr std::uint64_t fnvStart = 14695981039346656037ull;

// 64-bit FNV-1a over the raw bytes of an array.
template <typename T, typename Allocator>
std::uint64_t fnv1a(const std::vector<T, Allocator>& values) {
    // Hashing the raw bytes makes the result depend on the exact bit pattern of each float and on
    // the machine's byte order. Values that compare equal can still differ here, as 0.0f and -0.0f
    // do, which is what a test for identical arrays wants.
    std::uint64_t hash = fnvStart;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    for (std::size_t i = 0; i < values.size() * sizeof(T); ++i) {
        // FNV-1a mixes the byte in before it multiplies; the other order is plain FNV-1 and gives
        // other values.
        hash ^= bytes[i];
        // The product is meant to overflow: unsigned arithmetic wraps modulo 2^64, which is how
        // the hash is defined.
        hash *= 1099511628211ull;
    }
    return hash;
}

// One hash for each array, so that a failure tells which array changed. The table fills the
// members by position, so their order here is the order of the five numbers in a row.
struct ArrayHashes {
    std::uint64_t positions;
    std::uint64_t normals;
    std::uint64_t texCoords;
    std::uint64_t indices;
    std::uint64_t interleaved;
};

// One recorded build: what to construct, then what must come out. Level 7 appears at two radii for
// both constructions, and there the texture coordinate and index hashes are the same while the
// other three differ: the radius reaches the positions, the normals' last bits and the interleaved
// array that holds both.
struct PinnedBuild {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores; this is why radius 2.5 is spelled 2_5.
    const char* name;
    float radius;
    int level;
    bool smooth;
    // A flat build has 60 * level * level vertices, 2940 at level 7. A smooth one shares a vertex
    // only where the texture coordinates agree as well. Level 1 therefore has 22 and not 12: five
    // for each of the two poles, two for vertices 1 and 6 at the texture's ends, and one for each
    // of the other eight.
    std::uint32_t vertexCount;
    ArrayHashes hashes;
};

// GoogleTest prints a parameter through this operator when it finds one; without it a failure
// would show the struct as a dump of bytes.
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
    // The counts come first and stop this function when they are wrong, since five differing
    // hashes would say less than one wrong count. ASSERT leaves only the function it stands in,
    // which is enough here because both callers end with this call.
    ASSERT_EQ(sphere.vertexCount(), pinned.vertexCount);
    // The unsigned 20 makes the whole product unsigned, matching the count it is compared with;
    // level 200 gives 800000 triangles.
    ASSERT_EQ(sphere.triangleCount(), 20u * pinned.level * pinned.level);
    // These are EXPECT and not ASSERT so that one run reports every array that changed. If only
    // the positions and the interleaved array fail, for instance, the normals, texture coordinates
    // and indices are known to be untouched.
    EXPECT_EQ(fnv1a(sphere.positions()), pinned.hashes.positions);
    EXPECT_EQ(fnv1a(sphere.normals()), pinned.hashes.normals);
    EXPECT_EQ(fnv1a(sphere.texCoords()), pinned.hashes.texCoords);
    EXPECT_EQ(fnv1a(sphere.indices()), pinned.hashes.indices);
    EXPECT_EQ(fnv1a(sphere.interleaved()), pinned.hashes.interleaved);
}

class IcosphereHash : public ::testing::TestWithParam<PinnedBuild> {};

// Builds from nothing, so this shows whether the arithmetic and the order are right before the
// rebuild test adds earlier state to the question.
TEST_P(IcosphereHash, FreshBuildMatchesTheRecordedBytes) {
    const PinnedBuild& pinned = GetParam();
    expectPinnedBytes(Icosphere(pinned.radius, pinned.level, pinned.smooth), pinned);
}

// A rebuild reuses the model that held a larger level (and, smooth, a fuller map) before.
TEST_P(IcosphereHash, RebuildFromALargerLevelMatchesToo) {
    const PinnedBuild& pinned = GetParam();
    // Three levels more make the old arrays larger than the new ones at every pinned level: a flat
    // level 1 follows a level 4, so 960 vertices give way to 60. Anything left over from the
    // larger build would show in the counts or, because the hash runs over the whole size of an
    // array, in the hashes.
    Icosphere sphere(pinned.radius, pinned.level + 3, pinned.smooth);
    // The radius and the kind of build are carried over from the constructor; only the level
    // changes, and the result must equal a fresh build of that level.
    sphere.setSubdivision(pinned.level);
    expectPinnedBytes(sphere, pinned);
}

INSTANTIATE_TEST_SUITE_P(Builds, IcosphereHash, ::testing::ValuesIn(pinnedBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

// FNV-1a taken a 32-bit element at a time rather than a byte (four times fewer steps, for the
// largest levels), carried on from `hash`.
template <typename T>
std::uint64_t elementHash(std::uint64_t hash, const T* values, std::size_t count) {
    // The loop copies four bytes out of each element, so a wider type would be hashed in part and
    // a narrower one read past its end.
    static_assert(sizeof(T) == 4, "every array holds 32-bit elements");
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t element;
        // Copying the bits is the defined way to see a float as an integer; reading it through a
        // pointer to another type would break the aliasing rules. Compilers turn a copy of this
        // size into a plain load.
        std::memcpy(&element, values + i, sizeof element);
        // A whole element goes in before each multiplication, so the result differs from what
        // fnv1a gives for the same bytes. Hashes recorded with one function cannot be checked with
        // the other.
        hash ^= element;
        hash *= 1099511628211ull;
    }
    // The returned state can be passed back in: hashing a block and then the next one from the
    // result equals hashing both in one go. The test that builds a few rows at a time depends on
    // this. A count of zero returns the state unchanged.
    return hash;
}

template <typename T, typename Allocator>
std::uint64_t elementHash(const std::vector<T, Allocator>& values) {
    // The same hash over a whole vector, from the start value. It has to agree with the chained
    // form, since both are held against the same recorded numbers.
    return elementHash(fnvStart, values.data(), values.size());
}

// One hash of a whole build: the same over the element hashes of the five arrays, positions,
// normals, texture coordinates, indices and the interleaved array.
struct LevelHash {
    // This and the next two members choose the build. Level and kind go into the test's name as
    // they are, the radius only as a suffix when it is not 1.
    int level;
    float radius;
    bool smooth;
    // Kept apart from the hash so that a wrong number of vertices is reported as such. It is the
    // same at both radii for a given level and kind.
    std::uint32_t vertexCount;
    // A mismatch tells that some array changed but not which one; at the levels that are also in
    // the table above, its separate hashes narrow it down.
    std::uint64_t hash;
};

// Gives a failing case in words, such as "smooth level 50 radius 2.5", in place of the struct's
// bytes.
std::ostream& operator<<(std::ostream& out, const LevelHash& build) {
    return out << (build.smooth ? "smooth" : "flat") << " level " << build.level << " radius "
               << build.radius;
}

// Taking the array by reference keeps its length in the type, so a caller with more or fewer than
// five hashes does not compile.
std::uint64_t combined(const std::uint64_t (&hashes)[5]) {
    std::uint64_t hash = fnvStart;
    for (const std::uint64_t h : hashes) {
        // The order counts: the same five hashes in another order give another result, so every
        // caller must use positions, normals, texture coordinates, indices, interleaved.
        hash ^= h;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Every level to 60 and four far beyond, at both radii, recorded from the build that welded
// through the shared-vertex map, before the edge tables.
// clang-format off
const LevelHash levelHashes[] = {
    {1, 1.0f, false, 60u, 0x452e8f644eda7fdeull},
    {2, 1.0f, false, 240u, 0x9b96bc5b172722e0ull},
    {3, 1.0f, false, 540u, 0x4418927a1adea3c0ull},
    {4, 1.0f, false, 960u, 0x026a25730707b340ull},
    {5, 1.0f, false, 1500u, 0x114d201c39e9429cull},
    {6, 1.0f, false, 2160u, 0x40b2f1adc44c7588ull},
    {7, 1.0f, false, 2940u, 0x2dfc0022c3fe17b8ull},
    {8, 1.0f, false, 3840u, 0xe4dfbf8b9e12ef72ull},
    {9, 1.0f, false, 4860u, 0xeba3eacd23b0bdceull},
    {10, 1.0f, false, 6000u, 0x06786b9a709565eaull},
    {11, 1.0f, false, 7260u, 0x1c2eeee3c2263218ull},
    {12, 1.0f, false, 8640u, 0x0b35846bc24507dcull},
    {13, 1.0f, false, 10140u, 0xc1de780ad223133eull},
    {14, 1.0f, false, 11760u, 0xf2d48b7e49a1a262ull},
    {15, 1.0f, false, 13500u, 0x1059eab9a38566b2ull},
    {16, 1.0f, false, 15360u, 0xcd5877e8673990b8ull},
    {17, 1.0f, false, 17340u, 0x399e449138773978ull},
    {18, 1.0f, false, 19440u, 0x607b955ea160314aull},
    {19, 1.0f, false, 21660u, 0x995cee84faeb78fcull},
    {20, 1.0f, false, 24000u, 0x0a41dbab9f5d5f3cull},
    {21, 1.0f, false, 26460u, 0xc487d78b1a28e258ull},
    {22, 1.0f, false, 29040u, 0x54249f08d5d86318ull},
    {23, 1.0f, false, 31740u, 0xefda3ca916e50fc0ull},
    {24, 1.0f, false, 34560u, 0x1c4edbd0592dda28ull},
    {25, 1.0f, false, 37500u, 0xa9ed826ad71c2e46ull},
    {26, 1.0f, false, 40560u, 0x73075372a8221f4aull},
    {27, 1.0f, false, 43740u, 0xab997093c4da7a44ull},
    {28, 1.0f, false, 47040u, 0xa13ae7222fbf31b2ull},
    {29, 1.0f, false, 50460u, 0x55d31bb4232a989cull},
    {30, 1.0f, false, 54000u, 0xd497a386a15977d0ull},
    {31, 1.0f, false, 57660u, 0xcbc673ca0266bbe2ull},
    {32, 1.0f, false, 61440u, 0x9dad7ab59daadd24ull},
    {33, 1.0f, false, 65340u, 0x8719b373e21f048aull},
    {34, 1.0f, false, 69360u, 0xc7aedb383b7ed68aull},
    {35, 1.0f, false, 73500u, 0x20083ea2df72ccbcull},
    {36, 1.0f, false, 77760u, 0x8fdc3ca6cef2717aull},
    {37, 1.0f, false, 82140u, 0x01bad3bbf1231558ull},
    {38, 1.0f, false, 86640u, 0xf42ba3322e65bc34ull},
    {39, 1.0f, false, 91260u, 0xac3691056d8ba43aull},
    {40, 1.0f, false, 96000u, 0xbe34b722b3920f66ull},
    {41, 1.0f, false, 100860u, 0xd8467d827ae1a22aull},
    {42, 1.0f, false, 105840u, 0x177c42cc26b7da52ull},
    {43, 1.0f, false, 110940u, 0xf2d54d426be0b722ull},
    {44, 1.0f, false, 116160u, 0xa7aca2b3eff47216ull},
    {45, 1.0f, false, 121500u, 0x57629df0bd7488ceull},
    {46, 1.0f, false, 126960u, 0xbdda4547fd02e0c4ull},
    {47, 1.0f, false, 132540u, 0x6d04b6f4cde9fcf4ull},
    {48, 1.0f, false, 138240u, 0x8fe97011ba2810caull},
    {49, 1.0f, false, 144060u, 0xd0145ca6ffd21f1aull},
    {50, 1.0f, false, 150000u, 0x91808de75bea9e1aull},
    {51, 1.0f, false, 156060u, 0x740cebcb5c9175f0ull},
    {52, 1.0f, false, 162240u, 0x01917c67e83fec92ull},
    {53, 1.0f, false, 168540u, 0x9ee09dc92af5e1ccull},
    {54, 1.0f, false, 174960u, 0x7a939e93813ba266ull},
    {55, 1.0f, false, 181500u, 0x68f6884f426eb2b0ull},
    {56, 1.0f, false, 188160u, 0xcfc0854fe14fe4f4ull},
    {57, 1.0f, false, 194940u, 0x9fa7b8f6c85b7654ull},
    {58, 1.0f, false, 201840u, 0xf249ef984ef0851aull},
    {59, 1.0f, false, 208860u, 0x2a250c63dc030fd4ull},
    {60, 1.0f, false, 216000u, 0x0ec58384098cc430ull},
    {100, 1.0f, false, 600000u, 0xcb5906b4d38e9820ull},
    {200, 1.0f, false, 2400000u, 0x6cdb0e86ea95681eull},
    {400, 1.0f, false, 9600000u, 0x7cf72a781e6244e8ull},
    {1000, 1.0f, false, 60000000u, 0x87df92f398442404ull},
    {1, 2.5f, false, 60u, 0x6ca803f858741408ull},
    {2, 2.5f, false, 240u, 0xbaedf222c07d041aull},
    {3, 2.5f, false, 540u, 0xb0b2629e4acf02b8ull},
    {4, 2.5f, false, 960u, 0xfaf385b066d6ce68ull},
    {5, 2.5f, false, 1500u, 0x86f31d072f3c9f5cull},
    {6, 2.5f, false, 2160u, 0x220d715d16b4d01cull},
    {7, 2.5f, false, 2940u, 0xe84dc5354e351bd2ull},
    {8, 2.5f, false, 3840u, 0x35b0c613495b6ad6ull},
    {9, 2.5f, false, 4860u, 0x8405775c5bf54536ull},
    {10, 2.5f, false, 6000u, 0x85f2c871e3efbc5cull},
    {11, 2.5f, false, 7260u, 0x90342acfdb783e74ull},
    {12, 2.5f, false, 8640u, 0x23b5e9529a9576b2ull},
    {13, 2.5f, false, 10140u, 0x5e1b43b20dc41a7aull},
    {14, 2.5f, false, 11760u, 0xc2464ecba2fae25eull},
    {15, 2.5f, false, 13500u, 0xfa5580d2e4b8e04aull},
    {16, 2.5f, false, 15360u, 0x05b736b70f0aa368ull},
    {17, 2.5f, false, 17340u, 0x5ade591d7f3ea9f2ull},
    {18, 2.5f, false, 19440u, 0xd07ae3f3454d18acull},
    {19, 2.5f, false, 21660u, 0x6dc4a6c3d8c8301eull},
    {20, 2.5f, false, 24000u, 0x9668875025b5c606ull},
    {21, 2.5f, false, 26460u, 0x04e2711f46a8d2feull},
    {22, 2.5f, false, 29040u, 0x0eb9134c08b83d16ull},
    {23, 2.5f, false, 31740u, 0x766d2be435b8d4e0ull},
    {24, 2.5f, false, 34560u, 0x8cd47da006689322ull},
    {25, 2.5f, false, 37500u, 0x94a0d585f67f43c8ull},
    {26, 2.5f, false, 40560u, 0x805549aec3368464ull},
    {27, 2.5f, false, 43740u, 0x3f4a744dab7f309cull},
    {28, 2.5f, false, 47040u, 0xff1b5934f329b14cull},
    {29, 2.5f, false, 50460u, 0x439264078c1692baull},
    {30, 2.5f, false, 54000u, 0xf167d7f2e1bb62deull},
    {31, 2.5f, false, 57660u, 0xbeed44f37954797cull},
    {32, 2.5f, false, 61440u, 0xc66992f9371c0146ull},
    {33, 2.5f, false, 65340u, 0xd7619b4c25a96b18ull},
    {34, 2.5f, false, 69360u, 0xac401785f3b90eccull},
    {35, 2.5f, false, 73500u, 0xbdea6a067ee39da4ull},
    {36, 2.5f, false, 77760u, 0x9c9ab9594efff40eull},
    {37, 2.5f, false, 82140u, 0x4d114d9d19eeefdeull},
    {38, 2.5f, false, 86640u, 0x9fbace1ef7b3170aull},
    {39, 2.5f, false, 91260u, 0x1beb8f79921f3aa8ull},
    {40, 2.5f, false, 96000u, 0x7abf84730e5a6054ull},
    {41, 2.5f, false, 100860u, 0xfe5d21e815a881c8ull},
    {42, 2.5f, false, 105840u, 0x4b2d9b166b1f6c7aull},
    {43, 2.5f, false, 110940u, 0x4c669fffccdcaab8ull},
    {44, 2.5f, false, 116160u, 0xf77f3d7391660d4aull},
    {45, 2.5f, false, 121500u, 0x2ac861929f9a19f0ull},
    {46, 2.5f, false, 126960u, 0x0d017229be575b22ull},
    {47, 2.5f, false, 132540u, 0xfcfd8ffbeebaead8ull},
    {48, 2.5f, false, 138240u, 0xc7489df7d0f72a96ull},
    {49, 2.5f, false, 144060u, 0xf7b788e62badb27aull},
    {50, 2.5f, false, 150000u, 0xd372e2901d291576ull},
    {51, 2.5f, false, 156060u, 0xd7ada28a96e3fbe6ull},
    {52, 2.5f, false, 162240u, 0xf63297987c97d944ull},
    {53, 2.5f, false, 168540u, 0xdbb1d45cc3b211daull},
    {54, 2.5f, false, 174960u, 0xf2f59a41da958564ull},
    {55, 2.5f, false, 181500u, 0x41fef2a177efc1aeull},
    {56, 2.5f, false, 188160u, 0x6cdd865288435474ull},
    {57, 2.5f, false, 194940u, 0xd83c7c710e8b7df0ull},
    {58, 2.5f, false, 201840u, 0xe679673e3e0a9c84ull},
    {59, 2.5f, false, 208860u, 0x887389ac1a31e8fcull},
    {60, 2.5f, false, 216000u, 0x4fe9e4cb9a538e78ull},
    {100, 2.5f, false, 600000u, 0x071b7a201485b194ull},
    {200, 2.5f, false, 2400000u, 0x99601b356a04b2d6ull},
    {400, 2.5f, false, 9600000u, 0x4c360ea9997dc744ull},
    {1000, 2.5f, false, 60000000u, 0x32da0d2919deae84ull},
    {1, 1.0f, true, 22u, 0xbdb134fd189bb812ull},
    {2, 1.0f, true, 63u, 0x21781bf6d0114037ull},
    {3, 1.0f, true, 128u, 0xcee93368e489bac4ull},
    {4, 1.0f, true, 205u, 0x2ecfcf0456f75134ull},
    {5, 1.0f, true, 306u, 0xc6271631ed740f0cull},
    {6, 1.0f, true, 435u, 0x216b8294195746abull},
    {7, 1.0f, true, 582u, 0xb819fd406109af17ull},
    {8, 1.0f, true, 729u, 0x5ba8a0cc9af8a966ull},
    {9, 1.0f, true, 932u, 0x580a959401c0cd8bull},
    {10, 1.0f, true, 1112u, 0x47aa12941986963full},
    {11, 1.0f, true, 1356u, 0xee142e94c79b759full},
    {12, 1.0f, true, 1593u, 0xdcebcf24b29f6facull},
    {13, 1.0f, true, 1860u, 0xdd35f33bb8b1db6full},
    {14, 1.0f, true, 2138u, 0x55023847a551afd2ull},
    {15, 1.0f, true, 2433u, 0x4dbd3d72d0721ab6ull},
    {16, 1.0f, true, 2737u, 0x90a2fd27928f1c6eull},
    {17, 1.0f, true, 3116u, 0xa4fa7cd2cb0dcf05ull},
    {18, 1.0f, true, 3478u, 0xd7e7387bde6ab1acull},
    {19, 1.0f, true, 3851u, 0xb5ae7e5c29714431ull},
    {20, 1.0f, true, 4223u, 0x5decb1876cb29ccdull},
    {21, 1.0f, true, 4699u, 0x63f591ea357ec377ull},
    {22, 1.0f, true, 5124u, 0x2b9ed3d6f347dbdfull},
    {23, 1.0f, true, 5575u, 0x6b7c7d04ad1ed4fcull},
    {24, 1.0f, true, 6061u, 0x2d6f438e3d2949b0ull},
    {25, 1.0f, true, 6556u, 0x6999208aaeedacb1ull},
    {26, 1.0f, true, 7096u, 0xa1f8cd1724cb56ceull},
    {27, 1.0f, true, 7619u, 0x7084f8b51e359c5dull},
    {28, 1.0f, true, 8198u, 0xb444e6d06b5b2e83ull},
    {29, 1.0f, true, 8777u, 0x719111c6a4980859ull},
    {30, 1.0f, true, 9360u, 0xbfa00e3e3e356dc9ull},
    {31, 1.0f, true, 9964u, 0xc9cdebb8454bc55aull},
    {32, 1.0f, true, 10593u, 0xe42a193cadaab02eull},
    {33, 1.0f, true, 11310u, 0x71efd063695a2585ull},
    {34, 1.0f, true, 12001u, 0x576a644795091ae2ull},
    {35, 1.0f, true, 12702u, 0xff1f9d129bdfb02cull},
    {36, 1.0f, true, 13442u, 0x8f58a201ee3013acull},
    {37, 1.0f, true, 14163u, 0xb3d307b50ea40076ull},
    {38, 1.0f, true, 14941u, 0x1bb30263178fbbf4ull},
    {39, 1.0f, true, 15735u, 0x2e60298577c8d095ull},
    {40, 1.0f, true, 16444u, 0x375e486ab7fb397eull},
    {41, 1.0f, true, 17316u, 0x6b4c6df244fadae0ull},
    {42, 1.0f, true, 18201u, 0x44f5856b5a7d2db0ull},
    {43, 1.0f, true, 19028u, 0x10bc89f62f27d616ull},
    {44, 1.0f, true, 19920u, 0xb44bdc33b6df305eull},
    {45, 1.0f, true, 20824u, 0xf22252b5284cb139ull},
    {46, 1.0f, true, 21718u, 0x7097f27328b87698ull},
    {47, 1.0f, true, 22670u, 0x51bca2cb737f06ffull},
    {48, 1.0f, true, 23637u, 0xe2415f9a58777f1cull},
    {49, 1.0f, true, 24679u, 0x9e211f5598d3729cull},
    {50, 1.0f, true, 25625u, 0x0b91c57a36421d32ull},
    {51, 1.0f, true, 26689u, 0xe6eed6fec65cbd81ull},
    {52, 1.0f, true, 27700u, 0x0b001d8023e245fdull},
    {53, 1.0f, true, 28786u, 0xe20a738540b54f5full},
    {54, 1.0f, true, 29830u, 0xbdb87a7d4f4cc835ull},
    {55, 1.0f, true, 30958u, 0x947caff15e27c75full},
    {56, 1.0f, true, 32074u, 0xc9c6f183531f3625ull},
    {57, 1.0f, true, 33207u, 0x3451c46291b33bdcull},
    {58, 1.0f, true, 34385u, 0x0b23f1a70a80c77cull},
    {59, 1.0f, true, 35563u, 0x3902c46843dc0e3bull},
    {60, 1.0f, true, 36721u, 0x166fb40795248f48ull},
    {100, 1.0f, true, 101251u, 0xf9a7be4c78789aefull},
    {200, 1.0f, true, 402499u, 0xd1d753ce097409f4ull},
    {400, 1.0f, true, 1604990u, 0xd2088bad5411bb15ull},
    {1000, 1.0f, true, 10012519u, 0x2e550872f1bfc5e3ull},
    {1, 2.5f, true, 22u, 0x0ee69835c735ac3eull},
    {2, 2.5f, true, 63u, 0xe35f76f37688c16full},
    {3, 2.5f, true, 128u, 0x96f7a83af511da62ull},
    {4, 2.5f, true, 205u, 0xbe29f1f800d83f78ull},
    {5, 2.5f, true, 306u, 0x6bc070fcc848cd8eull},
    {6, 2.5f, true, 435u, 0x768ac11bfc528a2bull},
    {7, 2.5f, true, 582u, 0x1191053a68a77e4full},
    {8, 2.5f, true, 729u, 0xc698da1832cf133eull},
    {9, 2.5f, true, 932u, 0x21a237ec8a584ebbull},
    {10, 2.5f, true, 1112u, 0x7580524f90503a03ull},
    {11, 2.5f, true, 1356u, 0x5e834829335d8959ull},
    {12, 2.5f, true, 1593u, 0xc8a23a4b6bcafcaeull},
    {13, 2.5f, true, 1860u, 0xf40552a081645959ull},
    {14, 2.5f, true, 2138u, 0xf4201539f2e20284ull},
    {15, 2.5f, true, 2433u, 0xb9f64a548228f69aull},
    {16, 2.5f, true, 2737u, 0xc6cdd960d871706aull},
    {17, 2.5f, true, 3116u, 0x54efddc80044174full},
    {18, 2.5f, true, 3478u, 0xe0b089274c73a32aull},
    {19, 2.5f, true, 3851u, 0x8c4fb78809398103ull},
    {20, 2.5f, true, 4223u, 0x726bcb84ae2a69afull},
    {21, 2.5f, true, 4699u, 0xb311e5c3c5951f37ull},
    {22, 2.5f, true, 5124u, 0x8021e7d42cb3244full},
    {23, 2.5f, true, 5575u, 0x927bfb53d1842aaeull},
    {24, 2.5f, true, 6061u, 0x2b7a36b263069b02ull},
    {25, 2.5f, true, 6556u, 0xbed72b254b84adafull},
    {26, 2.5f, true, 7096u, 0x26c02713d0b0f506ull},
    {27, 2.5f, true, 7619u, 0xecf4bbcadc36ab87ull},
    {28, 2.5f, true, 8198u, 0x42eb6c0adf742941ull},
    {29, 2.5f, true, 8777u, 0x265a70542a2e6465ull},
    {30, 2.5f, true, 9360u, 0x6ff787e85332335full},
    {31, 2.5f, true, 9964u, 0x6f45bc15ebab513cull},
    {32, 2.5f, true, 10593u, 0x23807b5ffbeda954ull},
    {33, 2.5f, true, 11310u, 0x20132bdcf86a8a05ull},
    {34, 2.5f, true, 12001u, 0x78675f1c68033aceull},
    {35, 2.5f, true, 12702u, 0xd7bd3db4a2db2c0eull},
    {36, 2.5f, true, 13442u, 0xdbb6407d4333381eull},
    {37, 2.5f, true, 14163u, 0x80556b52174cc686ull},
    {38, 2.5f, true, 14941u, 0x64b8581c101fa512ull},
    {39, 2.5f, true, 15735u, 0xb33d2b9ab34ef3ddull},
    {40, 2.5f, true, 16444u, 0x83250e58e299e960ull},
    {41, 2.5f, true, 17316u, 0xf4714e5ac4411a20ull},
    {42, 2.5f, true, 18201u, 0xdf3dabddb1a67012ull},
    {43, 2.5f, true, 19028u, 0xf4f9302217bc2d52ull},
    {44, 2.5f, true, 19920u, 0xee1b5bbf2c4a26feull},
    {45, 2.5f, true, 20824u, 0x5ee6123e5d2d0a21ull},
    {46, 2.5f, true, 21718u, 0x0c36d909beafcce8ull},
    {47, 2.5f, true, 22670u, 0xb9bf402bfb26210bull},
    {48, 2.5f, true, 23637u, 0xb88cb53b189ab372ull},
    {49, 2.5f, true, 24679u, 0x096483ad0b558902ull},
    {50, 2.5f, true, 25625u, 0x7ea42e5184810802ull},
    {51, 2.5f, true, 26689u, 0x543e092b7054e3c9ull},
    {52, 2.5f, true, 27700u, 0xdfca89d151cc86ffull},
    {53, 2.5f, true, 28786u, 0xbfe9eaba4f3883f3ull},
    {54, 2.5f, true, 29830u, 0xf9dde1e6cc714c21ull},
    {55, 2.5f, true, 30958u, 0xbaa322018a8b68a9ull},
    {56, 2.5f, true, 32074u, 0x00768ea2d8086c59ull},
    {57, 2.5f, true, 33207u, 0xde685434549f48ccull},
    {58, 2.5f, true, 34385u, 0xd9cd96253191d562ull},
    {59, 2.5f, true, 35563u, 0x9c35f2ae18d68e99ull},
    {60, 2.5f, true, 36721u, 0x86edec4b0fa2332eull},
    {100, 2.5f, true, 101251u, 0xbc47bb422baaa783ull},
    {200, 2.5f, true, 402499u, 0x6b4148e6726c9ff2ull},
    {400, 2.5f, true, 1604990u, 0x135232fa6ef569a5ull},
    {1000, 2.5f, true, 10012519u, 0xf059fc43c05dde5bull},
};
// clang-format on

std::string levelName(const ::testing::TestParamInfo<LevelHash>& info) {
    // Test names have to be unique within a suite and may not contain a dot. A smooth level 7 at
    // radius 2.5 becomes Smooth7Radius2_5, and at radius 1 just Smooth7.
    const LevelHash& build = info.param;
    // Any radius other than 1 gets the same suffix, so adding a third radius to the table would
    // need a suffix of its own, or two cases would share a name.
    return std::string(build.smooth ? "Smooth" : "Flat") + std::to_string(build.level) +
           (build.radius == 1.0f ? "" : "Radius2_5");
}

std::uint64_t modelHash(const Icosphere& sphere) {
    // The slots follow the order used when the table was recorded, with the interleaved array
    // last. The test that builds by ranges fills its own five slots in the same order, which is
    // what lets one recorded hash serve both.
    const std::uint64_t hashes[5] = {elementHash(sphere.positions()), elementHash(sphere.normals()),
                                     elementHash(sphere.texCoords()), elementHash(sphere.indices()),
                                     elementHash(sphere.interleaved())};
    return combined(hashes);
}

// The model, at the levels whose arrays fit a test's memory (a flat level 1000 holds 4 GB).
std::vector<LevelHash> levelsHeldWhole() {
    std::vector<LevelHash> levels;
    for (const LevelHash& build : levelHashes) {
        // Levels 200, 400 and 1000 are left to the test that builds by ranges. A flat vertex takes
        // 68 bytes over the five arrays: 32 in the separate floats, 32 interleaved and 4 for its
        // index. Level 100 with its 600000 vertices thus needs about 41 MB, and level 1000 about 4
        // GB.
        if (build.level <= 100) {
            levels.push_back(build);
        }
    }
    return levels;
}

class ModelLevelHashes : public ::testing::TestWithParam<LevelHash> {};

// Goes through the Icosphere class itself, so it covers the arrays a user of the model sees; the
// ranges test below calls buildInto directly and never constructs a model.
TEST_P(ModelLevelHashes, MatchTheRecordedBytes) {
    const LevelHash& pinned = GetParam();
    const Icosphere sphere(pinned.radius, pinned.level, pinned.smooth);
    // Stops here on a wrong count, as the hash would then differ in any case.
    ASSERT_EQ(sphere.vertexCount(), pinned.vertexCount);
    EXPECT_EQ(modelHash(sphere), pinned.hash);
}

INSTANTIATE_TEST_SUITE_P(Levels, ModelLevelHashes, ::testing::ValuesIn(levelsHeldWhole()),
                         levelName);

class LevelHashes : public ::testing::TestWithParam<LevelHash> {};

// The same bytes written seven rows at a time (ranges that start and end inside faces) into
// buffers of one range, hashed as they come: every level, in a few megabytes.
TEST_P(LevelHashes, RangesOfRowsMatchTheRecordedBytes) {
    const LevelHash& pinned = GetParam();
    const BuildLayout layout(pinned.level, pinned.smooth);
    // The first vertex of the row after the last one is the total, so this checks the layout's
    // numbering before anything is written.
    ASSERT_EQ(layout.firstVertex(layout.rowCount()), pinned.vertexCount);
    // A small step keeps the buffers small. When the number of rows is not a multiple of seven,
    // the last range is simply shorter.
    constexpr std::uint32_t step = 7;
    // Declared outside the loop so that their storage is reused: resizing to a smaller range keeps
    // the capacity, and memory grows only to the largest range.
    std::vector<float> positions, normals, texCoords, interleaved;
    std::vector<std::uint32_t> indices;
    // One running state for each array. The arrays cannot share one, because a range writes a
    // piece of every array, while the recorded hash takes each array from beginning to end.
    std::uint64_t hashes[5] = {fnvStart, fnvStart, fnvStart, fnvStart, fnvStart};
    // The ranges must go upward without a gap or an overlap, since each running hash continues
    // where the previous range stopped.
    for (std::uint32_t first = 0; first < layout.rowCount(); first += step) {
        // The end is exclusive and clipped to the row count, so the last range never asks for rows
        // beyond the sphere.
        const std::uint32_t end = std::min(first + step, layout.rowCount());
        // The difference between two row starts is what the rows from first up to end add. In a
        // smooth build this can be fewer vertices than their triangles use, as some were already
        // made by earlier rows.
        const auto vertices =
            static_cast<std::size_t>(layout.firstVertex(end) - layout.firstVertex(first));
        const auto indexCount =
            static_cast<std::size_t>(layout.firstIndex(end) - layout.firstIndex(first));
        // The sizes have to be exact, because the hashes below run over size(): a longer buffer
        // left from the previous range would add old elements to the hash. Position and normal
        // take three floats a vertex, the texture coordinates two, and the interleaved array all
        // eight.
        positions.resize(3 * vertices);
        normals.resize(3 * vertices);
        texCoords.resize(2 * vertices);
        interleaved.resize(8 * vertices);
        indices.resize(indexCount);
        // The pointers lead to the start of this range's buffers, not to a place in an array for
        // the whole sphere. The index values, however, must be numbered over the whole sphere, or
        // their hash could not equal that of a build made in one piece.
        buildInto(layout, pinned.radius, first, end,
                  {positions.data(), normals.data(), texCoords.data(), interleaved.data(),
                   indices.data()});
        hashes[0] = elementHash(hashes[0], positions.data(), positions.size());
        hashes[1] = elementHash(hashes[1], normals.data(), normals.size());
        hashes[2] = elementHash(hashes[2], texCoords.data(), texCoords.size());
        // Indices take slot 3 and the interleaved array slot 4, the reverse of the order in which
        // buildInto receives the two pointers.
        hashes[3] = elementHash(hashes[3], indices.data(), indices.size());
        hashes[4] = elementHash(hashes[4], interleaved.data(), interleaved.size());
    }
    // By now each slot equals the hash of its complete array, so combining them gives the same
    // number as modelHash does for a whole model.
    EXPECT_EQ(combined(hashes), pinned.hash);
}

// Runs over the full table, level 1000 included, since memory here depends on the size of one
// range and not on the sphere.
INSTANTIATE_TEST_SUITE_P(Levels, LevelHashes, ::testing::ValuesIn(levelHashes), levelName);

// The equirectangular mapping, pinned as its float arc tangents give it: the four
// separate arrays (positions, normals, texture coordinates, indices) hashed as one, and the
// interleaved array, which a mapping asked for without it leaves empty and the rest unchanged.
struct EquirectHash {
    // There is no flag for smooth or flat, because the mapping is built from a smooth sphere.
    int level;
    float radius;
    // The smooth build's count plus the copies the mapping appends: level 1 has 25 against 22,
    // level 7 has 610 against 582.
    std::uint32_t vertexCount;
    std::uint64_t separate;
    // A plain element hash of one array, not passed through combined as the separate one is.
    std::uint64_t interleaved;
};

// Lets a failing case print as its level and radius.
std::ostream& operator<<(std::ostream& out, const EquirectHash& build) {
    return out << "equirect level " << build.level << " radius " << build.radius;
}

// clang-format off
const EquirectHash equirectHashes[] = {
    {1, 1.0f, 25u, 0xff418124856462dcull, 0xc5a76ab012e6394bull},
    {2, 1.0f, 70u, 0xee93dddb0e97f208ull, 0x83341be636f8a6f4ull},
    {3, 1.0f, 139u, 0xeb6a98a915a9074eull, 0x25bf91546709cef2ull},
    {4, 1.0f, 220u, 0xab1c93c1f6c81c10ull, 0x0172efcd1472c833ull},
    {5, 1.0f, 325u, 0x82dd011b7ce12a34ull, 0x215f89e5d9fa2fecull},
    {6, 1.0f, 458u, 0xacfd422dc1b5114bull, 0x69d43cf083c6a549ull},
    {7, 1.0f, 610u, 0x39e59b6e0cc501c3ull, 0xc2ed68c852b612a7ull},
    {8, 1.0f, 760u, 0x3a58e7cbf8818c21ull, 0x9b2da7905fc39debull},
    {9, 1.0f, 967u, 0xb981505fa26e6d3full, 0xab7403c9c4e25e67ull},
    {10, 1.0f, 1151u, 0x675b6cba10c623beull, 0xc6e8f5c3f03f9aceull},
    {11, 1.0f, 1399u, 0xb23d58fdd5b7112dull, 0x401b8deff9f42ad2ull},
    {16, 1.0f, 2800u, 0x3f271c659cc43104ull, 0x1ef5e40b5e21b00bull},
    {17, 1.0f, 3183u, 0xf41959f1cb059b73ull, 0x4415b8aae3f1e013ull},
    {31, 1.0f, 10087u, 0xa087fb1de4f851c2ull, 0x436237e50055c8e5ull},
    {32, 1.0f, 10720u, 0xeb2da2df6f296307ull, 0xa6e2df35dd91a1bfull},
    {33, 1.0f, 11441u, 0x5e633fbe3393e2adull, 0x22d31f757803a129ull},
    {50, 1.0f, 25824u, 0xf7c3e635cc971df7ull, 0x0521655269490960ull},
    {64, 1.0f, 41920u, 0xee48107fbd92cf3cull, 0xbf6cfb33001fd589ull},
    {100, 1.0f, 101650u, 0x788c13f778561822ull, 0x8389319753b3c1a8ull},
    {128, 1.0f, 165760u, 0xbc870cc1c4d56695ull, 0x96e430b8fe595d34ull},
    {200, 1.0f, 403298u, 0xb887bf999e22cc62ull, 0xa871e9bbfbb6749aull},
    {256, 1.0f, 659200u, 0x0adbf6da962fec0dull, 0xbb10dcd09e41889full},
    {257, 1.0f, 664845u, 0xe94bff7af548ab37ull, 0x56071e0b4882c9b8ull},
    {1, 2.5f, 25u, 0xc27a645f4cf198f0ull, 0x4b0829f2eb509e01ull},
    {7, 2.5f, 610u, 0xa000a6a481d01c52ull, 0xb759af83b1b43efcull},
    {50, 2.5f, 25824u, 0x475e622d6fcca3ddull, 0x6e64a4a7147bb1c8ull},
};
// clang-format on

std::uint64_t separateHash(const EquirectSphere& e) {
    // combined wants five hashes and there are four arrays here, so the last slot holds the start
    // value, which is what an empty array hashes to. The recorded values include that filler;
    // leaving it out or changing it would invalidate them all.
    const std::uint64_t hashes[5] = {elementHash(e.positions()), elementHash(e.normals()),
                                     elementHash(e.texCoords()), elementHash(e.indices()),
                                     fnvStart};
    return combined(hashes);
}

class EquirectHashes : public ::testing::TestWithParam<EquirectHash> {};

TEST_P(EquirectHashes, MatchTheRecordedBytes) {
    const EquirectHash& pinned = GetParam();
    // Without a third argument the mapping also fills the interleaved array, which the check of
    // its hash below relies on.
    const EquirectSphere whole(pinned.radius, pinned.level);
    EXPECT_EQ(whole.vertexCount(), pinned.vertexCount);
    EXPECT_EQ(separateHash(whole), pinned.separate);
    EXPECT_EQ(elementHash(whole.interleaved()), pinned.interleaved);
    // The same sphere without the interleaved array must give the same separate hash, so leaving
    // that array out may not disturb the count, the values or the order of the others.
    const EquirectSphere separate(pinned.radius, pinned.level, false);
    EXPECT_EQ(separate.vertexCount(), pinned.vertexCount);
    EXPECT_EQ(separateHash(separate), pinned.separate);
    EXPECT_TRUE(separate.interleaved().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, EquirectHashes, ::testing::ValuesIn(equirectHashes),
                         [](const auto& info) {
                             // The suffix keeps levels 1, 7 and 50 apart, which are in the table
                             // at both radii: Level50 and Level50Radius2_5.
                             return "Level" + std::to_string(info.param.level) +
                                    (info.param.radius == 1.0f ? "" : "Radius2_5");
                         });

} // namespace

} // namespace icosphere
