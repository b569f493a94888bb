#include <cstdio>
#include <cstring>

#include "paths/paths.h"
#include "platform/platform.h"
#include "report/date_order.h"
#include "report/output.h"
#include "report/report.h"
#include "report/select.h"
#include "report/settings.h"

// A DOS program has 16 KiB of stack for the whole walk, and each level of it
// holds its path buffer, its search record and its line_directory there.
// What a level needs only now and then (a file line's fields, the totals, a
// message's buffers) lies in helpers kept out of line, so that it is on the
// stack only while in use, never once for every level.

namespace {

// Everything but volume labels.
constexpr std::uint8_t search_mask = 0x37;

// The separator to put between `path` and what follows it: none where the
// path is closed already, by '\' or by '/'.
const char *separator_after(const char *path)
{
    std::size_t length = std::strlen(path);
    return length > 0 && is_separator(path[length - 1]) ? "" : "\\";
}

// Writes path, its separator and `tail` into `out` (path_size bytes);
// false, with `out` unchanged, when that does not fit.
bool join(char *out, const char *path, const char *tail)
{
    const char *separator = separator_after(path);
    std::size_t length = std::strlen(path) + std::strlen(separator) + std::strlen(tail);
    if (length >= path_size)
        return false;
    std::strcpy(out, path);
    std::strcat(out, separator);
    std::strcat(out, tail);
    return true;
}

void report_too_long(const char *path, const char *name)
{
    compose_at(0, "path too long: %s%s%s", path, name[0] != '\0' ? separator_after(path) : "", name);
    flush_report_line();
}

// A DOS path cannot hold a name with '\\' in it: its pattern would name
// another directory, so the directory gets the line of a failed search, for
// the pattern it would have had, and is never searched.
void report_unsearchable(const char *child)
{
    compose_at(0, "no files found in the directory %s%s*.*", child, separator_after(child));
    flush_report_line();
}

// A search ended with entries left out: the report keeps its line for the
// search as it is, and standard error names the search (its pattern, or
// the directory where it stopped part way) and why, so that the totals
// never pass for complete ones.
[[gnu::noinline]] void report_search_error(const char *what, const char *separator, int error, bool begun)
{
    char reason[128];
    search_error_text(error, reason, sizeof reason);
    char message[path_size + sizeof reason + 64];
    std::snprintf(message, sizeof message, "morvelis: %s %s%s: %s\n",
                  begun ? "could not read to its end" : "could not read", what, separator, reason);
    write_error_text(message);
    report_incomplete = true;
}

[[gnu::noinline]] void write_file_line(const line_directory &here, const search_record &record,
                                      const file_stamp &stamp)
{
    ++file_count;
    // Composed from its parts rather than joined in a path buffer: only the
    // first 49 characters show before the date covers the rest, and a path
    // too long for the buffer is still reported.
    // Every part fits: the path has fewer than 80 characters and the name
    // fewer than 256.
    file_fields fields = {record.name, sizeof record.name, {stamp.month, stamp.day, stamp.year},
                          {stamp.hour, stamp.minute, stamp.second}, record.size};
    if (date_order == day_first) {
        fields.date[0] = stamp.day;
        fields.date[1] = stamp.month;
    }
    compose_file_line(here, fields);
    flush_report_line();
    add_to_total(record.size);
}

[[gnu::noinline]] void write_totals(int col)
{
    flush_report_line();
    fill_dots(col);
    compose_at(col, "Total Space Occupied (%lld files)", static_cast<long long>(file_count));
    char total[total_digits_size];
    format_total(total_size, total);
    compose_at(70, "%8s", total);
    flush_report_line();
}

}  // namespace

void scan_directory(char *path, int indent, int depth)
{
    char level_path[path_size];
    if (depth == 0 && path_has_wildcards) {
        std::strcpy(level_path, path);
        char drive[drive_size];
        char directory[directory_size];
        split_path(path, drive, directory, nullptr, nullptr);
        merge_path(path, path_size, drive, directory, nullptr, nullptr);
    } else if (!join(level_path, path, walk_every_name)) {
        report_too_long(path, "");
        return;
    }

    int col = indent + 4;
    line_directory here = {path, separator_after(path), col};
    start_file_lines(here);

    search_record record;
    if (!find_first(level_path, search_mask, &record)) {
        compose_at(0, "no files found in the directory %s", level_path);
        flush_report_line();
        if (record.error != 0)
            report_search_error(level_path, "", record.error, false);
        return;
    }
    do {
        if (walk_skips(record.name))
            continue;
        if (walk_descends(record.name, record.attribute)) {
            if (!join(level_path, path, record.name))
                report_too_long(path, record.name);
            else if (std::strchr(record.name, walk_separator) != nullptr)
                report_unsearchable(level_path);
            else
                scan_directory(level_path, col, depth + 1);
            continue;
        }
        file_stamp stamp = decode_stamp(record.date, record.time);
        if (match_threshold(stamp) == match_selected)
            write_file_line(here, record, stamp);
    } while (find_next(&record));
    if (record.error != 0)
        report_search_error(path, here.separator, record.error, true);

    if (depth == 0)
        write_totals(col);
}
