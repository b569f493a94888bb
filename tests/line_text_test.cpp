#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "report/line_text.h"
#include "tests/control_texts.h"

namespace {

// A plain model of the masking: each byte on its own.
std::string masked(const std::string &text)
{
    std::string shown = text;
    for (char &c : shown) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return shown;
}

TEST(line_text, control_characters_are_0_to_31_and_127)
{
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(is_control(static_cast<char>(byte)), byte < 0x20 || byte == 0x7F) << byte;
}

// The copier as the model writes it, with more room than the text: the
// bytes of the output past the terminator keep their value.
void expect_copied(const std::string &text)
{
    std::string room = text + '\0' + std::string(8, 'Z');
    std::string out(room.size(), '#');
    ASSERT_EQ(copy_masked(&out[0], room.c_str(), room.size()), text.size());
    ASSERT_EQ(out, masked(text) + '\0' + std::string(8, '#')) << "copy_masked " << text.size();
    std::string each = text;
    mask_each_control(&each[0], each.size());
    ASSERT_EQ(each, masked(text)) << "mask_each_control " << text.size();
}

// The control characters are found a word at a time: every byte value at
// every position of texts around a word's length, and every pair of byte
// values across a word's boundary (where a borrow could carry).
TEST(line_text, every_control_is_masked_at_every_position)
{
    for (const control_text &c : control_texts()) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        expect_copied(c.text);
        if (HasFatalFailure())
            return;
    }
}

// A text with no terminator in its room: all of the room copied, masked.
TEST(line_text, a_text_that_fills_its_room_is_copied_whole)
{
    for (std::size_t room : {1u, 7u, 8u, 9u, 16u, 23u}) {
        std::string text(room, 'B');
        text[room / 2] = '\t';
        std::string out(room + 4, '#');
        EXPECT_EQ(copy_masked(&out[0], text.data(), room), room);
        EXPECT_EQ(out, masked(text) + "####") << room;
    }
}

std::string printed(const char *format, long long value, int width)
{
    char text[600];
    std::snprintf(text, sizeof text, format, width, value);
    return text;
}

// The numbers must be exactly what the formats they stand in for give, at
// the ends of their ranges too.
TEST(line_text, numbers_match_their_formats)
{
    const long long numbers[] = {0, 7, 42, 99, 100, 12345678, 123456789, -1, -42, LLONG_MAX, LLONG_MIN};
    for (long long value : numbers) {
        for (int width : {0, 2, 8, 30}) {
            for (char pad : {'0', ' '}) {
                char out[30 + 21];
                std::size_t length = format_number(out, value, static_cast<std::size_t>(width), pad);
                std::string expected = printed(pad == '0' ? "%0*lld" : "%*lld", value, width);
                EXPECT_EQ(std::string(out), expected) << value << " width " << width << " pad '" << pad << "'";
                EXPECT_EQ(length, expected.size());
            }
        }
    }
}

// The size field at every digit count: the general writer, and the one in
// place for 0 to 99999999.
TEST(line_text, sizes_match_their_format_at_every_digit_count)
{
    const long long sizes[] = {0,        1,        9,         10,           99,           100,
                               999,      1000,     9999,      10000,        99999,        100000,
                               999999,   1000000,  9999999,   10000000,     12345678,     99999999,
                               100000000, 4294967295LL, 4294967296LL, -1, -99999999, LLONG_MAX};
    for (long long value : sizes) {
        char out[8 + 21];
        format_number(out, value, 8, ' ');
        EXPECT_EQ(std::string(out), printed("%*lld", value, 8)) << value;
        if (value < 0 || value > 99999999)
            continue;
        char field[10] = "#########";
        right_aligned_8(field + 8, static_cast<std::uint32_t>(value));
        EXPECT_EQ(std::string(field), printed("%*lld", value, 8) + "#") << value;
    }
}

std::string printed_triple(unsigned first, unsigned second, unsigned third, char separator)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02u%c%02u%c%02u", first, separator, second, separator, third);
    return text;
}

// Each position of a triple across the two-digit and three-digit bounds,
// the others held at ordinary values.
TEST(line_text, triples_match_their_format_in_every_position)
{
    const unsigned values[] = {0, 9, 10, 63, 64, 99, 100, 207, 999, 1000, 65535, UINT_MAX};
    for (int position = 0; position < 3; ++position) {
        for (unsigned value : values) {
            unsigned numbers[3] = {8, 29, 88};
            numbers[position] = value;
            for (char separator : {'/', ':'}) {
                char out[3 * 21];
                std::string expected = printed_triple(numbers[0], numbers[1], numbers[2], separator);
                EXPECT_EQ(format_triple(out, numbers[0], numbers[1], numbers[2], separator), expected.size());
                EXPECT_EQ(std::string(out), expected) << position << " " << value;
            }
        }
    }
}

// The triple written in place, for every value of its range in each
// position.
TEST(line_text, small_triples_match_their_format_in_their_range)
{
    auto expect_small = [](unsigned first, unsigned second, unsigned third) {
        char out[12] = "###########";
        char *end = small_triple(out, first, second, third, '/');
        std::string expected = printed_triple(first, second, third, '/');
        ASSERT_EQ(std::string(out, static_cast<std::size_t>(end - out)), expected)
            << first << " " << second << " " << third;
        ASSERT_EQ(out[expected.size()], '#');
    };
    for (unsigned first = 0; first < 100; ++first)
        for (unsigned second = 0; second < 100; ++second)
            expect_small(first, second, 88);
    for (unsigned third = 0; third < 1000; ++third)
        expect_small(12, 31, third);
}

}  // namespace
