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

// Closes every descriptor from `first` on, in a forked child before exec.
void closeDescriptorsFrom(int first);

} // namespace e2e
