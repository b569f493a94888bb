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

// Beside the search_ codes of platform.h: a directory whose name a DOS
// path cannot hold.
constexpr int name_not_searchable = -100;

const char *reason_of(int error)
{
    switch (error) {
    case search_no_directory: return "no such directory";
    case search_not_directory: return "not a directory";
    case search_denied: return "permission denied";
    case search_too_long: return "path too long";
    case name_not_searchable: return "a DOS path cannot name it";
    default: return nullptr;
    }
}

// A directory was left out, whole or in part: the report keeps its line as
// it is, and standard error names the directory (as that line names it,
// its control characters masked alike) and why, so that the totals never
// pass for complete ones. Kept out of scan_directory, so that its buffers
// are not on the stack of every level of the walk.
[[gnu::noinline]] void report_left_out(const char *path, const char *separator, const char *tail,
                                       int error, bool begun)
{
    char host_reason[128];
    const char *reason = reason_of(error);
    if (reason == nullptr) {
        search_error_text(error, host_reason, sizeof host_reason);
        reason = host_reason;
    }
    static const char format[] = "morvelis: %s %s%s%s: %s\n";
    char message[path_size + entry_name_size + sizeof host_reason + 64];
    int length = std::snprintf(message, sizeof message, format,
                               begun ? "could not read to its end" : "could not read", path,
                               separator, tail, reason);
    if (length < 0)
        return;
    std::size_t used = static_cast<std::size_t>(length) < sizeof message
                           ? static_cast<std::size_t>(length)
                           : sizeof message - 1;
    mask_controls(message, used, format);
    write_error_text(message);
    report_incomplete = true;
}

// A directory whose path does not fit a DOS path is never searched.
void report_too_long(const char *path, const char *name)
{
    const char *separator = name[0] != '\0' ? separator_after(path) : "";
    compose_at(0, "path too long: %s%s%s", path, separator, name);
    flush_report_line();
    report_left_out(path, separator, name, search_too_long, false);
}

// A DOS path cannot hold a name with '\\' in it: its pattern would name
// another directory, so the directory gets the line of a failed search, for
// the pattern it would have had, and is never searched.
void report_unsearchable(const char *child)
{
    compose_at(0, "no files found in the directory %s%s*.*", child, separator_after(child));
    flush_report_line();
    report_left_out(child, separator_after(child), "*.*", name_not_searchable, false);
}

[[gnu::noinline]] void write_file_line(const search_record &record, const file_stamp &stamp)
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
    compose_file_line(fields);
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
            report_left_out(level_path, "", "", record.error, false);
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
            // The subdirectory's lines came between.
            start_file_lines(here);
            continue;
        }
        file_stamp stamp = decode_stamp(record.date, record.time);
        if (match_threshold(stamp) == match_selected)
            write_file_line(record, stamp);
    } while (find_next(&record));
    if (record.error != 0)
        report_left_out(path, here.separator, "", record.error, true);

    if (depth == 0)
        write_totals(col);
}
