// A whole search on the host platform, and the forms the tests of the
// platforms read its entries in.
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

std::vector<std::string> names_of(const std::vector<found_entry> &entries);

// The names find_all gives.
std::vector<std::string> find_names(const std::string &pattern, std::uint8_t mask = all_but_volume);

// The entry called `name`, or null.
const found_entry *entry_named(const std::vector<found_entry> &entries, const std::string &name);

// A date and a time packed as DOS packs them.
std::uint16_t dos_date(int year, int month, int day);
std::uint16_t dos_time(int hour, int minute, int second);
