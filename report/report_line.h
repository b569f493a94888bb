// The line writer's own parts: the line's buffer and the writers a file line
// is made of, each holding to the printf format it stands in for.
#pragma once

#include <cstddef>

#include "report/report.h"

// Columns 0 to 77 are the printed line. The room beyond lets text that does
// not fit (a wide number, the header's long path, a long "path too long"
// line) run on past column 77 whole; the longest such text is a parent's
// 79-character path, a separator and a 255-byte name behind a short prefix.
constexpr std::size_t report_line_size = 512;

extern char report_line[report_line_size];

// Columns where a file line's date, time and size begin.
constexpr int date_column = 53;
constexpr int time_column = 62;
constexpr int size_column = 70;

// copy_masked (line_text.h) writes a name as the line shows it.
#include "report/line_text.h"

// The same as compose_at(column, "%s", text), without a format to parse.
// Returns the column after the text, or -1, writing nothing, when it does
// not fit; a column of -1 is refused too, so that calls can be chained.
int put_text(int column, const char *text);

// The same as compose_at(column, "%0*lld" or "%*lld", width, value), `pad`
// being '0' or ' '; returns as put_text does.
int put_number(int column, long long value, int width, char pad);

// Three numbers of at least two digits each with `separator` between them,
// as "%02u/%02u/%02u" writes them; returns as put_text does.
int put_number_triple(int column, unsigned first, unsigned second, unsigned third, char separator);
