// The report: a 78-column line composed by writing text at columns, the walk
// that fills it, and the run's totals. The line writer's own parts are in
// report_line.h.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int report_columns = 78;

extern std::int64_t file_count;

// The sum of the reported sizes, in 128 bits, two's complement: exact
// however many files there are and however large (every size is below 2^63
// and so is the count, so no sum overflows).
struct size_total {
    std::uint64_t low;
    std::uint64_t high;
};
extern size_total total_size;

void add_to_total(std::int64_t size);

// Room for the decimal digits of any size_total, a sign and the terminator.
constexpr std::size_t total_digits_size = 42;

// The sum in decimal, with a '-' in front where it is negative.
void format_total(const size_total &total, char out[total_digits_size]);
// Set when the host failed to give the entries of a directory that is
// there: the report then leaves files out, and the program says so.
extern bool report_incomplete;

// Back to the state at program start: the line all terminators, no counts.
void reset_report();

// Writes printf-style text from `column` on, followed by a terminator, and
// leaves everything else in the line as it was. Every control character
// (0x00 to 0x1F, 0x7F) in the text is written as '?', except one that ends
// the format itself, such as the header's newline. Returns false, writing
// nothing, when the text would not fit the line's buffer.
[[gnu::format(printf, 2, 3)]] bool compose_at(int column, const char *format, ...);

// What compose_at does to the `length` bytes that `format` made of its
// arguments: every control character becomes '?', but one that ends the
// format itself. For text that names what the report names, so that the
// two show it alike.
void mask_controls(char *text, std::size_t length, const char *format);

// Writes '.' into columns `first` to 77.
void fill_dots(int first);

// The directory whose file lines follow: each begins with blanks in
// columns 0 to 3, `path` and `separator` ("" or "\\") from column 4
// (control characters as '?'), and dots from column `dots_from` to 77 where
// the path does not reach, blanks between.
struct line_directory {
    const char *path;
    const char *separator;
    int dots_from;
};

// A file line's fields, in the order the line shows them.
struct file_fields {
    const char *name;       // terminated within name_room bytes, all of which may be read
    std::size_t name_room;
    unsigned date[3];       // month, day and year, or day, month and year
    unsigned time[3];       // hour, minute, second
    long long size;
};

// The file lines of `directory` follow, until the next call: the line
// writer prepares their common start once and keeps it. The walk calls it
// where a directory's lines begin, and again after each subdirectory's
// lines; the directory's path must stay as it is until then.
void start_file_lines(const line_directory &directory);

// Composes the file line of `fields` in the directory start_file_lines
// named last: the start above, the name after the separator (control
// characters as '?'), the date as "%02u/%02u/%02u" at column 53, the time
// as "%02u:%02u:%02u" at column 62 and the size as "%8lld" at column 70,
// each covering what came before it; where the host's names are UTF-8, a
// character the date cuts shows as blanks before it. Text that does not
// fit the line's buffer is left out whole, as compose_at leaves it.
void compose_file_line(const file_fields &fields);

// Turns the terminators in columns 0 to 77 into blanks, prints the line up
// to its first terminator and a newline, then blanks the line again.
void flush_report_line();

// Walks the directory `path` names (at depth 0 with wildcards, the selection
// it names, and then `path` is cut back to drive and directory), reporting
// every file at or after the threshold. Depth 0 ends with the totals.
void scan_directory(char *path, int indent, int depth);
