#include "platform/listing.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct listed_entry {
    std::size_t name_offset;  // into the listing's names, terminated there
    std::uint8_t attribute;
    std::uint16_t date;
    std::uint16_t time;
    std::int64_t size;
};

struct listing {
    bool open;
    int generation;
    std::vector<listed_entry> entries;
    std::vector<char> names;
    std::size_t next;
};

// Deep enough for the deepest walk with room to read ahead.
constexpr int table_size = 128;
// Each reuse of a slot gets a new generation, so a handle kept after its
// listing closed names nothing rather than whatever opened there next.
constexpr int generation_limit = (INT_MAX - table_size) / table_size;

listing table[table_size];

listing *find_listing(int handle)
{
    if (handle <= 0)
        return nullptr;
    listing &l = table[(handle - 1) % table_size];
    if (!l.open || l.generation != (handle - 1) / table_size)
        return nullptr;
    return &l;
}

int rank(const char *name)
{
    if (std::strcmp(name, ".") == 0)
        return 0;
    if (std::strcmp(name, "..") == 0)
        return 1;
    return 2;
}

}  // namespace

int listing_open()
{
    for (int slot = 0; slot < table_size; ++slot) {
        listing &l = table[slot];
        if (l.open)
            continue;
        l.open = true;
        l.generation = (l.generation + 1) % generation_limit;
        l.entries.clear();
        l.names.clear();
        l.next = 0;
        return l.generation * table_size + slot + 1;
    }
    return 0;
}

bool listing_add(int handle, const char *name, std::uint8_t attribute, std::uint16_t date,
                 std::uint16_t time, std::int64_t size)
{
    listing *l = find_listing(handle);
    if (l == nullptr)
        return false;
    std::size_t length = 0;
    while (length < entry_name_size && name[length] != '\0')
        ++length;
    if (length == entry_name_size)
        return false;
    std::size_t offset = l->names.size();
    try {
        l->entries.reserve(l->entries.size() + 1);
        l->names.insert(l->names.end(), name, name + length + 1);
    } catch (const std::bad_alloc &) {
        l->names.resize(offset);
        return false;
    }
    l->entries.push_back({offset, attribute, date, time, size});
    return true;
}

void listing_sort(int handle)
{
    listing *l = find_listing(handle);
    if (l == nullptr)
        return;
    const char *names = l->names.data();
    std::stable_sort(l->entries.begin(), l->entries.end(),
                     [names](const listed_entry &a, const listed_entry &b) {
                         const char *name_a = names + a.name_offset;
                         const char *name_b = names + b.name_offset;
                         int rank_a = rank(name_a);
                         int rank_b = rank(name_b);
                         if (rank_a != rank_b)
                             return rank_a < rank_b;
                         return std::strcmp(name_a, name_b) < 0;
                     });
}

bool listing_next(int handle, search_record *record)
{
    listing *l = find_listing(handle);
    if (l == nullptr)
        return false;
    if (l->next == l->entries.size()) {
        listing_close(handle);
        return false;
    }
    const listed_entry &e = l->entries[l->next++];
    const char *name = l->names.data() + e.name_offset;
    std::memcpy(record->name, name, std::strlen(name) + 1);
    record->attribute = e.attribute;
    record->date = e.date;
    record->time = e.time;
    record->size = e.size;
    record->handle = handle;
    return true;
}

void listing_close(int handle)
{
    listing *l = find_listing(handle);
    if (l == nullptr)
        return;
    l->open = false;
    l->entries.clear();
    l->names.clear();
    l->next = 0;
}
