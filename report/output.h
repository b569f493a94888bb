// Standard output, for everything the program prints.
#pragma once

#include <cstddef>

// Chooses how standard output is buffered; call it before anything is
// written. Harmless when called again.
void start_output();

// Writes `length` bytes to standard output. Where the write fails, the
// report is lost: the failure (a full disk, a closed pipe) is said on
// standard error and ends the program with status 2 at once, so that a lost
// report never passes for a complete one.
void write_output(const char *text, std::size_t length);

// The place for the next `length` bytes of output (at most 64 KiB), for a
// caller that writes them there itself rather than from a buffer of its
// own; output_added(length) then sends them on. Nothing else may be written
// in between.
char *output_room(std::size_t length);
void output_added(std::size_t length);

// Writes a terminated text.
void write_text(const char *text);

// Writes a terminated text to standard error, at once. A failure there is
// not reported: there is nowhere left to report it.
void write_error_text(const char *text);

// Pushes out what is buffered, with the same handling of failures.
void finish_output();
