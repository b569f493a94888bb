// What a host gives the read-ahead: every call the code in this folder
// makes to its host, and nothing else. A host with threads plugs in here:
// its header (below) gives the types, its sources define these functions,
// and the build adds this folder's sources to the host's platform
// (platform/CMakeLists.txt). platform/posix/read_ahead_host.h is the
// POSIX host's.
//
// For a host whose listing gives each name's status with it (Win32's
// FindFirstFileExW), host_lists_status is true: read_some_names fills in
// each entry (listing_buffer::add), read_status is never called, and no
// status is shared out. A "descriptor" below is whatever small number
// the host names an open directory by (POSIX: a file descriptor; another
// host may keep a table of its open directories); -1 is none.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/listing.h"
#include "platform/read_ahead/thread_times.h"

#if defined(_WIN32)
#include "platform/windows/read_ahead_host.h"
#else
#include "platform/posix/read_ahead_host.h"
#endif

// The host's header gives:
//   directory_handle   a directory open for listing: `fd`, its descriptor,
//                      and whatever else the host reads names through;
//   entries_block      room for one read of names;
//   names_read         more, end or failed: what a read of names found;
//   worker_thread      a thread started with a stack of its own;
//   host_lists_status  (constexpr bool) as above;
//   host_no_descriptors_code, host_no_memory_code
//                      (constexpr int) the host's codes for those.

// --- directories -------------------------------------------------------------

// Opens the directory that the DOS path `path` (up to its last component,
// where `*last` is left) names, links never followed; -1 with errno-like
// `*error` (the host's code) when it cannot.
int open_search_directory(const char *path, const char **last);

// The same for the path `rest` below the directory open as `directory`,
// one component at a time (on a file server, one round trip per name).
int open_search_directory_below(int directory, const char *rest, const char **last);

// A second descriptor of the same directory, for a share of its status
// calls; -1 when there is none to be had. close_descriptor closes it.
int reopen_directory(int directory);
void close_descriptor(int descriptor);

// Closes the handle (and whatever the host reads through); harmless when
// it has none.
void close_directory(directory_handle &directory);

// Whether the handle may give its descriptor to its children to be opened
// from (it reads names by the descriptor alone).
bool directory_lends_descriptor(const directory_handle &directory);

// Whether `directory` is the host's root, which has no dot entries in DOS.
bool is_host_root(int directory);

// Adds one read's worth of names of `directory` that `pattern` matches
// ("." and ".." left out where `at_host_root`), each with the kind the
// host listed (`*kinds_known` false where it did not tell every kind), or
// whole where host_lists_status. `end` at the directory's end; `failed`
// with the host's code in `*error`.
names_read read_some_names(directory_handle &directory, const char *pattern, bool at_host_root,
                           listing_buffer &out, entries_block &block, bool *kinds_known, int *error);

// The same to the directory's end; false, with `*error`, as above.
bool read_names(directory_handle &directory, const char *pattern, listing_buffer &out, entries_block &block,
                int *error);

// Fills in entries `first` to `last` (excluded) from their status relative
// to the descriptor `directory`, stopping once `*abandoned` is set.
void read_status(int directory, listing_buffer &entries, std::size_t first, std::size_t last,
                 const std::atomic<bool> *abandoned);

// A search record's error for the host's `host_error` (platform.h).
int search_error(int host_error);

// Whether the host's `error` says it has no descriptors (handles) left, or
// no memory: the read-ahead then holds less.
bool host_out_of_descriptors(int error);
bool host_out_of_memory(int error);

// The most descriptors the program may have open at once; false when the
// host sets no such bound.
bool host_descriptor_limit(std::uint64_t *limit);

// The most memory the host lets this program use, in bytes, where it
// kills a program that passes it rather than fail its allocations (a
// memory cgroup); no_memory_limit where it sets none.
constexpr std::uint64_t no_memory_limit = UINT64_MAX;
std::uint64_t host_memory_limit();

// --- threads -----------------------------------------------------------------

// The CPUs this program may run on.
unsigned usable_cpus();

// Starts `body` on a new thread with a small stack of its own, named for
// the read-ahead where the host names threads; false, with nothing held,
// when the host cannot make one.
bool start_worker_thread(worker_thread *worker, void *(*body)(void *));

// Waits for the thread to end, then frees its stack.
void join_worker_thread(worker_thread *worker);

// The calling thread's window on its scheduling, kept open by it (-1:
// none), and its times through it: the clock, its CPU time (the host's
// own, GetThreadTimes on Win32) and, where the window tells, the time it
// waited for a CPU.
int open_thread_clock();
void close_thread_clock(int clock);
thread_times thread_times_now(int clock);
