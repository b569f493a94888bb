// A big directory's status calls, shared out among the workers, the thread
// that listed it among them.
#include "platform/read_ahead/listing_ahead.h"

// The names are in: the status calls go out in shares, for the workers to
// claim where it is big and there are any.
void set_out_shares(read_ahead_state &s, const guard &held, const listing_ref &d)
{
    d->state = listing_state::sharing;
    d->shares = (d->entries.size() + d->share_size - 1) / d->share_size;
    d->next_share = 0;
    d->shares_left = d->shares;
    if (d->shares > 1 && reading_ahead(s, held) && d->owner != listing_owner::nobody &&
        push_task(s.to_read, d))
        call_a_worker(s, held);
    progress_made(s.queue, held, d.get());
}

// Claims the next share of `d`; false when none is left to claim.
// `may_open` lets it take a descriptor of its own from the budget.
bool claim_share(read_ahead_state &s, const guard &held, listed_directory &d, bool may_open,
                 share_claim *claim)
{
    if (d.state != listing_state::sharing || d.next_share == d.shares)
        return false;
    std::size_t share = d.next_share++;
    bool dropped = d.owner == listing_owner::nobody;
    // One more worker for each share claimed while shares are left: a big
    // directory's status calls go to as many workers as there are.
    if (d.next_share < d.shares && !dropped && reading_ahead(s, held))
        call_a_worker(s, held);
    claim->first = share * d.share_size;
    claim->last = claim->first + d.share_size;
    if (claim->last > d.entries.size())
        claim->last = d.entries.size();
    claim->skip = dropped;
    // Threads that look names up through one descriptor contend for its
    // reference count in the kernel; a share of a big directory is read
    // through a descriptor of its own where the budget has one. Not the
    // small shares of workers that wait: opening one costs a round trip.
    claim->own = may_open && d.shares > 1 && d.share_size == s.share_size && !claim->skip &&
                 take_descriptor(s.budget, nullptr);
    return true;
}

// Reads a claimed share and counts it done; finishes the listing when it
// was the last. True when it was.
bool read_share(read_ahead_state &s, const listing_ref &d, const share_claim &claim)
{
    if (!claim.skip) {
        int fd = d->status_from;
        int own = claim.own ? reopen_directory(fd) : -1;
        read_status(own >= 0 ? own : fd, d->entries, claim.first, claim.last, &d->unwanted);
        close_descriptor(own);
    }
    bool last;
    {
        guard held(s.queue.lock);
        if (claim.own)
            freed(s, held, give_back_descriptor(s.budget, nullptr));
        last = --d->shares_left == 0;
    }
    if (last)
        finish(s, d);
    return last;
}

// Claims and reads shares of `d` until none is left to claim. True when
// this thread finished the listing.
bool read_shares(read_ahead_state &s, const listing_ref &d, bool may_open)
{
    for (;;) {
        share_claim claim;
        {
            guard held(s.queue.lock);
            if (!claim_share(s, held, *d, may_open, &claim))
                return false;
        }
        if (read_share(s, d, claim))
            return true;
    }
}

// The names of `d` are in and sorted, and this thread's: a directory of one
// share has its status read here at once, a bigger one is shared out among
// the workers, this thread among them.
void read_status_and_finish(read_ahead_state &s, const listing_ref &d, bool may_open)
{
    // share_size changes only while no worker runs.
    d->share_size = share_for(s.share_size, s.queue.waiting.load(std::memory_order_relaxed));
    if (host_lists_status || d->entries.size() <= d->share_size) {
        if (!host_lists_status)
            read_status(d->status_from, d->entries, 0, d->entries.size(), &d->unwanted);
        finish(s, d);
        return;
    }
    {
        guard held(s.queue.lock);
        set_out_shares(s, held, d);
    }
    read_shares(s, d, may_open);
}

std::size_t share_for(std::size_t share_size, bool waiting)
{
    return waiting && share_size > waiting_share ? waiting_share : share_size;
}
