// The whole program on an arbitrary argument vector and the in-memory
// volume: the command line, complete_path and the threshold. Whatever the
// arguments, what comes out after the banner is the usage, exactly one of
// the documented messages, or a report whose every line is one line.
//
// Input: a first byte that picks the current directory of C: (an ordinary
// one, one beyond the DOS limit, one that cannot be read, the root), then
// the user's arguments separated by zero bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scan_numbers.h"
#include "fuzz/capture_stdout.h"
#include "platform/fake/fake_volume.h"
#include "tests/report_text.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

const std::string long_directory = std::string(64, 'L');

void make_volume(std::uint8_t scenario)
{
    fake_reset();
    fake_file("C:\\WORK\\README.TXT", "1988-08-01 00:00:00", 1200);
    fake_file("C:\\WORK\\LETTERS\\MEMO.TXT", "1988-08-29 10:00:00", 812);
    fake_file("C:\\WORK\\LETTERS\\OLD.TXT", "1987-08-29 10:00:00", 90);
    fake_file("C:\\WORK\\NEW\nLINE\\T\tAB", "2001-02-03 04:05:06", 3221225472LL);
    fake_directory("C:\\WORK\\EMPTY");
    fake_file("C:\\AUTOEXEC.BAT", "1988-01-02 03:04:06", 7);
    fake_current_directory('D', "");
    switch (scenario % 4) {
    case 0: fake_current_directory('C', "WORK"); break;
    case 1: fake_current_directory('C', long_directory.c_str()); break;
    case 2: fake_current_directory_unreadable('C'); break;
    default: fake_current_directory('C', ""); break;
    }
}

bool starts_with(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Reads what "%lld" (or, with `width`, "%2lld" or "%02lld") printed at `at`.
bool read_number(const std::string &text, std::size_t *at, long long *value, char pad = 0)
{
    if (pad != 0 && *at < text.size() && text[*at] == pad)
        ++*at;
    bool negative = *at < text.size() && text[*at] == '-';
    if (negative)
        ++*at;
    // Every digit typed is shown; a value past a long long is held at the
    // largest magnitude it has, as the program holds it for the checks.
    std::size_t digits = 0;
    unsigned long long magnitude = 0;
    const unsigned long long largest = 9223372036854775807ULL;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9') {
        unsigned digit = static_cast<unsigned>(text[*at] - '0');
        magnitude = magnitude > (largest - digit) / 10 ? largest : magnitude * 10 + digit;
        ++*at;
        ++digits;
    }
    *value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return digits > 0;
}

bool read_literal(const std::string &text, std::size_t *at, const std::string &literal)
{
    if (text.compare(*at, literal.size(), literal) != 0)
        return false;
    *at += literal.size();
    return true;
}

bool valid_day(unsigned day, unsigned month)
{
    static const bool has_31_days[13] = {false, true, false, true, false, true, false, true, true, false, true, false, true};
    return day >= 1 && day <= 31 && !(day == 31 && !has_31_days[month]) && !(day == 30 && month == 2);
}

bool is_today(const std::string &text)
{
    if (text.size() != 5)
        return false;
    for (std::size_t i = 0; i < 5; ++i)
        if ((text[i] | 0x20) != "today"[i])
            return false;
    return true;
}

// A message that only a number can end: `prefix`, the number, then `rest`
// of the message; the number read into `*value`.
bool number_message(const std::string &text, const std::string &prefix, char pad, long long *value)
{
    std::size_t at = 0;
    return read_literal(text, &at, prefix) && read_number(text, &at, value, pad) && at == text.size();
}

// One of the documented messages, and only where it applies: a number it
// shows is one that fails that check.
bool is_message(const std::string &text, const std::vector<std::string> &arguments, std::uint8_t scenario)
{
    if (text == "path too long: " + arguments[0])
        return true;
    if (scenario % 4 == 1 && text == "current directory too long: " + long_directory)
        return true;
    if (scenario % 4 == 2 && text == "current directory cannot be read")
        return true;
    if (arguments.size() < 2 || is_today(arguments[1]))
        return false;
    if (text == "date should be entered as 'mm/dd/yy': " + arguments[1])
        return true;
    long long month = 0;
    long long day = 0;
    long long year = 0;
    if (number_message(text, "month should be 1 thru 12: ", 0, &month))
        return to_unsigned16(month) == 0 || to_unsigned16(month) > 12;
    std::size_t at = 0;
    if (read_literal(text, &at, "invalid day: ") && read_number(text, &at, &day) &&
        read_literal(text, &at, " (month=") && read_number(text, &at, &month, ' ') &&
        read_literal(text, &at, ")") && at == text.size())
        return to_unsigned16(month) >= 1 && to_unsigned16(month) <= 12 &&
               !valid_day(to_unsigned16(day), to_unsigned16(month));
    if (number_message(text, "not a leap year: ", ' ', &year))
        return to_unsigned16(year) == 0 || to_unsigned16(year) % 4 != 0;
    return arguments.size() == 3 &&
           (text == "time should be entered as 'hh:mn' (24-hour clock): " + arguments[2] ||
            text == "invalid time (24-hour clock): " + arguments[2]);
}

