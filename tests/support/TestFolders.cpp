#include "TestFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool writeText(const std::string& path, const std::string& text, mode_t mode) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (descriptor < 0) {
        return false;
    }
    const bool written =
        write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // fchmod: the umask may have narrowed the mode open gave a new file.
    const bool moded = fchmod(descriptor, mode) == 0;
    return close(descriptor) == 0 && written && moded;
}

std::string makeUniqueFolder(const std::string& prefix) {
    std::string pattern = prefix + "XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    return mkdtemp(path.data()) != nullptr ? std::string(path.data()) : std::string();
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
