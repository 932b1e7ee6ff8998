#pragma once
// Best-of-n timing in processor time (user + system), so that other work on a shared machine
// does not count against either side, and running other programs quietly.
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The smallest processor time of `runs` calls of `work` on this thread, in seconds.
double BestSeconds(int runs, const std::function<void()>& work);

// Runs a program (no shell) with its output sent to /dev/null. Returns its exit status and
// stores the processor time it used.
int RunQuietly(const std::vector<std::string>& argv, double* seconds = nullptr);
// The smallest processor time of `runs` runs of a program; `before` runs ahead of each. The
// smallest wall-clock time goes to `wallSeconds` when given.
double BestProgramSeconds(int runs, const std::vector<std::string>& argv, int& status,
                          const std::function<void()>& before = {}, double* wallSeconds = nullptr);

}  // namespace bench
