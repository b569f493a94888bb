#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "paths/paths.h"
#include "platform/platform.h"
#include "report/line_text.h"
#include "report/output.h"
#include "report/report_line.h"

char report_line[report_line_size];
std::int64_t file_count;
bool report_incomplete;

namespace {

// Past the printed columns, every flush clears this many bytes whatever was
// written there: a line's last terminator lies among them.
constexpr std::size_t cleared_past_columns = 16;

// One past the last byte that any text since the last flush may have
// reached, where that lies beyond the bytes every flush clears: only that
// much more needs clearing again. Every byte from there on, and past the
// columns, holds the terminator.
std::size_t written_end = report_columns;

// Inline, so that the fields of a file line, which end well within what a
// flush clears, cost nothing here.
inline void note_written(std::size_t end)
{
    if (end > report_columns + cleared_past_columns && end > written_end)
        written_end = end;
}

// The part of a file line that every file of one directory shares: blanks
// in columns 0 to 3, the directory's path and separator from column 4
// (control characters as '?'), and dots from the directory's column to 77
// where the path does not reach, blanks between.
constexpr std::size_t line_start_size = 4 + path_size;
struct line_start {
    char bytes[line_start_size];
    // The bytes of the line it covers: 78, or more for a long path; 0 where
    // the path and separator do not fit, and the line is then written from
    // its parts.
    std::size_t length;
    int name_column;  // the column after the separator
    line_directory directory;  // for a line written from its parts
};

// One for the whole walk, so that no level of it holds a copy.
line_start start;

// ---- Text at a column ----

bool fits(int column, std::size_t length)
{
    return column >= 0 && static_cast<std::size_t>(column) < report_line_size &&
           length < report_line_size - static_cast<std::size_t>(column);
}

// Copies `length` bytes of `text` and a terminator to `column`, which fits().
int store(int column, const char *text, std::size_t length)
{
    std::memcpy(report_line + column, text, length);
    report_line[column + length] = '\0';
    note_written(column + length + 1);
    return column + static_cast<int>(length);
}

// The general cases, kept out of line so that the file line's common one
// needs no stack frame of its own.
[[gnu::noinline]] int put_number_slowly(int column, long long value, int width, char pad)
{
    char text[report_line_size + 21];
    std::size_t length = format_number(text, value, static_cast<std::size_t>(width), pad);
    return fits(column, length) ? store(column, text, length) : -1;
}

[[gnu::noinline]] int put_triple_slowly(int column, unsigned first, unsigned second, unsigned third,
                                        char separator)
{
    char text[3 * 21];
    std::size_t length = format_triple(text, first, second, third, separator);
    return fits(column, length) ? store(column, text, length) : -1;
}

// "%0*lld" or "%*lld" at `column`, as put_text returns; its common case
// inline: the file line's size, at most its 8
// columns, right-aligned in blanks.
inline int put_number(int column, long long value, int width, char pad)
{
    if (pad == ' ' && width == 8 && value >= 0 && value < 100000000 && fits(column, 8)) {
        char *end = report_line + column + 8;
        right_aligned_8(end, static_cast<std::uint32_t>(value));
        *end = '\0';
        note_written(static_cast<std::size_t>(column) + 9);
        return column + 8;
    }
    if (width < 0 || static_cast<std::size_t>(width) >= report_line_size)
        return -1;
    return put_number_slowly(column, value, width, pad);
}

// "%02u/%02u/%02u" at `column`, `separator` for '/', as put_text returns;
// its common case inline: the file line's date and time,
// written in place. The first two are below 64, as every field of a DOS
// stamp is (one test for both); only the year may have three digits.
inline int put_triple(int column, unsigned first, unsigned second, unsigned third,
                             char separator)
{
    constexpr std::size_t longest_small = 2 + 1 + 2 + 1 + 3;
    if ((first | second) < 64 && third < 1000 && fits(column, longest_small)) {
        char *out = report_line + column;
        char *end = small_triple(out, first, second, third, separator);
        *end = '\0';
        // As far as the longest: a column known in advance then costs
        // nothing here.
        note_written(static_cast<std::size_t>(column) + longest_small + 1);
        return column + static_cast<int>(end - out);
    }
    return put_triple_slowly(column, first, second, third, separator);
}

// The same as compose_at(column, "%s", text), without a format to parse.
// Returns the column after the text, or -1, writing nothing, when it does
// not fit; a column of -1 is refused too, so that calls can be chained.
int put_text(int column, const char *text)
{
    std::size_t length = std::strlen(text);
    if (!fits(column, length))
        return -1;
    copy_masked(report_line + column, text, length + 1);
    note_written(static_cast<std::size_t>(column) + length + 1);
    return column + static_cast<int>(length);
}

// ---- A file line's start and name ----

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes of the UTF-8 character that `lead` begins, or 0 where it begins
// none.
int character_length(char lead)
{
    auto byte = static_cast<unsigned char>(lead);
    if ((byte & 0xE0) == 0xC0)
        return 2;
    if ((byte & 0xF0) == 0xE0)
        return 3;
    if ((byte & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Text written up to `text_end` is about to be covered from `column` on. A
// UTF-8 character that the cover would cut (its lead byte before `column`,
// its continuation bytes from there on) would leave a stray lead byte in the
// report, which is then no longer valid UTF-8: the character's bytes before
// `column` become blanks. Bytes that are not a whole UTF-8 character stay
// as they are.
void blank_cut_character(int column, int text_end)
{
    if (column <= 0 || text_end <= column || static_cast<std::size_t>(text_end) >= report_line_size ||
        !is_continuation(report_line[column]))
        return;
    int lead = column - 1;
    while (lead > column - 4 && lead > 0 && is_continuation(report_line[lead]))
        --lead;
    int length = character_length(report_line[lead]);
    if (length == 0 || lead + length <= column || lead + length > text_end)
        return;
    for (int i = lead + 1; i < lead + length; ++i)
        if (!is_continuation(report_line[i]))
            return;
    std::memset(report_line + lead, ' ', static_cast<std::size_t>(column - lead));
}

// The start's general case: one whose path runs past the columns, or one
// the start could not hold, written from its parts. Returns the name's
// column.
[[gnu::noinline]] int put_line_start_slowly()
{
    if (start.length == 0) {
        std::memset(report_line, ' ', report_columns);
        fill_dots(start.directory.dots_from);
        return put_text(put_text(4, start.directory.path), start.directory.separator);
    }
    std::memcpy(report_line, start.bytes, start.length);
    note_written(start.length);
    return start.name_column;
}

// A name that runs on past the date's column: the character the date cuts,
// and the bytes past the columns.
[[gnu::noinline]] void name_reaches_date(int end)
{
    note_written(static_cast<std::size_t>(end) + 1);
    if (names_are_utf8())
        blank_cut_character(date_column, end);
}

// ---- The flush ----

// Columns `at` to `at` + 15 into `out`, each terminator as a blank; a loop
// the compiler turns into a few vector operations.
void copy_blanked(char *out, std::size_t at)
{
    char chunk[16];
    std::memcpy(chunk, report_line + at, sizeof chunk);
    for (char &c : chunk)
        c = c == '\0' ? ' ' : c;
    std::memcpy(out + at, chunk, sizeof chunk);
}

// The printed columns into `out`, their terminators as blanks; the last
// chunk overlaps the one before it.
void copy_columns(char *out)
{
    constexpr std::size_t last = report_columns - 16;
    for (std::size_t at = 0; at < last; at += 16)
        copy_blanked(out, at);
    copy_blanked(out, last);
}

// Past the printed columns, back to terminators: the few bytes a normal line
// reaches are cleared at a fixed size, which needs no call.
void clear_past_columns()
{
    if (written_end <= report_columns + cleared_past_columns)
        std::memset(report_line + report_columns, 0, cleared_past_columns);
    else
        std::memset(report_line + report_columns, 0, written_end - report_columns);
    written_end = report_columns;
}

}  // namespace

void reset_report()
{
    std::memset(report_line, 0, sizeof report_line);
    written_end = report_columns;
    file_count = 0;
    total_size = size_total{0, 0};
    report_incomplete = false;
    start.length = 0;
    start.directory = line_directory{"", "", report_columns};
}

// A name or a path may hold any byte but '/' and the terminator; a raw
// control character would break the line or drive the terminal, so each
// shows as '?'. Only a control character that closes the format itself (the
// header's newline) is the program's own and stays.
void mask_controls(char *text, std::size_t length, const char *format)
{
    std::size_t format_length = std::strlen(format);
    bool keep_last = format_length > 0 && is_control(format[format_length - 1]);
    mask_each_control(text, keep_last && length > 0 ? length - 1 : length);
}

bool compose_at(int column, const char *format, ...)
{
    if (column < 0 || static_cast<std::size_t>(column) >= report_line_size)
        return false;
    std::size_t room = report_line_size - static_cast<std::size_t>(column);

    // Formatted into a copy first, so that text which does not fit leaves the
    // line untouched instead of half-written.
    char text[report_line_size];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < 0 || static_cast<std::size_t>(length) >= room)
        return false;
    mask_controls(text, static_cast<std::size_t>(length), format);
    std::memcpy(report_line + column, text, static_cast<std::size_t>(length) + 1);
    note_written(static_cast<std::size_t>(column) + static_cast<std::size_t>(length) + 1);
    return true;
}

void fill_dots(int first)
{
    if (first < 0)
        first = 0;
    if (first < report_columns)
        std::memset(report_line + first, '.', static_cast<std::size_t>(report_columns - first));
}

void start_file_lines(const line_directory &directory)
{
    start.directory = directory;
    const char *path = directory.path;
    const char *separator = directory.separator;
    int dots_from = directory.dots_from;
    std::size_t path_length = std::strlen(path);
    std::size_t separator_length = std::strlen(separator);
    std::size_t end = 4 + path_length + separator_length;
    if (end > sizeof start.bytes) {
        start.length = 0;
        return;
    }
    std::memset(start.bytes, ' ', report_columns);
    if (dots_from < 0)
        dots_from = 0;
    if (dots_from < report_columns)
        std::memset(start.bytes + dots_from, '.', static_cast<std::size_t>(report_columns - dots_from));
    std::memcpy(start.bytes + 4, path, path_length);
    std::memcpy(start.bytes + 4 + path_length, separator, separator_length);
    mask_each_control(start.bytes + 4, path_length + separator_length);
    start.name_column = static_cast<int>(end);
    start.length = end > report_columns ? end : report_columns;
}

void compose_file_line(const file_fields &fields)
{
    int column;
    if (start.length == report_columns) {
        std::memcpy(report_line, start.bytes, report_columns);
        column = start.name_column;
    } else {
        column = put_line_start_slowly();
    }

    // The name's general case, one whose room may reach past the line, as
    // put_text writes it.
    int end;
    std::size_t room = fields.name_room;
    if (column >= 0 && room <= report_line_size - static_cast<std::size_t>(column))
        end = column + static_cast<int>(copy_masked(report_line + column, fields.name, room));
    else
        end = put_text(column, fields.name);
    if (end > date_column)
        name_reaches_date(end);

    put_triple(date_column, fields.date[0], fields.date[1], fields.date[2], '/');
    put_triple(time_column, fields.time[0], fields.time[1], fields.time[2], ':');
    put_number(size_column, fields.size, 8, ' ');
}

void flush_report_line()
{
    // The terminators of the columns print as blanks, so the line runs to
    // the first one past them.
    std::size_t length = report_columns;
    if (report_line[length] != '\0')
        length += strnlen(report_line + length, report_line_size - 1 - length);
    // Blanked on its way into the output rather than in place: the line is
    // blanked whole afterwards anyway.
    char *out = output_room(length + 1);
    copy_columns(out);
    if (length > report_columns)
        std::memcpy(out + report_columns, report_line + report_columns, length - report_columns);
    out[length] = '\n';
    output_added(length + 1);

    // Whatever ran on past the columns must not show in the next line.
    std::memset(report_line, ' ', report_columns);
    clear_past_columns();
}
