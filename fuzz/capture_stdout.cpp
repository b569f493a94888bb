/*
 * Swaps descriptor 1 for a memory file that stdio is flushed into before each read or truncation;
 * start must run first.
 */
#include "fuzz/capture_stdout.h"

#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace {

int memory_file = -1;

}  // namespace

void capture_stdout_start()
{
    std::fflush(stdout);
    memory_file = memfd_create("morvelis-fuzz-stdout", 0);
    if (memory_file < 0 || dup2(memory_file, STDOUT_FILENO) < 0) {
        std::perror("capture_stdout_start");
        std::abort();
    }
}

void capture_stdout_clear()
{
    std::fflush(stdout);
    // Truncation leaves the offset alone: without the rewind, output after 100 caught bytes would
    // follow 100 zeros.
    if (ftruncate(STDOUT_FILENO, 0) != 0 || lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
        std::abort();
}

std::string capture_stdout_text()
{
    std::fflush(stdout);
    std::string text;
    char chunk[4096];
    off_t at = 0;
    for (;;) {
        // The duplicated descriptors share one offset; pread leaves it where printing continues.
        ssize_t got = pread(memory_file, chunk, sizeof chunk, at);
        if (got < 0)
            std::abort();
        if (got == 0)
            return text;
        text.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
}
