// What a Win32 search record says, as the DOS fields the report shows.
#include <cstdint>
#include <ios>

#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include "platform/windows/find_data.h"

namespace {

// The five DOS bits have the same values in both systems, so the fullest case is 0x01 + 0x02 +
// 0x04 + 0x10 + 0x20 = 0x37, and host bits beyond them vanish. A symbolic link or mount point
// loses 0x10 and thus no longer counts as a directory, but keeps its other bits.
TEST(find_data, keeps_the_dos_bits_and_drops_the_directory_bit_of_a_link)
{
    constexpr DWORD directory = FILE_ATTRIBUTE_DIRECTORY;
    constexpr DWORD reparse = FILE_ATTRIBUTE_REPARSE_POINT;
    // A reparse point that is not a link: the entry is a real directory and keeps its bit.
    constexpr DWORD cloud_placeholder_tag = 0x9000001A;  // a OneDrive folder, say
    struct {
        DWORD host;
        DWORD tag;
        std::uint8_t dos;
    } cases[] = {
        {directory, 0, 0x10},
        {directory | reparse, IO_REPARSE_TAG_SYMLINK, 0x00},
        {directory | reparse, IO_REPARSE_TAG_MOUNT_POINT, 0x00},
        {directory | reparse | FILE_ATTRIBUTE_READONLY, IO_REPARSE_TAG_SYMLINK, 0x01},
        {directory | reparse, 0, 0x00},  // as wine gives the host's links
        {directory | reparse, cloud_placeholder_tag, 0x10},
        {directory | reparse | FILE_ATTRIBUTE_HIDDEN, cloud_placeholder_tag, 0x12},
        {FILE_ATTRIBUTE_ARCHIVE | reparse, IO_REPARSE_TAG_SYMLINK, 0x20},
        {directory, IO_REPARSE_TAG_SYMLINK, 0x10},  // a tag counts only on a reparse point
        {FILE_ATTRIBUTE_NORMAL, 0, 0x00},
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_COMPRESSED,
         0, 0x20},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | directory |
             FILE_ATTRIBUTE_ARCHIVE,
         0, 0x37},
        {directory | FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_OFFLINE, 0, 0x10},
    };
    for (const auto &c : cases) {
        WIN32_FIND_DATAW data{};
        data.dwFileAttributes = c.host;
        // Win32 puts the reparse tag in this field, and it has a meaning only when the reparse
        // attribute is set.
        data.dwReserved0 = c.tag;
        EXPECT_EQ(entry_attribute(data), c.dos) << std::hex << c.host << " " << c.tag;
    }
}

// The size is high * 2^32 + low, so 1 and 5 give 4294967296 + 5 = 4294967301. The low half has to
// be widened as unsigned: with its top bit set, 0xFFFFFFFF would otherwise become -1 and not
// 4294967295.
TEST(find_data, joins_the_two_halves_of_the_size)
{
    struct {
        DWORD high, low;
        std::int64_t size;
    } cases[] = {
        {0, 0, 0},
        {0, 0xFFFFFFFFu, 4294967295LL},
        {1, 0, 4294967296LL},
        {1, 5, 4294967301LL},
        {0x7FFFFFFFu, 0xFFFFFFFFu, INT64_MAX},
    };
    for (const auto &c : cases) {
        WIN32_FIND_DATAW data{};
        data.nFileSizeHigh = c.high;
        data.nFileSizeLow = c.low;
        EXPECT_EQ(entry_size(data), c.size) << c.high << ":" << c.low;
    }
}

}  // namespace
