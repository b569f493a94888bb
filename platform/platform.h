// The host services the report needs, in the shape of the MS-DOS services
// the program was designed around. Exactly one implementation is linked into
// each program: platform/posix for Linux and other POSIX hosts,
// platform/windows for Win32, platform/dos for MS-DOS itself, and
// platform/fake (an in-memory volume) for the tests.
#pragma once

#include <cstddef>
#include <cstdint>

// Attribute bits of a directory entry, as MS-DOS gives them.
constexpr std::uint8_t attr_read_only = 0x01;
constexpr std::uint8_t attr_hidden = 0x02;
constexpr std::uint8_t attr_system = 0x04;
constexpr std::uint8_t attr_volume = 0x08;
constexpr std::uint8_t attr_directory = 0x10;
constexpr std::uint8_t attr_archive = 0x20;
// The bits that the mask of find_first selects by: an entry that carries
// one is found only when the mask holds it.
constexpr std::uint8_t attr_selected_by_mask = attr_hidden | attr_system | attr_volume | attr_directory;

// What the platform may assume about the walk, which a platform that
// prepares listings ahead of it (the POSIX read-ahead) uses to guess what
// it will ask for: the walk searches a directory's subdirectories in the
// order find_next gives them, each as soon as it meets it, by the pattern
// "DIRECTORY\NAME\*.*" (the directory's own pattern up to its last
// separator, the name, walk_separator, walk_every_name), and enters each
// entry that walk_descends admits, but for a name with walk_separator in it
// or a pattern too long for a DOS path. A guess that is wrong (another order,
// another pattern, a search by another path) may only cost time: every
// search gives exactly the entries it would give unguessed.
constexpr char walk_separator = '\\';
constexpr char walk_every_name[] = "*.*";
// The longest pattern the walk searches, a whole DOS path: a subdirectory
// whose search would be longer is reported, never searched.
constexpr std::size_t walk_longest_pattern = 79;

// A name that begins with a dot is neither reported nor entered: ".", ".."
// and the host's hidden names.
inline bool walk_skips(const char *name) { return name[0] == '.'; }

// Whether the walk enters the entry `name` of attribute `attribute`.
inline bool walk_descends(const char *name, std::uint8_t attribute)
{
    return (attribute & attr_directory) != 0 && !walk_skips(name);
}

// Every host name fits, terminator included: the build sets it for the host
// (NAME_MAX is 255 on POSIX and MAX_PATH components are 255 on Win32; DOS
// names are 8.3, and each level of the walk holds one on the small stack).
constexpr std::size_t entry_name_size = MORVELIS_ENTRY_NAME_SIZE;

// One level's search: what Find First and Find Next fill in, plus the
// platform's own handle on the listing. A record belongs to one level of the
// walk; an inner level's search between two find_next calls on an outer
// record leaves the outer one unaffected.
struct search_record {
    std::uint8_t attribute;
    std::uint16_t time;  // DOS packed: hours << 11 | minutes << 5 | seconds / 2
    std::uint16_t date;  // DOS packed: (year - 1980) << 9 | month << 5 | day
    std::int64_t size;   // bytes, exact
    // Terminated, and zero from the terminator to the end of the array
    // after every find_first and find_next that returns true, so that a
    // reader may take it a word at a time.
    char name[entry_name_size];
    int handle;          // the platform's; 0 when no search is open
    // Once find_first or find_next has returned false: 0 only when the
    // search had nothing (more) to give: nothing matches, or the end of the
    // directory. Otherwise the directory was not read to its end and the
    // report is incomplete: one of the search_ codes below where it names
    // no directory that may be read, else the host's own code (positive)
    // for a failure to give entries that are there (memory, descriptors,
    // an I/O error), which search_error_text names.
    int error;
};

// Why a search gave nothing of a directory it was asked for, alike on
// every host, so that the report's standard error names it alike.
constexpr int search_no_directory = -1;   // no such directory (nor drive)
constexpr int search_not_directory = -2;  // a file, or a link, where a directory was named
constexpr int search_denied = -3;         // the host does not let it be read
constexpr int search_too_long = -4;       // the host cannot name it

// Find First Matching File. `pattern` is a DOS path whose last component may
// hold the wildcards * and ?; `mask` selects hidden (0x02), system (0x04),
// volume label (0x08) and directory (0x10) entries in addition to ordinary
// ones. On success fills `record` with the first entry and returns true; on
// failure returns false, leaves no search open and says why in
// `record->error`. Entries come in a stable order: the host's
// directory order on DOS, ascending byte order of the names elsewhere, with
// "." and ".." first where the host gives them.
bool find_first(const char *pattern, std::uint8_t mask, search_record *record);

