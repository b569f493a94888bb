// The POSIX host's part of the read-ahead (platform/read_ahead/host.h):
// directories read by descriptor (getdents64 where there is one, else a
// directory stream), status by fstatat, threads by pthreads.
#pragma once

#include "platform/posix/directory_read.h"
#include "platform/posix/resolve.h"
#include "platform/posix/worker_thread.h"

#include <cerrno>

// The host's codes for no descriptors and no memory left.
constexpr int host_no_descriptors_code = EMFILE;
constexpr int host_no_memory_code = ENOMEM;

// Names come without their status: status calls follow, shared out.
constexpr bool host_lists_status = false;
