// The read-ahead's budget on its own: plain data, no threads, no lock.
#include "platform/read_ahead/read_ahead_budget.h"

#include "platform/read_ahead/host.h"

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The byte tests count in whole blocks, so their expected sums follow entries_block if its size
// changes.
constexpr std::size_t block = sizeof(entries_block);

}  // namespace

TEST(read_ahead_budget, a_listing_held_and_given_back_leaves_nothing_held_but_its_peaks)
{
    read_ahead_budget b;
    budget_reset(b, 1 << 20, 4, fewest_listings);
    budget_hold hold;
    ASSERT_TRUE(room_to_list(b));
    hold_listing(b, hold);
    EXPECT_EQ(b.descriptors_held, 1u);
    EXPECT_EQ(b.listings_held, 1u);
    // A listing is charged start_room as soon as it is held, before any size is known. The charge
    // below replaces that figure rather than adding to it, which is why exactly 5 blocks are held
    // afterwards.
    EXPECT_EQ(bytes_held(b), start_room);
    EXPECT_TRUE(charge(b, hold, 5 * block));
    EXPECT_EQ(bytes_held(b), 5 * block);
    uncharge(b, hold);
    // The bytes and the listing went back with uncharge; the descriptor is counted separately and
    // needs its own call. The hold must end up empty, while the peaks keep the highest values
    // reached.
    give_back_descriptor(b, &hold);
    EXPECT_EQ(bytes_held(b), 0u);
    EXPECT_EQ(b.listings_held, 0u);
    EXPECT_EQ(b.descriptors_held, 0u);
    EXPECT_FALSE(hold.listing || hold.descriptor || hold.bytes != 0);
    EXPECT_EQ(b.peak_bytes, 5 * block);
    EXPECT_EQ(b.peak_descriptors, 1u);
    // Given back twice, a descriptor is given back once.
    EXPECT_FALSE(give_back_descriptor(b, &hold));
    EXPECT_EQ(b.descriptors_held, 0u);
}

TEST(read_ahead_budget, a_charge_fits_only_with_room_for_its_next_doubling)
{
    // At a bound of 22 blocks, 10 blocks need 2 * 10 + 2 = 22 and just fit; with one byte less
    // they do not. Zero bytes under a zero bound fail too, because the two blocks of reading are
    // still wanted.
    struct row {
        std::size_t bound;
        std::size_t bytes;
        bool fits;
    };
    // Held twice over (the buffer and its copy as it doubles) and two
    // blocks of reading besides.
    const row rows[] = {
        {2 * 10 * block + 2 * block, 10 * block, true},
        {2 * 10 * block + 2 * block - 1, 10 * block, false},
        {4 * block, block, true},
        {4 * block, block + 1, false},
        {0, 0, false},
    };
    for (const row &r : rows) {
        read_ahead_budget b;
        budget_reset(b, r.bound, 1, fewest_listings);
        budget_hold hold;
        EXPECT_EQ(charge(b, hold, r.bytes), r.fits) << r.bound << " " << r.bytes;
        // A refused charge is not rolled back, so the bytes stay counted until the hold is
        // uncharged.
        EXPECT_EQ(bytes_held(b), r.bytes) << "counted whether it fits or not";
    }
}

TEST(read_ahead_budget, bytes_held_elsewhere_count_against_the_bound)
{
    read_ahead_budget b;
    budget_reset(b, 10 * block, 8, fewest_listings);
    // Leaves exactly start_room below the bound, which still fits; the single byte added further
    // down tips it over.
    b.shell_bytes = 10 * block - start_room;
    EXPECT_TRUE(room_to_list(b));
    EXPECT_TRUE(bytes_fit(b, start_room));
    b.shell_bytes += 1;
    EXPECT_FALSE(room_to_list(b));
    EXPECT_FALSE(bytes_fit(b, start_room));
}

TEST(read_ahead_budget, descriptors_stop_at_the_bound_and_lower_it_to_what_is_held)
{
    read_ahead_budget b;
    budget_reset(b, 1 << 20, 3, fewest_listings);
    // With a null hold, the descriptor is counted in the budget alone.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(take_descriptor(b, nullptr)) << i;
    EXPECT_FALSE(take_descriptor(b, nullptr));
    EXPECT_FALSE(room_to_list(b));
    EXPECT_EQ(b.descriptors_held, 3u);
    // All 3 are still held, yet the bound drops to 2, so the count held can stand above the bound.
    // Lowering it does not close the budget.
    lower_descriptors_bound(b);
    EXPECT_EQ(b.descriptors_bound, 2u);
    EXPECT_TRUE(budget_open(b));
    close_budget(b);
    EXPECT_FALSE(budget_open(b));
}

