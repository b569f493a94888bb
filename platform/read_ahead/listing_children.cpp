// A listing's subdirectories: which of them the walk will search (as
// walk_guess.h says), their listings made and queued for reading ahead as
// the bounds allow, early where the host listed every name's kind.
#include "platform/read_ahead/listing_ahead.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/walk_guess.h"

namespace {

struct subdirectory {
    std::size_t index;  // in the entries
    std::size_t shell;  // bytes its listing will take before it is listed
};

std::size_t shell_estimate(std::size_t dos_length, std::size_t depth)
{
    return sizeof(listed_directory) + 64 + dos_length + (depth + 1) * sizeof(std::uint32_t) +
           3 * sizeof(listing_ref);
}

// The subdirectories of `d` that the walk will search, in order.
std::vector<subdirectory> subdirectories_of(const listed_directory &d)
{
    std::vector<subdirectory> below;
    try {
        for (std::size_t i = 0; i < d.entries.size(); ++i) {
            const listing_buffer::entry &e = d.entries.at(i);
            if (walk_searches_child(d.place.dos.size(), d.entries.name(i), e.name_length, e.attribute))
                below.push_back({i, shell_estimate(d.place.dos.size() + e.name_length + 1, d.order.size())});
        }
    } catch (const std::bad_alloc &) {
        below.clear();
    }
    return below;
}

// Makes the listings of the first `count` of `below`, to be queued, each
// opened from `from` where there is one, otherwise from the anchor of `d`;
// fewer when memory runs out.
std::vector<listing_ref> make_children(const listed_directory &d, const std::vector<subdirectory> &below,
                                       std::size_t count, const std::shared_ptr<anchor_directory> &from)
{
    std::vector<listing_ref> made;
    try {
        made.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            listing_ref child = std::make_shared<listed_directory>();
            const char *name = d.entries.name(below[k].index);
            search_place &place = child->place;
            place.dos.reserve(d.place.dos.size() + std::strlen(name) + 1);
            place.dos = d.place.dos;
            place.dos += name;
            place.dos += walk_separator;
            place.anchor = from != nullptr ? from : d.place.anchor;
            place.anchor_length = from != nullptr ? d.place.dos.size() : d.place.anchor_length;
            child->order.reserve(d.order.size() + 1);
            child->order = d.order;
            child->order.push_back(static_cast<std::uint32_t>(below[k].index));
            made.push_back(std::move(child));
        }
    } catch (const std::bad_alloc &) {
    }
    return made;
}

// How many of `below` the bounds let the read-ahead queue, their room
// taken now; the queue and the children's list made ready for them.
std::size_t reserve_children(read_ahead_state &s, const guard &held, listed_directory &d,
                             const std::vector<subdirectory> &below, std::size_t *reserved)
{
    *reserved = 0;
    // None while no worker is wanted (one CPU, its walk not seen to wait).
    if (!reading_ahead(s, held) || d.owner == listing_owner::nobody || s.queue.wanted == 0)
        return 0;
    std::size_t count = 0;
    while (count < below.size() && bytes_fit(s.budget, *reserved + below[count].shell)) {
        *reserved += below[count].shell;
        ++count;
    }
    try {
        s.to_list.reserve(s.to_list.size() + count);
        d.children.reserve(count);
    } catch (const std::bad_alloc &) {
        *reserved = 0;
        return 0;
    }
    s.budget.shell_bytes.fetch_add(*reserved, std::memory_order_relaxed);
    return count;
}

}  // namespace

// Makes the listings of the subdirectories of `d` that the walk will
// search, as its entries' attributes say, as many as the bounds allow. Its
// descriptor is kept for them where it may be, which opens each by one
// name: by the whole path from the search's anchor, a file server is asked
// for every directory on the way.
children_made make_children_of(read_ahead_state &s, listed_directory &d)
{
    children_made made;
    std::vector<subdirectory> below = subdirectories_of(d);
    if (!below.empty() && directory_lends_descriptor(d.directory)) {
        try {
            made.anchor = std::make_shared<anchor_directory>(-1);
        } catch (const std::bad_alloc &) {
        }
    }
    std::size_t count;
    {
        guard held(s.queue.lock);
        charge(s, held, d);
        count = reserve_children(s, held, d, below, &made.reserved);
        if (made.anchor != nullptr && count > 0 && keep_for_children(s.budget, d.hold)) {
            made.anchor->directory.fd = d.directory.fd;
            made.anchor->counted = &s.budget.anchors_held;
            d.directory.fd = -1;
        }
    }
    if (made.anchor != nullptr && made.anchor->directory.fd < 0)
        made.anchor.reset();
    if (count > 0)
        made.listings = make_children(d, below, count, made.anchor);
    return made;
}

// Queues the children made of `d`, unless nobody wants it any more, and
// gives back the room reserved for them.
void queue_children(read_ahead_state &s, const guard &held, listed_directory &d, children_made &made)
{
    s.budget.shell_bytes.fetch_sub(made.reserved, std::memory_order_relaxed);
    made.reserved = 0;
    if (d.owner == listing_owner::nobody) {
        made.listings.clear();
        return;
    }
    for (listing_ref &child : made.listings) {
        child->shell = shell_estimate(child->place.dos.size(), child->order.size() - 1);
        s.budget.shell_bytes.fetch_add(child->shell, std::memory_order_relaxed);
        d.children.push_back(child);
        // Should the queue not grow (room was made for it, but others may
        // have taken it), the child stays unqueued, and the walk lists it.
        push_task(s.to_list, child);
        call_a_worker(s, held);
    }
    note_peaks(s.budget);
}

// The names of `d` are in and sorted, each with the kind the host listed,
// and its status calls still to come: its children are queued now. Its
// descriptor, where they keep it, stays open for those calls till it is
// finished.
void queue_children_early(read_ahead_state &s, const listing_ref &d)
{
    children_made made = make_children_of(s, *d);
    d->kept = std::move(made.anchor);  // status_from is its descriptor
    // With no room for any now, it tries again once it is finished.
    d->children_queued = !made.listings.empty();
    guard held(s.queue.lock);
    queue_children(s, held, *d, made);
}