bool has_control(const std::string &line)
{
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The header's moment is the default, today (the volume's 1988-08-29) or a
// date and time that pass every check; its path is completed with a drive.
void check_header(const std::string &line, const std::vector<std::string> &arguments)
{
    long long first = 0, second = 0, year = 0, hour = 0, minute = 0;
    std::size_t at = 0;
    check(read_literal(line, &at, "Ulsa details (>= ") && read_number(line, &at, &first, '0') &&
          read_literal(line, &at, "/") && read_number(line, &at, &second, '0') &&
          read_literal(line, &at, "/") && read_number(line, &at, &year, '0') &&
          read_literal(line, &at, " ") && read_number(line, &at, &hour, '0') &&
          read_literal(line, &at, ":") && read_number(line, &at, &minute, '0') &&
          read_literal(line, &at, ") for "));
    std::string path = line.substr(at);
    check(path.size() >= 2 && path[1] == ':' && !has_control(path));
    if (arguments.size() == 1) {
        check(first == 1 && second == 1 && year == 80 && hour == 0 && minute == 0);
    } else if (is_today(arguments[1])) {
        check(first == 8 && second == 29 && year == 88 && hour == 0 && minute == 0);
    } else {
        unsigned month = to_unsigned16(first);
        check(month >= 1 && month <= 12 && valid_day(to_unsigned16(second), month));
        check(month != 2 || to_unsigned16(second) != 29 || (to_unsigned16(year) != 0 && to_unsigned16(year) % 4 == 0));
        if (arguments.size() == 3)
            check(to_unsigned16(hour) <= 23 && to_unsigned16(minute) <= 59);
        else
            check(hour == 0 && minute == 0);
    }
}

bool is_search_line(const std::string &line)
{
    return starts_with(line, "no files found in the directory ") || starts_with(line, "path too long: ");
}

// The header, its filler line, then file lines and the lines of failed
// searches, all of at least 78 columns and none with a control character,
// closed by the totals after a blank line or by a failed search. Returns
// whether the report has the line of a failed search.
bool check_report(const std::string &text, const std::vector<std::string> &arguments)
{
    check(text.size() > 0 && text.back() == '\n');
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    check(start == text.size() && lines.size() >= 3);
    check_header(lines[0], arguments);
    std::size_t header = lines[0].size() + 1;
    check(lines[1] == std::string(header < 78 ? 78 - header : 0, ' '));
    for (std::size_t i = 2; i < lines.size(); ++i)
        check(lines[i].size() >= 78 && !has_control(lines[i]));
    const std::string &last = lines.back();
    if (starts_with(last, "     Total Space Occupied (")) {
        check(lines.size() >= 4 && lines[lines.size() - 2] == std::string(78, ' '));
        lines.resize(lines.size() - 2);
    } else {
        check(is_search_line(last));
    }
    bool searches_failed = false;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        searches_failed = searches_failed || is_search_line(lines[i]);
        check(starts_with(lines[i], "    C:") || starts_with(lines[i], "    c:") || is_search_line(lines[i]));
    }
    return searches_failed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static bool started = (capture_stdout_start(), true);
    (void)started;
    static const std::string usage_text = usage();
    if (size == 0)
        return 0;
    std::uint8_t scenario = data[0];
    std::vector<std::string> arguments;
    if (size > 1) {
        arguments.emplace_back();
        for (std::size_t i = 1; i < size; ++i) {
            if (data[i] == 0)
                arguments.emplace_back();
            else
                arguments.back() += static_cast<char>(data[i]);
        }
    }
    if (arguments.size() > 8)
        return 0;  // nothing beyond the third is read
    std::vector<const char *> argv{"morvelis-us"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    make_volume(scenario);
    capture_stdout_clear();
    int status = morvelis_main(static_cast<int>(argv.size() - 1), argv.data());
    std::string output = capture_stdout_text();

    const std::string banner_end = "*** MORVELIS - Ulsa Report based on Date, Version TANKO1.2 ***\n";
    std::size_t after = output.find(banner_end);
    check(starts_with(output, "morvelis-us ") && after != std::string::npos && after < 100);
    std::string rest = output.substr(after + banner_end.size());
    if (arguments.empty()) {
        check(status == 0 && rest == usage_text);
    } else if (status == 1) {
        check(is_message(rest, arguments, scenario));
    } else {
        // Status 3 says a directory was left out, which the report shows.
        bool searches_failed = check_report(rest, arguments);
        check(status == 0 || (status == 3 && searches_failed));
    }
    return 0;
}
