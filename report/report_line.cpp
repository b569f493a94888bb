#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "report/output.h"
#include "report/report.h"

char report_line[report_line_size];
std::int64_t file_count;
bool report_incomplete;

namespace {

// One past the last byte beyond the printed columns that any text since the
// last flush may have reached: only that much needs clearing again. Every
// byte from there on, and past the columns, holds the terminator.
std::size_t written_end = report_columns;

void note_written(std::size_t end)
{
    if (end > written_end)
        written_end = end;
}

}  // namespace

void reset_report()
{
    std::memset(report_line, 0, sizeof report_line);
    written_end = report_columns;
    file_count = 0;
    total_size = size_total{0, 0};
    report_incomplete = false;
}

namespace {

bool is_control(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

constexpr std::uint64_t every_byte = 0x0101010101010101u;

// The top bit of each byte of `word` that is a control character: the
// borrow tests for a byte below 0x20 and for a byte equal to 0x7F (a zero
// after the exclusive or). A borrow may also flag a byte above a true hit,
// never one in a word that holds none.
std::uint64_t control_bits(std::uint64_t word)
{
    std::uint64_t below = (word - every_byte * 0x20) & ~word;
    std::uint64_t flipped = word ^ (every_byte * 0x7F);
    std::uint64_t erase = (flipped - every_byte) & ~flipped;
    return (below | erase) & every_byte * 0x80;
}

std::uint64_t load_word(const char *text)
{
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

std::uint64_t copy_word(char *out, const char *text)
{
    std::uint64_t word = load_word(text);
    std::memcpy(out, &word, sizeof word);
    return control_bits(word);
}

// Copies `length` bytes of `text` to `out` and tells whether a control
// character was among them. Eight bytes at a time, the last eight
// overlapping the ones before; a text shorter than eight goes as two
// four-byte halves, overlapping too.
bool copy_text(char *out, const char *text, std::size_t length)
{
    if (length >= 8) {
        std::uint64_t found = 0;
        for (std::size_t at = 0; at + 8 < length; at += 8)
            found |= copy_word(out + at, text + at);
        return (found | copy_word(out + length - 8, text + length - 8)) != 0;
    }
    if (length >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, text, sizeof head);
        std::memcpy(&tail, text + length - 4, sizeof tail);
        std::memcpy(out, &head, sizeof head);
        std::memcpy(out + length - 4, &tail, sizeof tail);
        return control_bits(std::uint64_t{head} << 32 | tail) != 0;
    }
    bool control = false;
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = text[i];
        control = is_control(text[i]) || control;
    }
    return control;
}

void mask_each_control(char *text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (is_control(text[i]))
            text[i] = '?';
}

}  // namespace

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

