// Standard output and standard error through the C library's streams, for
// the hosts that have one: POSIX, Win32 and the in-memory volume of the
// tests, whose captures read the streams.
#pragma once

// Whether a write to standard output that has just failed, with
// `error_number` as errno, failed because nothing reads it any more (a
// closed pipe): the report is then no longer wanted, and the program ends
// quietly. Each host says it its own way.
bool output_reader_gone(int error_number);
