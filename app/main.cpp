// morvelis: which files under this directory were written since a given
// moment? A map of the program, in the order a run goes through it.
//
// app/ - the front end; it writes the run's settings and starts the walk.
//   main.cpp           this map, and the host's entry: argc and argv.
//   entry.cpp          morvelis_main: banner, usage, path, threshold,
//                      header, walk, exit status (0, 1, 2 or 3).
//   banner.cpp         the banner and the usage text.
//   complete_path.cpp  the path argument completed with the current drive
//                      and directory into start_path.
//   threshold.cpp      the date and time arguments, checked in order, into
//                      the threshold; one message for the first that fails.
//   scan_numbers.cpp   the numbers of those arguments, as typed.
//   hints.cpp          a line on standard error where an argument is read
//                      otherwise than likely meant: a year outside 80 to
//                      207, a last name cut to 8.3 that names a directory
//                      uncut.
//   header.cpp         the header line and its filler line.
//
// report/ - the walk and its lines; it reads the settings. report.h holds
//   what the front end and the walk use.
//   settings.cpp/.h    threshold, start_path, path_has_wildcards.
//   date_order.h       month first or day first: date_order_us.cpp or
//                      date_order_eu.cpp, the one object by which the two
//                      programs differ.
//   scan_directory.cpp the depth-first walk: one search per level, a line
//                      per selected file or failed search, the totals.
//   select.cpp/.h      an entry's packed stamp against the threshold.
//   report_line.cpp    the 78-column line, written at columns and flushed;
//                      a file line composed field after field on the
//                      directory's kept start. report_line.h: its writers.
//   line_text.cpp/.h   the fields' text alone: control characters as '?',
//                      numbers in decimal as the line's printf formats.
//   total.cpp          the sum of the sizes, exact in 128 bits.
//   output.cpp/.h      standard output in blocks, standard error, and the
//                      end of a run whose report could not be written.
//
// paths/ - split_path and merge_path on DOS paths (drive, directory, name,
//   extension), for the front end and the walk's top level.
//
// platform/ - the host's services in the shape of MS-DOS's, behind
//   platform.h; the build links one implementation into each program.
//   posix/     Linux and other POSIX hosts: find.cpp (Find First / Find
//              Next), resolve.cpp (a DOS path to a host directory, links
//              never followed), directory_read.cpp (names, then status),
//              read_ahead_host.cpp/.h (what the read-ahead asks of the
//              host), worker_thread.cpp (a thread with a small stack of
//              its own, its clocks), program_stack.cpp (the program's own
//              stack); local_time.cpp and the zone
//              readers (tz_file, tz_string, zone_marks, zone_changes,
//              civil_time),
//              posix_platform.cpp (drive, current directory, date).
//   read_ahead/ the read-ahead of any host with threads, which prepares
//              listings ahead of the walk on worker threads: read_ahead.cpp
//              (the walk's side: the open searches, a directory listed by
//              the walk itself), listing_ahead.cpp (a listing's life cycle,
//              the worker's loop, the configuration), status_shares.cpp,
//              listing_children.cpp, hand_over.cpp (a search takes what was
//              prepared), read_ahead_budget.cpp (bytes, descriptors and
//              listings held), work_queue.cpp (a queue of work and its
//              threads, knowing nothing of listings), worker_count.cpp (the
//              rule for how many threads), host.h (what a host gives).
//   windows/   Win32: find.cpp, resolve.cpp, find_data.cpp, file_time.cpp,
//              ansi.cpp (UTF-16 names in the code page), windows_platform.cpp.
//   dos/       MS-DOS itself on int 21h: start.cpp (the .COM start),
//              find.cpp (4Eh/4Fh), services.cpp, standard_output.cpp, and the
//              few C functions the program needs (c_text, c_format,
//              divide64, c_names).
//   fake/      an in-memory volume for the tests.
//   listing.cpp, name_match.cpp, dos_time.cpp, stdio_output.cpp,
//              walk_guess.cpp: what every host but DOS shares (sorted
//              listings, DOS wildcards, packed times, the C library's
//              streams, the guess of the walk's next searches).
//
// A run: main (on POSIX, on a stack of its own: run_on_own_stack) ->
// morvelis_main -> print_banner -> complete_path (split_path,
// current_drive, current_directory, merge_path) -> set_threshold (scan
// numbers, system_date for "today") -> hint_cut_name, hint_year -> print_header -> scan_directory
// (find_first / find_next per level, recursing into each subdirectory as it
// is met; match_threshold and the file line for each file; the totals at the
// top) -> finish_output -> the exit status.
#include "app/app.h"
#include "platform/platform.h"

int main(int argc, char **argv)
{
    int status = 0;
    if (run_on_own_stack(argc, argv, &status))
        return status;
    return morvelis_main(argc, argv);
}
