// Standard output caught in memory, so that a fuzz target can check every
// byte the program prints.
#pragma once

#include <string>

// Points standard output at an in-memory file; call once.
void capture_stdout_start();

// Empties what was caught so far.
void capture_stdout_clear();

// Everything printed since the last clear.
std::string capture_stdout_text();
