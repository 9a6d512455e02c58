// The real icosphere-export, run as a user runs it: its files opened by readers nobody here
// wrote (Debian's assimp, the Khronos glTF validator, ImageMagick for the texture), and its bad
// inputs refused with one line, a non-zero status and no file left behind.
#include "ConsoleProcess.h"
#include "ProcessTools.h"
#include "TemplatePainter.h"
#include "TestFiles.h"
#include <icosphere/Icosphere.h>

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using icosphere::Icosphere;

namespace {

using e2e::ExitResult;
using e2e::Millis;

const Millis kTimeout{120000};

std::string makeFolder(const std::string& name) {
    std::string pattern = ::testing::TempDir() + "export_" + name + "_XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    EXPECT_NE(mkdtemp(path.data()), nullptr) << pattern;
    return path.data();
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        closedir(dir);
    }
    return names;
}

void removeFolder(const std::string& folder) {
    for (const std::string& name : entriesOf(folder)) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            removeFolder(path);
        } else {
            unlink(path.c_str());
        }
    }
    rmdir(folder.c_str());
}

ExitResult run(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder,
               std::vector<std::pair<std::string, std::string>> environment = {}) {
    e2e::LaunchOptions options;
    options.program = program;
    options.arguments = arguments;
    options.workingDirectory = folder;
    options.setEnvironment = std::move(environment);
    e2e::ConsoleProcess process;
    if (!process.start(options)) {
        ADD_FAILURE() << "cannot start " << program << ": " << process.error();
        return {};
    }
    return process.waitForExit(kTimeout);
}

ExitResult runTool(const std::string& name, const std::vector<std::string>& arguments,
                   const std::string& folder,
                   std::vector<std::pair<std::string, std::string>> environment = {}) {
    const std::string program = e2e::findExecutable(name);
    if (program.empty()) {
        ADD_FAILURE() << name << " is not installed (scripts/install-deps.sh test installs it)";
        return {};
    }
    return run(program, arguments, folder, std::move(environment));
}

// "Vertices:  540" from assimp's report, as a number; -1 when missing.
long reportedCount(const ExitResult& result, const std::string& label) {
    for (const std::string& line : result.lines) {
        if (line.rfind(label, 0) == 0) {
            return std::strtol(line.c_str() + label.size(), nullptr, 10);
        }
    }
    return -1;
}

struct ReaderCase {
    const char* name; // the file's name in its own folder
    int level;
    bool smooth;
    const char* texture = nullptr; // the .png beside a .gltf
};

class ExportReadersTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ExportReadersTest, IndependentReadersOpenTheFile) {
    const ReaderCase& c = GetParam();
    const std::string folder = makeFolder("readers");
    const std::string file = folder + "/" + c.name;
    std::vector<std::string> arguments = {"--level", std::to_string(c.level), "-o", file};
    if (c.smooth) {
        arguments.push_back("--smooth");
    }
    const ExitResult exported = run(EXPORT_PROGRAM, arguments, folder);
    ASSERT_TRUE(exported.exited && exported.status == 0) << e2e::formatConsole(exported);
    EXPECT_TRUE(exported.lines.empty() && exported.errorLines.empty())
        << e2e::formatConsole(exported);

    // A raw import (-r): without it assimp runs its post-processing, which joins identical
    // vertices and splits others, so its counts are no longer the file's. Raw, PLY and glTF
    // give the file's vertices; OBJ indexes positions, texture coordinates and normals apart,
    // so assimp makes one vertex per triangle corner.
    const Icosphere sphere(1.0f, c.level, c.smooth);
    const std::string extension = file.substr(file.rfind('.') + 1);
    const long vertices = extension == "obj" ? 3L * sphere.triangleCount() : sphere.vertexCount();
    const ExitResult info = runTool("assimp", {"info", file, "-r"}, folder);
    ASSERT_TRUE(info.exited && info.status == 0) << e2e::formatConsole(info);
    EXPECT_EQ(reportedCount(info, "Vertices:"), vertices) << e2e::formatConsole(info);
    EXPECT_EQ(reportedCount(info, "Faces:"), static_cast<long>(sphere.triangleCount()));

