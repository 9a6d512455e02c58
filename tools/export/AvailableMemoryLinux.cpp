#include "AvailableMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The number after "Name:" in a "Name: value [kB]" file (/proc/meminfo, /proc/self/status), in
// bytes; false when the line is missing.
bool fieldBytes(const char* file, const std::string& name, std::uint64_t& bytes) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, name.size() + 1, name + ":") == 0) {
            std::istringstream fields(line.substr(name.size() + 1));
            std::uint64_t value = 0;
            std::string unit;
            if (!(fields >> value)) {
                return false;
            }
            fields >> unit;
            bytes = unit == "kB" ? value * 1024 : value;
            return true;
        }
    }
    return false;
}

// A cgroup file's one number; false for "max" (no limit) or when it cannot be read.
bool numberIn(const std::string& path, std::uint64_t& value) {
    std::ifstream in(path);
    return static_cast<bool>(in >> value);
}

// The page cache a group may give back: its file pages less the shared memory among them, which
// only swap could free.
std::uint64_t reclaimableBytes(const std::string& group) {
    std::ifstream in(group + "/memory.stat");
    std::uint64_t file = 0;
    std::uint64_t shmem = 0;
    for (std::string name; in >> name;) {
        std::uint64_t value = 0;
        in >> value;
        if (name == "file") {
            file = value;
        } else if (name == "shmem") {
            shmem = value;
        }
    }
    return file > shmem ? file - shmem : 0;
}

// The cgroup v2 hierarchy's mount point and the mount's own root within it, from mountinfo.
bool cgroupMount(std::string& mountPoint, std::string& mountRoot) {
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        const std::size_t separator = line.find(" - ");
        if (separator == std::string::npos || line.compare(separator + 3, 8, "cgroup2 ") != 0) {
            continue;
        }
        std::istringstream fields(line.substr(0, separator));
        std::string id, parent, device;
        fields >> id >> parent >> device >> mountRoot >> mountPoint;
        return !mountPoint.empty();
    }
    return false;
}

// The least left under memory.max in this process's group and every group above it up to the
// mount's root; false when none has a limit.
bool controlGroupLeft(std::uint64_t& left) {
    std::string mountPoint;
    std::string mountRoot;
    if (!cgroupMount(mountPoint, mountRoot)) {
        return false;
    }
    std::ifstream in("/proc/self/cgroup");
    std::string group;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 3, "0::") == 0) {
            group = line.substr(3);
        }
    }
    if (group.empty() || group.compare(0, mountRoot.size(), mountRoot) != 0) {
        return false;
    }
    std::string relative = mountRoot == "/" ? group : group.substr(mountRoot.size());
    bool limited = false;
    for (;;) {
        const std::string path = mountPoint + (relative == "/" ? "" : relative);
        std::uint64_t max = 0;
        std::uint64_t current = 0;
        if (numberIn(path + "/memory.max", max) && numberIn(path + "/memory.current", current)) {
            const std::uint64_t reclaimable = reclaimableBytes(path);
            const std::uint64_t used = current > reclaimable ? current - reclaimable : 0;
            const std::uint64_t here = max > used ? max - used : 0;
            left = limited && left < here ? left : here;
            limited = true;
        }
        if (relative.empty() || relative == "/") {
            return limited;
        }
        const std::size_t slash = relative.rfind('/');
        relative = slash == 0 || slash == std::string::npos ? "/" : relative.substr(0, slash);
    }
}

// What a resource limit leaves, less the part of it the process already uses (0 when that
// cannot be read: the out-of-memory handler still ends a build that finds less).
bool resourceLeft(int resource, const char* usedField, std::uint64_t& left) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return false;
    }
    std::uint64_t used = 0;
    fieldBytes("/proc/self/status", usedField, used);
    left = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    return true;
}

void tighten(MemoryLimit& limit, MemoryLimit::Kind kind, std::uint64_t bytes) {
    if (limit.kind == MemoryLimit::Kind::unknown || bytes < limit.bytes) {
        limit.kind = kind;
        limit.bytes = bytes;
    }
}

} // namespace

MemoryLimit tightestMemoryLimit() {
    MemoryLimit limit;
    std::uint64_t bytes = 0;
    if (fieldBytes("/proc/meminfo", "MemAvailable", bytes)) {
        tighten(limit, MemoryLimit::Kind::available, bytes);
    } else {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0) {
            tighten(limit, MemoryLimit::Kind::physical,
                    std::uint64_t(pages) * std::uint64_t(pageSize));
        }
    }
    if (resourceLeft(RLIMIT_AS, "VmSize", bytes)) {
        tighten(limit, MemoryLimit::Kind::addressSpace, bytes);
    }
    if (resourceLeft(RLIMIT_DATA, "VmData", bytes)) {
        tighten(limit, MemoryLimit::Kind::dataSegment, bytes);
    }
    if (controlGroupLeft(bytes)) {
        tighten(limit, MemoryLimit::Kind::controlGroup, bytes);
    }
    return limit;
}
