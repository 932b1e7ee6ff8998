/*
 * Throws each kind of exception that Trap maps and compares the numbers that reach the reporter,
 * then checks the return value and lastError when the reporter itself throws. The clock test only
 * checks the range, since the time of day is not fixed.
 */
#include <forms/clock.h>
#include <forms/error_numbers.h>
#include <forms/trap.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

using namespace forms;

namespace {

TEST(Trap, EveryStepRunsAndErrorsAreIgnoredOrReported) {
  std::vector<int> reported;
  std::vector<int> ran;
  Trap trap({err::IllegalFunctionCall, err::TypeMismatch}, [&](int n) { reported.push_back(n); });
  trap([&] { ran.push_back(1); throw RuntimeError(err::TypeMismatch); });
  // An ignored error skips the reporter but is still remembered.
  EXPECT_EQ(trap.lastError(), err::TypeMismatch);
  trap([&] { ran.push_back(2); throw RuntimeError(err::FileNotFound); });
  trap([&] { ran.push_back(3); });
  trap([&] { ran.push_back(4); throw std::bad_alloc(); });
  trap([&] { throw std::filesystem::filesystem_error("x", std::make_error_code(std::errc::io_error)); });
  trap([&] { throw std::logic_error("bug"); });
  trap([&] { throw 42; });
  // The last three steps throw without adding to this list, so it ends at 4 while five errors are
  // reported.
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(reported, (std::vector<int>{err::FileNotFound, err::OutOfMemory, err::PathFileAccessError,
                                        err::InternalError, err::InternalError}));
}

TEST(Trap, StepResultAndAFailingReporter) {
  Trap trap({}, [](int) { throw std::runtime_error("the reporter broke"); });
  EXPECT_EQ(trap([] {}), 0);
  // Nothing is ignored here, so 76 reaches the reporter, whose own exception must not replace the
  // step's number.
  EXPECT_EQ(trap([] { throw RuntimeError(76); }), 76);
  EXPECT_EQ(trap.lastError(), 76);
  trap.Clear();
  EXPECT_EQ(trap.lastError(), 0);
}

TEST(Clock, SecondsSinceMidnightAreWithinADay) {
  double now = SecondsSinceMidnight();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 86400);
}

}  // namespace
