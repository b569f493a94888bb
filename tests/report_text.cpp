/*
 * Builds the exact text that tests compare with captured output. Single report lines get their
 * closing newline here, with padding or a reordered date where they need it, and the block
 * builders join such pieces. file_line, date_argument and usage consult date_order, so a caller
 * writes one expectation and it holds for either program.
 */
#include "tests/report_text.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "report/date_order.h"

std::string header(const std::string &text)
{
    std::string line = text + "\n";
    // The newline counts as one of the 78, so a text of 44 characters is followed by 33 blanks,
    // not 34.
    return line + std::string(line.size() < 78 ? 78 - line.size() : 0, ' ') + "\n";
}

std::string padded(const std::string &text)
{
    std::string line = text;
    if (line.size() < 78)
        line.append(78 - line.size(), ' ');
    return line + "\n";
}

std::string file_line(std::string line)
{
    // The size test comes first so that columns 55 and 58 exist; the two swaps then turn 08/29/88
    // into 29/08/88.
    if (date_order == day_first && line.size() >= 61 && line[55] == '/' && line[58] == '/') {
        std::swap(line[53], line[56]);
        std::swap(line[54], line[57]);
    }
    return line + "\n";
}

std::string lines(std::initializer_list<std::string> texts)
{
    std::string all;
    for (const std::string &text : texts)
        all += file_line(text);
    return all;
}

std::string totals(const std::string &text) { return blank_line + "\n" + text + "\n"; }

std::string first_line(const std::string &output) { return output.substr(0, output.find('\n')); }

const char *date_argument(const char *us, const char *eu)
{
    return date_order == month_first ? us : eu;
}

std::string usage()
{
    // The usage is written once, as the end-to-end case prints it after the
    // banner's two lines.
    const std::string path = std::string(MORVELIS_SOURCE_DIR "/tests/e2e/expected/usage.") +
                             (date_order == month_first ? "us" : "eu") + ".out";
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t first = text.find('\n');
    std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    if (!in.is_open() || second == std::string::npos)
        return "no usage in " + path + "\n";
    return text.substr(second + 1);
}