namespace {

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

// Writes `value` into `out` as "%0*lld" (pad '0') or "%*lld" (pad ' ')
// would, terminated; returns its length. `out` needs `width` + 21 bytes.
std::size_t format_number(char *out, long long value, std::size_t width, char pad)
{
    char digits[20];
    char *first = digits + sizeof digits;
    // The magnitude in unsigned arithmetic, so that the most negative value
    // has one too.
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if (value < 0)
        magnitude = 0 - magnitude;
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t count = static_cast<std::size_t>(digits + sizeof digits - first);

    std::size_t length = count + (value < 0 ? 1 : 0);
    std::size_t padding = width > length ? width - length : 0;
    char *p = out;
    if (pad != '0') {
        std::memset(p, pad, padding);
        p += padding;
    }
    if (value < 0)
        *p++ = '-';
    if (pad == '0') {
        std::memset(p, '0', padding);
        p += padding;
    }
    std::memcpy(p, first, count);
    p += count;
    *p = '\0';
    return static_cast<std::size_t>(p - out);
}

// "00" to "99", so that numbers go out two digits at a time.
const char digit_pairs[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

// The two digits of a value below 100.
void put_pair(char *out, unsigned value) { std::memcpy(out, digit_pairs + 2 * value, 2); }

// "%02u" of a value below 1000.
char *small_number(char *out, unsigned value)
{
    if (value >= 100) {
        *out++ = static_cast<char>('0' + value / 100);
        value %= 100;
    }
    put_pair(out, value);
    return out + 2;
}

// "%02u" three times with `separator` between, of values below 100 but the
// third (below 1000), terminated; returns the terminator's place.
char *small_triple(char *out, unsigned first, unsigned second, unsigned third, char separator)
{
    put_pair(out, first);
    out[2] = separator;
    put_pair(out + 3, second);
    out[5] = separator;
    char *end = small_number(out + 6, third);
    *end = '\0';
    return end;
}

// "%8lld" of a value from 0 to 99999999, ending at `end`.
void right_aligned_8(char *end, std::uint32_t value)
{
    std::memcpy(end - 8, "        ", 8);
    while (value >= 100) {
        end -= 2;
        put_pair(end, value % 100);
        value /= 100;
    }
    if (value >= 10)
        put_pair(end - 2, value);
    else
        end[-1] = static_cast<char>('0' + value);
}

}  // namespace

int put_text(int column, const char *text)
{
    std::size_t length = std::strlen(text);
    if (!fits(column, length))
        return -1;
    char *out = report_line + column;
    if (copy_text(out, text, length))
        mask_each_control(out, length);
    out[length] = '\0';
    note_written(static_cast<std::size_t>(column) + length + 1);
    return column + static_cast<int>(length);
}

namespace {

// The general cases, kept out of line so that the file line's fast paths
// need no stack frame of their own.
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
    std::size_t length = format_number(text, first, 2, '0');
    text[length++] = separator;
    length += format_number(text + length, second, 2, '0');
    text[length++] = separator;
    length += format_number(text + length, third, 2, '0');
    return fits(column, length) ? store(column, text, length) : -1;
}

}  // namespace

int put_number(int column, long long value, int width, char pad)
{
    if (width < 0 || static_cast<std::size_t>(width) >= report_line_size)
        return -1;
    // The file line's size: at most its 8 columns, right-aligned in blanks.
    if (pad == ' ' && width == 8 && value >= 0 && value < 100000000 && fits(column, 8)) {
        char *end = report_line + column + 8;
        right_aligned_8(end, static_cast<std::uint32_t>(value));
        *end = '\0';
        note_written(static_cast<std::size_t>(column) + 9);
        return column + 8;
    }
    return put_number_slowly(column, value, width, pad);
}

