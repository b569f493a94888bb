#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "report/output.h"
#include "report/report.h"

char report_line[report_line_size];
std::int64_t file_count;
bool report_incomplete;

namespace {

// One past the last byte beyond the printed columns that any text since the
// last flush may have reached: only that much needs clearing again.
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

// A name or a path may hold any byte but '/' and the terminator; a raw
// control character would break the line or drive the terminal, so each
// shows as '?'. Only a control character that closes the format itself (the
// header's newline) is the program's own and stays.
void mask_controls(char *text, std::size_t length, const char *format)
{
    std::size_t format_length = std::strlen(format);
    bool keep_last = format_length > 0 && is_control(format[format_length - 1]);
    std::size_t masked = keep_last && length > 0 ? length - 1 : length;
    for (std::size_t i = 0; i < masked; ++i)
        if (is_control(text[i]))
            text[i] = '?';
}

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
    if (pad != '0')
        for (std::size_t i = 0; i < padding; ++i)
            *p++ = pad;
    if (value < 0)
        *p++ = '-';
    if (pad == '0')
        for (std::size_t i = 0; i < padding; ++i)
            *p++ = '0';
    for (std::size_t i = 0; i < count; ++i)
        *p++ = first[i];
    *p = '\0';
    return static_cast<std::size_t>(p - out);
}

// "%02u" of a value below 1000.
char *small_number(char *out, unsigned value)
{
    if (value >= 100)
        *out++ = static_cast<char>('0' + value / 100);
    out[0] = static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
    return out + 2;
}

}  // namespace

int put_text(int column, const char *text)
{
    std::size_t length = std::strlen(text);
    if (!fits(column, length))
        return -1;
    char *out = report_line + column;
    for (std::size_t i = 0; i < length; ++i)
        out[i] = is_control(text[i]) ? '?' : text[i];
    out[length] = '\0';
    note_written(static_cast<std::size_t>(column) + length + 1);
    return column + static_cast<int>(length);
}

int put_number(int column, long long value, int width, char pad)
{
    if (width < 0 || static_cast<std::size_t>(width) >= report_line_size)
        return -1;
    // The file line's size: at most its 8 columns, right-aligned in blanks.
    if (pad == ' ' && width == 8 && value >= 0 && value < 100000000 && fits(column, 8)) {
        char *p = report_line + column + 8;
        *p = '\0';
        auto rest = static_cast<std::uint32_t>(value);
        do {
            *--p = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        while (p != report_line + column)
            *--p = ' ';
        note_written(static_cast<std::size_t>(column) + 9);
        return column + 8;
    }
    char text[report_line_size + 21];
    std::size_t length = format_number(text, value, static_cast<std::size_t>(width), pad);
    return fits(column, length) ? store(column, text, length) : -1;
}

int put_number_triple(int column, unsigned first, unsigned second, unsigned third, char separator)
{
    // The file line's date and time: written in place.
    constexpr std::size_t longest_small = 3 + 1 + 3 + 1 + 3;
    if (first < 1000 && second < 1000 && third < 1000 && fits(column, longest_small)) {
        char *start = report_line + column;
        char *p = small_number(start, first);
        *p++ = separator;
        p = small_number(p, second);
        *p++ = separator;
        p = small_number(p, third);
        *p = '\0';
        auto length = static_cast<std::size_t>(p - start);
        note_written(static_cast<std::size_t>(column) + length + 1);
        return column + static_cast<int>(length);
    }
    char text[3 * 21];
    std::size_t length = format_number(text, first, 2, '0');
    text[length++] = separator;
    length += format_number(text + length, second, 2, '0');
    text[length++] = separator;
    length += format_number(text + length, third, 2, '0');
    return fits(column, length) ? store(column, text, length) : -1;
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
    for (int column = first < 0 ? 0 : first; column < report_columns; ++column)
        report_line[column] = '.';
}

void flush_report_line()
{
    for (int column = 0; column < report_columns; ++column)
        report_line[column] = report_line[column] == '\0' ? ' ' : report_line[column];
    std::size_t length = strnlen(report_line, report_line_size - 1);
    report_line[length] = '\n';
    write_output(report_line, length + 1);

    // Whatever ran on past the columns must not show in the next line.
    note_written(length + 1);
    std::memset(report_line, ' ', report_columns);
    std::memset(report_line + report_columns, 0, written_end - report_columns);
    written_end = report_columns;
}
