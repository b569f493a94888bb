#include "tests/find_all.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

std::vector<found_entry> find_all(const std::string &pattern, std::uint8_t mask)
{
    std::vector<found_entry> found;
    search_record record{};
    if (!find_first(pattern.c_str(), mask, &record)) {
        EXPECT_EQ(record.handle, 0) << pattern;
        return found;
    }
    do
        found.push_back({record.name, record.attribute, record.date, record.time, record.size});
    while (find_next(&record));
    EXPECT_EQ(record.handle, 0) << pattern;
    return found;
}
