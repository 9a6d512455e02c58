// The real icosphere-export where files get lost: a set replacing an older set on a file system
// that fills up or a file that cannot be replaced, a case-insensitive vfat, names as long as the
// file system allows, and links that another user left in a shared folder. Each file system is
// made in the test's own scratch folder (tmpfs, or a vfat image through FUSE).
#include "ExportProcess.h"
#include "TestFiles.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using e2e::ExitResult;

ExitResult exportLevel(int level, const std::string& output, const std::string& folder) {
    return run(EXPORT_PROGRAM, {"--level", std::to_string(level), "-o", output}, folder);
}

// The set that level 2 wrote, replaced by level 3's: each failure of the second export leaves
// the folder as it was, byte for byte and inode for inode.
struct SetCase {
    const char* name;
    const char* mesh;
};

const SetCase kSetCases[] = {{"Obj", "s.obj"}, {"Gltf", "s.gltf"}, {"Ply", "s.ply"}};

std::string setCaseName(const ::testing::TestParamInfo<SetCase>& info) {
    return info.param.name;
}

class ExportSetTest : public ::testing::TestWithParam<SetCase> {};

// Space grows 4 KiB at a time from what the old set takes to what the new one needs: below it
// every export fails and leaves the old set, at it the new set is there whole.
TEST_P(ExportSetTest, FillingFileSystemKeepsTheOldSetOrWritesTheNew) {
    const SetCase& c = GetParam();
    const std::string folder = makeFolder("full");
    const std::string reference = folder + "/reference";
    ASSERT_EQ(mkdir(reference.c_str(), 0755), 0);
    ASSERT_EQ(exportLevel(3, reference + "/" + c.mesh, folder).status, 0);
    unsigned long needed = 0;
    for (const std::string& name : entriesOf(reference)) {
        needed += (readFile(reference + "/" + name).size() + 4095) / 4096 * 4096;
    }
    ScratchMount disk;
    std::string why;
    if (!disk.tmpfs(folder, 4ul << 20, why)) {
        removeFolder(folder);
        GTEST_SKIP() << why;
    }
    const ExitResult old = exportLevel(2, disk.path() + "/" + c.mesh, folder);
    ASSERT_TRUE(old.exited && old.status == 0) << e2e::formatConsole(old);
    // The old set also kept elsewhere (hard links): replacing a file then frees no space.
    const std::string kept = disk.path() + "/kept";
    ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
    for (const std::string& name : entriesOf(disk.path())) {
        if (name != "kept") {
            ASSERT_EQ(link((disk.path() + "/" + name).c_str(), (kept + "/" + name).c_str()), 0);
        }
    }
    const FolderSnapshot before = snapshotOf(disk.path());
    const unsigned long used = bytesUsed(disk.path());
    bool written = false;
    for (unsigned long size = used + 4096; !written && size <= used + needed + 16384;
         size += 4096) {
        ASSERT_TRUE(disk.resize(size)) << size;
        const ExitResult result = exportLevel(3, disk.path() + "/" + c.mesh, folder);
        ASSERT_TRUE(result.exited) << e2e::describeExit(result);
        written = result.status == 0;
        if (!written) {
            EXPECT_EQ(result.status, 1) << size << " bytes: " << e2e::formatConsole(result);
            EXPECT_EQ(result.errorLines.size(), 1u) << e2e::formatConsole(result);
            ASSERT_EQ(snapshotOf(disk.path()), before) << "with " << size - used << " bytes free:\n"
                                                       << describe(snapshotOf(disk.path()));
        }
    }
    ASSERT_TRUE(written) << "no room found for " << needed << " bytes";
    std::set<std::string> expected = entriesOf(reference);
    expected.insert("kept");
    EXPECT_EQ(entriesOf(disk.path()), expected);
    for (const std::string& name : entriesOf(reference)) {
        EXPECT_TRUE(readFile(disk.path() + "/" + name) == readFile(reference + "/" + name)) << name;
    }
    disk.unmount();
    removeFolder(folder);
}

// The mesh itself cannot be replaced (chattr +i): the files beside it, replaced before it, are
// put back.
TEST_P(ExportSetTest, MeshThatCannotBeReplacedKeepsTheOldSet) {
    const SetCase& c = GetParam();
    const std::string folder = makeFolder("immutable");
    const std::string mesh = folder + "/" + c.mesh;
    ASSERT_EQ(exportLevel(2, mesh, folder).status, 0);
    const FolderSnapshot before = snapshotOf(folder);
    const int error = setImmutable(mesh, true);
    if (error != 0) {
        removeFolder(folder);
        GTEST_SKIP() << "no immutable files here: " << std::strerror(error);
    }
    const ExitResult result = exportLevel(3, mesh, folder);
    setImmutable(mesh, false);
    ASSERT_TRUE(result.exited) << e2e::describeExit(result);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errorLines, std::vector<std::string>{"icosphere-export: cannot write " + mesh +
                                                          ": Operation not permitted"});
    EXPECT_EQ(snapshotOf(folder), before) << describe(snapshotOf(folder));
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Sets, ExportSetTest, ::testing::ValuesIn(kSetCases), setCaseName);

