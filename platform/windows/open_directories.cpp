#include "platform/windows/open_directories.h"

#include <cwchar>

namespace {

struct directory_slot {
    bool open;
    wchar_t path[MAX_PATH];
};

// The walk and the workers open and close slots at once.
SRWLOCK table_lock = SRWLOCK_INIT;
directory_slot table[open_directories_limit];
std::size_t next_free = 0;  // no free slot below it

}  // namespace

int open_directory_slot(const wchar_t *path)
{
    std::size_t length = std::wcslen(path);
    if (length >= MAX_PATH)
        return -1;
    AcquireSRWLockExclusive(&table_lock);
    std::size_t slot = next_free;
    while (slot < open_directories_limit && table[slot].open)
        ++slot;
    if (slot == open_directories_limit) {
        ReleaseSRWLockExclusive(&table_lock);
        return -1;
    }
    table[slot].open = true;
    next_free = slot + 1;
    ReleaseSRWLockExclusive(&table_lock);
    // The slot is this thread's alone until its number is handed on.
    std::wmemcpy(table[slot].path, path, length + 1);
    return static_cast<int>(slot);
}

const wchar_t *open_directory_path(int slot) { return table[slot].path; }

void close_directory_slot(int slot)
{
    if (slot < 0)
        return;
    AcquireSRWLockExclusive(&table_lock);
    table[slot].open = false;
    if (static_cast<std::size_t>(slot) < next_free)
        next_free = static_cast<std::size_t>(slot);
    ReleaseSRWLockExclusive(&table_lock);
}
