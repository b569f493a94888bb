// The line writer's own parts: the line's buffer and the columns of a file
// line's fields. What the writers do is said in report.h; the text they
// write is made by line_text.h.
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
