#include "platform/posix/zone_changes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/posix/civil_time.h"
#include "platform/posix/tz_file.h"
#include "platform/posix/tz_string.h"

namespace {

// Where glibc keeps the compiled zones unless TZDIR names another place,
// as most C libraries do.
const char default_zone_directory[] = "/usr/share/zoneinfo";

// Marks the zone file at `path`; true if there is one.
bool mark_file(const std::string &path, zone_changes *zone)
{
    tz_file_kind kind = mark_tz_file_changes(path.c_str(), zone);
    if (kind == tz_file_kind::unreadable || kind == tz_file_kind::failed)
        zone->known = false;
    if (kind == tz_file_kind::failed)
        zone->file_failed = true;
    return kind != tz_file_kind::absent;
}

}  // namespace

// The zone is looked for as glibc looks for it: TZ unset is /etc/localtime
// (UTC where there is none); TZ empty is "Universal"; a leading colon is
// dropped; then comes the zone file of that name, absolute or under TZDIR
// (else the default directory), and only where there is none the name is
// read as a rule string. Whatever else a C library might read is marked
// too: more marks cost only speed.
void read_zone_changes(zone_changes *zone)
{
    zone->known = true;
    zone->file_failed = false;
    zone->names_nothing = false;
    zone->changes.reset();
    zone->offset_breaks.clear();
    zone->widest_offset = 0;
    zone->widest_leap_correction = 0;
    const char *tz = std::getenv("TZ");
    if (tz == nullptr) {
        mark_file("/etc/localtime", zone);
    } else {
        const char *name = *tz == '\0' ? "Universal" : tz + (*tz == ':' ? 1 : 0);
        bool found = false;
        if (*name == '/') {
            found = mark_file(name, zone);
        } else if (*name != '\0') {
            const char *directory = std::getenv("TZDIR");
            bool own_directory = directory != nullptr && *directory != '\0';
            found = mark_file(std::string(own_directory ? directory : default_zone_directory) +
                                  "/" + name,
                              zone);
            // Where a C library that knows no TZDIR finds it.
            if (own_directory)
                mark_file(std::string(default_zone_directory) + "/" + name, zone);
        }
        tz_string_kind kind = mark_tz_string_changes(name, 0, zone);
        // Summer time without a rule takes glibc to the zone file
        // "posixrules", whose changes it moves by the string's offsets.
        if (!found && (kind == tz_string_kind::no_rules || kind == tz_string_kind::malformed))
            zone->known = false;
        zone->names_nothing = !found && *name != '\0' && kind == tz_string_kind::not_a_zone;
    }
    if (zone->widest_offset + zone->widest_leap_correction > zone_offset_limit)
        zone->known = false;
    std::vector<std::int32_t> &breaks = zone->offset_breaks;
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
}
