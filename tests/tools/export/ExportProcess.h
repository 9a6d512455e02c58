// The exporter's file tests run programs as a user does: in a folder of their own, with their
// console collected, the real icosphere-export and the independent tools that read its files.
#pragma once

#include "ConsoleProcess.h"
#include "ProcessTools.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <string>
#include <utility>
#include <vector>

// Long enough for the largest export of the tests on a loaded two-core machine.
inline constexpr e2e::Millis kTimeout{120000};

// A new folder in the test's scratch folder, "export_NAME_XXXXXX".
std::string makeFolder(const std::string& name);

// Runs `program` in `folder` to its end; a program that cannot start fails the test.
e2e::ExitResult run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& folder,
                    std::vector<std::pair<std::string, std::string>> environment = {});

// The same for a tool found on PATH; one not installed fails the test, naming it.
e2e::ExitResult runTool(const std::string& name, const std::vector<std::string>& arguments,
                        const std::string& folder,
                        std::vector<std::pair<std::string, std::string>> environment = {});

// A file system mounted on a folder for one test, unmounted when it ends. Mounting needs root
// (tmpfs) or FUSE (vfat); `why` says what was missing, for the test's skip.
class ScratchMount {
public:
    ScratchMount() = default;
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    ~ScratchMount() { unmount(); }

    void unmount() {
        if (mounted_) {
            runTool(fuse_ ? "fusermount" : "umount",
                    fuse_ ? std::vector<std::string>{"-u", path_} : std::vector<std::string>{path_},
                    folder_);
            mounted_ = false;
        }
    }

    bool tmpfs(const std::string& folder, unsigned long bytes, std::string& why) {
        return prepare(folder) &&
               mount("mount",
                     {"-t", "tmpfs", "-o", "size=" + std::to_string(bytes), "tmpfs", path_}, why);
    }

    // A tmpfs's size may change while mounted, as long as what it holds still fits.
    bool resize(unsigned long bytes) {
        const e2e::ExitResult result =
            runTool("mount", {"-o", "remount,size=" + std::to_string(bytes), path_}, folder_);
        return result.exited && result.status == 0;
    }

    bool vfat(const std::string& folder, std::string& why) {
        const std::string image = folder + "/vfat.img";
        if (!prepare(folder) || !tool("mkfs.vfat", {"-C", image, "8192"}, why)) {
            return false;
        }
        fuse_ = true;
        return mount("fusefat", {"-o", "rw+", image, path_}, why);
    }

    const std::string& path() const { return path_; }

private:
    bool prepare(const std::string& folder) {
        folder_ = folder;
        path_ = folder + "/mounted";
        return mkdir(path_.c_str(), 0755) == 0;
    }

    bool tool(const std::string& name, const std::vector<std::string>& arguments,
              std::string& why) {
        if (e2e::findExecutable(name).empty()) {
            why = name + " is not installed (scripts/install-deps.sh test installs it)";
            return false;
        }
        const e2e::ExitResult result = runTool(name, arguments, folder_);
        if (!(result.exited && result.status == 0)) {
            why = name + " failed: " + e2e::formatConsole(result);
            return false;
        }
        return true;
    }

    bool mount(const std::string& name, const std::vector<std::string>& arguments,
               std::string& why) {
        mounted_ = tool(name, arguments, why);
        return mounted_;
    }

    std::string folder_;
    std::string path_;
    bool fuse_ = false;
    bool mounted_ = false;
};

// What a file system holds, in bytes.
inline unsigned long bytesUsed(const std::string& path) {
    struct statvfs info {};
    return statvfs(path.c_str(), &info) == 0 ? (info.f_blocks - info.f_bfree) * info.f_frsize : 0;
}
