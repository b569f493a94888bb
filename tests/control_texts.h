// Texts that put every control byte where a word-at-a-time masking could
// miss it: every byte value at every position of texts around a word's
// length, and every pair of byte values across a word's boundary (where a
// borrow could carry). What is not placed is 'A'.
#pragma once

#include <string>
#include <vector>

struct control_text {
    std::string text;
    bool pair;  // two bytes across a boundary, in a text of 16
};

std::vector<control_text> control_texts();