    if (extension == "gltf" || extension == "glb") {
        const ExitResult report =
            runTool("node", {VALIDATOR_SCRIPT, file}, folder, {{"NODE_PATH", VALIDATOR_MODULES}});
        EXPECT_TRUE(report.exited && report.status == 0) << e2e::formatConsole(report);
        ASSERT_EQ(report.lines.size(), 1u) << e2e::formatConsole(report);
        EXPECT_NE(report.lines[0].find(" errors=0 warnings=0 infos=0 hints=0"), std::string::npos)
            << report.lines[0];
    }
    if (extension == "gltf") {
        // The texture beside it, decoded by ImageMagick, is the template pixel for pixel.
        const std::string png = folder + "/" + c.texture;
        const std::string rgb = folder + "/texture.rgb";
        const ExitResult decoded = runTool("convert", {png, "-depth", "8", "rgb:" + rgb}, folder);
        ASSERT_TRUE(decoded.exited && decoded.status == 0) << e2e::formatConsole(decoded);
        const std::vector<unsigned char> pixels = paintTemplate().rgb;
        EXPECT_TRUE(readFile(rgb) == pixels);
    }
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExportReadersTest,
    ::testing::Values(ReaderCase{"flat.obj", 1, false}, ReaderCase{"smooth.obj", 6, true},
                      ReaderCase{"flat.ply", 6, false}, ReaderCase{"smooth.ply", 1, true},
                      ReaderCase{"flat.gltf", 1, false, "flat.png"},
                      ReaderCase{"flat.gltf", 9, false, "flat.png"},
                      ReaderCase{"smooth.gltf", 2, true, "smooth.png"},
                      ReaderCase{"smooth.gltf", 25, true, "smooth.png"},
                      ReaderCase{"a mesh #1.gltf", 3, false, "a_mesh__1.png"},
                      ReaderCase{"flat.glb", 2, false}, ReaderCase{"flat.glb", 25, false},
                      ReaderCase{"smooth.glb", 1, true}, ReaderCase{"smooth.glb", 9, true}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) {
        std::string name = std::to_string(info.index) + "_";
        for (const char* p = info.param.name; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name + "_level" + std::to_string(info.param.level);
    });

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
    }
    EXPECT_EQ(faces, 80);
    EXPECT_TRUE(entriesOf(folder).empty());
    removeFolder(folder);
}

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

// The exporter with standard error on a terminal (a pseudo-terminal read here) and standard
// output into a pipe. A slow reader leaves the pipe full for a second, then takes 64 KiB every
// 10 ms, so that the export runs on for a while past its first second.
TerminalRun runOnTerminal(std::vector<std::string> arguments, bool slowReader) {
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
        e2e::setUpChild({SIGKILL, devNull, output[1], terminalSide, output[1], true});
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string error;
    close(terminalSide);
    close(output[1]);
    if (e2e::forkedParent(pid, devNull, error)) {
        if (slowReader) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        run.outputBytes = readAll(output[0], Millis(slowReader ? 10 : 0)).size();
        int status = 0;
        run.exited = e2e::waitForChild(pid, kTimeout, &status) && WIFEXITED(status);
        run.status = run.exited ? WEXITSTATUS(status) : -1;
        run.terminal = readAll(terminal);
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

struct ErrorCase {
    const char* name;
    std::vector<std::string> arguments; // "{dir}" stands for the case's own folder
    int status;
    std::string message;                   // the whole line on standard error, "{dir}" as above
    bool prefixOnly = false;               // the message's end depends on the machine
    std::vector<std::string> folders = {}; // made in the folder first
    int fileSizeLimitBlocks = 0;           // ulimit -f for the run (512-byte blocks); 0: none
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
        ErrorCase{"LevelNeedsMoreMemoryThanTheMachine",
                  {"--level", "8460", "-o", "{dir}/s.ply"},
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
                  "radius must be a finite number above 0"},
        ErrorCase{"RadiusInfinite",
                  {"--radius", "inf", "-o", "{dir}/s.ply"},
                  2,
                  "radius must be a finite number above 0"},
        ErrorCase{"ZUpForGlb",
                  {"--z-up", "-o", "{dir}/s.glb"},
                  2,
                  "--z-up is for obj and ply; glTF is always Y-up"},
        ErrorCase{"GlbToStandardOutput",
                  {"--format", "glb"},
                  2,
                  "glb needs an output file: give -o FILE"},
        ErrorCase{"NoFormatNoFile",
                  {"--level", "2"},
                  2,
                  "give --format obj|ply to write to standard output, or -o FILE"},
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

} // namespace
