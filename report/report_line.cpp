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
