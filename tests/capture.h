// Runs the program, or a part of it, in this process and returns what it
// printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct run_result {
    std::string output;  // everything after the two banner lines
    int status;
    std::string errors;  // standard error
};

// The user's arguments only; the program's name is supplied, and the vector
// ends in a null pointer as a real one does.
run_result run_program(const std::vector<std::string> &arguments);

// Runs the program on `argv` as it stands (`argc` entries, then a null
// pointer) and returns all it printed, the banner too.
run_result run_whole(int argc, const char *const *argv);

// What flush_report_line printed.
std::string flushed_line();

// What one call printed on standard output.
template <typename Call>
std::string printed_by(Call call)
{
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}
