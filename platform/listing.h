// The entries of one search, collected by a platform that has to list and
// match a directory itself, then handed out one at a time by find_next. Every
// host but MS-DOS uses it, so that all of them report the same entries in the
// same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

// Opens an empty listing and returns its handle (greater than 0), or 0 when
// no more listings can be open at once.
int listing_open();

// Adds one entry. Returns false (and adds nothing) when the listing cannot
// grow any further.
bool listing_add(int handle, const char *name, std::uint8_t attribute, std::uint16_t date,
                 std::uint16_t time, std::int64_t size);

// An entry of the listing could not be added for `error` (a search
// record's error, nonzero): the listing is not whole, and says so at its
// end as a buffer with a lost entry does.
void listing_lost(int handle, int error);

// Puts the entries in their reporting order: "." and ".." first, then
// ascending byte order of the names, as strcmp orders them.
void listing_sort(int handle);

// Copies the next entry into `record` (its handle included) and returns
// true, or returns false at the end and closes the listing, with the
// listing's error (0 when it is whole) in `record->error`.
bool listing_next(int handle, search_record *record);

// Releases the listing; harmless for 0 or a closed handle.
void listing_close(int handle);

// The same entries gathered away from the open listings (on a thread that
// reads ahead, say) and handed over whole by listing_adopt. A buffer is used
// by one thread at a time; it takes no lock and shares nothing.
class listing_buffer {
public:
    struct entry {
        std::size_t name_offset;  // into names, terminated there
        std::int64_t size;
        std::uint16_t date;
        std::uint16_t time;
        std::uint8_t attribute;
        std::uint8_t rank;         // 0 for ".", 1 for "..", 2 for any other name
        std::uint8_t name_length;  // below entry_name_size
        bool filled;               // false from add_name until set
    };

    // As listing_add: false, with nothing added, for a name of entry_name_size
    // bytes or more, or when memory runs out.
    bool add(const char *name, std::uint8_t attribute, std::uint16_t date, std::uint16_t time,
             std::int64_t size);
    // A name whose attribute, date, time and size are filled in later by
    // set, so that the names can be sorted while their status is read.
    // Until then its attribute is `guessed`: what the host's listing told
    // of its kind, if anything.
    bool add_name(const char *name, std::uint8_t guessed = 0);
    // Fills in entry `i`. Buffers whose entries are distinct may be set from
    // several threads at once, each its own entries.
    void set(std::size_t i, std::uint8_t attribute, std::uint16_t date, std::uint16_t time,
             std::int64_t size);
    // Entry `i` could not be filled in for `error` (a search record's
    // error, nonzero): it is left out, and the listing is not whole.
    void set_lost(std::size_t i, int error);
    // An entry could not be added for `error`: the same, for the thread
    // that adds the names.
    void lose(int error)
    {
        if (error_ == 0)
            error_ = error;
    }
    // Removes, keeping the order of the rest, every entry never set and
    // every entry whose attribute holds a bit of `excluded`; an entry lost
    // makes its error the buffer's.
    void remove_unset_and(std::uint8_t excluded);
    // 0 while the buffer holds every entry it was given; otherwise the
    // error of the first entry lost, for find_next to give at the end.
    int error() const { return error_; }
    // Room for `entries` more entries holding `name_bytes` more bytes of names
    // (terminators included), so that adding them does not reallocate; false
    // when memory runs out.
    bool reserve(std::size_t entries, std::size_t name_bytes);
    // As listing_sort.
    void sort();
    void clear();

    std::size_t size() const { return entries_.size(); }
    const entry &at(std::size_t i) const { return entries_[i]; }
    const char *name(std::size_t i) const { return names_.data() + entries_[i].name_offset; }
    // Bytes of memory held, for keeping read-ahead within bounds.
    std::size_t bytes() const;

private:
    friend struct listing_access;
    std::vector<entry> entries_;
    std::vector<char> names_;
    int error_ = 0;
};

// Opens a listing holding the entries of `buffer`, in the buffer's order
// (sort it first), and its error, and leaves the buffer empty. Returns the handle, or 0 with
// the buffer untouched when no more listings can be open at once.
int listing_adopt(listing_buffer &buffer);
