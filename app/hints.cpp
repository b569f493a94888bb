#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "paths/paths.h"
#include "platform/platform.h"
#include "report/output.h"
#include "report/report.h"
#include "report/settings.h"

namespace {

// Whether split_path cut the last name of `argument` to 8.3.
bool last_name_cut(const char *argument)
{
    char name[name_size];
    char extension[extension_size];
    split_path(argument, nullptr, nullptr, name, extension);
    // A cut only ever shortens it.
    return std::strlen(last_name(argument)) != std::strlen(name) + std::strlen(extension);
}

// Whether `closed`, the argument closed by a separator, names a directory
// that the program would search as it stands: within DOS's limits, and
// there on the host.
bool searchable_directory(const char *closed)
{
    if (directory_length(closed) > directory_size - 1)
        return false;
    char drive[drive_size];
    char directory[directory_size];
    split_path(closed, drive, directory, nullptr, nullptr);
    if (drive[0] == '\0') {
        drive[0] = static_cast<char>('A' + current_drive());
        drive[1] = ':';
        drive[2] = '\0';
    }
    char path[path_size];
    return merge_path(path, sizeof path, drive, directory, nullptr, nullptr) &&
           directory_exists(path);
}

}  // namespace

void hint_cut_name(const char *argument)
{
    while (*argument == ' ')
        ++argument;
    const char *last = last_name(argument);
    // A wildcard names no directory; complete_path has said whether the
    // last name holds one.
    if (*last == '\0' || path_has_wildcards || !last_name_cut(argument))
        return;
    // Closed by '/', which every host takes and no shell or quoting changes.
    char closed[path_size];
    int length = std::snprintf(closed, sizeof closed, "%s/", argument);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof closed ||
        !searchable_directory(closed))
        return;
    static const char format[] =
        "morvelis: the last name is cut to 8.3 as on DOS; for the directory, write: %s\n";
    char message[sizeof format + path_size];
    length = std::snprintf(message, sizeof message, format, closed);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof message)
        return;
    mask_controls(message, static_cast<std::size_t>(length), format);
    write_error_text(message);
}

void hint_year(const typed_number &year)
{
    if (year.digits == nullptr || (year.value >= 80 && year.value <= 207))
        return;
    number_text shown;
    show_number(year, 0, false, &shown);
    char read_as[96];
    int length = std::snprintf(read_as, sizeof read_as, " is read as the year %u",
                               threshold.year + 1900u);
    // What a year of the files' dates was most likely meant as.
    if (year.value >= 1980 && year.value <= 2107)
        std::snprintf(read_as + length, sizeof read_as - static_cast<std::size_t>(length),
                      "; write %lld for %lld", year.value - 1900, year.value);
    else if (year.value >= 0 && year.value < 80)
        std::snprintf(read_as + length, sizeof read_as - static_cast<std::size_t>(length),
                      "; write %lld for %lld", year.value + 100, year.value + 2000);
    write_error_text("morvelis: years count from 1900: ");
    write_standard_error(shown.head, static_cast<std::size_t>(shown.head_length));
    write_standard_error(shown.tail, static_cast<std::size_t>(shown.tail_length));
    write_error_text(read_as);
    write_error_text("\n");
}
