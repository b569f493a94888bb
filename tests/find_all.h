// A whole search on the host platform, for the tests of its implementations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint8_t all_but_volume = 0x37;

struct found_entry {
    std::string name;
    std::uint8_t attribute;
    std::uint16_t date;
    std::uint16_t time;
    std::int64_t size;
};

// Every entry Find First and Find Next give for `pattern`, in their order;
// also expects the search to be closed at its end.
std::vector<found_entry> find_all(const std::string &pattern, std::uint8_t mask = all_but_volume);
