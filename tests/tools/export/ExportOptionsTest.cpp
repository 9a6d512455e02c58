/*
 * Checks the exporter's command line without starting the program or writing a file. Argument
 * lists go straight into parseExportArguments, which hands back options, a wish for help or a
 * one-line error, and two tables pair whole command lines with the result each must give. The
 * other tests hold the level limits against the library's own sizes, measure the help text, and
 * check the escaping that keeps typed text on one line. The tests share no changing state, so they
 * may run in any order.
 */
#include "ExportOptions.h"
#include "MessageText.h"
#include <icosphere/BuildSizes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Three refusals expect this same text: gltf with no -o, with "-o -", and with another option
// after the dash.
const std::string kGltfNotToStandardOutput =
    "gltf cannot go to standard output, its .bin and .png go beside the file: give -o FILE, or "
    "--format glb for a single file";

// One command line and the options it must give. The rows fill the members by position, so a new
// member belongs at the end with a default, as zUp and equirect have; the rows that leave those
// two out then expect false.
struct Accepted {
    Args arguments;
    int level;
    float radius;
    bool smooth;
    MeshFormat format;
    // Empty stands for standard output, whether -o was left out or given as "-".
    std::string output;
    bool zUp = false;
    bool equirect = false;
};

TEST(ExportOptionsTest, AcceptsTheDocumentedSpellingsAndDefaults) {
    // Both spellings of a value, "--level 7" and "--level=12", must work, and an extension counts
    // in either case: "d/s.GLB" gives glb. "0008460" must be read as decimal 8460, its leading
    // zeros not making it octal.
    const Accepted cases[] = {
        {{"-o", "a.obj"}, 3, 1.0f, false, MeshFormat::obj, "a.obj"},
        {{"--format", "ply"}, 3, 1.0f, false, MeshFormat::ply, ""},
        {{"--level", "7", "--radius", "2.5", "--smooth", "-o", "d/s.GLB"},
         7,
         2.5f,
         true,
         MeshFormat::glb,
         "d/s.GLB"},
        {{"--level=12", "--radius=0.5", "--format=gltf", "-o", "x.bin"},
         12,
         0.5f,
         false,
         MeshFormat::gltf,
         "x.bin"},
        // An explicit format wins over the extension; a dot in a folder name is no extension.
        {{"--format", "obj", "-o", "mesh.ply"}, 3, 1.0f, false, MeshFormat::obj, "mesh.ply"},
        // The edges of the radii whose every written number is finite.
        {{"--radius", "1e-19", "-o", "a.obj"}, 3, 1e-19f, false, MeshFormat::obj, "a.obj"},
        {{"--radius", "1e19", "-o", "a.obj"}, 3, 1e19f, false, MeshFormat::obj, "a.obj"},
        {{"--level", "0008460", "-o", "a.b/c.ply"},
         8460,
         1.0f,
         false,
         MeshFormat::ply,
         "a.b/c.ply"},
        {{"--z-up", "-o", "up.ply"}, 3, 1.0f, false, MeshFormat::ply, "up.ply", true},
        {{"--format", "obj", "--z-up"}, 3, 1.0f, false, MeshFormat::obj, "", true},
        // "-" is standard output, for every format that is one file; a file of that name is "./-".
        {{"--format", "ply", "-o", "-"}, 3, 1.0f, false, MeshFormat::ply, ""},
        {{"-o", "-", "--format=obj"}, 3, 1.0f, false, MeshFormat::obj, ""},
        {{"--format", "glb", "-o", "-"}, 3, 1.0f, false, MeshFormat::glb, ""},
        {{"--format", "glb"}, 3, 1.0f, false, MeshFormat::glb, ""},
        {{"--format", "obj", "-o", "./-"}, 3, 1.0f, false, MeshFormat::obj, "./-"},
        {{"-o", "-.ply"}, 3, 1.0f, false, MeshFormat::ply, "-.ply"},
        // The equirectangular mapping is made from the smooth construction.
        {{"--uv", "equirect", "-o", "e.glb"}, 3, 1.0f, true, MeshFormat::glb, "e.glb", false, true},
        {{"--uv=equirect", "--smooth", "--z-up", "-o", "e.obj"},
         3,
         1.0f,
         true,
         MeshFormat::obj,
         "e.obj",
         true,
         true},
        {{"--uv", "net", "-o", "n.ply"}, 3, 1.0f, false, MeshFormat::ply, "n.ply"},
    };
    for (const Accepted& expected : cases) {
        const ParsedArguments parsed = parseExportArguments(expected.arguments);
        // A refused row ends the test here, since its options would mean nothing; the parser's own
        // error then shows which rule refused it.
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_FALSE(parsed.help);
        EXPECT_EQ(parsed.options.level, expected.level);
        // Compared exactly, with no tolerance: the typed text must become the very float that the
        // literal in the table gives, also at the edges 1e-19 and 1e19.
        EXPECT_EQ(parsed.options.radius, expected.radius);
        EXPECT_EQ(parsed.options.smooth, expected.smooth);
        EXPECT_EQ(parsed.options.format, expected.format);
        EXPECT_EQ(parsed.options.output, expected.output);
        EXPECT_EQ(parsed.options.zUp, expected.zUp);
        EXPECT_EQ(parsed.options.equirect, expected.equirect);
    }
    // Help wins over a mistake made before it: "--level 0" alone is refused as out of range, and
    // this line names neither a format nor a file.
    EXPECT_TRUE(parseExportArguments({"--level", "0", "--help"}).help);
}

