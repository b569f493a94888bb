// Find First / Find Next on a POSIX host: the whole directory is read,
// matched and sorted when the search starts (or taken ready from the
// read-ahead), then handed out an entry at a time from a listing.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/listing.h"
#include "platform/platform.h"
#include "platform/posix/read_ahead.h"

namespace {

// The directory behind each open listing, for search_ended. As deep as the
// walk goes, so a search from the end is short.
std::vector<std::pair<int, directory *>> searches;

void end_search(int handle)
{
    for (auto it = searches.rbegin(); it != searches.rend(); ++it) {
        if (it->first == handle) {
            directory *searched = it->second;
            searches.erase(std::next(it).base());
            search_ended(searched);
            return;
        }
    }
}

}  // namespace

bool find_first(const char *pattern, std::uint8_t mask, search_record *record)
{
    record->handle = 0;
    record->error = 0;
    directory *searched = search_directory(pattern, mask);
    if (searched == nullptr)
        return false;
    int handle = listing_adopt(entries_of(searched));
    if (handle == 0) {
        search_ended(searched);
        record->error = EMFILE;
        return false;
    }
    searches.emplace_back(handle, searched);
    if (listing_next(handle, record))
        return true;
    end_search(handle);
    return false;
}

bool find_next(search_record *record)
{
    record->error = 0;
    if (listing_next(record->handle, record))
        return true;
    end_search(record->handle);
    record->handle = 0;
    return false;
}

void search_error_text(int error, char *out, std::size_t size)
{
    std::snprintf(out, size, "%s", std::strerror(error));
}

void find_close(search_record *record)
{
    listing_close(record->handle);
    end_search(record->handle);
    record->handle = 0;
}
