// The host's local time zone.
#pragma once

#include <cstdint>
#include <ctime>

// Breaks `moment` down in the local time zone; false when it cannot be
// represented.
bool host_local_time(std::time_t moment, std::tm *out);

// `moment` in the local time zone as a DOS packed date and time, clamped to
// the DOS range as pack_dos_time clamps. Gives what host_local_time and
// pack_dos_time give together, but safe and fast on many threads at once.
void host_dos_time(std::time_t moment, std::uint16_t *date, std::uint16_t *time);

// Reads the zone (tzset and its definition) the first time, and again when
// TZ is no longer what it was, forgetting what host_dos_time has learnt of
// the old one. Until the first call every conversion asks localtime_r. Call
// it on one thread while no other converts.
void host_zone_check();
