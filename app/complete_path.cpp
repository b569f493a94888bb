#include <cstring>

#include "app/app.h"
#include "paths/paths.h"
#include "platform/platform.h"
#include "report/output.h"
#include "report/settings.h"

namespace {

// The longest current directory DOS can hold: 64 bytes with the terminator.
constexpr std::size_t dos_directory_limit = 63;

// As large as the host's directories, so that one beyond the DOS limit can
// be shown in its message.
char host_directory[current_directory_size];

// Messages end without a newline, as every argument message does.
void print_message(const char *message, const char *text)
{
    write_text(message);
    write_text(text);
}

// The current directory of the drive `letter` names, as "\DIR\" (or "\" at
// the root, or where the drive has none), into `directory`. False, with the
// message printed, where it cannot be used as it is.
bool current_directory_of(char letter, char *directory)
{
    int upper = upper_case(letter);
    std::size_t length = 0;
    host_directory[0] = '\0';
    directory_status status =
        current_directory(upper - 'A' + 1, host_directory, sizeof host_directory, &length);
    if (status == directory_status::unreadable) {
        write_text("current directory cannot be read");
        return false;
    }
    if (status == directory_status::no_drive || length == 0) {
        std::strcpy(directory, "\\");
        return true;
    }
    if (length > dos_directory_limit || length != std::strlen(host_directory)) {
        print_message("current directory too long: ", host_directory);
        return false;
    }
    directory[0] = '\\';
    std::memcpy(directory + 1, host_directory, length);
    directory[length + 1] = '\\';
    directory[length + 2] = '\0';
    return true;
}

}  // namespace

bool complete_path(const char *argument, char *out)
{
    // A directory cut to the DOS limit would name another directory.
    if (directory_length(argument) > directory_size - 1) {
        print_message("path too long: ", argument);
        return false;
    }
    char drive[drive_size];
    char directory[directory_size];
    char name[name_size];
    char extension[extension_size];
    unsigned flags = split_path(argument, drive, directory, name, extension);
    path_has_wildcards = (flags & split_wildcards) != 0;

    if (drive[0] == '\0') {
        drive[0] = static_cast<char>('A' + current_drive());
        drive[1] = ':';
        drive[2] = '\0';
    }
    if (directory[0] == '\0' && !current_directory_of(drive[0], directory))
        return false;
    if (!merge_path(out, path_size, drive, directory, name, extension)) {
        print_message("path too long: ", argument);
        return false;
    }
    return true;
}
