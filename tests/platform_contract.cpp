// The cases every platform must pass; each host's build names the suite
// after its host (CONTRACT_SUITE) and links its own fixture.
#include "tests/platform_contract.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/find_all.h"

#ifndef CONTRACT_SUITE
#error "the build names the suite after its host: CONTRACT_SUITE=posix_contract, say"
#endif

namespace {

using names = std::vector<std::string>;

// The cases compare whole listings, so they rely on these two hooks to give each of them a root
// holding only what it makes itself. TEST_F expands the macro, so the class and the suite carry
// the same name.
class CONTRACT_SUITE : public testing::Test {
protected:
    void SetUp() override { contract_set_up(); }
    void TearDown() override { contract_tear_down(); }
};

// The root's path with every '\' turned into '/'.
std::string slashed(const std::string &path)
{
    std::string out = path;
    for (char &c : out)
        c = c == '\\' ? '/' : c;
    return out;
}

// Changes only the ASCII letters a to z, whatever the locale; separators, digits and other bytes
// pass through, so an uppercased path still has the same shape.
std::string upper(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
}

}  // namespace

TEST_F(CONTRACT_SUITE, lists_dot_entries_first_then_names_in_byte_order)
{
    // Made in an order that is neither byte order nor alphabetical, so that a sorted listing and
    // one in the order of making cannot be mistaken for each other.
    struct {
        const char *name;
        bool directory;
        bool apart_only;  // stands beside the others only where case keeps names apart
    } made[] = {
        {"b", false, false},      {"Zeta", false, false},   {"SUB", true, false},
        {"a2.txt", false, false}, {"_u", false, false},     {"A.TXT", false, false},
        {"~t", false, false},     {"Zed", false, false},    {"_x", false, false},
        {"-dash", false, false},  {"!bang", false, false},  {".profile", false, false},
        {"b.txtx", false, false}, {"B", false, true},       {"a.txt", false, true},
        {"sub", true, true},
    };
    // The dot entries lead on every host, even one that gives the other names in the order they
    // were made.
    names in_made_order = {".", ".."};
    for (const auto &entry : made) {
        // Where case does not keep names apart, "B" would be the same entry as "b" and "a.txt" the
        // same as "A.TXT", so making them would add nothing to the listing.
        if (entry.apart_only && !contract_case_apart)
            continue;
        if (entry.directory)
            contract_directory(entry.name);
        else
            ASSERT_TRUE(contract_file(entry.name)) << entry.name;
        in_made_order.push_back(entry.name);
    }
    // Byte order puts capitals before '_' and '_' before small letters, so "Zeta" comes before
    // "_u" and "_x" before "a2.txt". The dot entries are placed rather than sorted: '!' is 0x21
    // and '.' is 0x2E, yet "." still stands before "!bang".
    names in_byte_order =
        contract_case_apart
            ? names{".", "..", "!bang", "-dash", ".profile", "A.TXT", "B", "SUB", "Zed", "Zeta", "_u",
                    "_x", "a.txt", "a2.txt", "b", "b.txtx", "sub", "~t"}
            : names{".", "..", "!bang", "-dash", ".profile", "A.TXT", "SUB", "Zed", "Zeta", "_u", "_x",
                    "a2.txt", "b", "b.txtx", "~t"};
    // The pattern must also match names without a dot, such as "b" and "SUB", as DOS reads "*.*".
    EXPECT_EQ(find_names(contract_path("*.*")), contract_sorted ? in_byte_order : in_made_order);
}

