/*
 * Translates DOS error numbers in two ways: search_end_error turns them into what a search record
 * holds when the search is over, and dos_error_text turns them into a message for people, with the
 * wording from error_name.
 */
#include "platform/dos/dos_error.h"

#include <cstdio>

#include "platform/platform.h"

namespace {

const char *error_name(int error)
{
    switch (error) {
    case 1: return "invalid function";
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 6: return "invalid handle";
    case 8: return "not enough memory";
    case 15: return "invalid drive";
    case 18: return "no more files";
    case 19: return "disk write-protected";
    case 20: return "unknown unit";
    case 21: return "drive not ready";
    case 22: return "unknown command";
    case 23: return "data error (CRC)";
    case 25: return "seek error";
    case 26: return "unknown media type";
    case 27: return "sector not found";
    case 29: return "write fault";
    case 30: return "read fault";
    case 31: return "general failure";
    case 32: return "sharing violation";
    case 33: return "lock violation";
    case 34: return "invalid disk change";
    case 83: return "fail on INT 24";
    // A number without a wording can still be told from the message, since dos_error_text prints
    // the number as well.
    default: return "unknown error";
    }
}

}  // namespace

int search_end_error(int error)
{
    switch (error) {
    case dos_file_not_found:
    case dos_no_more_files:
        return 0;
    case dos_path_not_found:
    case dos_invalid_drive:
        return search_no_directory;
    case dos_access_denied:
        return search_denied;
    default:
        // find_close passes 0 for a search that ended without an error, and it comes through here
        // unchanged.
        return error;
    }
}

void dos_error_text(int error, char *out, std::size_t size)
{
    // A message longer than the buffer is cut and still terminated.
    std::snprintf(out, size, "DOS error %d (%s)", error, error_name(error));
}
