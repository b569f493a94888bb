// Standard output and standard error through the C library's streams, for
// the hosts that have one: POSIX, Win32 and the in-memory volume of the
// tests, whose captures read the streams.
#pragma once

// Whether a write to standard output that has just failed, with
// `error_number` as errno, failed because nothing reads it any more (a
// closed pipe): its reason is then said as EPIPE's on every host, whatever
// code the C runtime gave. Each host tells it its own way.
bool output_reader_gone(int error_number);