TEST_F(CONTRACT_SUITE, resolves_both_separators_empty_components_dots_and_case)
{
    contract_directory("Work");
    contract_directory("Work\\x");
    ASSERT_TRUE(contract_file("Work\\x\\MEMO.TXT"));
    // The root comes without a separator at its end and starts with a drive, a colon and a
    // backslash. For a root of "C:\box", `drive` is "C:" and `rooted` is "\box".
    const std::string root = contract_path("");
    const std::string drive = root.substr(0, 2);
    // The arithmetic needs the root's drive letter to be a capital: 'C' - 'A' + 'a' gives 'c'.
    const std::string lower_drive = std::string(1, static_cast<char>(root[0] - 'A' + 'a')) + ":";
    const std::string rooted = root.substr(2);  // "\...", without the drive
    const names expected = {".", "..", "MEMO.TXT"};
    // These all name the drive and start at its root, so they run before any directory is entered
    // and must not depend on the current one. Dropping three characters from the root takes off
    // "C:\", which lets one pattern double the separator right after the drive.
    const std::string absolute[] = {
        root + "\\Work\\x\\*.*",
        root + "\\WORK\\X\\*.*",
        upper(root) + "\\work\\x\\*.*",
        slashed(root) + "/work/x/*.*",
        slashed(root) + "/work\\x/*.*",
        root + "\\work//x\\\\*.*",
        drive + "\\\\" + root.substr(3) + "\\work\\/x/\\*.*",
        root + "\\.\\work\\.\\x\\*.*",
        root + "\\Work\\x\\..\\x\\*.*",
    };
    // The directories are asked for in other cases than they were made in, but the entry must come
    // back as it was made.
    for (const std::string &pattern : absolute)
        EXPECT_EQ(find_names(pattern), expected) << pattern;

    // From here the current directory matters. "Work\x" starts from it, and so does "C:Work\x",
    // since no separator follows the colon; a pattern that begins with a separator but has no
    // drive starts at the root of the current drive.
    contract_enter(root);
    const std::string relative[] = {
        "Work\\x\\*.*",
        "work/x/*.*",
        "Work//x\\\\*.*",
        ".\\Work\\x\\..\\X\\*.*",
        drive + "Work\\x\\*.*",
        lower_drive + "work\\x\\*.*",
        rooted + "\\Work\\x\\*.*",
        slashed(rooted) + "/work/x/*.*",
        drive + "/" + slashed(root.substr(3)) + "\\\\Work\\x\\*.*",
    };
    for (const std::string &pattern : relative)
        EXPECT_EQ(find_names(pattern), expected) << pattern;
}

TEST_F(CONTRACT_SUITE, a_search_that_names_nothing_or_matches_nothing_fails)
{
    ASSERT_TRUE(contract_file("MEMO.TXT"));
    contract_directory("EMPTY");
    contract_enter(contract_path(""));
    const std::string missing(1, contract_missing_drive());
    // A directory that is there but has nothing the pattern matches: no
    // failure, the report is whole.
    const std::string matching_nothing[] = {
        contract_path("*.DOC"),
        contract_path("EMPTY\\*.TXT"),
        contract_path("") + "\\",  // no name to search for
        contract_path("EMPTY\\"),
        "",
        contract_path("").substr(0, 2),
    };
    // Handle and error start at 12345, so the zeros expected below must have been written by
    // find_first itself and cannot be left over from an empty record. The empty pattern and the
    // bare drive belong here too: they name no entry, but no directory is missing either.
    for (const std::string &pattern : matching_nothing) {
        search_record record{};
        record.handle = 12345;
        record.error = 12345;
        EXPECT_FALSE(find_first(pattern.c_str(), all_but_volume, &record)) << pattern;
        EXPECT_EQ(record.handle, 0) << pattern;
        EXPECT_EQ(record.error, 0) << pattern << ": nothing to give is no failure";
    }
    // No directory there to search: a directory the report leaves out.
    const struct {
        std::string pattern;
        int error;
        int or_error;  // a file on the way: DOS says no such path, others no directory
    } naming_nothing[] = {
        {contract_path("MISSING\\*.*"), search_no_directory, search_no_directory},
        {contract_path("MEMO.TXT\\*.*"), search_not_directory, search_no_directory},
        {contract_path("EM*\\*.*"), search_no_directory, search_no_directory},  // no wildcards before the last component
        {"MISSING\\*.*", search_no_directory, search_no_directory},
        {missing + ":\\*.*", search_no_directory, search_no_directory},
        {missing + ":*.*", search_no_directory, search_no_directory},
        {"1:\\*.*", search_no_directory, search_no_directory},
    };
    for (const auto &c : naming_nothing) {
        // Only the row that goes through MEMO.TXT has two different errors to choose from; for the
        // others both fields are the same, so the check at the end allows a single value.
        search_record record{};
        record.handle = 12345;
        EXPECT_FALSE(find_first(c.pattern.c_str(), all_but_volume, &record)) << c.pattern;
        EXPECT_EQ(record.handle, 0) << c.pattern;
        EXPECT_TRUE(record.error == c.error || record.error == c.or_error)
            << c.pattern << ": error " << record.error;
    }
}

