// Wildcard matching of one directory entry's name, shared by every platform
// that has to decide matches itself (all but MS-DOS, which decides them).
#pragma once

// True when `name` matches `pattern` without regard to ASCII case. '?'
// matches any one character, '*' any run of characters, dots included. A
// pattern that ends in ".*" also matches the names that match it without
// that ending, as DOS has it: "*.*" matches every name, "README.*" matches
// README. Runs in time proportional to the product of the two lengths at
// worst, whatever the pattern.
bool name_matches(const char *pattern, const char *name);
