#include "platform/posix/local_time.h"

#include <time.h>

namespace {

// localtime_r need not read the zone itself; tzset does, and once is enough.
bool read_zone()
{
    tzset();
    return true;
}

}  // namespace

bool host_local_time(std::time_t moment, std::tm *out)
{
    static const bool zone_read = read_zone();
    (void)zone_read;
    return localtime_r(&moment, out) != nullptr;
}
