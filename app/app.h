// The program's front end: the command line, the path, the threshold, the
// banner and the header.
#pragma once

#include <cstddef>

#include "app/scan_numbers.h"

// The date and time as typed, for the header and the messages, which show
// what the user gave rather than its 16-bit form.
struct typed_moment {
    typed_number day;
    typed_number month;
    typed_number year;
    typed_number hour;
    typed_number minute;
};

// Runs the whole program on an argument vector whose first entry is the
// program's name; returns the exit status.
int morvelis_main(int argc, const char *const *argv);

void print_banner();
void print_usage();

// Completes the path argument with the current drive and directory into
// `out` (path_size bytes) and sets path_has_wildcards. Where it cannot do so
// without cutting or replacing a directory, it prints the message that says
// why and returns false.
bool complete_path(const char *argument, char *out);

// Sets threshold (and `typed`) from the date and time arguments, `arguments`
// being the user's arguments only, path first. Prints the message of the
// first check that fails and returns false.
bool set_threshold(int count, const char *const *arguments, typed_moment *typed);

// One line on standard error where the design reads an argument otherwise
// than its user most likely meant; the report and the status stay as they
// are. hint_cut_name: the path argument's last name was cut to 8.3, and
// uncut it names a directory, which a closing separator would keep whole.
// hint_year: a year typed outside 80 to 207, the years since 1900 that a
// file's date can have, which selects every file or none.
void hint_cut_name(const char *argument);
void hint_year(const typed_number &year);

// Composes and prints the header line and its filler line.
void print_header(const typed_moment &typed);
