#include "app/app.h"
#include "report/date_order.h"
#include "report/output.h"
#include "report/report.h"
#include "report/settings.h"

namespace {

void write_shown(const number_text &shown)
{
    write_output(shown.head, static_cast<std::size_t>(shown.head_length));
    write_output(shown.tail, static_cast<std::size_t>(shown.tail_length));
}

// A header too long for the line buffer (only a number of hundreds of
// digits makes one) goes out as flushing a long header would print it: the
// text, its newline, and an empty filler line. The path is masked as the
// line buffer masks it.
void write_long_header(const number_text shown[5])
{
    static const char *const before[5] = {"Ulsa details (>= ", "/", "/", " ", ":"};
    for (int i = 0; i < 5; ++i) {
        write_text(before[i]);
        write_shown(shown[i]);
    }
    write_text(") for ");
    for (const char *at = start_path; *at != '\0'; ++at) {
        unsigned char byte = static_cast<unsigned char>(*at);
        write_output(byte < 0x20 || byte == 0x7F ? "?" : at, 1);
    }
    write_text("\n\n");
}

}  // namespace

void print_header(const typed_moment &typed)
{
    const typed_number &first = date_order == month_first ? typed.month : typed.day;
    const typed_number &second = date_order == month_first ? typed.day : typed.month;
    number_text shown[5];
    show_number(first, 2, true, &shown[0]);
    show_number(second, 2, true, &shown[1]);
    show_number(typed.year, 2, true, &shown[2]);
    show_number(typed.hour, 2, true, &shown[3]);
    show_number(typed.minute, 2, true, &shown[4]);
    if (!compose_at(0, "Ulsa details (>= %.*s%.*s/%.*s%.*s/%.*s%.*s %.*s%.*s:%.*s%.*s) for %s\n",
                    shown[0].head_length, shown[0].head, shown[0].tail_length, shown[0].tail,
                    shown[1].head_length, shown[1].head, shown[1].tail_length, shown[1].tail,
                    shown[2].head_length, shown[2].head, shown[2].tail_length, shown[2].tail,
                    shown[3].head_length, shown[3].head, shown[3].tail_length, shown[3].tail,
                    shown[4].head_length, shown[4].head, shown[4].tail_length, shown[4].tail,
                    start_path)) {
        write_long_header(shown);
        return;
    }
    flush_report_line();
}
