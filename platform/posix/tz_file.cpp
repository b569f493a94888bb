#include "platform/posix/tz_file.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/civil_time.h"
#include "platform/posix/tz_string.h"

namespace {

// The zones of the tz database are under 4 KiB; a larger file is not read
// here, and its zone is left to the C library.
constexpr std::size_t largest_file = 256 * 1024;
unsigned char file_bytes[largest_file + 1];

tz_file_kind read_whole(const char *path, std::size_t *size)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // What keeps this process from the file keeps the C library from it
        // too; anything else (no descriptor, no memory) may have spared it.
        int e = errno;
        return e == ENOENT || e == ENOTDIR || e == EACCES || e == ELOOP || e == ENAMETOOLONG
                   ? tz_file_kind::absent
                   : tz_file_kind::unreadable;
    }
    struct stat status;
    tz_file_kind kind = tz_file_kind::read;
    if (fstat(fd, &status) != 0)
        kind = tz_file_kind::failed;
    else if (!(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)))
        kind = tz_file_kind::unreadable;
    else if (S_ISDIR(status.st_mode))
        kind = tz_file_kind::absent;  // the C library opens it and reads nothing
    *size = 0;
    while (kind == tz_file_kind::read && *size <= largest_file) {
        ssize_t got = read(fd, file_bytes + *size, largest_file + 1 - *size);
        if (got == 0)
            break;
        if (got < 0 && errno != EINTR)
            kind = tz_file_kind::failed;
        else if (got > 0)
            *size += static_cast<std::size_t>(got);
    }
    if (*size > largest_file)
        kind = tz_file_kind::unreadable;
    close(fd);
    return kind;
}

long long big_endian(const unsigned char *p, std::size_t width)
{
    unsigned long long value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = value << 8 | p[i];
    if (width < 8 && (value >> (8 * width - 1)) != 0)
        value |= ~0ULL << (8 * width);
    return static_cast<long long>(value);
}

struct tz_header {
    unsigned char version;
    unsigned long long utc_flags, standard_flags, leaps, transitions, types, characters;
};

bool read_header(const unsigned char *p, std::size_t left, tz_header *header)
{
    if (left < 44 || std::memcmp(p, "TZif", 4) != 0)
        return false;
    unsigned long long counts[6];
    for (int i = 0; i < 6; ++i)
        counts[i] = static_cast<unsigned long long>(big_endian(p + 20 + 4 * i, 4)) & 0xffffffffu;
    *header = {p[4], counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]};
    return true;
}

// Marks the changes of one data block, times `width` bytes wide; false
// when it does not fit what is left of the file or is not a valid block.
// `last` becomes its last transition, if it has one.
bool mark_block(const unsigned char *p, std::size_t left, const tz_header &h, std::size_t width,
                zone_changes *zone, std::size_t *used, long long *last)
{
    unsigned long long size = h.transitions * (width + 1) + h.types * 6 + h.characters +
                              h.leaps * (width + 4) + h.standard_flags + h.utc_flags;
    // Nothing glibc refuses (it then reads TZ as a rule string) is read.
    if (h.types == 0 || size > left || h.standard_flags > h.types || h.utc_flags > h.types)
        return false;
    const unsigned char *times = p;
    const unsigned char *indices = times + h.transitions * width;
    const unsigned char *types = indices + h.transitions;
    const unsigned char *leaps = types + h.types * 6 + h.characters;
    for (unsigned long long i = 0; i < h.transitions; ++i) {
        if (indices[i] >= h.types)
            return false;
        *last = big_endian(times + i * width, width);
        mark_change(zone, *last);
    }
    for (unsigned long long i = 0; i < h.types; ++i) {
        if (types[i * 6 + 5] >= h.characters)
            return false;
        note_offset(zone, big_endian(types + i * 6, 4));
    }
    for (unsigned long long i = 0; i < h.leaps; ++i) {
        const unsigned char *leap = leaps + i * (width + 4);
        long long at = big_endian(leap, width);
        long long correction = big_endian(leap + width, 4);
        mark_change(zone, at);
        if (at < (1LL << 62))
            mark_change(zone, at + 1);
        long long distance = correction < 0 ? -correction : correction;
        if (distance > zone->widest_leap_correction)
            zone->widest_leap_correction = distance;
    }
    *used = static_cast<std::size_t>(size);
    return true;
}

}  // namespace

tz_file_kind mark_tz_file_changes(const char *path, zone_changes *zone)
{
    std::size_t size = 0;
    tz_file_kind kind = read_whole(path, &size);
    if (kind != tz_file_kind::read)
        return kind;
    tz_header header;
    // The C library takes a file without the magic for no zone file at all.
    if (!read_header(file_bytes, size, &header))
        return tz_file_kind::absent;
    // Both blocks are marked, whichever the C library reads.
    std::size_t at = 44, used = 0;
    long long last = LLONG_MIN;
    if (!mark_block(file_bytes + at, size - at, header, 4, zone, &used, &last))
        return tz_file_kind::unreadable;
    at += used;
    if (header.version == 0)
        return tz_file_kind::read;
    last = LLONG_MIN;
    if (!read_header(file_bytes + at, size - at, &header))
        return tz_file_kind::unreadable;
    at += 44;
    if (!mark_block(file_bytes + at, size - at, header, 8, zone, &used, &last))
        return tz_file_kind::unreadable;
    at += used;
    // The rule string: what lies between the newline that opens it and the
    // last byte, as glibc reads it.
    if (size - at < 2 || file_bytes[at] != '\n')
        return tz_file_kind::read;
    std::string text(reinterpret_cast<const char *>(file_bytes) + at + 1, size - at - 2);
    long long first_year = last == LLONG_MIN ? 0 : civil_from_seconds(last).year;
    tz_string_kind rule = mark_tz_string_changes(text.c_str(), first_year, zone);
    return rule == tz_string_kind::no_rules || rule == tz_string_kind::malformed
               ? tz_file_kind::unreadable
               : tz_file_kind::read;
}
