// Composing text and numbers at arbitrary columns of report_line, filling
// dots, writing a directory's prepared line start, a whole file line and
// flushing, checked against a plain model of the line: every flush prints
// exactly what the model says (one line, or two after the header's own
// newline), nothing is written past the buffer, no control character but
// the header's newline comes out, and what does not fit is refused whole.
//
// Input: a list of steps, each an operation byte, two column bytes and its
// operands: for a text, a length byte and that many bytes (three times as
// many for compose_at, to reach past the buffer); for a number, eight value
// bytes and a width byte; for a triple, three pairs of bytes; for a line
// start, a length byte and that many bytes of path, the column being where
// its dots begin, and for a whole file line after it a fill byte, a name
// (a length byte and its bytes), a room byte, seven field bytes and four of
// size.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/capture_stdout.h"
#include "report/report.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The line as the program describes it: text written whole or not at all,
// followed by its terminator; a flush turns the terminators of the 78
// columns into blanks and prints up to the first terminator.
struct model_line {
    char bytes[report_line_size];

    // The column after the text, or -1 with nothing written.
    int store(int column, const std::string &text)
    {
        if (column < 0 || static_cast<std::size_t>(column) + text.size() + 1 > report_line_size)
            return -1;
        std::memcpy(bytes + column, text.c_str(), text.size() + 1);
        return column + static_cast<int>(text.size());
    }

    int compose(int column, const std::string &text, bool closing_newline)
    {
        std::string shown = text;
        for (char &c : shown)
            if (is_control(c))
                c = '?';
        if (closing_newline)
            shown += '\n';
        return store(column, shown);
    }

    void dots(int first)
    {
        for (int column = first < 0 ? 0 : first; column < report_columns; ++column)
            bytes[column] = '.';
    }

    // Blanks in columns 0 to 3, dots from `dots_from`, the path and
    // separator from column 4 with controls as '?', no terminator; the
    // column after the separator, or -1 with nothing written when the
    // start's buffer cannot hold them.
    int line_start(const std::string &path, const std::string &separator, int dots_from)
    {
        std::string text = path + separator;
        if (4 + text.size() > line_start_size)
            return -1;
        std::memset(bytes, ' ', report_columns);
        dots(dots_from);
        for (std::size_t i = 0; i < text.size(); ++i)
            bytes[4 + i] = is_control(text[i]) ? '?' : text[i];
        return 4 + static_cast<int>(text.size());
    }

    std::string flush()
    {
        for (int column = 0; column < report_columns; ++column)
            if (bytes[column] == '\0')
                bytes[column] = ' ';
        std::string printed(bytes, strnlen(bytes, report_line_size));
        std::memset(bytes, ' ', report_columns);
        std::memset(bytes + report_columns, 0, report_line_size - report_columns);
        return printed + "\n";
    }
};

struct input {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at;

    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string text(std::size_t length)
    {
        if (length > size - at)
            length = size - at;
        std::string t(reinterpret_cast<const char *>(data + at), length);
        at += length;
        return t.substr(0, std::strlen(t.c_str()));  // as %s reads it
    }
};

