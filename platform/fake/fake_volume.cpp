/*
 * An in-memory DOS volume that stands in for the platform's search, drive and date services in
 * tests. The fake_ functions fill global tables, and find_first and find_next then walk them under
 * the same interface as the real searches. Paths on both sides go through locate, which turns them
 * into an upper-case directory key and a last name, so keys can be compared as plain strings.
 * Entries come back in the order they were added. The state lasts until fake_reset, which has to
 * run before the first use because it creates drive C.
 */
#include "platform/fake/fake_volume.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "paths/characters.h"
#include "platform/name_match.h"
#include "platform/stdio_output.h"

namespace {

// One directory entry. Directories have one in their parent as well as a key in `directories`: the
// entry makes them show up in a listing, the key lets them be searched.
struct fake_item {
    std::string directory;  // upper case, "C:" then "\NAME" per level
    std::string name;
    std::uint8_t attribute;
    std::uint16_t date;
    std::uint16_t time;
    std::int64_t size;
    bool fails;
    int fail_error;  // what the failing Find Next says
};

// A search in progress. `next` indexes `items`, not the matches, so entries added while it is open
// are still found.
struct fake_search {
    std::string directory;
    std::string pattern;
    std::uint8_t mask;
    std::size_t next;
    bool open;
};

struct fake_drive_state {
    bool exists;
    bool unreadable;
    std::string current;  // as Get Current Directory gives it
};

std::vector<fake_item> items;
// Keys have the form of fake_item::directory; a root is the bare "C:" with no backslash.
std::vector<std::string> directories;  // every directory that exists
std::vector<std::string> unreadable;
std::vector<int> unreadable_errors;  // beside `unreadable`: what Find First says
// A record's handle is the index here plus 1, which leaves 0 for no search. Closed searches stay
// in place, so a handle is not given out twice between resets.
std::vector<fake_search> searches;
fake_drive_state drives[26];
// 0 for A, as in `drives`.
int drive_now;
int today[3];
bool names_utf8 = true;

std::string upper(const std::string &text)
{
    std::string result = text;
    for (char &c : result)
        c = upper_case(c);
    return result;
}

bool contains(const std::vector<std::string> &list, const std::string &text)
{
    for (const std::string &entry : list)
        if (entry == text)
            return true;
    return false;
}

// Fields missing from the stamp keep their defaults, so a date alone means midnight. "1988-08-29
// 12:34:57" packs to 8 << 9 | 8 << 5 | 29 = 4381 and 12 << 11 | 34 << 5 | 28 = 25692, the odd
// second rounding down.
void pack(const char *stamp, std::uint16_t *date, std::uint16_t *time)
{
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::sscanf(stamp, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    *date = static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
    *time = static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

// Splits a DOS path into its directory key and last name; a path without a
// drive is on the current one, and one without a leading separator is
// relative to that drive's current directory. "." and ".." are followed.
void locate(const char *path, std::string *directory, std::string *name)
{
    std::string text = path;
    int drive = drive_now;
    if (text.size() >= 2 && text[1] == ':') {
        drive = upper(text.substr(0, 1))[0] - 'A';
        text = text.substr(2);
    }
    std::vector<std::string> parts;
    // With "WORK\SRC" current on C, "..\A.TXT" starts from WORK and SRC, drops SRC at the "..",
    // and ends as directory "C:\WORK" and name "A.TXT".
    if (text.empty() || (text[0] != '\\' && text[0] != '/')) {
        if (drive >= 0 && drive < 26) {
            std::string current = drives[drive].current;
            std::size_t start = 0;
            while (start < current.size()) {
                std::size_t end = current.find('\\', start);
                if (end == std::string::npos)
                    end = current.size();
                parts.push_back(upper(current.substr(start, end - start)));
                start = end + 1;
            }
        }
    }
    std::string part;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || is_separator(text[i])) {
            // What follows the last separator is the name, kept in its own case and not followed
            // even when it is "." or "..". A path that ends in a separator has an empty name.
            if (i == text.size())
                break;
            if (part == "..") {
                // At the root ".." has nothing to drop and stays there.
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(upper(part));
            }
            part.clear();
        } else {
            part += text[i];
        }
    }
    *directory = std::string(1, static_cast<char>('A' + drive)) + ":";
    for (const std::string &p : parts)
        *directory += "\\" + p;
    *name = part;
}

// Registers a directory with its "." and ".." (a drive's root has neither).
void register_directory(const std::string &key, std::uint16_t date, std::uint16_t time)
{
    directories.push_back(key);
    if (key.find('\\') == std::string::npos) {
        drives[key[0] - 'A'].exists = true;
        return;
    }
    items.push_back({key, ".", attr_directory, date, time, 0, false, 0});
    items.push_back({key, "..", attr_directory, date, time, 0, false, 0});
}

// Makes a missing directory, and every one above it, with its entry in its
// parent.
void ensure_directory(const std::string &key)
{
    if (contains(directories, key))
        return;
    std::uint16_t date = 0, time = 0;
    pack("1988-01-01 00:00:00", &date, &time);
    std::size_t cut = key.rfind('\\');
    // The recursion ends at the root, whose key has no backslash. Parents are made first, so the
    // new entry always lands in a directory that exists.
    if (cut != std::string::npos) {
        ensure_directory(key.substr(0, cut));
        items.push_back({key.substr(0, cut), key.substr(cut + 1), attr_directory, date, time, 0, false, 0});
    }
    register_directory(key, date, time);
}

void add_item(const std::string &directory, const std::string &name, std::uint8_t attribute,
              std::uint16_t date, std::uint16_t time, std::int64_t size)
{
    ensure_directory(directory);
    items.push_back({directory, name, attribute, date, time, size, false, 0});
}

// The pointer is good only until `items` next grows.
fake_item *find_item(const char *path)
{
    std::string directory, name;
    locate(path, &directory, &name);
    for (fake_item &item : items)
        if (item.directory == directory && upper(item.name) == upper(name))
            return &item;
    return nullptr;
}

// DOS returns an ordinary entry whatever the mask, and a hidden, system,
// volume or directory entry only when the mask asks for all it carries.
bool wanted(std::uint8_t attribute, std::uint8_t mask)
{
    // Attribute bits outside attr_selected_by_mask never hide an entry.
    return (attribute & attr_selected_by_mask & ~mask) == 0;
}

// Moves the search on to its next matching entry and fills the record. Running out and failing
// both close the search and zero the handle; only `error` tells them apart, 0 meaning that the
// entries ran out.
bool serve(search_record *record)
{
    fake_search &search = searches[static_cast<std::size_t>(record->handle - 1)];
    for (; search.next < items.size(); ++search.next) {
        const fake_item &item = items[search.next];
        if (item.directory != search.directory || !wanted(item.attribute, search.mask) ||
            !name_matches(search.pattern.c_str(), item.name.c_str()))
            continue;
        // Tested after the mask and pattern, so a failing entry the search would not have returned
        // does no harm to it.
        if (item.fails) {
            search.open = false;
            record->handle = 0;
            record->error = item.fail_error;
            return false;
        }
        // Step past the entry before returning, or the next call would serve it again.
        ++search.next;
        record->attribute = item.attribute;
        record->date = item.date;
        record->time = item.time;
        record->size = item.size;
        // Clears the whole field, so nothing of a longer earlier name remains behind the new one.
        std::memset(record->name, 0, sizeof record->name);
        std::snprintf(record->name, sizeof record->name, "%s", item.name.c_str());
        return true;
    }
    search.open = false;
    record->handle = 0;
    record->error = 0;
    return false;
}

// The error that a search of `directory` fails with, or 0 when it may be
// searched.
int unreadable_error(const std::string &directory)
{
    for (std::size_t i = 0; i < unreadable.size(); ++i)
        if (unreadable[i] == directory)
            return unreadable_errors[i];
    return 0;
}

}  // namespace

