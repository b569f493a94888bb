// The report: a 78-column line composed by writing text at columns, the walk
// that fills it, and the run's totals.
#pragma once

#include <cstddef>
#include <cstdint>

#include "paths/paths.h"

constexpr int report_columns = 78;

// Columns 0 to 77 are the printed line. The room beyond lets text that does
// not fit (a wide number, the header's long path, a long "path too long"
// line) run on past column 77 whole; the longest such text is a parent's
// 79-character path, a separator and a 255-byte name behind a short prefix.
constexpr std::size_t report_line_size = 512;

extern char report_line[report_line_size];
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
// nothing, when the text would not fit the buffer.
[[gnu::format(printf, 2, 3)]] bool compose_at(int column, const char *format, ...);

// What compose_at does to the `length` bytes that `format` made of its
// arguments: every control character becomes '?', but one that ends the
// format itself. For text that names what the report names, so that the
// two show it alike.
void mask_controls(char *text, std::size_t length, const char *format);

// The same as compose_at(column, "%s", text), without a format to parse:
// a file line is written once per file, a million times in a big report.
// Returns the column after the text, or -1, writing nothing, when it does
// not fit; a column of -1 is refused too, so that calls can be chained.
int put_text(int column, const char *text);

// The same as compose_at(column, "%0*lld" or "%*lld", width, value), `pad`
// being '0' or ' '; returns as put_text does.
int put_number(int column, long long value, int width, char pad);

// Three numbers of at least two digits each with `separator` between them,
// as "%02u/%02u/%02u" writes them; returns as put_text does.
int put_number_triple(int column, unsigned first, unsigned second, unsigned third, char separator);

// Text written up to `text_end` is about to be covered from `column` on. A
// UTF-8 character that the cover would cut (its lead byte before `column`,
// its continuation bytes from there on) would leave a stray lead byte in the
// report, which is then no longer valid UTF-8: the character's bytes before
// `column` become blanks. Bytes that are not a whole UTF-8 character stay
// as they are.
void blank_cut_character(int column, int text_end);

// Writes '.' into columns `first` to 77.
void fill_dots(int first);

// The part of a file line that every file of one directory shares: blanks
// in columns 0 to 3, the directory's path and separator from column 4
// (control characters as '?'), and dots from the directory's column to 77
// where the path does not reach, blanks between. Prepared once per
// directory, so that a file line only adds its own fields.
constexpr std::size_t line_start_size = 4 + path_size;
struct line_start {
    char bytes[line_start_size];
    std::size_t length;  // bytes of the line it covers: 78, or more for a long path
    int name_column;     // the column after the separator
};

// Prepares `start` for a directory `path` whose files' dots begin at column
// `dots_from` (as fill_dots takes it), with `separator` ("" or "\\") after
// the path. Returns false, preparing nothing, when path and separator do not
// fit 4 + path_size bytes.
bool prepare_line_start(line_start *start, const char *path, const char *separator, int dots_from);

// Writes the prepared bytes over columns 0 to 77 and on as far as the path
// reaches, without a terminator: on a blank line, what fill_dots(dots_from),
// put_text(4, path) and put_text of the separator write, but for the
// separator's terminator. Returns the column after the separator.
int put_line_start(const line_start &start);

// A file line's fields, in the order the line shows them.
struct file_fields {
    unsigned date[3];  // month, day and year, or day, month and year
    unsigned time[3];  // hour, minute, second
    long long size;
};

// Columns where a file line's date, time and size begin.
constexpr int date_column = 53;
constexpr int time_column = 62;
constexpr int size_column = 70;

// Composes a file line on a blank line: the prepared start, `name` (held
// in `name_room` bytes, all of which may be read) after it, and the fields
// at their columns, leaving the line exactly as put_line_start, put_text of
// the name, blank_cut_character(date_column) where the host's names are
// UTF-8, put_number_triple at date_column and at time_column and put_number
// at size_column (width 8, blanks) would leave it, one after the other. The
// usual line (path and name before the date, fields of their usual widths)
// is written in one pass: a big report has a million of them.
void compose_file_line(const line_start &start, const char *name, std::size_t name_room,
                       const file_fields &fields);

// Turns the terminators in columns 0 to 77 into blanks, prints the line up
// to its first terminator and a newline, then blanks the line again.
void flush_report_line();

// Walks the directory `path` names (at depth 0 with wildcards, the selection
// it names, and then `path` is cut back to drive and directory), reporting
// every file at or after the threshold. Depth 0 ends with the totals.
void scan_directory(char *path, int indent, int depth);
