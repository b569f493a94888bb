#include "app/app.h"
#include "app/date_order.h"
#include "app/settings.h"
#include "report/report.h"

void print_header(const typed_moment &typed)
{
    long long first = date_order == month_first ? typed.month : typed.day;
    long long second = date_order == month_first ? typed.day : typed.month;
    compose_at(0, "Ulsa details (>= %02lld/%02lld/%02lld %02lld:%02lld) for %s\n", first, second,
               typed.year, typed.hour, typed.minute, start_path);
    flush_report_line();
}
