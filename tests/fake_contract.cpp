// The platform contract's fixture on the in-memory volume: C:\CONTRACT, a
// directory of drive C:, which DOS dates only from 1980 to 2107.
#include "tests/platform_contract.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/fake/fake_volume.h"

const bool contract_sorted = false;
const bool contract_case_apart = false;

void contract_set_up()
{
    // The volume outlives a single test, so it is emptied before the directory is made.
    fake_reset();
    fake_directory("C:\\CONTRACT");
}

// A search that a test left open is reported as a failure of that test.
void contract_tear_down() { EXPECT_EQ(fake_open_searches(), 0); }

std::string contract_path(const std::string &relative)
{
    return relative.empty() ? "C:\\CONTRACT" : "C:\\CONTRACT\\" + relative;
}

bool contract_file(const std::string &relative, std::int64_t size, const contract_moment &written)
{
    // Refuses before anything is created, so false means that no such file is on the volume.
    if (written.year < 1980 || written.year > 2107)
        return false;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", written.year, written.month,
                  written.day, written.hour, written.minute, written.second);
    fake_file(contract_path(relative).c_str(), stamp, size);
    return true;
}

bool contract_read_only_file(const std::string &relative)
{
    fake_file(contract_path(relative).c_str(), "1990-06-15 12:00:00", 0, attr_archive | attr_read_only);
    return true;
}

void contract_directory(const std::string &relative) { fake_directory(contract_path(relative).c_str()); }

// Makes nothing and says so, as the two file functions do with their result.
bool contract_link(const std::string &, const std::string &) { return false; }

void contract_enter(const std::string &path)
{
    // The path must start with a drive, colon and backslash, since substr(3) drops exactly those:
    // "C:\CONTRACT" gives drive 'C', directory "CONTRACT" and drive number 2.
    ASSERT_GE(path.size(), 3u) << path;
    fake_current_directory(path[0], path.substr(3).c_str());
    fake_current_drive(path[0] - 'A');
}

char contract_missing_drive() { return 'Q'; }