void fake_reset()
{
    items.clear();
    directories.clear();
    unreadable.clear();
    unreadable_errors.clear();
    searches.clear();
    for (fake_drive_state &drive : drives)
        drive = fake_drive_state{false, false, ""};
    // Drive C is current, and its root is the only directory at the start.
    drive_now = 2;
    directories.push_back("C:");
    drives[2].exists = true;
    fake_today(1988, 8, 29);
    names_utf8 = true;
}

void fake_file(const char *path, const char *stamp, std::int64_t size, std::uint8_t attribute)
{
    fake_entry(path, stamp, size, attribute);
}

// Call this before adding anything beneath the directory: adding a file creates missing parents
// with a default stamp, and the directory would then be listed twice.
void fake_directory(const char *path, const char *stamp, std::uint8_t attribute)
{
    std::string directory, name;
    locate(path, &directory, &name);
    std::uint16_t date = 0, time = 0;
    pack(stamp, &date, &time);
    add_item(directory, name, attribute, date, time, 0);
    register_directory(directory + "\\" + upper(name), date, time);
}

void fake_entry(const char *path, const char *stamp, std::int64_t size, std::uint8_t attribute)
{
    std::string directory, name;
    locate(path, &directory, &name);
    std::uint16_t date = 0, time = 0;
    pack(stamp, &date, &time);
    add_item(directory, name, attribute, date, time, size);
}

