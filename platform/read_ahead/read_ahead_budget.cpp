/*
 * Works out bounds from the host's limits and keeps the counts that are checked against them. A
 * listing enters through hold_listing, is recounted by charge as it grows, and leaves through
 * uncharge and give_back_descriptor, or keep_for_children where its descriptor stays open. Its
 * budget_hold records what it still has counted, so each part comes off once. Nothing here locks:
 * callers serialize every change except those to the two atomic counts.
 */
#include "platform/read_ahead/read_ahead_budget.h"

#include <cstdint>

#include "platform/read_ahead/host.h"

namespace {

// What the walk may need open besides the read-ahead's: the standard
// streams, the directory a search starts from, the one it is listing, the
// second that a lookup without case reads, the zone file, and some spare.
constexpr unsigned descriptors_for_walk = 10;

}  // namespace

unsigned descriptor_budget(unsigned workers)
{
    unsigned useful = 3 * workers;
    std::uint64_t limit = 0;
    if (!host_descriptor_limit(&limit))
        return useful;
    if (limit <= descriptors_for_walk)
        return 0;
    // Cannot wrap, since smaller limits have returned above. With 4 workers, a limit of 15 gives 5
    // and a limit of 1024 gives 12.
    std::uint64_t room = limit - descriptors_for_walk;
    return room < useful ? static_cast<unsigned>(room) : useful;
}

bool worker_clocks_fit(unsigned workers)
{
    std::uint64_t limit = 0;
    // Four each: the three of descriptor_budget and one for the clock, so 8 workers need a limit
    // of 42.
    return !host_descriptor_limit(&limit) || limit >= descriptors_for_walk + std::uint64_t{4} * workers;
}

unsigned listing_budget(unsigned workers)
{
    // Up to 16 workers share the floor of 256; 17 get 272.
    return workers > fewest_listings / listings_per_worker ? workers * listings_per_worker : fewest_listings;
}

memory_bounds memory_budget(std::uint64_t limit, unsigned workers)
{
    if (limit == no_memory_limit)
        return {default_bytes_bound, workers};
    std::uint64_t share = limit / memory_share_divisor;
    // Workers get at most half the share, so the subtraction below cannot wrap. If the share is
    // ten times worker_memory and 8 workers are asked for, 5 fit and the other half is left for
    // listings.
    std::uint64_t fit = share / 2 / worker_memory;
    unsigned count = fit < workers ? static_cast<unsigned>(fit) : workers;
    if (count == 0)
        return {0, 0};
    std::uint64_t bytes = share - std::uint64_t{count} * worker_memory;
    return {bytes < default_bytes_bound ? static_cast<std::size_t>(bytes) : default_bytes_bound, count};
}

void budget_reset(read_ahead_budget &b, std::size_t bytes_bound, unsigned descriptors_bound,
                  unsigned listings_bound)
{
    b.bytes_bound = bytes_bound;
    b.descriptors_bound = descriptors_bound;
    b.listings_bound = listings_bound;
    b.peak_bytes = 0;
    b.peak_descriptors = 0;
}

std::size_t bytes_held(const read_ahead_budget &b)
{
    return b.listing_bytes + b.shell_bytes.load(std::memory_order_relaxed);
}

bool budget_open(const read_ahead_budget &b) { return b.bytes_bound > 0 && b.descriptors_bound > 0; }

unsigned descriptors_in_use(const read_ahead_budget &b)
{
    return b.descriptors_held + b.anchors_held.load(std::memory_order_relaxed);
}

bool room_to_list(const read_ahead_budget &b)
{
    return b.listings_held < b.listings_bound && descriptors_in_use(b) < b.descriptors_bound &&
           bytes_held(b) + start_room <= b.bytes_bound;
}

bool bytes_fit(const read_ahead_budget &b, std::size_t more)
{
    return bytes_held(b) + more <= b.bytes_bound;
}

bool room_freed(const read_ahead_budget &b)
{
    // One free descriptor is enough, but listings must fall to 192 of 256. Once close_budget has
    // zeroed the bounds this stays false.
    return descriptors_in_use(b) < b.descriptors_bound && b.listings_held <= b.listings_bound / 4 * 3 &&
           bytes_held(b) <= b.bytes_bound / 4 * 3;
}

void note_peaks(read_ahead_budget &b)
{
    std::size_t bytes = bytes_held(b);
    if (bytes > b.peak_bytes)
        b.peak_bytes = bytes;
    unsigned descriptors = descriptors_in_use(b);
    if (descriptors > b.peak_descriptors)
        b.peak_descriptors = descriptors;
}

bool take_descriptor(read_ahead_budget &b, budget_hold *hold)
{
    if (descriptors_in_use(b) >= b.descriptors_bound)
        return false;
    ++b.descriptors_held;
    if (hold != nullptr)
        hold->descriptor = true;
    note_peaks(b);
    return true;
}

bool give_back_descriptor(read_ahead_budget &b, budget_hold *hold)
{
    if (hold != nullptr) {
        if (!hold->descriptor)
            return false;
        hold->descriptor = false;
    }
    --b.descriptors_held;
    return room_freed(b);
}

bool keep_for_children(read_ahead_budget &b, budget_hold &hold)
{
    if (!hold.descriptor)
        return false;
    hold.descriptor = false;
    --b.descriptors_held;
    // The descriptor only moves from one count to the other, so the total in use is unchanged and
    // no peak needs noting.
    b.anchors_held.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void hold_listing(read_ahead_budget &b, budget_hold &hold)
{
    // At the bound this takes nothing and leaves hold.descriptor false, so a later give-back for
    // this hold subtracts nothing.
    take_descriptor(b, &hold);
    hold.listing = true;
    ++b.listings_held;
    charge(b, hold, start_room);
}

bool charge(read_ahead_budget &b, budget_hold &hold, std::size_t bytes)
{
    // `bytes` is the listing's new total, not an increase, so its old part comes off first.
    b.listing_bytes = b.listing_bytes - hold.bytes + bytes;
    hold.bytes = bytes;
    note_peaks(b);
    // The charge stands even when this is false. With a bound of 8 MiB, 7 held and 2 of them this
    // listing's, doubling would need 9, so the answer is false already.
    return bytes_held(b) + hold.bytes + 2 * sizeof(entries_block) <= b.bytes_bound;
}

bool uncharge(read_ahead_budget &b, budget_hold &hold)
{
    b.listing_bytes -= hold.bytes;
    hold.bytes = 0;
    if (hold.listing) {
        hold.listing = false;
        --b.listings_held;
    }
    return room_freed(b);
}

void lower_descriptors_bound(read_ahead_budget &b)
{
    unsigned held = descriptors_in_use(b);
    // With 5 in use the bound becomes 4, and two must come back before another can be taken; with
    // one or none it becomes 0, which closes the budget.
    b.descriptors_bound = held > 1 ? held - 1 : 0;
}

void halve_bytes_bound(read_ahead_budget &b) { b.bytes_bound /= 2; }

void close_budget(read_ahead_budget &b)
{
    // The held counts stay, because listings still out will subtract their parts later.
    b.bytes_bound = 0;
    b.descriptors_bound = 0;
}
