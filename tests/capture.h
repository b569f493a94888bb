// Runs the program in this process on the fake volume and returns what it
// printed.
#pragma once

#include <initializer_list>
#include <string>

struct run_result {
    std::string output;  // everything after the two banner lines
    int status;
    std::string errors;  // standard error
};

// The user's arguments only; the program's name is supplied.
run_result run_program(std::initializer_list<const char *> arguments);

// A report line as the program prints it: `text` padded with blanks to 78
// columns, and a newline.
std::string padded(const std::string &text);
