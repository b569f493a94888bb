/*
 * Joins path parts left to right through a bounded append that shares one running length; the
 * first part that does not fit stops the rest.
 */
#include "paths/paths.h"

#include <cstring>

namespace {

bool append(char *out, std::size_t out_size, std::size_t *used, const char *text, std::size_t length)
{
    // One byte stays reserved for the terminator: size 5 with 2 used leaves room for 2. The
    // subtraction cannot wrap, since the caller rejects size 0 and used never exceeds size - 1.
    if (length > out_size - 1 - *used)
        return false;
    std::memcpy(out + *used, text, length);
    *used += length;
    return true;
}

bool present(const char *part) { return part != nullptr && part[0] != '\0'; }

}  // namespace

bool merge_path(char *out, std::size_t out_size, const char *drive, const char *directory,
                const char *name, const char *extension)
{
    // Not even the terminator fits.
    if (out_size == 0)
        return false;
    std::size_t used = 0;
    bool fits = true;
    if (present(drive))
        fits = append(out, out_size, &used, drive, 1) && append(out, out_size, &used, ":", 1);
    if (fits && present(directory)) {
        std::size_t length = std::strlen(directory);
        fits = append(out, out_size, &used, directory, length);
        // present() guarantees length is at least 1 here.
        if (fits && !is_separator(directory[length - 1]))
            fits = append(out, out_size, &used, "\\", 1);
    }
    if (fits && name != nullptr)
        fits = append(out, out_size, &used, name, std::strlen(name));
    if (fits && extension != nullptr)
        fits = append(out, out_size, &used, extension, std::strlen(extension));
    // Parts copied before a failure are hidden by terminating at index 0.
    out[fits ? used : 0] = '\0';
    return fits;
}
