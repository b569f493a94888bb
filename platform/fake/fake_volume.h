// An in-memory volume behind the platform functions, for the tests: DOS
// entries exactly as DOS gives them (directory order, attribute bytes,
// packed dates and times, sizes, "." and ".." in subdirectories), a current
// drive and directory, and a date for "today".
//
//   fake_reset();
//   fake_file("C:\\WORK\\MEMO.TXT", "1988-08-29 10:00:00", 812);
//   fake_directory("C:\\WORK\\EMPTY", "1988-08-01 09:00:00");
//
// Paths take '\' or '/', any letter case. Missing parent directories are
// made on the way, dated 1988-01-01 00:00:00.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// An empty drive C:, current, at its root; today is 1988-08-29; no other
// drive; no search open.
void fake_reset();

void fake_file(const char *path, const char *stamp, std::int64_t size,
               std::uint8_t attribute = attr_archive);
void fake_directory(const char *path, const char *stamp = "1988-01-01 00:00:00",
                    std::uint8_t attribute = attr_directory);

// An entry of any attribute byte (a volume label, say) with no directory of
// its own behind it.
void fake_entry(const char *path, const char *stamp, std::int64_t size, std::uint8_t attribute);

// A search of this directory fails, as one of a directory that may not be
// read (search_denied); with a nonzero `error`, with that error in the
// search record (a positive one the host's own, named "fake failure N").
void fake_unreadable(const char *directory, int error = 0);

// Find Next fails when it reaches this entry, ending its search there, with
// `error` in the search record.
void fake_fails_at(const char *path, int error = 0);

void fake_current_drive(int drive);  // 0 for A
void fake_current_directory(char letter, const char *directory);  // makes the drive
void fake_current_directory_unreadable(char letter);
void fake_today(int year, int month, int day);
// Whether names_are_utf8 says so; true after fake_reset.
void fake_names_are_utf8(bool utf8);

// How many searches are open: 0 once every walk is done.
int fake_open_searches();
