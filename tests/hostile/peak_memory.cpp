// Runs a program and writes its peak resident memory, in KiB, to a file:
// the hostile trees check that a huge directory keeps memory bounded, and a
// fresh machine has no time(1) to tell.
//
//   peak_memory KIB_FILE PROGRAM [ARGUMENT...]
//
// Exits with the program's status (128 + the signal when one ended it).
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_memory KIB_FILE PROGRAM [ARGUMENT...]\n");
        return 125;
    }
    pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 125;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 125;
    }
    std::FILE *out = std::fopen(argv[1], "w");
    if (out == nullptr || std::fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 125;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
