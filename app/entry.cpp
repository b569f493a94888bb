#include "app/app.h"
#include "platform/platform.h"
#include "report/output.h"
#include "report/report.h"
#include "report/settings.h"

namespace {

// Everything a run starts from, so that a run never sees the last one's
// state (the tests run many in one process).
void reset_run()
{
    threshold = threshold_moment{1, 1, 80, 0, 0};
    start_path[0] = '\0';
    path_has_wildcards = false;
    reset_report();
}

// The report goes out before the host's threads are waited for: a worker
// may be in a slow host call still.
int finish(int status)
{
    finish_output();
    end_searches();
    return status;
}

}  // namespace

int morvelis_main(int argc, const char *const *argv)
{
    start_output();
    reset_run();
    print_banner();
    if (argc < 2) {
        print_usage();
        return finish(0);
    }
    if (!complete_path(argv[1], start_path))
        return finish(1);
    // Until the arguments say otherwise, the moment shown is the default.
    typed_moment typed{known_number(threshold.day), known_number(threshold.month),
                       known_number(threshold.year), known_number(threshold.hour),
                       known_number(threshold.minute)};
    if (argc >= 3 && !set_threshold(argc - 1, argv + 1, &typed))
        return finish(1);
    hint_cut_name(argv[1]);
    hint_year(typed.year);
    print_header(typed);
    scan_directory(start_path, 1, 0);
    return finish(report_incomplete ? 3 : 0);
}
