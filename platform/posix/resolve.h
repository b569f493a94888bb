// Finding the host directory that a DOS path names.
#pragma once

// Opens the directory that holds the last component of the DOS path `path`
// and points `*last` at that component (all that follows the last
// separator; empty when the path ends in one). Returns the directory's
// descriptor, which the caller closes, or -1 with errno set when the drive
// is not C (ENOENT), or a directory on the way does not exist or cannot be
// opened.
int open_search_directory(const char *path, const char **last);

// As open_search_directory for a path that continues `rest` from the
// directory `directory` already names (whose DOS path ends in a separator):
// the same components resolved the same way, without walking again from the
// root, except that no symbolic link is followed on the way: this is how the
// walk goes down, and an entry listed as a directory that has become a link
// since is not entered. `directory` stays open.
int open_search_directory_below(int directory, const char *rest, const char **last);
