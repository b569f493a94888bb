#include "platform/windows/find_data.h"

#include "platform/platform.h"

namespace {

// Only a tag that says it stands for no other name (a cloud-files
// placeholder such as a OneDrive folder, say) marks a directory worth
// walking. Wine gives no tag at all (0, which Windows never uses) for the
// host's symbolic links, so that counts as a link too.
bool is_link(const WIN32_FIND_DATAW &data)
{
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return false;
    DWORD tag = data.dwReserved0;
    return tag == 0 || IsReparseTagNameSurrogate(tag);
}

}  // namespace

std::uint8_t entry_attribute(const WIN32_FIND_DATAW &data)
{
    DWORD kept = attr_read_only | attr_hidden | attr_system | attr_archive;
    if (!is_link(data))
        kept |= attr_directory;
    return static_cast<std::uint8_t>(data.dwFileAttributes & kept);
}

std::int64_t entry_size(const WIN32_FIND_DATAW &data)
{
    std::uint64_t size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return static_cast<std::int64_t>(size);
}
