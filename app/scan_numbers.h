// Reading the numbers of the date and time arguments.
#pragma once

// Reads up to `wanted` numbers from `text`, separated by `separator`, as the
// scanf pattern "%d/%d/%d" (or "%d:%d") would: each number may follow white
// space and carry a sign, each separator must follow its number directly,
// and whatever follows the last number is ignored. Returns how many numbers
// were read. A number too large for a long long keeps its sign and becomes
// the largest magnitude one holds, instead of overflowing.
int scan_numbers(const char *text, char separator, int wanted, long long *numbers);