TEST(ExportOptionsTest, RefusesBadInputWithOneLine) {
    // The limit on the level depends on options that may come after it. In "--level 2769 --smooth
    // -o a.glb" the bound 2768 is known only once both --smooth and the .glb name are read, so the
    // range cannot be judged while --level itself is being read. Numbers too big for their type,
    // such as 99999999999 or 1e39, must get the range message with the text as typed, and so must
    // nan and inf; only text that is no number at all gets the other message.
    const std::pair<Args, std::string> cases[] = {
        {{"--levels", "3", "-o", "a.ply"}, "unknown option '--levels' (see --help)"},
        {{"-O", "a.ply"}, "unknown option '-O' (see --help)"},
        {{"--smooth=1", "-o", "a.ply"}, "unknown option '--smooth=1' (see --help)"},
        {{"-o", "a.ply", "--level"}, "--level needs a value (see --help)"},
        {{"-o", ""}, "-o needs a file name"},
        {{"--format", "stl", "-o", "a.stl"}, "unknown format 'stl': use obj, ply, gltf or glb"},
        {{"-o", "a.stl"},
         "cannot tell the format of 'a.stl': name it .obj, .ply, .gltf or .glb, "
         "or give --format"},
        {{"-o", "v1.0/mesh"},
         "cannot tell the format of 'v1.0/mesh': name it .obj, .ply, .gltf "
         "or .glb, or give --format"},
        {{}, "give --format obj|ply|glb to write to standard output, or -o FILE"},
        {{"-o", "-"}, "give --format obj|ply|glb to write to standard output, or -o FILE"},
        {{"--format", "gltf"}, kGltfNotToStandardOutput},
        {{"--format", "gltf", "-o", "-"}, kGltfNotToStandardOutput},
        {{"--format=gltf", "-o", "-", "--level", "2"}, kGltfNotToStandardOutput},
        {{"--z-up", "-o", "a.glb"}, "--z-up is for obj and ply; glTF is always Y-up"},
        {{"--z-up", "--format", "gltf", "-o", "a.obj"},
         "--z-up is for obj and ply; glTF is always Y-up"},
        {{"--z-up=1", "-o", "a.ply"}, "unknown option '--z-up=1' (see --help)"},
        {{"--uv", "mercator", "-o", "a.ply"},
         "unknown texture mapping 'mercator': use net or equirect"},
        {{"-o", "a.ply", "--uv"}, "--uv needs a value (see --help)"},
        {{"--level", "0", "-o", "a.ply"}, "level must be 1..8460 (got 0)"},
        {{"--level", "-3", "-o", "a.ply"}, "level must be 1..8460 (got -3)"},
        {{"--level", "8461", "--smooth", "-o", "a.ply"}, "level must be 1..8460 (got 8461)"},
        {{"--level", "99999999999", "-o", "a.obj"}, "level must be 1..8460 (got 99999999999)"},
        {{"--level", "1410", "-o", "a.glb"},
         "level must be 1..1409 for a flat .glb, whose length field is 32-bit (got 1410)"},
        {{"--level", "2769", "--smooth", "-o", "a.glb"},
         "level must be 1..2768 for a smooth .glb, whose length field is 32-bit (got 2769)"},
        {{"--level", "3.5", "-o", "a.ply"}, "level must be a whole number, not '3.5'"},
        {{"--level", "", "-o", "a.ply"}, "level must be a whole number, not ''"},
        {{"--radius", "0", "-o", "a.ply"}, "radius must be 1e-19..1e19 (got 0)"},
        {{"--radius", "-1", "-o", "a.ply"}, "radius must be 1e-19..1e19 (got -1)"},
        {{"--radius", "nan", "-o", "a.ply"}, "radius must be 1e-19..1e19 (got nan)"},
        {{"--radius", "inf", "-o", "a.ply"}, "radius must be 1e-19..1e19 (got inf)"},
        {{"--radius", "1e39", "-o", "a.ply"}, "radius must be 1e-19..1e19 (got 1e39)"},
        {{"--radius=9.99e-20", "-o", "a.ply"}, "radius must be 1e-19..1e19 (got 9.99e-20)"},
        {{"--radius", "1.001e19", "-o", "a.ply"}, "radius must be 1e-19..1e19 (got 1.001e19)"},
        {{"--radius", "2m", "-o", "a.ply"}, "radius must be a number, not '2m'"},
        // What the user typed stays on the message's one line, its control bytes escaped.
        {{"--level", "4\n5", "-o", "a.ply"}, "level must be a whole number, not '4\\n5'"},
        {{"--level=\t3", "-o", "a.ply"}, "level must be a whole number, not '\\t3'"},
        {{"--radius", "1\r", "-o", "a.ply"}, "radius must be a number, not '1\\r'"},
        {{"--format", "ob\x7Fj"}, "unknown format 'ob\\x7Fj': use obj, ply, gltf or glb"},
        {{"--colour\n", "red"}, "unknown option '--colour\\n' (see --help)"},
        {{"-o", "a\x1B[2J.stl"},
         "cannot tell the format of 'a\\x1B[2J.stl': name it .obj, .ply, .gltf or .glb, or give "
         "--format"},
        {{"-o", "d\nx/mesh"},
         "cannot tell the format of 'd\\nx/mesh': name it .obj, .ply, .gltf or .glb, or give "
         "--format"},
    };
    for (const auto& [arguments, message] : cases) {
        const ParsedArguments parsed = parseExportArguments(arguments);
        // Unlike the table of accepted lines, a row that fails does not stop the rest, and the
        // expected message names the row.
        EXPECT_FALSE(parsed.ok) << message;
        // The whole text is compared, so any change to the wording of an error must be made here
        // too.
        EXPECT_EQ(parsed.error, message);
    }
}

