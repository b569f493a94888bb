#include "tests/report_text.h"

#include <utility>

#include "report/date_order.h"

std::string header(const std::string &text)
{
    std::string line = text + "\n";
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
    return std::string("               (an ULSA info of all files >= given date/time)\n"
                       "                default = 01/01/80 00:00\n"
                       "syntax:\n"
                       "  --- <path> ----+----------------------------------!\n"
                       "                 !                                  !\n") +
           (date_order == month_first ? "                 +--- <mm/dd/yy> ---+---------------+\n"
                                      : "                 +--- <dd/mm/yy> ---+---------------+\n") +
           "                 !                  !               !\n"
           "                 !                  +--- <hh:mm> ---+ (24-hour clock)\n"
           "                 !                                  !\n"
           "                 +------------- today --------------+ (00:00)\n"
           "\n"
           "where <path> can be either a directory name or a 'wildcard'\n";
}
