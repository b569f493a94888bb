// What the read-ahead may hold at once (bytes of listings, descriptors,
// listings not yet taken), what it holds, and the most it has held: plain
// data, locked by whoever shares it, so that its rules can be tested
// without threads. A listing keeps its own part in a budget_hold; what the
// budget gives back says whether room was freed, and the caller decides
// whom that wakes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/read_ahead/host.h"

// Listings read ahead and not yet taken, at most: enough for every worker
// to keep busy, and no further ahead of the walk than that (a reader that
// goes away after a few lines finds little read for nothing). Fewer than
// a few for each worker, and the workers fill the bound with listings far
// ahead while the walk lists for itself the ones it needs next.
constexpr unsigned fewest_listings = 256;
constexpr unsigned listings_per_worker = 16;

// What a listing read ahead is counted as until it outgrows it: room for
// its first reads, so that a small one is counted once, when it is done.
constexpr std::size_t start_room = 2 * sizeof(entries_block);

// The bytes of listings the read-ahead may hold where the host sets no
// limit on memory.
constexpr std::size_t default_bytes_bound = std::size_t{8} << 20;

// What each worker costs of the memory the host counts, beside the
// listings: the part of its stack it touches (its block of entries and the
// frames of the calls below it) and the host's own for a thread (its
// kernel stack and the like).
constexpr std::size_t worker_memory = sizeof(entries_block) + (32 << 10);

// The read-ahead's share of a limit on the process's memory: the walk,
// its own listings and the C library keep the rest.
constexpr unsigned memory_share_divisor = 4;

struct read_ahead_budget {
    std::size_t bytes_bound = 0;
    unsigned descriptors_bound = 0;
    unsigned listings_bound = 0;
    std::size_t listing_bytes = 0;  // entries of listings read ahead and not taken
    unsigned listings_held = 0;     // those listings
    unsigned descriptors_held = 0;
    // Bytes of the listings that are not their entries, and descriptors
    // kept open for the children of a listing to be opened from: the two
    // fields changed without the lock, since a listing gives its part back
    // when it is freed, on whatever thread that happens. Counted in the
    // descriptors held.
    std::atomic<std::size_t> shell_bytes{0};
    std::atomic<unsigned> anchors_held{0};
    std::size_t peak_bytes = 0;
    unsigned peak_descriptors = 0;
};

// A listing's part of the budget.
struct budget_hold {
    std::size_t bytes = 0;    // of its entries, in listing_bytes
    bool listing = false;     // one of listings_held
    bool descriptor = false;  // one of descriptors_held
};

// The descriptors the read-ahead may hold at once for `workers` workers:
// what the limit on open files leaves beside the walk's, and no more than
// they can use (each lists one directory while others may still be reading
// the shares of one, each through a second descriptor).
unsigned descriptor_budget(unsigned workers);

// Whether `workers` workers may each keep a descriptor open for its own
// clock beside what descriptor_budget gives them.
bool worker_clocks_fit(unsigned workers);

// The listings the read-ahead may hold while `workers` workers take tasks:
// the bound follows the count wanted.
unsigned listing_budget(unsigned workers);

// The bytes of listings and the workers (at most `workers`) that fit in
// the read-ahead's share of `limit` bytes (no_memory_limit: none), half of
// it at most for the workers; no worker where not even one fits.
struct memory_bounds {
    std::size_t bytes;
    unsigned workers;
};
memory_bounds memory_budget(std::uint64_t limit, unsigned workers);

// New bounds, nothing held and no peaks yet.
void budget_reset(read_ahead_budget &b, std::size_t bytes_bound, unsigned descriptors_bound,
                  unsigned listings_bound);

std::size_t bytes_held(const read_ahead_budget &b);

// Whether the bounds leave anything to read ahead in.
bool budget_open(const read_ahead_budget &b);

// Room to start one more listing: a descriptor and its first reads.
bool room_to_list(const read_ahead_budget &b);

// Whether `more` bytes fit beside what is held.
bool bytes_fit(const read_ahead_budget &b, std::size_t more);

// Room freed by giving back enough: a quarter of every bound free again.
// Workers held back for room are called then, not at each listing taken,
// since each wake-up costs the thread that calls it.
bool room_freed(const read_ahead_budget &b);

// A listing starts: its descriptor, its place among the listings held and
// its start room, taken whether or not room_to_list allowed them.
void hold_listing(read_ahead_budget &b, budget_hold &hold);

// One more descriptor, for the hold given or for a moment (null); false,
// with nothing taken, when the bound is reached.
bool take_descriptor(read_ahead_budget &b, budget_hold *hold);

// Gives the descriptor back (that of `hold`, or one taken for a moment
// with a null hold). True when room was freed.
bool give_back_descriptor(read_ahead_budget &b, budget_hold *hold);

// The descriptor of `hold` stays open for its listing's children to be
// opened from, counted in anchors_held until that closes it; false, with
// nothing changed, when the hold has none.
bool keep_for_children(read_ahead_budget &b, budget_hold &hold);

// The descriptors held, those kept for children with them.
unsigned descriptors_in_use(const read_ahead_budget &b);

// Counts the listing's entries as `bytes`; false when they took more than
// the bound allows, or would at their next growth (a buffer grows by
// doubling, and the old one is freed only once the new one is filled).
bool charge(read_ahead_budget &b, budget_hold &hold, std::size_t bytes);

// Gives back the listing's bytes and its place among those held (its
// descriptor stays). True when room was freed.
bool uncharge(read_ahead_budget &b, budget_hold &hold);

// Less from now on, after the host refused what the budget allowed: the
// descriptors held but one, or half the bytes.
void lower_descriptors_bound(read_ahead_budget &b);
void halve_bytes_bound(read_ahead_budget &b);

// Nothing to read ahead in from now on.
void close_budget(read_ahead_budget &b);

void note_peaks(read_ahead_budget &b);
