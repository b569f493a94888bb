// The readers of a zone's definition: a rule string as TZ holds it, and a
// compiled zone file. Both come from outside (the environment, a file any
// user may name), so neither may read past its input or overflow on any
// bytes: the sanitizers judge each run. The first byte chooses the reader;
// the rest is its input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/posix/tz_file.h"
#include "platform/posix/tz_string.h"
#include "platform/posix/zone_changes.h"

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "zone_fuzz: %s\n", what);
    std::abort();
}

std::string zone_file_path()
{
    static std::string path;
    if (path.empty()) {
        char name[] = "/tmp/zone_fuzz.XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            fail("no temporary file");
        close(fd);
        path = name;
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    zone_changes *zone = new zone_changes();
    if (data[0] % 2 == 0) {
        std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
        long long first_year = 1970 + data[0] / 2 % 64 * 3;
        mark_tz_string_changes(text.c_str(), first_year, zone);
    } else {
        std::string path = zone_file_path();
        FILE *file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            fail("cannot write the zone file");
        if (size > 1 && std::fwrite(data + 1, 1, size - 1, file) != size - 1)
            fail("cannot write the zone file");
        std::fclose(file);
        mark_tz_file_changes(path.c_str(), zone);
    }
    delete zone;
    return 0;
}