TEST_F(CONTRACT_SUITE, the_drive_root_has_no_dot_entries)
{
    const std::string root = contract_path("");
    const std::string drive_root = root.substr(0, 3);
    const names at_root = find_names(drive_root + "*.*");
    // Without this, an empty listing would let the loop below pass without checking a name.
    EXPECT_FALSE(at_root.empty());
    for (const std::string &name : at_root) {
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
    }
    // The drive's root reached through "..", and as the current directory.
    std::string up = root;
    // Adds one ".." for each separator after the drive's own, which is one less than the root has
    // components. For "C:\a\b" that gives "C:\a\b\..", which is "C:\a"; the extra ".." in the
    // pattern below makes the last step up to "C:\".
    for (std::size_t at = 3; at < root.size(); ++at)
        up += root[at] == '\\' ? "\\.." : "";
    EXPECT_EQ(find_names(up + "\\..\\*.*"), at_root) << up;
    contract_enter(drive_root);
    EXPECT_EQ(find_names("*.*"), at_root);
    // The current directory is already the drive's root, so ".." has nowhere to go and must stay
    // there.
    EXPECT_EQ(find_names(root.substr(0, 2) + "..\\*.*"), at_root);
}

TEST_F(CONTRACT_SUITE, attributes_tell_files_read_only_files_and_directories)
{
    ASSERT_TRUE(contract_file("PLAIN"));
    ASSERT_TRUE(contract_read_only_file("READONLY"));
    contract_directory("DIR");
    std::vector<found_entry> found = find_all(contract_path("*.*"));
    // 0x10 is the directory bit alone, and 0x21 is archive (0x20) with read-only (0x01). PLAIN is
    // checked apart from these because its archive bit may be either way.
    struct {
        const char *name;
        std::uint8_t attribute;
    } cases[] = {{".", 0x10}, {"..", 0x10}, {"DIR", 0x10}, {"READONLY", 0x21}};
    for (const auto &c : cases) {
        const found_entry *entry = entry_named(found, c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->attribute, c.attribute) << c.name;
    }
    const found_entry *plain = entry_named(found, "PLAIN");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->attribute & ~attr_archive, 0) << "archive may be set, nothing else";
    // The two dot entries and the three made here, so an entry that should not be listed fails the
    // case as well.
    EXPECT_EQ(found.size(), 5u);
}

