/*
 * Checks name_matches, which tests a file name against a DOS wildcard pattern, with tables of
 * pattern, name and expected answer that one helper runs through. Each table takes one rule, such
 * as the folding of ASCII letters, what ? and * may cover, or the special meaning of a closing
 * ".*". The last case calls the matcher directly and bounds the work that a pattern full of stars
 * may cost.
 */
#include "platform/name_match.h"

#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

struct match_case {
    const char *pattern;
    const char *name;
    bool matches;
};

void expect_cases(const match_case *cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // EXPECT_EQ does not end the function, so a failing row is reported with its pattern and
        // name and the rows after it still run.
        EXPECT_EQ(name_matches(cases[i].pattern, cases[i].name), cases[i].matches)
            << "pattern \"" << cases[i].pattern << "\", name \"" << cases[i].name << "\"";
    }
}

}  // namespace

TEST(name_match, star_dot_star_matches_every_name)
{
    const match_case cases[] = {
        {"*.*", "MEMO.TXT", true},         {"*.*", "README", true},
        {"*.*", ".", true},                {"*.*", "..", true},
        {"*.*", ".profile", true},         {"*.*", "a.b.c.d", true},
        {"*.*", "trailing.", true},        {"*.*", "a", true},
        {"*.*", "a name with blanks", true},
    };
    expect_cases(cases, std::size(cases));
}

TEST(name_match, ignores_ascii_case_only)
{
    // "@" and "`" (0x40 and 0x60) and the last bytes of é and É (0xA9 and 0x89) also differ by
    // just 0x20, so folding with that bit without first checking for a letter would wrongly match
    // them.
    const match_case cases[] = {
        {"memo.txt", "MEMO.TXT", true},  {"MEMO.TXT", "memo.txt", true},
        {"MeMo.TxT", "mEmO.tXt", true},  {"*.TXT", "notes.txt", true},
        {"[", "[", true},                {"[", "{", false},  // 0x5B and 0x7B are not a case pair
        {"@", "`", false},               {"\xc3\xa9", "\xc3\x89", false},  // é and É stay apart
        {"\xc3\xa9*", "\xc3\xa9t\xc3\xa9", true},
        {"z", "Z", true},                {"A*Z", "abz", true},  // the last letter folds too
    };
    expect_cases(cases, std::size(cases));
}

TEST(name_match, question_mark_matches_exactly_one_character)
{
    const match_case cases[] = {
        {"?", "A", true},           {"?", "", false},           {"?", "AB", false},
        {"A?C", "ABC", true},       {"A?C", "AC", false},       {"A?C", "A.C", true},
        {"????????.???", "REPORT01.DOC", true},                 {"????.TXT", "MEMO1.TXT", false},
        {"??", "..", true},
    };
    expect_cases(cases, std::size(cases));
}

TEST(name_match, star_matches_any_run_dots_and_long_names_included)
{
    // A star must be able to take more when the rest fails: for "*.BAK" against "notes.txt.bak"
    // the first dot leads to "txt", so the star has to go on to the second dot.
    const match_case cases[] = {
        {"*", "", true},
        {"*", "anything.at.all", true},
        {"A*", "A", true},
        {"A*", "BA", false},
        {"*.TXT", "notes.txt.bak", false},
        {"*.BAK", "notes.txt.bak", true},
        {"M*O.T*T", "MEMO.TXT", true},
        {"M*O.T*T", "MEMO.TXTX", false},
        {"*LONG*", "a-rather-long-file-name-beyond-eight-three.text", true},
        {"a*b*c", "aXbXbXc", true},
        {"a*b*c", "aXcXb", false},
        {"**", "x", true},
        {"*?", "", false},
        {"*?", "x", true},
    };
    expect_cases(cases, std::size(cases));
}

TEST(name_match, final_dot_star_also_matches_names_without_extension)
{
    // The closing ".*" may stand for nothing, but the text before it must still match in full:
    // "README.*" takes "README" and refuses both "READMEX" and "READ".
    const match_case cases[] = {
        {"README.*", "README", true},    {"README.*", "readme.md", true},
        {"README.*", "README.", true},   {"README.*", "READMEX", false},
        {"README.*", "READ", false},     {"FOO*.*", "FOOBAR", true},
        {"?.*", "A", true},              {"?.*", "AB", false},
        {".*", "", true},                {".*", ".profile", true},
        {".*", "profile", false},        {"A.B", "A", false},
        {"AB*", "A", false},  // a final star without the dot has no such rule
    };
    expect_cases(cases, std::size(cases));
}

TEST(name_match, literal_text_must_match_whole_name)
{
    const match_case cases[] = {
        {"", "", true},          {"", "A", false},     {"A", "", false},
        {"MEMO", "MEMO.TXT", false},                   {"MEMO.TXT", "MEMO", false},
        {"AB", "ABC", false},    {"ABC", "AB", false},
    };
    expect_cases(cases, std::size(cases));
}

// Exponential backtracking would not finish this; the matcher must and must
// still answer correctly.
TEST(name_match, many_stars_against_a_long_name_finish_correctly)
{
    std::string name(255, 'a');
    std::string failing;
    for (int i = 0; i < 40; ++i)
        failing += "*a";
    // Copied before "*b" is added, so both patterns share the forty "*a" pairs and differ in their
    // ending alone.
    std::string succeeding = failing + "*";
    failing += "*b";
    EXPECT_FALSE(name_matches(failing.c_str(), name.c_str()));
    EXPECT_TRUE(name_matches(succeeding.c_str(), name.c_str()));
    // With a b at the end the same pattern matches: the forty pairs fit into the 254 letters
    // before it. So the refusal above must come from the missing b and not from a matcher that
    // gives up early.
    name.back() = 'b';
    EXPECT_TRUE(name_matches(failing.c_str(), name.c_str()));
}
