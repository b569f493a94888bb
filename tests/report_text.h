// The report's lines as the tests expect them. File lines are written as
// morvelis-us prints them and turned into this build's date order, so one
// expected text serves both programs.
#pragma once

#include <initializer_list>
#include <string>

// The header line and its filler line of blanks.
std::string header(const std::string &text);

// A report line as the program prints it: `text` padded with blanks to 78
// columns, and a newline.
std::string padded(const std::string &text);

// A file line written month first, in this build's order, with its newline;
// a line with no date at columns 53 to 60 is left as it is.
std::string file_line(std::string line);

// Each of `texts` as file_line gives it.
std::string lines(std::initializer_list<std::string> texts);

// The blank line and the line of totals that close a report.
std::string totals(const std::string &text);

// The line of 78 blanks before the totals, without its newline.
inline const std::string blank_line(78, ' ');

// All of `output` up to its first newline.
std::string first_line(const std::string &output);

// The date argument given as each program reads it.
const char *date_argument(const char *us, const char *eu);

// The usage, as this build prints it after the banner: the end-to-end
// case's expected output without the banner ("no usage in PATH" where that
// cannot be read).
std::string usage();
