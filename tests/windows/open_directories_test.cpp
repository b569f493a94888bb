// The Win32 read-ahead's directories: slots of a bounded table of host
// paths (open_directories.h), and a directory below an open one opened at
// the host path its whole DOS path resolves to (directory_read.cpp).
#include "platform/windows/open_directories.h"

#include <cwchar>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/read_ahead/host.h"
#include "platform/windows/resolve.h"
#include "tests/platform_contract.h"

// Checks that the directory table hands out a bounded number of slots, each holding its own path,
// and that a directory opened below another ends at the same host path as its whole path resolved
// in one go. The first test drives the slots directly; the second reaches them through the search
// functions, on real directories made by the contract fixture. Both draw on the same table, so
// each gives back what it took: the first counts on finding every slot free.
TEST(open_directories, the_table_holds_its_bound_and_gives_a_closed_slot_again)
{
    std::vector<int> taken;
    for (std::size_t i = 0; i < open_directories_limit; ++i) {
        std::wstring path = L"C:\\D" + std::to_wstring(i) + L"\\";
        int slot = open_directory_slot(path.c_str());
        ASSERT_GE(slot, 0) << i;
        taken.push_back(slot);
    }
    EXPECT_EQ(open_directory_slot(L"C:\\MORE\\"), -1) << "no slot beyond the bound";
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_STREQ(open_directory_path(taken[i]), (L"C:\\D" + std::to_wstring(i) + L"\\").c_str());
    // The table is full here, so the slot just freed is the only one the next path can take.
    close_directory_slot(taken[7]);
    int again = open_directory_slot(L"C:\\AGAIN\\");
    EXPECT_EQ(again, taken[7]);
    EXPECT_STREQ(open_directory_path(again), L"C:\\AGAIN\\");
    // This frees the reused slot too, since `again` equals taken[7].
    for (int slot : taken)
        close_directory_slot(slot);
    std::uint64_t limit = 0;
    ASSERT_TRUE(host_descriptor_limit(&limit));
    EXPECT_EQ(limit, open_directories_limit);
}

class directory_read : public testing::Test {
protected:
    void SetUp() override { contract_set_up(); }
    void TearDown() override { contract_tear_down(); }
};

TEST_F(directory_read, a_directory_below_an_open_one_is_where_its_whole_path_leads)
{
    contract_directory("A");
    contract_directory("A\\B");
    contract_enter(contract_path("A"));
    struct row {
        const char *parent;  // opened first, by its whole path
        const char *rest;    // then below it
    };
    std::string root = contract_path("");
    std::string relative = root.substr(0, 2) + "B\\";  // "X:B\": below the drive's current directory
    // The rows split the path at different points: two levels below the parent, one level, three
    // separators in a row before the pattern, and nothing at all below.
    const row rows[] = {
        {"\\", "A\\B\\*.*"},
        {"\\A\\", "B\\*.*"},
        {"\\A\\", "B\\\\\\F*"},
        {"\\A\\", ""},
    };
    for (const row &r : rows) {
        std::string parent = root + r.parent + "*.*";
        const char *last = nullptr;
        int directory = open_search_directory(parent.c_str(), &last);
        ASSERT_GE(directory, 0) << parent;
        EXPECT_STREQ(last, "*.*");
        const char *below_last = nullptr;
        int below = open_search_directory_below(directory, r.rest, &below_last);
        ASSERT_GE(below, 0) << r.rest;
        std::string whole = root + r.parent + r.rest;
        wchar_t expected[MAX_PATH];
        const char *whole_last = nullptr;
        // The expected path comes from resolving parent and rest as one text, for the first row
        // root\A\B\*.*, without opening a slot by hand.
        ASSERT_EQ(search_directory(whole.c_str(), expected, MAX_PATH, &whole_last), 0) << whole;
        EXPECT_STREQ(open_directory_path(below), expected) << whole;
        EXPECT_STREQ(below_last, whole_last) << whole;
        close_descriptor(below);
        close_descriptor(directory);
    }
    // From the drive's current directory, by a path without its root.
    const char *last = nullptr;
    int directory = open_search_directory(relative.c_str(), &last);
    ASSERT_GE(directory, 0);
    wchar_t expected[MAX_PATH];
    const char *whole_last = nullptr;
    ASSERT_EQ(search_directory((root + "\\A\\B\\").c_str(), expected, MAX_PATH, &whole_last), 0);
    EXPECT_STREQ(open_directory_path(directory), expected);
    close_descriptor(directory);
}
