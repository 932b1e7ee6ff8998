#pragma once
// Runs a routine's steps "trapping every error and going on with the next step": each step runs
// on its own; a RuntimeError (or an exception mapped to a number, below) is caught, its number
// either ignored (the routine's ignore list) or handed to the routine's reporter, and the next
// step runs all the same. No exception leaves a step.
//
//   forms::Trap trap({5, 13}, saver::ReportError);
//   trap([&] { ... });      // step 1
//   trap([&] { ... });      // step 2, runs even when step 1 failed
//
// Mapped exceptions: std::bad_alloc -> 7 (out of memory), std::filesystem::filesystem_error ->
// 75 (path or file access error), any other std::exception -> 51 (internal error).
#include <forms/runtime_error.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace forms {

using ErrorReporter = std::function<void(int number)>;

class Trap {
public:
  explicit Trap(std::initializer_list<int> ignored = {}, ErrorReporter report = {});
  Trap(std::vector<int> ignored, ErrorReporter report);

  // Runs one step. Returns the error number it ended with, 0 when it succeeded.
  int operator()(const std::function<void()>& step);

  // The number of the last error caught (ignored or reported), 0 when none; Clear resets it.
  int lastError() const noexcept { return lastError_; }
  void Clear() noexcept { lastError_ = 0; }

private:
  void handle(int number);

  std::vector<int> ignored_;
  ErrorReporter report_;
  int lastError_ = 0;
};

// The error number an exception stands for (the mapping above).
int ErrorNumberOf(const std::exception& e) noexcept;

}  // namespace forms
