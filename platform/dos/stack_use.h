// How much of its stack a run of the DOS program used: measured by start.cpp
// at the end of every run, told only by the measuring build of the tests.
#pragma once

#include <cstddef>

// Called once, as the program ends, with the deepest the stack went and the
// room it had.
void report_stack_use(std::size_t used, std::size_t room);
