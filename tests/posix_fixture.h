// What the POSIX platform's own tests take from the platform contract's
// POSIX fixture (posix_contract.cpp), beside platform_contract.h.
#pragma once

#include <ctime>

// Seconds since 1970 of a UTC moment, without relying on timegm.
std::time_t utc(int year, int month, int day, int hour, int minute, int second);
