#include "platform/listing.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

struct listing_access {
    static std::vector<listing_buffer::entry> &entries(listing_buffer &b) { return b.entries_; }
    static std::vector<char> &names(listing_buffer &b) { return b.names_; }
    static int &error(listing_buffer &b) { return b.error_; }
};

namespace {

struct listing {
    bool open;
    int generation;
    listing_buffer buffer;
    std::size_t next;
    // How far the name handed out last reached into a record: at first, as
    // far as the record's whole name, which nothing has cleared yet.
    std::size_t name_end;
};

// Deep enough for the deepest walk with room to read ahead.
constexpr int table_size = 128;
// Each reuse of a slot gets a new generation, so a handle kept after its
// listing closed names nothing rather than whatever opened there next.
constexpr int generation_limit = (INT_MAX - table_size) / table_size;

listing table[table_size];

constexpr std::size_t big_listing_bytes = std::size_t{1} << 20;

inline void prefetch(const char *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

listing *find_listing(int handle)
{
    if (handle <= 0)
        return nullptr;
    listing &l = table[(handle - 1) % table_size];
    if (!l.open || l.generation != (handle - 1) / table_size)
        return nullptr;
    return &l;
}

std::uint8_t rank(const char *name, std::size_t length)
{
    if (length == 1 && name[0] == '.')
        return 0;
    if (length == 2 && name[0] == '.' && name[1] == '.')
        return 1;
    return 2;
}

}  // namespace

bool listing_buffer::add(const char *name, std::uint8_t attribute, std::uint16_t date,
                         std::uint16_t time, std::int64_t size)
{
    std::size_t length = 0;
    while (length < entry_name_size && name[length] != '\0')
        ++length;
    if (length == entry_name_size)
        return false;
    std::size_t offset = names_.size();
    try {
        // Amortised growth: reserving one more each time would copy the
        // whole list on every entry.
        if (entries_.size() == entries_.capacity())
            entries_.reserve(entries_.empty() ? 16 : entries_.size() * 2);
        names_.insert(names_.end(), name, name + length + 1);
    } catch (const std::bad_alloc &) {
        names_.resize(offset);
        return false;
    }
    entries_.push_back({offset, size, date, time, attribute, rank(name, length),
                        static_cast<std::uint8_t>(length), true});
    return true;
}

bool listing_buffer::add_name(const char *name, std::uint8_t guessed)
{
    if (!add(name, guessed, 0, 0, 0))
        return false;
    entries_.back().filled = false;
    return true;
}

void listing_buffer::set(std::size_t i, std::uint8_t attribute, std::uint16_t date,
                         std::uint16_t time, std::int64_t size)
{
    entry &e = entries_[i];
    e.attribute = attribute;
    e.date = date;
    e.time = time;
    e.size = size;
    e.filled = true;
}

// A lost entry is one never filled whose size holds its error: set_lost
// needs no room beyond what every entry has.
void listing_buffer::set_lost(std::size_t i, int error)
{
    entries_[i].filled = false;
    entries_[i].size = error;
}

void listing_buffer::remove_unset_and(std::uint8_t excluded)
{
    for (const entry &e : entries_) {
        if (!e.filled && e.size != 0)
            lose(static_cast<int>(e.size));
    }
    // The names of removed entries stay in names_ until the buffer is
    // cleared: compacting them would cost more than they hold.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [excluded](const entry &e) {
                                      return !e.filled || (e.attribute & excluded) != 0;
                                  }),
                   entries_.end());
}

bool listing_buffer::reserve(std::size_t entries, std::size_t name_bytes)
{
    try {
        entries_.reserve(entries_.size() + entries);
        names_.reserve(names_.size() + name_bytes);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void listing_buffer::sort()
{
    const char *names = names_.data();
    std::stable_sort(entries_.begin(), entries_.end(), [names](const entry &a, const entry &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return std::strcmp(names + a.name_offset, names + b.name_offset) < 0;
    });
}

void listing_buffer::clear()
{
    entries_.clear();
    names_.clear();
    error_ = 0;
}

std::size_t listing_buffer::bytes() const
{
    return entries_.capacity() * sizeof(entry) + names_.capacity();
}

int listing_open()
{
    for (int slot = 0; slot < table_size; ++slot) {
        listing &l = table[slot];
        if (l.open)
            continue;
        l.open = true;
        l.generation = (l.generation + 1) % generation_limit;
        l.buffer.clear();
        l.next = 0;
        l.name_end = entry_name_size;
        return l.generation * table_size + slot + 1;
    }
    return 0;
}

int listing_adopt(listing_buffer &buffer)
{
    int handle = listing_open();
    if (handle == 0)
        return 0;
    listing *l = find_listing(handle);
    listing_access::entries(l->buffer).swap(listing_access::entries(buffer));
    listing_access::names(l->buffer).swap(listing_access::names(buffer));
    listing_access::error(l->buffer) = buffer.error();
    buffer.clear();
    return handle;
}

bool listing_add(int handle, const char *name, std::uint8_t attribute, std::uint16_t date,
                 std::uint16_t time, std::int64_t size)
{
    listing *l = find_listing(handle);
    return l != nullptr && l->buffer.add(name, attribute, date, time, size);
}

void listing_lost(int handle, int error)
{
    listing *l = find_listing(handle);
    if (l != nullptr)
        l->buffer.lose(error);
}

void listing_sort(int handle)
{
    listing *l = find_listing(handle);
    if (l != nullptr)
        l->buffer.sort();
}

bool listing_next(int handle, search_record *record)
{
    listing *l = find_listing(handle);
    if (l == nullptr)
        return false;
    if (l->next == l->buffer.size()) {
        record->error = l->buffer.error();
        listing_close(handle);
        return false;
    }
    const listing_buffer::entry &e = l->buffer.at(l->next);
    // Zero past the terminator, as find_first and find_next promise, as far
    // as the name before reached: sixteen bytes at a time from those the
    // terminator lies in, before the name is copied over their start. An
    // 8.3 name takes one store.
    std::size_t used = e.name_length + std::size_t{1};
    static_assert(sizeof record->name % 16 == 0, "the name is cleared in whole chunks");
    static const char zeros[16] = {};
    std::size_t at = e.name_length & ~std::size_t{15};
    do {
        std::memcpy(record->name + at, zeros, sizeof zeros);
        at += sizeof zeros;
    } while (at < l->name_end);
    std::memcpy(record->name, l->buffer.name(l->next), used);
    l->name_end = used;
    // The names lie in the order the directory gave them, not in this one,
    // and were most often written on another processor: a few entries
    // ahead, each is asked for before it is needed.
    constexpr std::size_t names_ahead = 8;
    if (l->next + names_ahead < l->buffer.size())
        prefetch(l->buffer.name(l->next + names_ahead));
    ++l->next;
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
    l->next = 0;
    // A big listing's memory goes back at once; a small one's is kept for
    // the slot's next use.
    if (l->buffer.bytes() > big_listing_bytes)
        l->buffer = listing_buffer();
    else
        l->buffer.clear();
}
