// The walk's hand-over: a search takes the listing prepared for it, waiting
// for a worker at it, or hands one it listed itself to the read-ahead; the
// listings it passes and closes are dropped.
#include "platform/read_ahead/listing_ahead.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

// Waits until `d` is ready or has failed, reading its status shares
// meanwhile.
void await_listing(read_ahead_state &s, const listing_ref &d)
{
    for (;;) {
        if (read_shares(s, d, false))
            return;
        guard held = lock_for_walk(s.queue);
        if (d->state == listing_state::ready || d->state == listing_state::failed)
            return;
        if (d->state == listing_state::sharing && d->next_share < d->shares)
            continue;
        wait_for_progress(s.queue, held, d.get());
    }
}

// The child named `name` (of `length` bytes) of `parent` as the read-ahead
// has it, taken out; the children before it are passed and dropped. Null
// when it has none by that name.
listing_ref pass_to(read_ahead_state &s, const guard &held, listed_directory &parent, const char *name,
                    std::size_t length)
{
    std::size_t parent_length = parent.place.dos.size();
    std::size_t low = parent.passed;
    std::size_t high = parent.children.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        const std::string &dos = parent.children[middle]->place.dos;
        int order = dos.compare(parent_length, dos.size() - parent_length - 1, name, length);
        if (order == 0) {
            for (std::size_t i = parent.passed; i < middle; ++i)
                drop(s, held, *parent.children[i]);
            for (std::size_t i = parent.passed; i < middle; ++i)
                parent.children[i].reset();
            listing_ref found = std::move(parent.children[middle]);
            parent.passed = middle + 1;
            return found;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

}  // namespace

listing_ref take_prepared(read_ahead_state &s, listed_directory &parent, const char *name,
                          std::size_t length)
{
    listing_ref d;
    {
        guard held = lock_for_walk(s.queue);
        d = pass_to(s, held, parent, name, length);
        if (d == nullptr)
            return nullptr;
        if (d->state == listing_state::queued || d->state == listing_state::failed) {
            drop(s, held, *d);
            return nullptr;
        }
        d->owner = listing_owner::walk;
        uncharge(s, held, *d);
        s.budget.shell_bytes.fetch_sub(d->shell, std::memory_order_relaxed);
        d->shell = 0;
        freed(s, held, room_freed(s.budget));
    }
    await_listing(s, d);
    guard held = lock_for_walk(s.queue);
    return d->state == listing_state::ready ? d : nullptr;
}

listing_ref listed_by_walk(read_ahead_state &s, search_place &&place, int status_from,
                           listing_buffer &entries, std::uint32_t unpredicted, const thread_times &took,
                           std::uint64_t end_ns)
{
    {
        // What the names took tells how long the status calls will: the
        // first figures, before any worker has any.
        guard held = lock_for_walk(s.queue);
        task_took(s, held, took, end_ns);
    }
    listing_ref d = std::make_shared<listed_directory>();
    // Before every listing read ahead so far: the walk needs this one's
    // subdirectories first.
    d->order.assign(1, UINT32_MAX - unpredicted);
    d->owner = listing_owner::walk;
    d->place = std::move(place);
    d->status_from = status_from;
    std::swap(d->entries, entries);
    read_status_and_finish(s, d, false);
    await_listing(s, d);
    return d;
}

void drop_listing(read_ahead_state &s, listed_directory &d)
{
    guard held = lock_for_walk(s.queue);
    drop(s, held, d);
}

void drop_children(read_ahead_state &s, const guard &held, listed_directory &d)
{
    for (std::size_t i = d.passed; i < d.children.size(); ++i)
        drop(s, held, *d.children[i]);
    d.children.clear();
    d.passed = 0;
}
