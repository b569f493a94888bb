// Reading one host directory into a listing_buffer, in two steps that the
// read-ahead can run on different threads: the names, then the status of
// any range of them.
#pragma once

#include <atomic>
#include <cstddef>

#include <dirent.h>

#include "platform/listing.h"

// A directory open for listing. `fd` looks its entries up. Where the host
// reads names straight from a descriptor (getdents64) that is all there is;
// elsewhere the names come through the host's directory stream, made on the
// first read, which from then on owns `fd` (same number, nothing more open).
struct directory_handle {
    int fd = -1;
    DIR *stream = nullptr;
};

// Closes the handle's descriptor (and stream); harmless when it has none.
void close_directory(directory_handle &directory);

// Room for one read of a directory's entries. Too big for a small stack:
// the walk's thread keeps one in static storage, and each worker one in a
// stack of its own sized for it.
struct entries_block {
    alignas(8) char bytes[32768];
};

enum class names_read { more, end, failed };

// Adds, each with add_name, the names of one read's worth of entries of the
// directory open as `directory` that `pattern` matches ("." and ".." are left
// out where `at_host_root`), each guessed a directory where the host's
// listing says it is one; `*kinds_known` is made false when the listing
// did not tell the kind of every name. `end` once the directory is read to
// its end; `failed`, with the host's code in `*error` (ENOMEM when the
// buffer cannot grow), when it cannot be. The descriptor's read position
// moves on; it stays usable for lookups relative to it.
names_read read_some_names(directory_handle &directory, const char *pattern, bool at_host_root,
                           listing_buffer &out, entries_block &block, bool *kinds_known, int *error);

// The same to the directory's end; false, with `*error`, as above.
bool read_names(directory_handle &directory, const char *pattern, listing_buffer &out, entries_block &block,
                int *error);

// Whether `directory` is the host's root, which has no dot entries in DOS.
bool is_host_root(int directory);

// Fills in entries `first` to `last` (excluded) from their status relative
// to `directory`, links not followed. An entry gone since its name was read
// (ENOENT) stays unset; one whose status the host failed to give for any
// other reason is lost, with search_error of the host's code. Stops before
// the next call once `*abandoned` is set, the rest left unset: nobody wants
// them any more.
void read_status(int directory, listing_buffer &entries, std::size_t first, std::size_t last,
                 const std::atomic<bool> *abandoned = nullptr);

// What a search record says of a directory that could not be listed for
// the host's `host_error`: its search_ code where it is not there, is no
// directory (or a link where one was listed), cannot be named or may not be
// read; otherwise the host's code itself.
int search_error(int host_error);

// True when `pattern` matches every name, so matching may be skipped.
bool matches_every_name(const char *pattern);
