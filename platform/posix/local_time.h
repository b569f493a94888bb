// The host's local time zone, read once.
#pragma once

#include <ctime>

// Breaks `moment` down in the local time zone; false when it cannot be
// represented.
bool host_local_time(std::time_t moment, std::tm *out);