TEST(read_ahead_budget, descriptors_kept_for_children_count_until_they_are_closed)
{
    read_ahead_budget b;
    budget_reset(b, 1 << 20, 2, fewest_listings);
    budget_hold hold;
    hold_listing(b, hold);
    // Keeping moves the descriptor out of descriptors_held and into anchors_held.
    // descriptors_in_use still sees it: 0 held plus 1 kept makes 1.
    EXPECT_TRUE(keep_for_children(b, hold));
    EXPECT_FALSE(keep_for_children(b, hold)) << "the hold has none left";
    EXPECT_EQ(b.descriptors_held, 0u);
    EXPECT_EQ(descriptors_in_use(b), 1u);
    EXPECT_TRUE(take_descriptor(b, nullptr));
    EXPECT_FALSE(take_descriptor(b, nullptr)) << "the kept one counts against the bound";
    EXPECT_FALSE(room_to_list(b));
    b.anchors_held -= 1;  // closed by the last child
    EXPECT_TRUE(room_to_list(b));
    EXPECT_TRUE(take_descriptor(b, nullptr));
}

TEST(read_ahead_budget, room_is_freed_once_a_quarter_of_the_listings_is_given_back)
{
    read_ahead_budget b;
    // Bytes are unbounded and descriptors allow twice as many, so the number of listings is the
    // limit that is met first.
    budget_reset(b, ~std::size_t{0}, 2 * fewest_listings, fewest_listings);
    std::vector<budget_hold> holds(fewest_listings);
    for (budget_hold &hold : holds) {
        ASSERT_TRUE(room_to_list(b));
        hold_listing(b, hold);
    }
    EXPECT_FALSE(room_to_list(b)) << "as many listings as the bound";
    std::size_t freed_at = 0;
    for (std::size_t i = 0; i < holds.size() && freed_at == 0; ++i) {
        // uncharge returns true when enough listings have gone back to make room worth announcing.
        // The loop stops at the first true, and i + 1 turns the index into a count; 0 would mean
        // it never came.
        if (uncharge(b, holds[i]))
            freed_at = i + 1;
    }
    EXPECT_EQ(freed_at, fewest_listings / 4);
}

TEST(read_ahead_budget, listings_grow_with_the_workers_past_the_fewest)
{
    EXPECT_EQ(listing_budget(2), fewest_listings);
    // The worker count at which the per-worker product reaches the minimum; below it the minimum
    // holds, above it the product does.
    EXPECT_EQ(listing_budget(fewest_listings / listings_per_worker), fewest_listings);
    EXPECT_EQ(listing_budget(64), 64 * listings_per_worker);
}

TEST(read_ahead_budget, listings_and_workers_keep_within_a_share_of_a_memory_limit)
{
    constexpr std::size_t mib = std::size_t{1} << 20;
    // Workers get at most half of the share, and listings get what the workers leave, up to
    // default_bytes_bound. With 8 * worker_memory the share is 2 * worker_memory: one worker and
    // one worker_memory of listings. One byte less and half the share no longer holds a worker, so
    // both are 0.
    struct {
        std::uint64_t limit;
        unsigned asked;
        std::size_t bytes;
        unsigned workers;
    } cases[] = {
        {no_memory_limit, 128, default_bytes_bound, 128},
        {no_memory_limit, 0, default_bytes_bound, 0},
        {4 * mib, 128, mib / 2, 8},             // a quarter: half to 8 workers
        {4 * mib, 3, mib - 3 * worker_memory, 3},
        {8 * mib, 128, mib, 16},
        {64 * mib, 128, 8 * mib, 128},
        {1024 * mib, 128, default_bytes_bound, 128},
        {8 * worker_memory, 128, worker_memory, 1},
        {8 * worker_memory - 1, 128, 0, 0},     // not one worker fits
        {0, 16, 0, 0},
    };
    for (const auto &c : cases) {
        memory_bounds m = memory_budget(c.limit, c.asked);
        EXPECT_EQ(m.bytes, c.bytes) << c.limit << " bytes, " << c.asked << " asked";
        EXPECT_EQ(m.workers, c.workers) << c.limit << " bytes, " << c.asked << " asked";
        // Without a limit there is no share to keep within: the listings get the default and the
        // workers stay as asked.
        if (c.limit != no_memory_limit) {
            EXPECT_LE(m.bytes + m.workers * worker_memory, c.limit / memory_share_divisor);
        }
    }
}
