// Small POSIX helpers shared by the server and program launchers.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

using Millis = std::chrono::milliseconds;

// Full path of an executable found on PATH (or the name itself when it has a slash); empty when
// none is found. Resolved before fork so the child only calls async-signal-safe functions.
std::string findExecutable(const std::string& name);

// Waits up to `timeout` for the child to end. True with its raw wait status when it did.
bool waitForChild(pid_t pid, Millis timeout, int* status);

// Ends a child for sure: SIGTERM, up to `grace` to go, then SIGKILL; always reaps it.
int stopChild(pid_t pid, Millis grace);

// NULL-terminated pointer view of strings, for execve; valid while `strings` lives.
std::vector<char*> cStringArray(std::vector<std::string>& strings);

// The number of a "Field: N kB" line of /proc/<pid>/status (field without the colon, e.g.
// "VmRSS"); -1 when the process or the line is not there.
long processStatusKb(pid_t pid, const std::string& field);

// Closes every descriptor from `first` on, in a forked child before exec.
void closeDescriptorsFrom(int first);

// What a forked child keeps across exec: standard input, output and error, and one more
// descriptor at number 3 (a readiness or exec-failure report).
struct ChildDescriptors {
    int deathSignal; // sent to the child when the parent dies, so no test leaves one behind
    int in, out, err;
    int third;
    bool thirdCloseOnExec; // an exec report closes on a successful exec; a readiness pipe stays
};
constexpr int childThirdFd = 3;
// In the forked child, before exec: only async-signal-safe calls.
void setUpChild(const ChildDescriptors& fds);
// In the parent after fork: closes its copy of the child's /dev/null; false with `error` set
// when the fork failed.
bool forkedParent(pid_t pid, int devNull, std::string& error);

} // namespace e2e
