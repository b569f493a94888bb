/*
 * Switches the process-wide time zone for tests, converts between UTC text, moments and local
 * text, and compiles zone files with zic. The fixture makes a temporary directory and saves TZ and
 * TZDIR in SetUp; compile then writes into that directory, and a test can pass it as the zone
 * directory. TearDown puts the environment back before deleting the directory. The environment is
 * shared by the whole process, so a zone stays set until something changes it.
 */
#include "tests/zones.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <time.h>
#include <unistd.h>

#include "platform/posix/local_time.h"

void set_zone(const char *zone, const char *zone_directory)
{
    if (zone_directory != nullptr)
        setenv("TZDIR", zone_directory, 1);
    if (zone != nullptr)
        setenv("TZ", zone, 1);
    else
        unsetenv("TZ");
    // Must follow the changes above, since tzset reads the environment as it stands at the call.
    tzset();
}

void use_zone(const char *zone, const char *zone_directory)
{
    set_zone(zone, zone_directory);
    host_zone_check();
}

std::time_t utc(const char *text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
        std::abort();
    // Days from 1970-01-01, after Howard Hinnant's days_from_civil.
    long long y = month <= 2 ? year - 1 : year;
    // Division truncates toward zero, so a negative year is shifted by 399 to round down: -1 gives
    // era -1, not 0.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    // Years start in March here, which puts the leap day last. 1970-01-01 has y 1969, era 4, yoe
    // 369 and doy 306, so days comes to 0.
    long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    return static_cast<std::time_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

std::string local_text(std::time_t moment)
{
    std::tm local;
    if (localtime_r(&moment, &local) == nullptr)
        return "failed";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string make_directory()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/morvelis-zones-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (mkdtemp(&pattern[0]) == nullptr)
        std::abort();
    return pattern;
}

void remove_directory(const std::string &directory)
{
    std::string command = "rm -rf '" + directory + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", directory.c_str());
}

bool compile_zones(const std::string &directory, const std::string &source,
                   const std::string &options, std::string *why)
{
    std::string source_path = directory + "/zones.src";
    std::ofstream(source_path) << source;
    std::string command = "PATH=\"$PATH:/usr/sbin:/sbin\" zic " + options + " -d '" + directory + "' '" + source_path + "' 2>'" +
                          directory + "/zic.err'";
    // This is a wait status, not a plain exit code: on Linux, exit code 1 reads as 256.
    int status = std::system(command.c_str());
    if (status == 0)
        return true;
    std::ifstream errors(directory + "/zic.err");
    std::string said((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    *why = "zic (Debian package libc-bin) could not compile the zones: status " +
           std::to_string(status) + ", " + said;
    return false;
}

void zone_file_test::SetUp()
{
    directory = make_directory();
    const char *tz = std::getenv("TZ");
    const char *tzdir = std::getenv("TZDIR");
    // Flags keep an unset variable apart from one set to an empty string.
    had_zone = tz != nullptr;
    had_zone_directory = tzdir != nullptr;
    saved_zone = had_zone ? tz : "";
    saved_zone_directory = had_zone_directory ? tzdir : "";
}

void zone_file_test::TearDown()
{
    // A null directory leaves TZDIR untouched in set_zone, so it has to be removed here, before
    // the zone is read again.
    if (!had_zone_directory)
        unsetenv("TZDIR");
    use_zone(had_zone ? saved_zone.c_str() : nullptr,
             had_zone_directory ? saved_zone_directory.c_str() : nullptr);
    remove_directory(directory);
}

bool zone_file_test::compile(const std::string &source, const std::string &options)
{
    return compile_zones(directory, source, options, &skipped_because);
}