TEST_F(CONTRACT_SUITE, times_are_packed_to_even_seconds_and_clamped_to_the_dos_range)
{
    // DOS keeps seconds in units of two: 31 is stored as 15 and reads back as 30. The year is
    // seven bits counted from 1980, so it ends at 2107. Earlier moments become the first one of
    // 1980, and later ones become 23:59:58 on the last day of 2107.
    struct {
        const char *name;
        contract_moment written;
        std::uint16_t date, time;
    } cases[] = {
        {"typical", {1988, 8, 1, 13, 45, 31}, dos_date(1988, 8, 1), dos_time(13, 45, 30)},
        {"morning", {1988, 8, 2, 10, 30, 0}, dos_date(1988, 8, 2), dos_time(10, 30, 0)},
        {"even", {1999, 12, 31, 23, 59, 58}, dos_date(1999, 12, 31), dos_time(23, 59, 58)},
        {"odd", {1999, 12, 31, 23, 59, 59}, dos_date(1999, 12, 31), dos_time(23, 59, 58)},
        {"first", {1980, 1, 1, 0, 0, 0}, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"just-before", {1979, 12, 31, 23, 59, 59}, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"epoch", {1970, 1, 1, 0, 0, 0}, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"negative", {1960, 5, 5, 5, 5, 5}, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"ancient", {1700, 3, 1, 8, 0, 0}, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"last", {2107, 12, 31, 23, 59, 58}, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        {"just-after", {2107, 12, 31, 23, 59, 59}, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        {"next-year", {2108, 1, 1, 0, 0, 0}, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        {"far-after", {2300, 1, 1, 0, 0, 0}, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        {"far", {2300, 6, 1, 12, 0, 0}, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
    };
    // One element for each row, pushed for failures too, because the loop further down uses the
    // same index for `held` and `cases`.
    std::vector<bool> held;
    std::string not_held;
    for (const auto &c : cases) {
        held.push_back(contract_file(c.name, 0, c.written));
        not_held += held.back() ? "" : std::string(" ") + c.name;
    }
    // Rows a volume cannot hold are passed over later, so these four must hold, or the case could
    // succeed having compared nothing.
    ASSERT_TRUE(held[0] && held[1] && held[2] && held[3]) << "every host holds a time of 1988 and 1999";
    if (!not_held.empty())
        std::printf("this volume cannot hold the times of:%s\n", not_held.c_str());
    // A mask of 0 leaves out directories, and the dot entries with them, so the count at the end
    // is of files alone.
    std::vector<found_entry> found = find_all(contract_path("*.*"), 0);
    std::size_t made = 0;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (!held[i])
            continue;
        ++made;
        const found_entry *entry = entry_named(found, cases[i].name);
        ASSERT_NE(entry, nullptr) << cases[i].name;
        EXPECT_EQ(entry->date, cases[i].date) << cases[i].name;
        EXPECT_EQ(entry->time, cases[i].time) << cases[i].name;
    }
    // A file whose time could not be held must not stay in the directory, since it was not counted
    // in `made` but would be found.
    EXPECT_EQ(found.size(), made);
}

TEST_F(CONTRACT_SUITE, sizes_are_exact_beyond_four_gigabytes)
{
    // 5 * 2^30 + 3 is 5368709123. Cut to 32 bits it would be 1073741827, so a size that loses its
    // high half shows up at once. The shift is done in 64 bits because the product does not fit in
    // an int.
    if (!contract_file("BIG.BIN", (std::int64_t{5} << 30) + 3))
        GTEST_SKIP() << "no sparse file of 5 GiB here";
    ASSERT_TRUE(contract_file("EMPTY", 0));
    ASSERT_TRUE(contract_file("SMALL", 4097));
    ASSERT_TRUE(contract_file("TINY", 5));
    std::vector<found_entry> found = find_all(contract_path("*.*"), 0);
    // The files were made in byte order, so the listing is the same on hosts that sort and hosts
    // that do not. The indexes below depend on this check, which ends the case if it fails.
    ASSERT_EQ(names_of(found), (names{"BIG.BIN", "EMPTY", "SMALL", "TINY"}));
    EXPECT_EQ(found[0].size, 5368709123LL);
    EXPECT_EQ(found[1].size, 0);
    EXPECT_EQ(found[2].size, 4097);
    EXPECT_EQ(found[3].size, 5);
}

TEST_F(CONTRACT_SUITE, an_inner_search_leaves_the_outer_one_where_it_was)
{
    // Everything is made in byte order, so the expected lists need no second form for a host that
    // does not sort.
    for (const char *directory : {"A", "B", "C"}) {
        contract_directory(directory);
        for (const char *file : {"1", "2", "3"})
            ASSERT_TRUE(contract_file(std::string(directory) + "\\" + file));
    }
    ASSERT_TRUE(contract_file("D"));
    contract_directory("EMPTY");
    names outer;
    names inner;
    names dotted;
    search_record record{};
    ASSERT_TRUE(find_first(contract_path("*.*").c_str(), all_but_volume, &record));
    do {
        outer.push_back(record.name);
        // Passes over files, and over "." and "..", which would lead back to this directory or out
        // of it.
        if ((record.attribute & attr_directory) == 0 || record.name[0] == '.')
            continue;
        // Without directories in the mask, and whole with them.
        search_record below{};
        // find_first already fills in the first entry, so the body runs before find_next is asked.
        // EMPTY has no files, so its search fails here and it adds nothing to `inner`.
        if (find_first(contract_path(std::string(record.name) + "\\*.*").c_str(), 0, &below)) {
            do
                inner.push_back(std::string(record.name) + "/" + below.name);
            while (find_next(&below));
        }
        // A second search below, run to its end while the outer one is still open. With
        // directories in the mask EMPTY gives its two dot entries, so it appears in `dotted`
        // though not in `inner`.
        for (const std::string &name : find_names(contract_path(std::string(record.name) + "\\*.*")))
            dotted.push_back(std::string(record.name) + "/" + name);
    } while (find_next(&record));
    EXPECT_EQ(outer, (names{".", "..", "A", "B", "C", "D", "EMPTY"}));
    EXPECT_EQ(inner, (names{"A/1", "A/2", "A/3", "B/1", "B/2", "B/3", "C/1", "C/2", "C/3"}));
    EXPECT_EQ(dotted, (names{"A/.", "A/..", "A/1", "A/2", "A/3", "B/.", "B/..", "B/1", "B/2", "B/3",
                             "C/.", "C/..", "C/1", "C/2", "C/3", "EMPTY/.", "EMPTY/.."}));
}

// Whatever the record held before and however long the name before it
// was, a name comes with zeros from its terminator to the end of the array.
TEST_F(CONTRACT_SUITE, a_name_is_zero_from_its_terminator_to_the_end)
{
    // Long and short names take turns: after the twelve characters of "AAAAAAAA.AAA", a "B"
    // written with only its terminator would leave old letters from index 2 on.
    for (const char *file : {"AAAAAAAA.AAA", "B", "CCCCCC.CC", "D"})
        ASSERT_TRUE(contract_file(file));
    // Left without an initializer and filled with 0xA5, so find_first has to work from a record
    // that holds no meaningful values.
    search_record record;
    std::memset(&record, 0xA5, sizeof record);
    names seen;
    ASSERT_TRUE(find_first(contract_path("*.*").c_str(), all_but_volume, &record));
    do {
        seen.push_back(record.name);
        for (std::size_t i = std::strlen(record.name); i < sizeof record.name; ++i)
            ASSERT_EQ(record.name[i], '\0') << record.name << " at " << i;
    } while (find_next(&record));
    EXPECT_EQ(seen, (names{".", "..", "AAAAAAAA.AAA", "B", "CCCCCC.CC", "D"}));
}

TEST_F(CONTRACT_SUITE, searches_of_one_directory_open_at_once_each_give_all_of_it)
{
    contract_directory("DIR");
    ASSERT_TRUE(contract_file("DIR\\FILE"));
    ASSERT_TRUE(contract_file("TOP"));
    // Half way through one search, others of the same directory, by the
    // same pattern, other patterns and another spelling of its path.
    for (const std::string &directory : {std::string(), std::string("DIR\\")}) {
        search_record first{};
        // These two calls take "." and "..", which is why the rest of this search is compared from
        // the third name on.
        ASSERT_TRUE(find_first(contract_path(directory + "*.*").c_str(), all_but_volume, &first));
        ASSERT_TRUE(find_next(&first));
        names all = directory.empty() ? names{".", "..", "DIR", "TOP"} : names{".", "..", "FILE"};
        std::string one = all.back();
        EXPECT_EQ(find_names(contract_path(directory + "*.*")), all) << directory;
        EXPECT_EQ(find_names(contract_path(directory + "*")), all) << directory;
        // The last name's first letter makes the narrower pattern, "T*" for TOP and "F*" for FILE,
        // and the mask of 0 keeps directories out.
        EXPECT_EQ(find_names(contract_path(directory + one.substr(0, 1) + "*"), 0), names{one})
            << directory;
        EXPECT_EQ(find_names(contract_path(directory + ".\\*.*")), all) << directory;
        names rest;
        while (find_next(&first))
            rest.push_back(first.name);
        EXPECT_EQ(rest, names(all.begin() + 2, all.end())) << directory;
    }
}

TEST_F(CONTRACT_SUITE, forty_levels_can_search_at_once)
{
    // The directories first, so that each level's order is the same made
    // or sorted.
    std::vector<std::string> levels;
    for (int level = 0; level < 40; ++level) {
        // Each path extends the one before it: "d0", then "d0\d1", then "d0\d1\d2". A parent is
        // therefore always there before its child is made.
        levels.push_back((level == 0 ? "" : levels.back() + "\\") + "d" + std::to_string(level));
        contract_directory(levels.back());
    }
    for (const std::string &level : levels)
        ASSERT_TRUE(contract_file(level + "\\f"));
    std::vector<search_record> records(40);
    // Every level is opened and left at "." before any goes on, so all forty searches are held
    // open together.
    for (int level = 0; level < 40; ++level) {
        const std::string &path = levels[level];
        ASSERT_TRUE(find_first(contract_path(path + "\\*.*").c_str(), all_but_volume, &records[level]))
            << level;
        EXPECT_STREQ(records[level].name, ".");
    }
    // Goes on from the deepest level upwards, the order in which a recursive walk returns to its
    // searches. Level 0 still has "..", "d1" and "f" to give; level 39 has no directory below it,
    // only ".." and "f".
    for (int level = 39; level >= 0; --level) {
        names rest;
        while (find_next(&records[level]))
            rest.push_back(records[level].name);
        names expected = {"..", "f"};
        if (level < 39)
            expected.insert(expected.begin() + 1, "d" + std::to_string(level + 1));
        EXPECT_EQ(rest, expected) << level;
    }
}

TEST_F(CONTRACT_SUITE, find_close_ends_a_search_early_and_is_harmless_twice)
{
    ASSERT_TRUE(contract_file("ONE"));
    ASSERT_TRUE(contract_file("TWO"));
    search_record record{};
    ASSERT_TRUE(find_first(contract_path("*.*").c_str(), 0, &record));
    EXPECT_STREQ(record.name, "ONE");
    EXPECT_NE(record.handle, 0);
    find_close(&record);
    EXPECT_EQ(record.handle, 0);
    // A closed record has handle 0, and asking it for more must simply give nothing.
    EXPECT_FALSE(find_next(&record));
    find_close(&record);
    EXPECT_EQ(record.handle, 0);
    // A zeroed record looks the same as a closed one, so closing it must do no harm either.
    search_record never_opened{};
    find_close(&never_opened);
    EXPECT_EQ(find_names(contract_path("*.*"), 0), (names{"ONE", "TWO"}));
}

TEST_F(CONTRACT_SUITE, current_directory_too_long_for_the_buffer_is_cut_with_its_full_length)
{
    const std::string component = "a-component-of-forty-characters-exactly";
    contract_directory(component);
    contract_directory(component + "\\" + component);
    const std::string deep = contract_path(component + "\\" + component);
    contract_enter(deep);
    // The current directory is given without its drive and first separator, so "C:\box\deep" is
    // expected as "box\deep". Drives are counted from 1, which makes C number 3.
    const std::string expected = deep.substr(3);
    ASSERT_GT(expected.size(), 64u);
    const int drive = deep[0] - 'A' + 1;
    // The size includes the terminator: 1 leaves room for an empty text, 5 for four characters,
    // the exact length loses just the last character, and one more holds it all.
    for (std::size_t size : {std::size_t{1}, std::size_t{5}, std::size_t{64}, expected.size(),
                             expected.size() + 1}) {
        std::vector<char> out(size, '#');
        std::size_t length = 0;
        // A cut path still reports ok. The caller can tell it was cut only because the length is
        // that of the whole path and so is not less than the buffer's size.
        ASSERT_EQ(current_directory(drive, out.data(), size, &length), directory_status::ok) << size;
        EXPECT_EQ(std::string(out.data()), expected.substr(0, size - 1)) << size;
        EXPECT_EQ(length, expected.size()) << size;
    }
}

TEST_F(CONTRACT_SUITE, a_link_to_a_directory_is_an_entry_the_walk_never_enters)
{
    contract_directory("TARGET");
    ASSERT_TRUE(contract_file("TARGET\\INSIDE"));
    if (!contract_link("LINK", "TARGET"))
        GTEST_SKIP() << "this host makes no links";
    std::vector<found_entry> found = find_all(contract_path("*.*"));
    EXPECT_EQ(names_of(found), (names{".", "..", "LINK", "TARGET"}));
    const found_entry *link = entry_named(found, "LINK");
    ASSERT_NE(link, nullptr);
    // A walk goes down only into entries with the directory bit, as the nested search above does,
    // so leaving the bit clear keeps it out of the link and of any loop a link could make.
    EXPECT_EQ(link->attribute & attr_directory, 0) << "a link is never walked into";
    const found_entry *target = entry_named(found, "TARGET");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->attribute, attr_directory);
}

TEST_F(CONTRACT_SUITE, directory_exists_for_a_directory_by_any_case_and_either_separator)
{
    contract_directory("Long Directory Name");
    contract_directory("Long Directory Name\\inner");
    ASSERT_TRUE(contract_file("MEMO.TXT"));
    const std::string root = contract_path("");
    const std::string missing(1, contract_missing_drive());
    // Every path ends in a separator, of either kind. "MEMO.TXT\" is there but is a file, and
    // "Long Directory\" is only the start of a longer name, so neither may count as a directory.
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {root + "\\Long Directory Name\\", true},
        {upper(root) + "\\LONG DIRECTORY NAME/", true},
        {slashed(root) + "/long directory name/inner/", true},
        {root + "\\", true},
        {root + "\\MEMO.TXT\\", false},
        {root + "\\Long Directory\\", false},
        {root + "\\Long Directory Name\\missing\\", false},
        {missing + ":\\", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(directory_exists(c.path.c_str()), c.exists) << c.path;

    // With the root as the current directory, the same answers must come for a path with no drive
    // and for one with a drive but no separator after the colon.
    contract_enter(root);
    EXPECT_TRUE(directory_exists("long directory name\\"));
    EXPECT_TRUE(directory_exists((root.substr(0, 2) + "Long Directory Name/inner/").c_str()));
    EXPECT_FALSE(directory_exists("MEMO.TXT/"));
}