// The limits follow from the library's sizes: its largest level, and for a .glb the whole
// length (32 bytes a vertex, 4 an index, 1 MiB kept for JSON and texture) within 32 bits.
TEST(ExportOptionsTest, LargestLevelsKeepEveryCountIn32Bits) {
    for (const bool smooth : {false, true}) {
        // These formats have no length limit of their own, so flat or smooth they reach the
        // library's largest level.
        for (const MeshFormat format : {MeshFormat::obj, MeshFormat::ply, MeshFormat::gltf}) {
            EXPECT_EQ(largestLevel(smooth, format), icosphere::maxSubdivision);
        }
        // Recomputes the length from the library's counts instead of repeating the limits 1409 and
        // 2768 that the refusals above spell out. The sum takes its width from the counts in
        // BuildSizes; in 32 bits it would wrap, and the check one level above the limit could not
        // hold.
        const auto glbBytes = [smooth](int level) {
            const icosphere::BuildSizes sizes = icosphere::buildSizes(level, smooth);
            return 32 * sizes.vertices + 4 * sizes.indices + (1u << 20);
        };
        const int glb = largestLevel(smooth, MeshFormat::glb);
        // 0xFFFFFFFF is the largest length a 32-bit field can hold. The two checks pin the limit
        // from both sides: the level itself must fit, and the next one must not, so a limit set
        // needlessly low fails as well.
        EXPECT_LE(glbBytes(glb), 0xFFFFFFFFu);
        EXPECT_GT(glbBytes(glb + 1), 0xFFFFFFFFu);
    }
}

TEST(ExportOptionsTest, HelpFitsOneScreen) {
    const std::string help = usageText();
    int lines = 0;
    std::size_t start = 0;
    // Each turn takes one line, from start up to but not including its newline, then moves start
    // past that newline. For "ab\ncd\n" the lengths are 2 and 2, and start goes from 0 to 3 to 6,
    // which is the size of the text.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        // The length is in bytes, so a character outside ASCII counts more than once.
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        ++lines;
    }
    // Together with the width above, this is the classic terminal of 80 columns by 24 rows.
    EXPECT_LE(lines, 24);
    // Text after the last newline is never measured by the loop; it would leave start short of the
    // end and fail here.
    EXPECT_EQ(start, help.size()) << "the help ends with a newline";
    EXPECT_NE(help.find("--level N"), std::string::npos);
    // The bound is written out, so a new largest level has to be changed here as well as in the
    // refusals.
    EXPECT_NE(help.find("1..8460"), std::string::npos);
    EXPECT_NE(help.find("--z-up"), std::string::npos);
    EXPECT_NE(help.find("- or none: standard output"), std::string::npos);
}

// Every byte a terminal could take as a line end or a command is shown escaped; text, UTF-8
// included, stays as typed.
TEST(ExportOptionsTest, PrintableKeepsTextOnOneLine) {
    // Tab, carriage return and newline get their short names, other control bytes \x and two
    // upper-case hex digits. The text with a NUL is built with its length, 3, because a plain
    // literal would end at the NUL and test only "a". A backslash is not doubled, so the result is
    // meant for reading, not for turning back into the original bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"s.obj", "s.obj"},
        {"d/a mesh #1.ply", "d/a mesh #1.ply"},
        {"\xE5\x9C\xB0\xE7\x90\x83.gltf", "\xE5\x9C\xB0\xE7\x90\x83.gltf"}, // 地球
        {"a\nb", "a\\nb"},
        {"\t\r\n", "\\t\\r\\n"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x01\x1F\x7F", "\\x01\\x1F\\x7F"},
        {"\x1B]0;title\x07", "\\x1B]0;title\\x07"},
        // U+009B (CSI) and U+0085 (next line) are controls; U+00A0 and a lone 0xC2 are not.
        {"\xC2\x9B[2J", "\\xC2\\x9B[2J"},
        {"x\xC2\x85", "x\\xC2\\x85"},
        {"\xC2\xA0", "\xC2\xA0"},
        {"\xC2", "\xC2"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(printable(text), shown);
    }
}

} // namespace