// Find Next Matching File: the next entry of the search that `record` holds.
// Returns false at the end, or on any failure (said in `record->error`), and
// the search is then closed.
bool find_next(search_record *record);

// A short text naming the host's own (positive) `error` of a search
// record, terminated in `out` (of `size` bytes, at least 1).
void search_error_text(int error, char *out, std::size_t size);

// Whether the host's names are UTF-8: only then is a run of bytes that
// looks like a UTF-8 character one. In a code page (MS-DOS's, a Windows
// ANSI page) the same bytes are characters of their own.
bool names_are_utf8();

// Ends a search early and releases what the platform holds for it. Harmless
// on a record whose search has already ended. The report's walk takes every
// search to its end and never needs it; a caller that stops part way (the
// tests, a search left open when another is enough) does.
void find_close(search_record *record);

// The walk is over: whatever the host prepared for searches that never
// came is let go, and none of the host's own threads is left running once
// this returns, since what they read (the time zone, the listings) goes
// with the program's end. A search opened afterwards starts afresh.
void end_searches();

// Whether the DOS path `path`, a drive and a directory closed by a
// separator, names a directory that find_first would reach, its names as
// long as the host holds them. The front end asks it of a last name the
// path argument cut to 8.3, to say how to reach the uncut one; MS-DOS,
// whose names are all 8.3, always says no.
bool directory_exists(const char *path);

// Get Current Default Drive: 0 for A, 1 for B, 2 for C, ...
int current_drive();

enum class directory_status { ok, no_drive, unreadable };

// Room for a current directory as the host tells it, terminator included:
// the build sets it for the host. One longer than this is still told by its
// length, and can be shown up to this size.
constexpr std::size_t current_directory_size = MORVELIS_CURRENT_DIRECTORY_SIZE;

// Get Current Directory of `drive` (1 for A, 2 for B, ...): the directory
// without drive and leading backslash, components separated by '\', empty at
// the root. Returns the full length in `*length` even where `out` (of `size`
// bytes) is too small to hold it; `out` then holds as much as fits,
// terminated. no_drive: the letter names no drive. unreadable: the drive
// exists but its current directory cannot be told (on POSIX, a working
// directory that has been removed). On failure `out` is left empty.
directory_status current_directory(int drive, char *out, std::size_t size,
                                   std::size_t *length);

// Get System Date: today's local date, the year in full (such as 1988).
void system_date(int *year, int *month, int *day);

// Standard output and standard error, as the host has them.

// How many bytes of the report are gathered before they go out, where
// standard output is not a terminal: the build sets it for the host (a DOS
// program has one 64 KiB segment for its code, data and stack together).
constexpr std::size_t output_block_size = MORVELIS_OUTPUT_BLOCK_SIZE;

// Whether standard output is an interactive device. The report then goes out
// line by line as the walk finds it; otherwise in large blocks.
bool output_is_terminal();

enum class write_status {
    written,  // every byte
    failed,   // fewer bytes stored than asked (a full disk, a closed pipe)
};

// Writes `length` bytes to standard output, each '\n' as the host ends a
// line in a text stream.
write_status write_standard_output(const char *text, std::size_t length);

// Pushes out whatever the host itself still holds of standard output.
write_status flush_standard_output();

// Names the reason of the last write or flush that failed, terminated in
// `out` (of `size` bytes, at least 1).
void write_failure_text(char *out, std::size_t size);

// Writes to standard error at once; a failure there goes unsaid, as there is
// nowhere left to say it.
void write_standard_error(const char *text, std::size_t length);

// Runs the program (morvelis_main) on the argument vector on a stack the
// program maps itself, as deep as the deepest walk needs whatever the limit
// on the process's stack, and sets `*status` to its status. False, with
// nothing run, where the host cannot (no memory, no thread) or need not (a
// stack fixed when the program is built, on Windows and MS-DOS): the caller
// then runs it where it is.
bool run_on_own_stack(int argc, const char *const *argv, int *status);

// The program that run_on_own_stack runs, by its name at link time (the
// front end's, app/app.h).
int morvelis_main(int argc, const char *const *argv);

// Ends the program at once with `status`, nothing more flushed.
[[noreturn]] void end_program(int status);
