/*
 * Tests the store of directory listings behind the searches. A listing is opened, filled, sorted
 * and then read entry by entry through its handle; reaching the end closes it, which is why many
 * tests never close one themselves. The slots are shared by the whole process, so a test that uses
 * them all must give them back. A listing can also be built in a separate buffer and adopted into
 * a slot in one step.
 */
#include "platform/listing.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Reads from wherever the listing stands, not from its start, and closes it by reaching the end;
// the handle is of no use afterwards.
std::vector<std::string> drain(int handle)
{
    std::vector<std::string> names;
    search_record record{};
    while (listing_next(handle, &record))
        names.push_back(record.name);
    return names;
}

// ASSERT leaves only this helper on a failure, and the calling test goes on.
void add_names(int handle, const std::vector<std::string> &names)
{
    for (const std::string &name : names)
        ASSERT_TRUE(listing_add(handle, name.c_str(), attr_archive, 0, 0, 0)) << name;
}

}  // namespace

TEST(listing, sorts_dot_entries_first_then_by_bytes)
{
    int handle = listing_open();
    ASSERT_GT(handle, 0);
    // '!' and '-' sort before '.' by bytes; "." and ".." still come first.
    add_names(handle, {"b", "..", "B", "!bang", "a.txt", ".", "-dash", "\xc3\xa9t\xc3\xa9", "Zed",
                       "_x", ".profile", "a"});
    listing_sort(handle);
    // Byte order puts capitals before the underscore, that before small letters, and bytes above
    // 127 last; "a" comes before the longer "a.txt".
    std::vector<std::string> expected = {".",   "..",  "!bang", "-dash", ".profile", "B",
                                         "Zed", "_x",  "a",     "a.txt", "b",        "\xc3\xa9t\xc3\xa9"};
    EXPECT_EQ(drain(handle), expected);
}

TEST(listing, hands_out_every_field_of_an_entry)
{
    int handle = listing_open();
    ASSERT_GT(handle, 0);
    // The size is above 2 to the 32nd, so it comes back whole only if no step cuts it to 32 bits.
    ASSERT_TRUE(listing_add(handle, "BIG.DAT", attr_archive | attr_read_only, 0x1101, 0x6DAF,
                            5368709123LL));
    ASSERT_TRUE(listing_add(handle, "SUB", attr_directory, 0x0021, 0x0000, 0));
    listing_sort(handle);
    search_record record{};
    ASSERT_TRUE(listing_next(handle, &record));
    EXPECT_STREQ(record.name, "BIG.DAT");
    EXPECT_EQ(record.attribute, attr_archive | attr_read_only);
    EXPECT_EQ(record.date, 0x1101);
    EXPECT_EQ(record.time, 0x6DAF);
    EXPECT_EQ(record.size, 5368709123LL);
    EXPECT_EQ(record.handle, handle);
    ASSERT_TRUE(listing_next(handle, &record));
    EXPECT_STREQ(record.name, "SUB");
    EXPECT_EQ(record.attribute, attr_directory);
    EXPECT_EQ(record.date, 0x0021);
    EXPECT_EQ(record.size, 0);
    EXPECT_FALSE(listing_next(handle, &record));
}

TEST(listing, keeps_names_of_255_bytes_and_refuses_longer_ones)
{
    int handle = listing_open();
    ASSERT_GT(handle, 0);
    // One byte of entry_name_size belongs to the terminator, so this is the longest name that fits
    // and the next one is the shortest that does not.
    std::string longest(entry_name_size - 1, 'n');
    std::string too_long(entry_name_size, 'x');
    EXPECT_TRUE(listing_add(handle, longest.c_str(), attr_archive, 0, 0, 1));
    EXPECT_FALSE(listing_add(handle, too_long.c_str(), attr_archive, 0, 0, 2));
    std::string far_too_long(10000, 'y');
    EXPECT_FALSE(listing_add(handle, far_too_long.c_str(), attr_archive, 0, 0, 3));
    listing_sort(handle);
    search_record record{};
    // Only the first name comes out: a refused name is left out entirely and not stored in a
    // shortened form.
    ASSERT_TRUE(listing_next(handle, &record));
    EXPECT_EQ(record.name, longest);
    EXPECT_EQ(record.size, 1);
    EXPECT_FALSE(listing_next(handle, &record));
}

