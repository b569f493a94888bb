// Time zones for the tests of local time: setting TZ, reading what
// localtime_r makes of a moment, and zones compiled by zic for a test.
#pragma once

#include <ctime>
#include <string>

#include <gtest/gtest.h>

// Sets TZ (removes it for nullptr), and TZDIR where a directory is given
// (else leaves it as it is), and has the C library read the zone.
void set_zone(const char *zone, const char *zone_directory = nullptr);

// As set_zone, and has the platform read the zone too.
void use_zone(const char *zone, const char *zone_directory = nullptr);

// The moment of a UTC date and time written "YYYY-MM-DD HH:MM:SS".
std::time_t utc(const char *text);

// What localtime_r makes of `moment`, written "YYYY-MM-DD HH:MM:SS", or
// "failed".
std::string local_text(std::time_t moment);

// A new directory of its own for a test, removed with all it holds by
// remove_directory.
std::string make_directory();
void remove_directory(const std::string &directory);

// Compiles the zone source `source` with zic and `options` into
// `directory`; false, with `why` told, when zic cannot be run or refuses.
bool compile_zones(const std::string &directory, const std::string &source,
                   const std::string &options, std::string *why);

// A test with a directory of its own for the zones it compiles, TZ and
// TZDIR set back as they were at its end.
class zone_file_test : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles `source`; false, with skipped_because told, where zic cannot.
    bool compile(const std::string &source, const std::string &options = "");

    std::string directory;
    std::string skipped_because;

private:
    bool had_zone = false, had_zone_directory = false;
    std::string saved_zone, saved_zone_directory;
};