// On a case-insensitive file system the file beside the mesh may be the mesh under another
// name: refused before anything is written, whether or not a file is there already.
TEST(ExportCaseInsensitiveTest, AMeshNamedLikeItsSideFileIsRefused) {
    const std::string folder = makeFolder("vfat");
    ScratchMount disk;
    std::string why;
    if (!disk.vfat(folder, why)) {
        removeFolder(folder);
        GTEST_SKIP() << why;
    }
    struct Case {
        const char* format;
        const char* name;
        const char* side; // the file beside it that the name is on vfat
        bool sideExists;
    };
    const Case cases[] = {
        {"gltf", "a.BIN", "bin", false},
        {"obj", "b.MTL", "mtl", false},
        {"ply", "c.PNG", "png", false},
        {"gltf", "d.Png", "png", true},
    };
    for (const Case& c : cases) {
        if (c.sideExists) {
            ASSERT_EQ(exportLevel(1, disk.path() + "/d.gltf", folder).status, 0);
        }
        const FolderSnapshot before = snapshotOf(disk.path());
        const std::string output = disk.path() + "/" + c.name;
        const ExitResult result = run(EXPORT_PROGRAM, {"--format", c.format, "-o", output}, folder);
        ASSERT_TRUE(result.exited) << e2e::describeExit(result);
        EXPECT_EQ(result.status, 2) << c.name;
        ASSERT_EQ(result.errorLines.size(), 1u) << e2e::formatConsole(result);
        EXPECT_EQ(result.errorLines[0].rfind("icosphere-export: cannot write " + output +
                                                 ": the ." + c.side + " written beside it",
                                             0),
                  0u)
            << result.errorLines[0];
        EXPECT_EQ(snapshotOf(disk.path()), before) << c.name;
    }
    disk.unmount();
    removeFolder(folder);
}

// Names up to the file system's longest are written and then replaced, with the files beside
// them, on ext4 (the scratch folder) and on vfat.
TEST(ExportLongNamesTest, WrittenAndReplaced) {
    const std::string folder = makeFolder("long");
    ScratchMount vfat;
    std::string why;
    std::vector<std::string> places = {folder};
    if (vfat.vfat(folder, why)) {
        places.push_back(vfat.path());
    } else {
        std::printf("vfat left out: %s\n", why.c_str());
    }
    for (const std::string& place : places) {
        const std::set<std::string> before = entriesOf(place);
        for (const std::size_t length : {247u, 251u, 255u}) {
            const std::string mesh = std::string(length - 4, 'n') + ".obj";
            const std::string stem = mesh.substr(0, length - 4);
            for (int level : {2, 3}) {
                const ExitResult result = exportLevel(level, place + "/" + mesh, folder);
                ASSERT_TRUE(result.exited && result.status == 0)
                    << place << ", " << length << " bytes, level " << level << ": "
                    << e2e::formatConsole(result);
            }
            const std::set<std::string> expected = {mesh, stem + ".mtl", stem + ".png"};
            for (const std::string& name : expected) {
                EXPECT_EQ(access((place + "/" + name).c_str(), F_OK), 0) << name;
                unlink((place + "/" + name).c_str());
            }
        }
        EXPECT_EQ(entriesOf(place), before) << "a temporary was left in " << place;
    }
    vfat.unmount();
    removeFolder(folder);
}

// In a shared sticky folder another user has put links where the files beside root's mesh go:
// one to a file of root's, one to a name that does not exist. Nothing follows them.
TEST(ExportLinksTest, LinksBesideTheMeshInASharedFolderAreNotFollowed) {
    const std::string folder = makeFolder("shared");
    const std::string shared = folder + "/shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string precious = folder + "/precious";
    ASSERT_TRUE(writeText(precious, "root's own", 0600));
    ASSERT_EQ(symlink(precious.c_str(), (shared + "/x.png").c_str()), 0);
    ASSERT_EQ(symlink("../planted", (shared + "/x.mtl").c_str()), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(lchown((shared + "/x.png").c_str(), 65534, 65534), 0);
        ASSERT_EQ(lchown((shared + "/x.mtl").c_str(), 65534, 65534), 0);
    }
    const FolderSnapshot before = snapshotOf(folder);
    const FolderSnapshot sharedBefore = snapshotOf(shared);
    const ExitResult result = exportLevel(2, shared + "/x.obj", folder);
    ASSERT_TRUE(result.exited) << e2e::describeExit(result);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errorLines,
              std::vector<std::string>{"icosphere-export: cannot write " + shared +
                                       "/x.mtl: it is a symbolic link, which is not followed for "
                                       "a file beside the mesh; remove it or give -o another "
                                       "name"});
    EXPECT_EQ(snapshotOf(folder), before);
    EXPECT_EQ(snapshotOf(shared), sharedBefore);
    removeFolder(folder);
}

} // namespace
