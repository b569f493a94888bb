// Shared by the two floors: the report's file line, byte for byte, and a
// large output buffer.  The floors print what morvelis prints for each file
// (and its blank line and totals line), so their output can be compared with
// the program's and their cost stands for the same work.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace floor_common {

constexpr int line_width = 78;

inline void put2(char* p, unsigned v) {  // %02d for 0..99; three digits above
    if (v >= 100) {
        p[0] = char('0' + v / 100);
        v %= 100;
        ++p;
    }
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
}

// %8ld into p[0..], returns the width written (8, or more for a wide number).
inline int put_size(char* p, int64_t v) {
    char tmp[24];
    int n = 0;
    bool neg = v < 0;
    uint64_t u = neg ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    do {
        tmp[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (neg) tmp[n++] = '-';
    int width = n < 8 ? 8 : n;
    for (int i = 0; i < width - n; ++i) p[i] = ' ';
    for (int i = 0; i < n; ++i) p[width - n + i] = tmp[n - 1 - i];
    return width;
}

struct dos_stamp {
    unsigned year, month, day, hour, minute, second;  // year since 1900
};

inline int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b < 0); }

constexpr dos_stamp stamp_low{80, 1, 1, 0, 0, 0};
constexpr dos_stamp stamp_high{207, 12, 31, 23, 59, 58};

// Local time, clamped to the DOS range, seconds halved: what a search record holds.
inline dos_stamp stamp_by_localtime(time_t t) {
    struct tm tm;
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) return stamp_low;
    if (tm.tm_year > 207) return stamp_high;
    return {unsigned(tm.tm_year), unsigned(tm.tm_mon + 1), unsigned(tm.tm_mday),
            unsigned(tm.tm_hour), unsigned(tm.tm_min), unsigned(tm.tm_sec) & ~1u};
}

// glibc's localtime_r takes a process-wide lock, which many threads fight
// over (it dominated floor5's profile).  So the UTC offset is looked up once
// per UTC day, in a table shared by all threads and filled as days are met;
// a day whose offset differs between its first and last second (a change of
// DST) is marked and its times go through localtime_r.  Two changes within
// one UTC day that cancel out would be missed: no zone has them.
struct offset_table {
    static constexpr int64_t day_lo = 3650 - 2;   // 1979-12-30, UTC days since 1970
    static constexpr int64_t day_hi = 50404 + 2;  // 2108-01-02
    static constexpr int32_t bias = 1 << 20, mixed = 1;  // 0: not yet known
    std::atomic<int32_t> v[day_hi - day_lo + 1];

    int32_t get(int64_t day) {
        std::atomic<int32_t>& slot = v[day - day_lo];
        int32_t x = slot.load(std::memory_order_relaxed);
        if (x) return x;
        struct tm a, b;
        time_t t0 = time_t(day * 86400), t1 = t0 + 86399;
        if (!localtime_r(&t0, &a) || !localtime_r(&t1, &b) || a.tm_gmtoff != b.tm_gmtoff)
            x = mixed;
        else
            x = int32_t(a.tm_gmtoff) + bias;
        slot.store(x, std::memory_order_relaxed);
        return x;
    }
};
inline offset_table offsets;  // zero-initialised: nothing known yet

inline dos_stamp stamp_of(time_t t) {
#ifdef FLOOR_LOCALTIME_R
    return stamp_by_localtime(t);
#else
    int64_t day = floor_div(int64_t(t), 86400);
    if (day < offset_table::day_lo) return stamp_low;
    if (day > offset_table::day_hi) return stamp_high;
    int32_t x = offsets.get(day);
    if (x == offset_table::mixed) return stamp_by_localtime(t);
    int64_t local = int64_t(t) + (x - offset_table::bias);
    int64_t ld = floor_div(local, 86400);
    unsigned sec = unsigned(local - ld * 86400);
    // Civil date from days since 1970-01-01 (H. Hinnant's algorithm).
    int64_t z = ld + 719468;
    int64_t era = floor_div(z, 146097);
    unsigned doe = unsigned(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    int64_t y = int64_t(yoe) + era * 400 + (m <= 2);
    if (y < 1980) return stamp_low;
    if (y > 2107) return stamp_high;
    return {unsigned(y - 1900), m, d, sec / 3600, sec / 60 % 60, sec % 60 & ~1u};
#endif
}

// One file line at depth `depth` (the top level is 0), newline included.
// `out` needs room for 100 bytes.  Returns the length.
inline size_t file_line(char* out, const char* path, size_t plen, int depth,
                        time_t mtime, int64_t size, bool month_first = true) {
    char* l = out;
    int col = 5 + 4 * depth;
    std::memset(l, ' ', 4);
    if (col < 4 + int(plen) + 1) col = 4 + int(plen) + 1;
    if (col > 53) col = 53;
    // Columns the path reaches stop at 52 (the date covers the rest); a path
    // shorter than that leaves one blank, then blanks up to the dots' column.
    size_t shown = plen > 49 ? 49 : plen;
    std::memcpy(l + 4, path, shown);
    for (int c = 4 + int(shown); c < col; ++c) l[c] = ' ';
    for (int c = col; c < 53; ++c) l[c] = '.';
    dos_stamp s = stamp_of(mtime);
    unsigned a = month_first ? s.month : s.day, b = month_first ? s.day : s.month;
    put2(l + 53, a);
    l[55] = '/';
    put2(l + 56, b);
    l[58] = '/';
    l[61] = ' ';
    put2(l + 59, s.year);  // a three-digit year runs into column 61
    put2(l + 62, s.hour);
    l[64] = ':';
    put2(l + 65, s.minute);
    l[67] = ':';
    put2(l + 68, s.second);
    int w = put_size(l + 70, size);
    l[70 + w] = '\n';
    return size_t(71 + w);
}

// The blank line and the totals line that close a report.
inline size_t totals(char* out, int64_t count, int64_t bytes) {
    char* l = out;
    std::memset(l, ' ', line_width);
    l[line_width] = '\n';
    l += line_width + 1;
    std::memset(l, ' ', 5);
    std::memset(l + 5, '.', line_width - 5);
    int n = std::snprintf(l + 5, 60, "Total Space Occupied (%lld files)", (long long)count);
    l[5 + n] = ' ';
    int w = put_size(l + 70, bytes);
    l[70 + w] = '\n';
    return size_t(line_width + 1 + 71 + w);
}

struct out_buffer {
    static constexpr size_t cap = size_t(8) << 20;
    char* buf = static_cast<char*>(std::malloc(cap));
    size_t len = 0;

    static void write_all(const char* p, size_t n) {
        size_t off = 0;
        while (off < n) {
            ssize_t w = ::write(1, p + off, n - off);
            if (w < 0) {
                if (errno == EINTR) continue;
                std::perror("write");
                std::exit(2);
            }
            off += size_t(w);
        }
    }
    void flush() {
        write_all(buf, len);
        len = 0;
    }
    char* room(size_t n) {
        if (len + n > cap) flush();
        return buf + len;
    }
    void append(const char* p, size_t n) {
        if (n > cap / 2) {  // a big chunk goes out as it is, after what is queued
            flush();
            write_all(p, n);
            return;
        }
        std::memcpy(room(n), p, n);
        len += n;
    }
};

// "C:" and the host path with one closing separator: the DOS form morvelis
// prints for a start path given as "/host/path/".
inline std::string dos_root(const char* host) {
    std::string r = "C:";
    r += host;
    if (r.back() != '/' && r.back() != '\\') r += '/';
    return r;
}

}  // namespace floor_common
