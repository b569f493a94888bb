#include "platform/posix/zone_changes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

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

// The name TZ gives the zone as glibc reads it: empty is "Universal", a
// leading colon is dropped. Null where TZ is unset.
const char *zone_name(const char *tz)
{
    if (tz == nullptr)
        return nullptr;
    return *tz == '\0' ? "Universal" : tz + (*tz == ':' ? 1 : 0);
}

// Where the C library looks for the zone file `name` (not empty): as it
// is where absolute, else under TZDIR, or the default directory.
std::string zone_file_path(const char *name)
{
    if (*name == '/')
        return name;
    const char *directory = std::getenv("TZDIR");
    bool own_directory = directory != nullptr && *directory != '\0';
    return std::string(own_directory ? directory : default_zone_directory) + "/" + name;
}

// Whether `path` is there and neither a regular file nor a directory. By
// stat, which opens nothing: a device may do something when opened.
bool special_file(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

}  // namespace

bool zone_file_special()
{
    const char *name = zone_name(std::getenv("TZ"));
    if (name == nullptr)
        return special_file("/etc/localtime");
    if (*name == '\0')
        return false;
    if (special_file(zone_file_path(name)))
        return true;
    // Summer time with no rule, or a rule glibc may read otherwise, takes
    // it to the rules of the file "posixrules".
    static zone_changes scratch;
    tz_string_kind kind = mark_tz_string_changes(name, 0, &scratch);
    return (kind == tz_string_kind::no_rules || kind == tz_string_kind::malformed) &&
           special_file(zone_file_path("posixrules"));
}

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
        const char *name = zone_name(tz);
        bool found = false;
        if (*name != '\0') {
            std::string path = zone_file_path(name);
            found = mark_file(path, zone);
            // Where a C library that knows no TZDIR finds it.
            std::string default_path = std::string(default_zone_directory) + "/" + name;
            if (*name != '/' && path != default_path)
                mark_file(default_path, zone);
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