std::string printf_text(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string printf_text(const char *format, ...)
{
    char text[4 * report_line_size];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    check(length >= 0 && static_cast<std::size_t>(length) < sizeof text);
    return text;
}

// A whole file line at once against the same line written field by field
// by the writers checked above; the model takes what they wrote.
void check_file_line(const line_start &start, input &in, model_line *model)
{
    char name[256];
    std::memset(name, static_cast<char>(in.byte()), sizeof name);  // past the terminator
    std::string text = in.text(in.byte() % 64);
    std::memcpy(name, text.c_str(), text.size() + 1);
    std::size_t room = (in.byte() & 1) != 0 ? 13 : sizeof name;
    if (text.size() >= room)
        return;
    file_fields fields;
    for (unsigned &n : fields.date)
        n = in.byte() * 5u;  // up to 1275: past three digits
    for (unsigned &n : fields.time)
        n = in.byte() / 2u;  // up to 127: past two
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = bits << 8 | in.byte();
    fields.size = static_cast<long long>(bits) - (1LL << 24);

    char before[report_line_size];
    std::memcpy(before, report_line, sizeof before);
    int end = put_text(put_line_start(start), name);
    blank_cut_character(date_column, end);
    put_number_triple(date_column, fields.date[0], fields.date[1], fields.date[2], '/');
    put_number_triple(time_column, fields.time[0], fields.time[1], fields.time[2], ':');
    put_number(size_column, fields.size, 8, ' ');
    std::memcpy(model->bytes, report_line, sizeof model->bytes);
    std::memcpy(report_line, before, sizeof before);
    compose_file_line(start, name, room, fields);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static bool started = (capture_stdout_start(), true);
    (void)started;

    reset_report();
    model_line model;
    std::memset(model.bytes, 0, sizeof model.bytes);
    input in{data, size, 0};
    while (in.at + 3 <= size) {
        std::uint8_t operation = in.byte();
        int low = in.byte();
        int column = static_cast<std::int16_t>(low | in.byte() << 8) % 640;
        switch (operation % 8) {
        case 0:
        case 1: {
            std::string text = in.text(in.byte() * 3u);  // up to 765: past the buffer too
            bool closing_newline = operation % 8 == 1;
            bool written = closing_newline ? compose_at(column, "%s\n", text.c_str())
                                           : compose_at(column, "%s", text.c_str());
            check(written == (model.compose(column, text, closing_newline) >= 0));
            break;
        }
        case 2:
            fill_dots(column);
            model.dots(column);
            break;
        case 3: {
            capture_stdout_clear();
            flush_report_line();
            std::string printed = capture_stdout_text();
            check(printed == model.flush());
            check(printed.size() <= report_line_size);
            for (std::size_t i = 0; i + 1 < printed.size(); ++i)
                check(!is_control(printed[i]) || printed[i] == '\n');
            break;
        }
        case 4: {
            std::string text = in.text(in.byte());
            check(put_text(column, text.c_str()) == model.compose(column, text, false));
            break;
        }
        case 5: {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = bits << 8 | in.byte();
            long long value = static_cast<long long>(bits);
            int width = static_cast<std::int8_t>(in.byte()) * 5;  // -640 to 635
            char pad = (operation & 0x80) != 0 ? '0' : ' ';
            int expected = -1;
            if (width >= 0)
                expected = model.store(column, pad == '0' ? printf_text("%0*lld", width, value)
                                                          : printf_text("%*lld", width, value));
            check(put_number(column, value, width, pad) == expected);
            break;
        }
        case 7: {
            std::string path = in.text(in.byte());
            const char *separator = (operation & 0x80) != 0 ? "\\" : "";
            line_start start;
            if ((operation & 0x40) != 0) {
                if (prepare_line_start(&start, path.c_str(), separator, column))
                    check_file_line(start, in, &model);
                break;
            }
            int expected = model.line_start(path, separator, column);
            if (prepare_line_start(&start, path.c_str(), separator, column))
                check(put_line_start(start) == expected);
            else
                check(expected == -1);
            break;
        }
        default: {
            unsigned numbers[3];
            for (unsigned &n : numbers) {
                unsigned high = in.byte();
                n = high << 8 | in.byte();
                if ((high & 0x80) != 0)
                    n = n << 16 | n;  // beyond 16 bits too
            }
            char separator = (operation & 0x80) != 0 ? '/' : ':';
            check(put_number_triple(column, numbers[0], numbers[1], numbers[2], separator) ==
                  model.store(column, printf_text("%02u%c%02u%c%02u", numbers[0], separator,
                                                  numbers[1], separator, numbers[2])));
            break;
        }
        }
        check(std::memcmp(report_line, model.bytes, report_line_size) == 0);
    }
    return 0;
}
