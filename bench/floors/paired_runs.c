/* Runs two commands in turn, A B A B ..., and prints the CPU time (user +
 * system, as the kernel accounts the finished child, in microseconds) and the
 * wall time of each, median, min and max, and the median of the ratios A/B
 * taken pair by pair, which stays meaningful when the machine's speed
 * drifts during the runs.
 *
 *   paired_runs RUNS COMMAND_A... -- COMMAND_B...
 *
 * One warm-up run of each is not counted. Output, one figure a line:
 *   A cpu_us MEDIAN MIN MAX
 *   B cpu_us MEDIAN MIN MAX
 *   A wall_us MEDIAN MIN MAX
 *   B wall_us MEDIAN MIN MAX
 *   A/B cpu MEDIAN
 * A command's output goes to /dev/null; a command that fails ends the runs
 * with status 1. */
#define _DEFAULT_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct run {
    double cpu_us;
    double wall_us;
};

static int run_once(char** command, struct run* out) {
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) != child) return -1;
    clock_gettime(CLOCK_MONOTONIC, &end);
    out->cpu_us = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                  (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    out->wall_us = (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "paired_runs: %s ended with status %d\n", command[0],
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return -1;
    }
    return 0;
}

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* values, int n) {
    qsort(values, (size_t)n, sizeof *values, by_value);
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

static void print(const char* name, double* values, int n) {
    const double m = median(values, n);
    printf("%s %.1f %.1f %.1f\n", name, m, values[0], values[n - 1]);
}

int main(int argc, char** argv) {
    int split = 0;
    for (int i = 2; i < argc; ++i)
        if (strcmp(argv[i], "--") == 0) split = i;
    const int runs = argc > 1 ? atoi(argv[1]) : 0;
    if (runs < 1 || split < 3 || split == argc - 1) {
        fputs("usage: paired_runs RUNS COMMAND_A... -- COMMAND_B...\n", stderr);
        return 2;
    }
    argv[split] = NULL;
    char** a = argv + 2;
    char** b = argv + split + 1;
    double* cpu_a = calloc((size_t)runs, sizeof(double));
    double* cpu_b = calloc((size_t)runs, sizeof(double));
    double* wall_a = calloc((size_t)runs, sizeof(double));
    double* wall_b = calloc((size_t)runs, sizeof(double));
    double* ratio = calloc((size_t)runs, sizeof(double));
    if (!cpu_a || !cpu_b || !wall_a || !wall_b || !ratio) return 1;
    struct run ra, rb;
    if (run_once(a, &ra) != 0 || run_once(b, &rb) != 0) return 1;
    for (int i = 0; i < runs; ++i) {
        if (run_once(a, &ra) != 0 || run_once(b, &rb) != 0) return 1;
        cpu_a[i] = ra.cpu_us;
        cpu_b[i] = rb.cpu_us;
        wall_a[i] = ra.wall_us;
        wall_b[i] = rb.wall_us;
        ratio[i] = rb.cpu_us > 0 ? ra.cpu_us / rb.cpu_us : 0;
    }
    print("A cpu_us", cpu_a, runs);
    print("B cpu_us", cpu_b, runs);
    print("A wall_us", wall_a, runs);
    print("B wall_us", wall_b, runs);
    printf("A/B cpu %.3f\n", median(ratio, runs));
    return 0;
}
