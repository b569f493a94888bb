// The platform contract's fixture on the Win32 platform: a directory in the
// host's temporary directory, with times read in the host's zone, which
// must be UTC (TZ=UTC under wine). The platform's own tests start from the
// same directory.
#include "tests/platform_contract.h"

#include <cstdio>
#include <string>

#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include "tests/windows/windows_fixture.h"

// Gives each test a fresh directory under the host's temporary one and makes files, directories
// and links in it by relative name. Set-up must run first: it records the current directory and
// fills `root`, which the helpers put before the names they are given. Tear-down goes back to the
// recorded directory, then deletes the whole tree. Failures are reported through gtest or as a
// false result, so callers need to check the helpers that return bool.
const bool contract_sorted = true;
const bool contract_case_apart = false;

namespace {

char saved_cwd[MAX_PATH];
// Has no trailing separator; empty means there is no tree to remove.
std::string root;

std::string host(const std::string &relative) { return root + "\\" + relative; }

bool same_time(const FILETIME &a, const FILETIME &b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

// In UTF-16 throughout, so that names beyond the code page go too. Sets
// every attribute back to normal first: a read-only entry cannot be
// deleted. A link goes as a link.
void remove_tree(const std::wstring &path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            // Following "." would recurse without end, and ".." would climb out of the tree.
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            // Tested before the directory bit, because a link to a directory carries both, and
            // recursing into it would delete the target's contents.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                // Removes a directory link itself; it fails on a file link, which DeleteFileW then
                // takes.
                if (!RemoveDirectoryW(child.c_str()))
                    DeleteFileW(child.c_str());
            } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                remove_tree(child);
            } else {
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &data));
        // The search handle must be closed before the directory it holds open can go.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

std::wstring wide(const std::string &text)
{
    std::wstring out(text.size() + 1, L'\0');
    // Length -1 converts the terminator as well and counts it: "abc" gives 4, cut back to 3 below.
    int written = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &out[0], static_cast<int>(out.size()));
    EXPECT_GT(written, 0) << text;
    out.resize(written > 0 ? static_cast<std::size_t>(written) - 1 : 0);
    return out;
}

FILETIME file_time_of(const contract_moment &m)
{
    SYSTEMTIME system{};
    system.wYear = static_cast<WORD>(m.year);
    system.wMonth = static_cast<WORD>(m.month);
    system.wDay = static_cast<WORD>(m.day);
    system.wHour = static_cast<WORD>(m.hour);
    system.wMinute = static_cast<WORD>(m.minute);
    system.wSecond = static_cast<WORD>(m.second);
    FILETIME file{};
    EXPECT_TRUE(SystemTimeToFileTime(&system, &file)) << m.year;
    return file;
}

void contract_set_up()
{
    TIME_ZONE_INFORMATION zone;
    DWORD kind = GetTimeZoneInformation(&zone);
    // Standard time alone is not enough: a zone with no bias in winter but a DaylightBias of -60
    // is refused, as its summer dates would shift.
    ASSERT_TRUE(zone.Bias == 0 && kind != TIME_ZONE_ID_DAYLIGHT &&
                (kind == TIME_ZONE_ID_UNKNOWN || zone.DaylightBias == 0))
        << "the tests read times in UTC: run them with TZ=UTC";
    ASSERT_NE(GetCurrentDirectoryA(sizeof saved_cwd, saved_cwd), 0u);
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    char name[64];
    std::snprintf(name, sizeof name, "morvelis-contract-%lu-%lu", GetCurrentProcessId(),
                  GetTickCount());
    root = std::string(temp) + name;
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr)) << root;
    // Requires a drive-letter path, since tests take the first two characters as the drive.
    ASSERT_EQ(root.compare(1, 2, ":\\"), 0) << root;
}

void contract_tear_down()
{
    // Comes before the removal, because Windows will not delete a process's current directory.
    SetCurrentDirectoryA(saved_cwd);
    if (!root.empty())
        remove_tree(wide(root));
    root.clear();
}

std::string contract_path(const std::string &relative)
{
    return relative.empty() ? root : host(relative);
}

// True only if the size and write time read back exactly as asked; a file system that rounds times
// to two seconds fails an odd second.
bool contract_file(const std::string &relative, std::int64_t size, const contract_moment &written)
{
    HANDLE file = CreateFileA(host(relative).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << relative;
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Sparse, so that the host need not find room for a large one.
    DWORD returned = 0;
    if (size > 0)
        DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moves the end of the file without writing any data.
    bool held = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    FILETIME wanted = file_time_of(written);
    FILETIME now{};
    LARGE_INTEGER length{};
    // The time is set after the resize, which could otherwise change it.
    held = held && SetFileTime(file, nullptr, nullptr, &wanted) &&
           GetFileTime(file, nullptr, nullptr, &now) && same_time(now, wanted) &&
           GetFileSizeEx(file, &length) && length.QuadPart == size;
    // Opened without sharing, the file could not be deleted below while this handle lived.
    CloseHandle(file);
    if (!held)
        DeleteFileA(host(relative).c_str());
    return held;
}

bool contract_read_only_file(const std::string &relative)
{
    // The attribute goes on last, as a read-only file cannot be opened for writing.
    return contract_file(relative) &&
           SetFileAttributesA(host(relative).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
}

void contract_directory(const std::string &relative)
{
    // Makes one level only, so "A" must come before "A\B".
    ASSERT_TRUE(CreateDirectoryA(host(relative).c_str(), nullptr)) << relative;
}

// Wine answers success and makes nothing: the link must be there after.
bool contract_link(const std::string &relative, const std::string &target)
{
    return CreateSymbolicLinkA(host(relative).c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != 0 &&
           GetFileAttributesA(host(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void contract_enter(const std::string &path)
{
    ASSERT_TRUE(SetCurrentDirectoryA(path.c_str())) << path;
}

char contract_missing_drive()
{
    DWORD drives = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y'; ++letter) {
        // Bit 0 stands for A, so Q is bit 16; a clear bit is a free letter.
        if ((drives & (1u << (letter - 'A'))) == 0)
            return letter;
    }
    ADD_FAILURE() << "every drive letter from Q to Y names a drive";
    return 'Q';
}
