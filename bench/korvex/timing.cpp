/*
 * Measures work by processor time and keeps the smallest of several runs. Work in this process is
 * read from the calling thread's CPU clock, while a program is forked, waited for and charged with
 * what the kernel reports for it. BestProgramSeconds repeats RunQuietly and puts a steady clock
 * around it for the wall time.
 */
#include "timing.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace bench {
namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

}  // namespace

double BestSeconds(int runs, const std::function<void()>& work) {
  // Larger than any real measurement, and returned as it is when `runs` is zero or less.
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    double start = ThreadSeconds();
    work();
    best = std::min(best, ThreadSeconds() - start);
  }
  return best;
}

int RunQuietly(const std::vector<std::string>& argv, double* seconds) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails; _exit keeps the child from flushing stdio buffers copied
    // from the parent.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives this child's own usage, where RUSAGE_CHILDREN would add up earlier ones too.
  wait4(pid, &status, 0, &usage);
  if (seconds) *seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double BestProgramSeconds(int runs, const std::vector<std::string>& argv, int& status,
                          const std::function<void()>& before, double* wallSeconds) {
  double best = 1e30, bestWall = 1e30;
  for (int i = 0; i < runs; ++i) {
    if (before) before();
    double seconds = 0;
    auto start = std::chrono::steady_clock::now();
    // `status` is overwritten each round, so the caller sees the last run's.
    status = RunQuietly(argv, &seconds);
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    best = std::min(best, seconds);
    bestWall = std::min(bestWall, wall.count());
  }
  if (wallSeconds) *wallSeconds = bestWall;
  return best;
}

}  // namespace bench