TEST(listing, ends_an_empty_listing_at_once)
{
    int handle = listing_open();
    ASSERT_GT(handle, 0);
    listing_sort(handle);
    EXPECT_TRUE(drain(handle).empty());
}

TEST(listing, grows_to_many_entries)
{
    int handle = listing_open();
    ASSERT_GT(handle, 0);
    std::vector<std::string> expected;
    // Added from the highest number down, so the sort has to reverse them all. Five digits with
    // leading zeros make byte order the same as number order.
    for (int i = 4999; i >= 0; --i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.TXT", i);
        ASSERT_TRUE(listing_add(handle, name, attr_archive, 0, 0, i));
    }
    for (int i = 0; i < 5000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.TXT", i);
        expected.push_back(name);
    }
    listing_sort(handle);
    EXPECT_EQ(drain(handle), expected);
}

// The walk holds one listing per level; each must go on where it stopped
// whatever the others do meanwhile.
TEST(listing, sixty_four_open_at_once_stay_apart)
{
    std::vector<int> handles;
    for (int i = 0; i < 64; ++i) {
        int handle = listing_open();
        ASSERT_GT(handle, 0) << "listing " << i;
        handles.push_back(handle);
        std::string name = "L" + std::to_string(i);
        add_names(handle, {name + "-b", name + "-a"});
        listing_sort(handle);
    }
    search_record record{};
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(listing_next(handles[i], &record));
        EXPECT_EQ(std::string(record.name), "L" + std::to_string(i) + "-a");
    }
    // The second pass runs the other way round, so no listing is read in the order it was opened.
    // Reading past the last entry also closes each one.
    for (int i = 63; i >= 0; --i) {
        ASSERT_TRUE(listing_next(handles[i], &record));
        EXPECT_EQ(std::string(record.name), "L" + std::to_string(i) + "-b");
        EXPECT_FALSE(listing_next(handles[i], &record));
    }
}

TEST(listing, runs_out_of_slots_and_recovers)
{
    std::vector<int> handles;
    for (;;) {
        int handle = listing_open();
        if (handle == 0)
            break;
        handles.push_back(handle);
        // Ends the test if listing_open never answers 0, where the loop would otherwise run on.
        ASSERT_LT(handles.size(), 100000u) << "listing_open never refuses";
    }
    EXPECT_GE(handles.size(), 64u);
    // Giving back a single slot must be enough for the next open to succeed.
    listing_close(handles.back());
    int reopened = listing_open();
    EXPECT_GT(reopened, 0);
    listing_close(reopened);
    // The last handle in the vector was closed above already; closing it again does nothing, as
    // the next test checks.
    for (int handle : handles)
        listing_close(handle);
}

TEST(listing, a_closed_handle_names_nothing_even_after_its_slot_is_reused)
{
    int first = listing_open();
    ASSERT_GT(first, 0);
    add_names(first, {"OLD"});
    listing_close(first);
    listing_close(first);  // harmless
    listing_close(0);      // harmless

    int second = listing_open();
    ASSERT_GT(second, 0);
    // The handle must differ even when the same slot is taken again, because that is what lets a
    // stale one be told apart.
    EXPECT_NE(second, first);
    add_names(second, {"NEW"});
    EXPECT_FALSE(listing_add(first, "STALE", attr_archive, 0, 0, 0));
    // If this closed the slot's new owner, the drain at the end would come back without "NEW".
    listing_close(first);
    search_record record{};
    EXPECT_FALSE(listing_next(first, &record));
    EXPECT_FALSE(listing_next(0, &record));
    EXPECT_FALSE(listing_next(-7, &record));
    EXPECT_EQ(drain(second), std::vector<std::string>{"NEW"});
}

TEST(listing, closes_when_it_reaches_the_end)
{
    int handle = listing_open();
    ASSERT_GT(handle, 0);
    add_names(handle, {"ONLY"});
    EXPECT_EQ(drain(handle).size(), 1u);
    // The drain closed the listing, so its handle now takes no more entries.
    EXPECT_FALSE(listing_add(handle, "LATE", attr_archive, 0, 0, 0));
    search_record record{};
    EXPECT_FALSE(listing_next(handle, &record));
}

