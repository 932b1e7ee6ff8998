// The per-step error trap.
#include <forms/error_numbers.h>
#include <forms/trap.h>

#include <algorithm>
#include <filesystem>
#include <new>

namespace forms {

// A step runs inside a catch-all, and whatever it throws becomes an error number that is stored,
// looked up in the ignore list and, if not found there, passed to the reporter. The caller gets
// the number back even when it was ignored. A step that succeeds leaves lastError as it was, so an
// earlier failure stays visible until Clear.
Trap::Trap(std::initializer_list<int> ignored, ErrorReporter report)
    : ignored_(ignored), report_(std::move(report)) {}

Trap::Trap(std::vector<int> ignored, ErrorReporter report)
    : ignored_(std::move(ignored)), report_(std::move(report)) {}

int ErrorNumberOf(const std::exception& e) noexcept {
  if (auto* runtime = dynamic_cast<const RuntimeError*>(&e)) return runtime->number();
  if (dynamic_cast<const std::bad_alloc*>(&e)) return err::OutOfMemory;
  if (dynamic_cast<const std::filesystem::filesystem_error*>(&e)) return err::PathFileAccessError;
  return err::InternalError;
}

int Trap::operator()(const std::function<void()>& step) {
  int number = 0;
  try {
    step();
    return 0;
  } catch (const std::exception& e) {
    number = ErrorNumberOf(e);
  } catch (...) {
    // Reached by thrown values not derived from std::exception, such as an int.
    number = err::InternalError;
  }
  handle(number);
  return number;
}

void Trap::handle(int number) {
  lastError_ = number;
  if (std::find(ignored_.begin(), ignored_.end(), number) != ignored_.end()) return;
  if (!report_) return;
  // A reporter that fails must not end the routine either.
  try {
    report_(number);
  } catch (...) {
  }
}

}  // namespace forms