int put_number_triple(int column, unsigned first, unsigned second, unsigned third, char separator)
{
    // The file line's date and time: written in place. Only the year may
    // have three digits.
    constexpr std::size_t longest_small = 2 + 1 + 2 + 1 + 3;
    if (first < 100 && second < 100 && third < 1000 && fits(column, longest_small)) {
        char *start = report_line + column;
        char *end = small_triple(start, first, second, third, separator);
        auto length = static_cast<std::size_t>(end - start);
        note_written(static_cast<std::size_t>(column) + length + 1);
        return column + static_cast<int>(length);
    }
    return put_triple_slowly(column, first, second, third, separator);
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

namespace {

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

}  // namespace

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

void fill_dots(int first)
{
    if (first < 0)
        first = 0;
    if (first < report_columns)
        std::memset(report_line + first, '.', static_cast<std::size_t>(report_columns - first));
}

bool prepare_line_start(line_start *start, const char *path, const char *separator, int dots_from)
{
    std::size_t path_length = std::strlen(path);
    std::size_t separator_length = std::strlen(separator);
    std::size_t end = 4 + path_length + separator_length;
    if (end > sizeof start->bytes)
        return false;
    std::memset(start->bytes, ' ', report_columns);
    if (dots_from < 0)
        dots_from = 0;
    if (dots_from < report_columns)
        std::memset(start->bytes + dots_from, '.', static_cast<std::size_t>(report_columns - dots_from));
    std::memcpy(start->bytes + 4, path, path_length);
    std::memcpy(start->bytes + 4 + path_length, separator, separator_length);
    mask_each_control(start->bytes + 4, path_length + separator_length);
    start->name_column = static_cast<int>(end);
    start->length = end > report_columns ? end : report_columns;
    return true;
}

int put_line_start(const line_start &start)
{
    std::memcpy(report_line, start.bytes, report_columns);
    if (start.length > report_columns) {
        std::memcpy(report_line + report_columns, start.bytes + report_columns,
                    start.length - report_columns);
        note_written(start.length);
    }
    return start.name_column;
}

namespace {

// The general case: one field after another, each as its writer has it.
[[gnu::noinline]] void compose_file_line_slowly(const line_start &start, const char *name,
                                                const file_fields &fields)
{
    int end = put_text(put_line_start(start), name);
    if (names_are_utf8())
        blank_cut_character(date_column, end);
    put_number_triple(date_column, fields.date[0], fields.date[1], fields.date[2], '/');
    put_number_triple(time_column, fields.time[0], fields.time[1], fields.time[2], ':');
    put_number(size_column, fields.size, 8, ' ');
}

constexpr std::size_t not_usual = SIZE_MAX;

// Copies `name` (in `room` bytes) and its terminator to `out`, eight bytes
// at a time, where it is shorter than `shorter_than` and holds no control
// character; returns its length, or not_usual. Bytes of `out` past the
// terminator are left as they were; bytes of `name` past it are read, but
// only within `room`, and they decide nothing: a byte's flag in
// control_bits depends only on it and the bytes below it.
std::size_t copy_usual_name(char *out, const char *name, std::size_t room, std::size_t shorter_than)
{
    std::size_t at = 0;
    for (; at < shorter_than && at + 8 <= room; at += 8) {
        std::uint64_t word = load_word(name + at);
        std::uint64_t flags = control_bits(word);
        if (flags == 0) {
            std::memcpy(out + at, &word, sizeof word);
            continue;
        }
        // Every byte below the first flagged one, and how many they are.
        std::uint64_t below = ((flags & (~flags + 1)) >> 7) - 1;
        std::size_t length = at + static_cast<std::size_t>(((below & every_byte) * every_byte) >> 56);
        if (name[length] != '\0' || length >= shorter_than)
            return not_usual;
        std::uint64_t kept = load_word(out + at);
        word = (word & below) | (kept & ~below);
        std::memcpy(out + at, &word, sizeof word);
        out[length] = '\0';
        return length;
    }
    for (; at < shorter_than && at < room; ++at) {
        if (name[at] == '\0') {
            out[at] = '\0';
            return at;
        }
        if (is_control(name[at]))
            return not_usual;
        out[at] = name[at];
    }
    return not_usual;
}

}  // namespace

void compose_file_line(const line_start &start, const char *name, std::size_t name_room,
                       const file_fields &fields)
{
    // The usual line: the name ends before the date (so nothing of it is
    // cut, and nothing runs past the columns) and holds no control
    // character, every part of the date and time has two digits but a year
    // of three, the size at most eight.
    bool usual = start.length == report_columns && start.name_column < date_column &&
                 fields.date[0] < 100 && fields.date[1] < 100 && fields.date[2] < 1000 &&
                 fields.time[0] < 100 && fields.time[1] < 100 && fields.time[2] < 100 &&
                 fields.size >= 0 && fields.size < 100000000;
    if (usual) {
        std::memcpy(report_line, start.bytes, report_columns);
        // What this writes before it finds the name unusual lies within the
        // columns, which the general case writes afresh.
        usual = copy_usual_name(report_line + start.name_column, name, name_room,
                                static_cast<std::size_t>(date_column - start.name_column)) !=
                not_usual;
    }
    if (!usual) {
        compose_file_line_slowly(start, name, fields);
        return;
    }

    small_triple(report_line + date_column, fields.date[0], fields.date[1], fields.date[2], '/');
    // Its terminator lies where the size goes.
    small_triple(report_line + time_column, fields.time[0], fields.time[1], fields.time[2], ':');

    char *size_end = report_line + size_column + 8;
    right_aligned_8(size_end, static_cast<std::uint32_t>(fields.size));
    *size_end = '\0';
    note_written(size_column + 9);
}

namespace {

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
    constexpr std::size_t fixed = 16;
    if (written_end <= report_columns + fixed)
        std::memset(report_line + report_columns, 0, fixed);
    else
        std::memset(report_line + report_columns, 0, written_end - report_columns);
    written_end = report_columns;
}

}  // namespace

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
