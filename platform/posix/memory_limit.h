// How much memory the host lets this process use, where it says so: the
// limit of its memory cgroup (cgroup v2's memory.max, v1's
// memory.limit_in_bytes). The host kills a process that passes it rather
// than fail its allocations, so the read-ahead must keep within it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/read_ahead/host.h"

// The process's cgroup, from the text of /proc/self/cgroup, in `*path`
// ("/" for the root): in cgroup v2's hierarchy (the line "0::/PATH") where
// `controller` is empty, else in the v1 hierarchy whose line lists that
// controller ("4:memory:/PATH", or "4:cpu,memory:/PATH"). False where the
// text has no such line.
bool cgroup_path(const char *text, const char *controller, std::string *path);

// The limit a limit file's text says, in bytes: a decimal number, with or
// without a newline after it. no_memory_limit for "max" and for anything
// else.
std::uint64_t memory_limit_value(const char *text);

// host_memory_limit (host.h), on POSIX: the least of the limits set on the
// process's memory cgroup and those above it, in either hierarchy, as its
// files say now.
