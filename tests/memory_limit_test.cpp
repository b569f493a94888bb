// Reading the host's limit on the process's memory from the texts of its
// cgroup files.
#include "platform/posix/memory_limit.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(memory_limit, finds_the_process_s_cgroup_in_each_hierarchy)
{
    const char *hybrid = "12:pids:/user.slice\n4:cpu,memory:/box/job\n1:name=systemd:/x\n0::/user.slice/a.scope\n";
    struct {
        const char *text;
        const char *controller;
        bool found;
        const char *path;
    } cases[] = {
        {"0::/\n", "", true, "/"},
        {"0::/user.slice/session-2.scope\n", "", true, "/user.slice/session-2.scope"},
        {"0::/a:b\n", "", true, "/a:b"},                    // a colon in the path
        {"0::/last", "", true, "/last"},                     // no newline at the end
        {hybrid, "", true, "/user.slice/a.scope"},
        {hybrid, "memory", true, "/box/job"},
        {"4:memory:/process_api/9\n", "memory", true, "/process_api/9"},
        {"4:memory_x:/a\n3:xmemory:/b\n", "memory", false, ""},  // another name
        {"0::/\n", "memory", false, ""},
        {"4:memory:/a\n", "", false, ""},
        {"10::/a\n", "", false, ""},                         // only hierarchy 0 is v2
        {"0::\n", "", false, ""},                            // no path
        {"garbage\n::\n", "", false, ""},
        {"", "", false, ""},
    };
    for (const auto &c : cases) {
        std::string path;
        EXPECT_EQ(cgroup_path(c.text, c.controller, &path), c.found) << c.text << " [" << c.controller << "]";
        if (c.found) {
            EXPECT_EQ(path, c.path) << c.text;
        }
    }
}

TEST(memory_limit, reads_a_limit_file_s_bytes_or_none)
{
    struct {
        const char *text;
        std::uint64_t limit;
    } cases[] = {
        {"8388608\n", 8388608},
        {"4194304", 4194304},
        {"0\n", 0},
        {"9223372036854771712\n", 9223372036854771712ull},  // v1's "none", larger than any need
        {"max\n", no_memory_limit},
        {"18446744073709551616\n", no_memory_limit},        // past 64 bits
        {"12 \n", no_memory_limit},
        {"-1\n", no_memory_limit},
        {"\n", no_memory_limit},
        {"", no_memory_limit},
    };
    for (const auto &c : cases)
        EXPECT_EQ(memory_limit_value(c.text), c.limit) << c.text;
}

}  // namespace