void fake_unreadable(const char *directory, int error)
{
    std::string key, name;
    locate(directory, &key, &name);
    // "C:\A" and "C:\A\" both give the key "C:\A".
    unreadable.push_back(name.empty() ? key : key + "\\" + upper(name));
    unreadable_errors.push_back(error != 0 ? error : search_denied);
}

void fake_fails_at(const char *path, int error)
{
    // The entry must have been added already; a path that matches none is ignored.
    if (fake_item *item = find_item(path)) {
        item->fails = true;
        item->fail_error = error;
    }
}

void fake_current_drive(int drive) { drive_now = drive; }

// `directory` has no drive and no leading backslash, like "WORK\SRC". Only the drive's root is
// registered here, so the directory itself must be added separately before it can be searched.
void fake_current_directory(char letter, const char *directory)
{
    int drive = upper(std::string(1, letter))[0] - 'A';
    drives[drive].exists = true;
    drives[drive].current = directory;
    if (!contains(directories, std::string(1, static_cast<char>('A' + drive)) + ":"))
        directories.push_back(std::string(1, static_cast<char>('A' + drive)) + ":");
}

void fake_current_directory_unreadable(char letter)
{
    int drive = upper(std::string(1, letter))[0] - 'A';
    drives[drive].exists = true;
    drives[drive].unreadable = true;
}

void fake_today(int year, int month, int day)
{
    today[0] = year;
    today[1] = month;
    today[2] = day;
}

void fake_names_are_utf8(bool utf8) { names_utf8 = utf8; }

bool names_are_utf8() { return names_utf8; }

// Lets a test check that each search was either run to its end or closed.
int fake_open_searches()
{
    int open = 0;
    for (const fake_search &search : searches)
        open += search.open ? 1 : 0;
    return open;
}

bool find_first(const char *pattern, std::uint8_t mask, search_record *record)
{
    record->handle = 0;
    record->error = 0;
    std::string directory, name;
    locate(pattern, &directory, &name);
    // As DOS says of a path through a file, too.
    if (!contains(directories, directory)) {
        record->error = search_no_directory;
        return false;
    }
    // Both refusals come before a search is stored, so the handle stays 0 and there is nothing to
    // close.
    if (int error = unreadable_error(directory); error != 0) {
        record->error = error;
        return false;
    }
    searches.push_back({directory, name, mask, 0, true});
    record->handle = static_cast<int>(searches.size());
    return serve(record);
}

bool find_next(search_record *record)
{
    // After a search has ended or failed, a further call reports a plain end with error 0; the
    // earlier error is not repeated.
    if (record->handle <= 0 || !searches[static_cast<std::size_t>(record->handle - 1)].open) {
        record->error = 0;
        return false;
    }
    return serve(record);
}

void search_error_text(int error, char *out, std::size_t size)
{
    std::snprintf(out, size, "fake failure %d", error);
}

void find_close(search_record *record)
{
    if (record->handle > 0)
        searches[static_cast<std::size_t>(record->handle - 1)].open = false;
    record->handle = 0;
}

void end_searches() {}

int current_drive() { return drive_now; }

// Here 1 stands for A, whereas current_drive counts from 0. `size` must be at least 1.
directory_status current_directory(int drive, char *out, std::size_t size, std::size_t *length)
{
    out[0] = '\0';
    *length = 0;
    if (drive < 1 || drive > 26 || !drives[drive - 1].exists)
        return directory_status::no_drive;
    if (drives[drive - 1].unreadable)
        return directory_status::unreadable;
    const std::string &current = drives[drive - 1].current;
    *length = current.size();
    // The text is cut to fit `out`, while `*length` keeps the full length so that the caller can
    // notice.
    std::snprintf(out, size, "%s", current.c_str());
    return directory_status::ok;
}

bool directory_exists(const char *path)
{
    std::string directory, name;
    locate(path, &directory, &name);
    // An empty name means that the path ended in a separator or was a bare drive, so "C:\A\" can
    // be found but "C:\A" gives false.
    return name.empty() && contains(directories, directory);
}

void system_date(int *year, int *month, int *day)
{
    *year = today[0];
    *month = today[1];
    *day = today[2];
}

// The tests capture standard output after the test framework has written to
// it, so its buffering is never changed there.
bool output_is_terminal() { return true; }

// EPIPE is the error of a write to a pipe whose reading end is closed.
bool output_reader_gone(int error_number) { return error_number == EPIPE; }
