/*
 * Runs a search from its first entry to its end and copies each entry out, since the one search
 * record is overwritten at every step. The other functions pick names or a single entry from that
 * result, or pack expected dates and times.
 */
#include "tests/find_all.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

std::vector<found_entry> find_all(const std::string &pattern, std::uint8_t mask)
{
    std::vector<found_entry> found;
    search_record record{};
    if (!find_first(pattern.c_str(), mask, &record)) {
        // A search that finds nothing must not leave a handle behind either.
        EXPECT_EQ(record.handle, 0) << pattern;
        return found;
    }
    do
        found.push_back({record.name, record.attribute, record.date, record.time, record.size});
    while (find_next(&record));
    EXPECT_EQ(record.handle, 0) << pattern;
    return found;
}

std::vector<std::string> names_of(const std::vector<found_entry> &entries)
{
    std::vector<std::string> names;
    for (const found_entry &entry : entries)
        names.push_back(entry.name);
    return names;
}

std::vector<std::string> find_names(const std::string &pattern, std::uint8_t mask)
{
    return names_of(find_all(pattern, mask));
}

// The pointer refers into the caller's vector and is valid only as long as that is neither changed
// nor destroyed.
const found_entry *entry_named(const std::vector<found_entry> &entries, const std::string &name)
{
    for (const found_entry &entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

std::uint16_t dos_date(int year, int month, int day)
{
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

std::uint16_t dos_time(int hour, int minute, int second)
{
    return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}
