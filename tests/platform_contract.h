// What every platform promises the walk, whatever its host: the cases are
// written once, in platform_contract.cpp, and run against each host through
// the few functions below, which each host's fixture defines for a volume
// of its own (posix_contract.cpp, windows/windows_contract.cpp,
// fake_contract.cpp). Each case starts in a fresh, empty directory, "the
// root", made by contract_set_up.
#pragma once

#include <cstdint>
#include <string>

// A moment in UTC; the hosts read times in UTC for these cases.
struct contract_moment {
    int year, month, day, hour, minute, second;
};

constexpr contract_moment contract_default_moment = {1990, 6, 15, 12, 0, 0};

// Makes the root, or fails the case with the reason.
void contract_set_up();
// Removes the root and all below it, and undoes what the case changed.
void contract_tear_down();

// The DOS path, drive first, of `relative` below the root (its components
// separated by '\'); of the root itself for "".
std::string contract_path(const std::string &relative);

// Makes a file of `size` bytes written at `written`. Returns whether the
// host holds it as asked: false where it cannot hold the size or the moment
// (a file system without sparse files or times before 1970, a DOS volume
// before 1980), and the case then leaves that file out.
bool contract_file(const std::string &relative, std::int64_t size = 0,
                   const contract_moment &written = contract_default_moment);
// The same, with the host's own read-only mark.
bool contract_read_only_file(const std::string &relative);
void contract_directory(const std::string &relative);
// Makes `relative` a link to the directory `target` (relative to the
// link's own directory); false where the host can make none.
bool contract_link(const std::string &relative, const std::string &target);

// Makes the DOS path `path` (drive first) the current directory of its
// drive, and that drive the current one.
void contract_enter(const std::string &path);

// A drive letter that names no drive.
char contract_missing_drive();

// What sets the hosts apart, as the platform's interface allows: whether
// the entries come in ascending byte order of their names (else in the
// order they were made, as DOS gives them), and whether two names that
// differ only in case can stand side by side.
extern const bool contract_sorted;
extern const bool contract_case_apart;
