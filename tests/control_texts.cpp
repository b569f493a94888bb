/*
 * Builds the whole list afresh on each call, in a fixed order: 53,550 texts with one varied byte
 * (210 positions by 255 values), then 130,050 with a varied pair.
 */
#include "tests/control_texts.h"

#include <cstddef>

std::vector<control_text> control_texts()
{
    std::vector<control_text> texts;
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            // Starts at 1, so no text holds a zero byte.
            for (int byte = 1; byte < 256; ++byte) {
                std::string text(length, 'A');
                text[at] = static_cast<char>(byte);
                texts.push_back({text, false});
            }
        }
    }
    // Counted from the text's start, bytes 3 and 4 straddle a boundary of 4-byte words, and bytes
    // 7 and 8 one of 8-byte words too.
    for (std::size_t at : {3u, 7u}) {
        for (int first = 1; first < 256; ++first) {
            for (int second = 1; second < 256; ++second) {
                std::string text(16, 'A');
                text[at] = static_cast<char>(first);
                text[at + 1] = static_cast<char>(second);
                texts.push_back({text, true});
            }
        }
    }
    return texts;
}
