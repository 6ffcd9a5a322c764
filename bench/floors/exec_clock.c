/* Reads the system's monotonic clock, prints it and then becomes the given
 * program: the start of a measurement taken before the program's exec.
 *
 *   exec_clock PROGRAM [ARG...]
 *
 * Prints "exec at N ms of the monotonic clock" on standard error, then runs
 * PROGRAM in its own place (same process, same environment). */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <errno.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: exec_clock PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(stderr, "exec at %.3f ms of the monotonic clock\n", (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6);
    fflush(stderr);
    execvp(argv[1], argv + 1);
    fprintf(stderr, "exec_clock: cannot run %s: %s\n", argv[1], strerror(errno));
    return 127;
}
