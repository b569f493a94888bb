#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "report/output.h"
#include "report/report.h"

char report_line[report_line_size];
std::int64_t file_count;
std::int64_t total_size;

void reset_report()
{
    std::memset(report_line, 0, sizeof report_line);
    file_count = 0;
    total_size = 0;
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

}  // namespace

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
        if (report_line[column] == '\0')
            report_line[column] = ' ';
    std::size_t length = strnlen(report_line, report_line_size - 1);
    report_line[length] = '\n';
    write_output(report_line, length + 1);

    // Whatever ran on past the columns must not show in the next line.
    std::memset(report_line, ' ', report_columns);
    std::memset(report_line + report_columns, 0, report_line_size - report_columns);
}