// A listing gathered away from the open ones, statuses filled in after the
// names were sorted, then handed over whole.
TEST(listing, a_buffer_sorts_names_first_then_is_filled_in_and_adopted_in_order)
{
    listing_buffer buffer;
    for (const char *name : {"b", "..", "gone", "A", ".", "dir", "hidden"})
        ASSERT_TRUE(buffer.add_name(name)) << name;
    buffer.sort();
    // Order now: ".", "..", "A", "b", "dir", "gone", "hidden".
    buffer.set(0, attr_directory, 1, 2, 0);
    buffer.set(1, attr_directory, 3, 4, 0);
    buffer.set(2, attr_archive | attr_read_only, 0x1101, 0x6DAF, 5368709123LL);
    buffer.set(3, attr_archive, 5, 6, 7);
    buffer.set(4, attr_directory, 8, 9, 0);
    buffer.set(6, attr_archive | attr_hidden, 10, 11, 12);  // "gone" stays unset
    // Drops "gone", which never got its fields, and "hidden", which carries the attribute asked
    // for. Five of the seven names stay, in order.
    buffer.remove_unset_and(attr_hidden);

    int handle = listing_adopt(buffer);
    ASSERT_GT(handle, 0);
    // Adoption takes the entries over, leaving the buffer empty.
    EXPECT_EQ(buffer.size(), 0u);
    search_record record{};
    ASSERT_TRUE(listing_next(handle, &record));
    EXPECT_STREQ(record.name, ".");
    ASSERT_TRUE(listing_next(handle, &record));
    EXPECT_STREQ(record.name, "..");
    ASSERT_TRUE(listing_next(handle, &record));
    EXPECT_STREQ(record.name, "A");
    EXPECT_EQ(record.attribute, attr_archive | attr_read_only);
    EXPECT_EQ(record.date, 0x1101);
    EXPECT_EQ(record.time, 0x6DAF);
    EXPECT_EQ(record.size, 5368709123LL);
    EXPECT_EQ(record.handle, handle);
    // Three entries were read above, so only the last two are left.
    EXPECT_EQ(drain(handle), (std::vector<std::string>{"b", "dir"}));
}

TEST(listing, a_buffer_refuses_names_too_long_as_listing_add_does)
{
    listing_buffer buffer;
    std::string longest(entry_name_size - 1, 'n');
    std::string too_long(entry_name_size, 'x');
    EXPECT_TRUE(buffer.add_name(longest.c_str()));
    EXPECT_FALSE(buffer.add_name(too_long.c_str()));
    EXPECT_FALSE(buffer.add(too_long.c_str(), attr_archive, 0, 0, 0));
    EXPECT_TRUE(buffer.add("X", attr_archive, 0, 0, 1));
    // With no attribute given, only entries never filled in go. The long name came from add_name
    // and was never set, so "X" alone remains.
    buffer.remove_unset_and(0);  // entries from add count as set
    ASSERT_EQ(buffer.size(), 1u);
    EXPECT_STREQ(buffer.name(0), "X");
}

TEST(listing, adopting_a_buffer_when_no_slot_is_free_leaves_it_whole)
{
    std::vector<int> handles;
    // Takes every free slot, so that the adoption below has to fail.
    for (int handle = listing_open(); handle != 0; handle = listing_open())
        handles.push_back(handle);
    listing_buffer buffer;
    ASSERT_TRUE(buffer.add("KEPT", attr_archive, 0, 0, 0));
    EXPECT_EQ(listing_adopt(buffer), 0);
    // A failed adoption must not lose the entries, since the caller can try again once a slot is
    // free, as happens below.
    ASSERT_EQ(buffer.size(), 1u);
    EXPECT_STREQ(buffer.name(0), "KEPT");
    listing_close(handles.back());
    // Taken out of the vector so the final loop closes only handles that are still open.
    handles.pop_back();
    int handle = listing_adopt(buffer);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(drain(handle), std::vector<std::string>{"KEPT"});
    for (int h : handles)
        listing_close(h);
}
