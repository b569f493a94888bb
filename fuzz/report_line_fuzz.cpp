// Composing text at arbitrary columns of report_line, filling dots, writing
// whole file lines and flushing, checked against a plain model of the line:
// every flush prints exactly what the model says (one line, or two after
// the header's own newline), nothing is written past the buffer, no control
// character but the header's newline comes out, and what does not fit is
// refused whole. The text helpers alone (the masking copier, numbers and
// triples) are checked against the model and printf.
//
// Input: a list of steps, each an operation byte, two column bytes and its
// operands: for a text, a length byte and that many bytes (three times as
// many for compose_at, to reach past the buffer); for a number, eight value
// bytes and a width byte; for a triple, three pairs of bytes; for a file
// line, a length byte and that many bytes of its directory's path, the
// column being where its dots begin and the operation's high bits choosing
// which of two directories it is, whether its path changes, its separator
// and whether it is started again; then a fill byte, a name (a length byte
// and its bytes), a room byte, seven field bytes and four of size.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/capture_stdout.h"
#include "report/line_text.h"
#include "report/report_line.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool model_is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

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
            if (model_is_control(c))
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

    // A file line: blanks in columns 0 to 3, dots from `dots_from`, then
    // the path, separator and name written as text, the date and time as
    // "%02u" triples and the size as "%8lld"; where the name reaches the
    // date, a whole UTF-8 character that the date cuts is blanked before
    // it.
    void file_line(const std::string &path, const std::string &separator, int dots_from,
                   const std::string &name, const file_fields &f)
    {
        std::memset(bytes, ' ', report_columns);
        dots(dots_from);
        int end = compose(compose(compose(4, path, false), separator, false), name, false);
        if (end > date_column)
            blank_cut(end);
        store(date_column, text_of("%02u/%02u/%02u", f.date[0], f.date[1], f.date[2]));
        store(time_column, text_of("%02u:%02u:%02u", f.time[0], f.time[1], f.time[2]));
        store(size_column, text_of("%8lld", f.size));
    }

    // The character that begins at one of the three bytes before the date
    // and runs on into it, whole and within the text.
    void blank_cut(int end)
    {
        for (int lead = date_column - 3; lead < date_column; ++lead) {
            auto byte = static_cast<unsigned char>(bytes[lead]);
            int length = byte >= 0xF0 && byte < 0xF8 ? 4 : byte >= 0xE0 && byte < 0xF0 ? 3
                         : byte >= 0xC0 && byte < 0xE0 ? 2 : 0;
            bool whole = length > 0 && lead + length > date_column && lead + length <= end;
            for (int i = lead + 1; whole && i < lead + length; ++i)
                whole = (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
            if (whole)
                std::memset(bytes + lead, ' ', static_cast<std::size_t>(date_column - lead));
        }
    }

    static std::string text_of(const char *format, ...) __attribute__((format(printf, 1, 2)));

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

std::string model_line::text_of(const char *format, ...)
{
    char text[4 * report_line_size];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    check(length >= 0 && static_cast<std::size_t>(length) < sizeof text);
    return text;
}

// The two directories of file lines, their paths, and which of them was
// started last (-1 for none); each input begins with none.
line_directory directories[2];
std::string paths[2];
int last_started = -1;

// A file line of one of two directories, each a line_directory of its
// own; the line follows the start of the one last started, and one whose
// path changed is started again.
void check_file_line(const std::string &path, int dots_from, std::uint8_t choice, input &in,
                     model_line *model)
{
    int which = choice & 1;
    line_directory &directory = directories[which];
    std::string &kept = paths[which];
    if ((choice & 2) != 0 || directory.path == nullptr) {
        kept = path;
        directory = {kept.c_str(), (choice & 4) != 0 ? "\\" : "", dots_from};
        last_started = -1;
    }
    if (last_started != which || (choice & 8) != 0) {
        start_file_lines(directory);
        last_started = which;
    }

    std::vector<char> name(256, static_cast<char>(in.byte()));  // past the terminator
    std::string text = in.text(in.byte() % 64);
    std::memcpy(name.data(), text.c_str(), text.size() + 1);
    std::size_t room = (in.byte() & 1) != 0 ? 13 : name.size();
    if (text.size() >= room)
        return;
    file_fields fields{name.data(), room, {}, {}, 0};
    for (unsigned &n : fields.date)
        n = in.byte() * 5u;  // up to 1275: past three digits
    for (unsigned &n : fields.time)
        n = in.byte() / 2u;  // up to 127: past two
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = bits << 8 | in.byte();
    fields.size = static_cast<long long>(bits) - (1LL << 24);

    compose_file_line(fields);
    model->file_line(kept, directory.separator, directory.dots_from, text, fields);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static bool started = (capture_stdout_start(), true);
    (void)started;

    reset_report();
    last_started = -1;
    directories[0] = directories[1] = line_directory{nullptr, "", 0};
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
                check(!model_is_control(printed[i]) || printed[i] == '\n');
            break;
        }
        case 4: {
            // The copier alone: the model's masking, the bytes past the
            // terminator kept.
            std::string text = in.text(in.byte());
            std::size_t room = text.size() + 1 + static_cast<std::size_t>(column & 15);
            std::string source = text + std::string(room - text.size(), '\0');
            source.replace(text.size() + 1, std::string::npos, room - text.size() - 1, 'A');
            std::string out(room, '#');
            check(copy_masked(&out[0], source.data(), room) == text.size());
            std::string shown = text;
            for (char &c : shown)
                if (model_is_control(c))
                    c = '?';
            check(out == shown + '\0' + std::string(room - text.size() - 1, '#'));
            break;
        }
        case 5: {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = bits << 8 | in.byte();
            long long value = static_cast<long long>(bits);
            int width = static_cast<std::int8_t>(in.byte()) * 5;  // -640 to 635
            char pad = (operation & 0x80) != 0 ? '0' : ' ';
            if (width < 0)
                break;
            std::vector<char> out(static_cast<std::size_t>(width) + 21);
            std::string expected = pad == '0' ? model_line::text_of("%0*lld", width, value)
                                              : model_line::text_of("%*lld", width, value);
            check(format_number(out.data(), value, static_cast<std::size_t>(width), pad) == expected.size());
            check(expected == out.data());
            break;
        }
        case 7: {
            std::string path = in.text(in.byte());
            check_file_line(path, column, static_cast<std::uint8_t>(operation >> 3), in, &model);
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
            std::string expected = model_line::text_of("%02u%c%02u%c%02u", numbers[0], separator,
                                                       numbers[1], separator, numbers[2]);
            char out[3 * 21];
            check(format_triple(out, numbers[0], numbers[1], numbers[2], separator) == expected.size());
            check(expected == out);
            if (numbers[0] < 100 && numbers[1] < 100 && numbers[2] < 1000) {
                char *end = small_triple(out, numbers[0], numbers[1], numbers[2], separator);
                check(std::string(out, static_cast<std::size_t>(end - out)) == expected);
            }
            break;
        }
        }
        check(std::memcmp(report_line, model.bytes, report_line_size) == 0);
    }
    return 0;
}
