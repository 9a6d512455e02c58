// The cores this process may run on: the CPUs of its affinity mask where the system has one
// (taskset, a container's cpuset), else the machine's. At least 1.
#pragma once

unsigned usableCores();
