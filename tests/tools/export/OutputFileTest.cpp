// OutputFile on both of its paths, the unnamed temporary (O_TMPFILE) and the hidden named one
// that file systems without it take, in real folders: what a replaced file keeps, and that a
// signal in the middle of writing leaves nothing behind.
#include "OutputFile.h"
#include "TestFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using Temporary = OutputFile::Temporary;

std::string makeFolder() {
    const std::string folder = makeUniqueFolder(::testing::TempDir() + "output_file_");
    EXPECT_FALSE(folder.empty()) << std::strerror(errno);
    return folder;
}

std::string contentOf(const std::string& path) {
    const std::vector<unsigned char> bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

bool unnamedOffered(const std::string& folder) {
    const int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
}

TEST(ExportPathNamesTest, FolderBaseAndStem) {
    struct Case {
        const char* path;
        const char* folder;
        const char* base;
        const char* stem;
    };
    const Case cases[] = {
        {"s.obj", "", "s.obj", "s"},
        {"d/s.obj", "d/", "s.obj", "s"},
        {"/s", "/", "s", "s"},
        {"a.b/c", "a.b/", "c", "c"},
        {"./x/../s.t.glb", "./x/../", "s.t.glb", "s.t"},
        {"d/", "d/", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(baseName(c.path), c.base) << c.path;
        EXPECT_EQ(stemOf(c.path), c.stem) << c.path;
    }
    EXPECT_EQ(cannotWrite("d/s.obj", "No space left on device"),
              "cannot write d/s.obj: No space left on device");
}

class OutputFileTest : public ::testing::TestWithParam<Temporary> {};

// Through a link to an owner-only file: the file is replaced and stays owner-only, the link
// stays; while the file is written, the unnamed path shows nothing in the folder at all.
TEST_P(OutputFileTest, ReplacesThroughALinkKeepingTheMode) {
    const std::string folder = makeFolder();
    ASSERT_TRUE(writeText(folder + "/real.obj", "old", 0600));
    ASSERT_EQ(symlink("real.obj", (folder + "/s.obj").c_str()), 0);
    OutputFile file(GetParam());
    ASSERT_TRUE(file.open(folder + "/s.obj")) << file.error();
    EXPECT_FALSE(file.direct());
    std::fputs("new", file.stream());
    const std::set<std::string> visible = entriesOf(folder);
    if (GetParam() == Temporary::named) {
        EXPECT_EQ(visible.size(), 3u); // the hidden .icosphere-XXXXXX beside the file
    } else if (unnamedOffered(folder)) {
        EXPECT_EQ(visible, (std::set<std::string>{"real.obj", "s.obj"}));
    }
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(entriesOf(folder), (std::set<std::string>{"real.obj", "s.obj"}));
    EXPECT_TRUE(S_ISLNK(modeOf(folder + "/s.obj")));
    EXPECT_EQ(contentOf(folder + "/real.obj"), "new");
    EXPECT_EQ(modeOf(folder + "/real.obj") & 07777, 0600u);
    removeFolder(folder);
}

// Root replacing somebody else's file leaves it theirs: owner, group and mode as they were.
TEST_P(OutputFileTest, ReplacedFileKeepsItsOwner) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    const std::string folder = makeFolder();
    const std::string path = folder + "/theirs.ply";
    ASSERT_TRUE(writeText(path, "old", 0640));
    ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    OutputFile file(GetParam());
    ASSERT_TRUE(file.open(path)) << file.error();
    std::fputs("new", file.stream());
    ASSERT_TRUE(file.commit()) << file.error();
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(contentOf(path), "new");
    removeFolder(folder);
}

// A new file gets the usual 0666 less the umask, whichever temporary it was written to.
TEST_P(OutputFileTest, NewFileGetsTheUsualMode) {
    const std::string folder = makeFolder();
    const mode_t mask = umask(027);
    OutputFile file(GetParam());
    const bool opened = file.open(folder + "/s.ply");
    umask(mask);
    ASSERT_TRUE(opened) << file.error();
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(modeOf(folder + "/s.ply") & 07777, 0640u);
    EXPECT_EQ(entriesOf(folder), std::set<std::string>{"s.ply"});
    removeFolder(folder);
}

const char* const kSetNames[3] = {"a.png", "a.mtl", "a.obj"};

// Opens the three files of a set in `folder` and writes `text` into each.
bool openSet(OutputFile (&files)[3], const std::string& folder, const char* text) {
    for (int i = 0; i < 3; ++i) {
        if (!files[i].open(folder + "/" + kSetNames[i])) {
            ADD_FAILURE() << files[i].error();
            return false;
        }
        std::fputs(text, files[i].stream());
    }
    return true;
}

// A set of three replacing an older set, one of whose files cannot be replaced: whichever it
// is, the folder ends as it was, the old files (the same inodes) under their names and no
// hidden name left; also where the first file is new and must go again.
TEST_P(OutputFileTest, AFailedSetLeavesTheFolderAsItWas) {
    for (const bool firstIsNew : {false, true}) {
        for (int failing = firstIsNew ? 1 : 0; failing < 3; ++failing) {
            const std::string folder = makeFolder();
            for (int i = firstIsNew ? 1 : 0; i < 3; ++i) {
                ASSERT_TRUE(writeText(folder + "/" + kSetNames[i],
                                      std::string("old ") + kSetNames[i], 0644));
            }
            const FolderSnapshot before = snapshotOf(folder);
            const std::string stuck = folder + "/" + kSetNames[failing];
            const int error = setImmutable(stuck, true);
            if (error != 0) {
                removeFolder(folder);
                GTEST_SKIP() << "no immutable files here: " << std::strerror(error);
            }
            OutputFile files[3] = {OutputFile(GetParam()), OutputFile(GetParam()),
                                   OutputFile(GetParam())};
            std::string message;
            const bool opened = openSet(files, folder, "new");
            const bool committed =
                opened && commitTogether({&files[0], &files[1], &files[2]}, message);
            setImmutable(stuck, false);
            EXPECT_TRUE(opened);
            EXPECT_FALSE(committed);
            EXPECT_EQ(message.rfind("cannot write " + stuck + ": ", 0), 0u) << message;
            EXPECT_EQ(snapshotOf(folder), before) << kSetNames[failing] << " immutable, now:\n"
                                                  << describe(snapshotOf(folder));
            removeFolder(folder);
        }
    }
}

// Put in place, a set leaves its three files and nothing else: no hidden name of an old file.
TEST_P(OutputFileTest, ASetReplacesEveryFile) {
    const std::string folder = makeFolder();
    for (const char* name : kSetNames) {
        ASSERT_TRUE(writeText(folder + "/" + name, "old", 0644));
    }
    OutputFile files[3] = {OutputFile(GetParam()), OutputFile(GetParam()), OutputFile(GetParam())};
    std::string message;
    ASSERT_TRUE(openSet(files, folder, "new"));
    ASSERT_TRUE(commitTogether({&files[0], &files[1], &files[2]}, message)) << message;
    EXPECT_EQ(entriesOf(folder), (std::set<std::string>{"a.mtl", "a.obj", "a.png"}));
    for (const char* name : kSetNames) {
        EXPECT_EQ(contentOf(folder + "/" + name), "new") << name;
    }
    removeFolder(folder);
}

// Any name that fits the file system is written and then replaced: the temporary's name does
// not grow with it.
TEST_P(OutputFileTest, LongestNameIsReplacedToo) {
    const std::string folder = makeFolder();
    const std::string path = folder + "/" + std::string(NAME_MAX - 4, 'x') + ".ply";
    for (const char* text : {"first", "second"}) {
        OutputFile file(GetParam());
        ASSERT_TRUE(file.open(path)) << file.error();
        std::fputs(text, file.stream());
        ASSERT_TRUE(file.commit()) << file.error();
        EXPECT_EQ(contentOf(path), text);
    }
    EXPECT_EQ(entriesOf(folder).size(), 1u);
    removeFolder(folder);
}

// A replaced file keeps its extended attributes and its setgid and sticky bits, as cp
// --preserve=mode,xattr keeps them; setuid too, but never on a file root writes for another
// user.
TEST_P(OutputFileTest, ReplacedFileKeepsItsModeBitsAndAttributes) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the cases give files to other users";
    }
    struct Case {
        mode_t mode;
        uid_t owner;
        mode_t kept;
    };
    const Case cases[] = {
        {02755, 0, 02755},    {01640, 0, 01640},   {04755, 0, 04755},
        {06755, 4321, 02755}, {04700, 4321, 0700},
    };
    for (const Case& c : cases) {
        const std::string folder = makeFolder();
        const std::string path = folder + "/s.obj";
        ASSERT_TRUE(writeText(path, "old", 0600));
        ASSERT_EQ(chown(path.c_str(), c.owner, 4322), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const bool attributes = setxattr(path.c_str(), "user.origin", "moon", 4, 0) == 0;
        OutputFile file(GetParam());
        ASSERT_TRUE(file.open(path)) << file.error();
        std::fputs("new", file.stream());
        ASSERT_TRUE(file.commit()) << file.error();
        EXPECT_EQ(modeOf(path) & 07777, c.kept)
            << std::oct << c.mode << " of " << std::dec << c.owner;
        if (attributes) {
            char value[8] = "";
            EXPECT_EQ(getxattr(path.c_str(), "user.origin", value, sizeof value), 4);
            EXPECT_EQ(std::string(value, 4), "moon");
        }
        removeFolder(folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFileTest,
                         ::testing::Values(Temporary::unnamedWhereOffered, Temporary::named),
                         [](const ::testing::TestParamInfo<Temporary>& info) {
                             return info.param == Temporary::named ? "Named" : "Unnamed";
                         });

struct SignalCase {
    const char* name;
    int signal;
    bool ignoredAtStart; // as under nohup: the signal must stay ignored
};

class OutputFileSignalTest : public ::testing::TestWithParam<SignalCase> {};

// A child writes three files on the named path and gets the signal half-way: the handler
// removes the three temporaries and the child ends by that signal; the older file is untouched.
// Started with the signal ignored, the child carries on and commits.
TEST_P(OutputFileSignalTest, NamedTemporariesGoWithTheSignal) {
    const SignalCase& c = GetParam();
    const std::string folder = makeFolder();
    ASSERT_TRUE(writeText(folder + "/a.obj", "old", 0644));
    const pid_t pid = fork();
    if (pid == 0) {
        if (c.ignoredAtStart) {
            signal(c.signal, SIG_IGN);
        }
        OutputFile files[3] = {OutputFile(Temporary::named), OutputFile(Temporary::named),
                               OutputFile(Temporary::named)};
        const char* names[3] = {"a.obj", "a.mtl", "a.png"};
        for (int i = 0; i < 3; ++i) {
            if (!files[i].open(folder + "/" + names[i])) {
                _exit(2);
            }
            std::fputs("new", files[i].stream());
            std::fflush(files[i].stream());
        }
        if (entriesOf(folder).size() != 4) {
            _exit(3); // the temporaries are not where the handler would look
        }
        raise(c.signal);
        std::string error;
        _exit(commitTogether({&files[0], &files[1], &files[2]}, error) ? 0 : 4);
    }
    ASSERT_GT(pid, 0) << std::strerror(errno);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.ignoredAtStart) {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(entriesOf(folder), (std::set<std::string>{"a.mtl", "a.obj", "a.png"}));
        EXPECT_EQ(contentOf(folder + "/a.obj"), "new");
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(entriesOf(folder), std::set<std::string>{"a.obj"});
        EXPECT_EQ(contentOf(folder + "/a.obj"), "old");
    }
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Signals, OutputFileSignalTest,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, false},
                                           SignalCase{"Terminate", SIGTERM, false},
                                           SignalCase{"HangUp", SIGHUP, false},
                                           SignalCase{"HangUpUnderNohup", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return info.param.name;
                         });

} // namespace
