// The calls of the POSIX read-ahead host not made elsewhere for the walk.
#include "platform/read_ahead/host.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

int reopen_directory(int directory) { return openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

void close_descriptor(int descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
}

bool directory_lends_descriptor(const directory_handle &directory)
{
    return directory.stream == nullptr && directory.fd >= 0;
}

bool host_out_of_descriptors(int error) { return error == EMFILE || error == ENFILE; }

bool host_out_of_memory(int error) { return error == ENOMEM; }

bool host_descriptor_limit(std::uint64_t *limit)
{
    struct rlimit bound;
    if (getrlimit(RLIMIT_NOFILE, &bound) != 0 || bound.rlim_cur == RLIM_INFINITY)
        return false;
    *limit = bound.rlim_cur;
    return true;
}
