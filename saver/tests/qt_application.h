#pragma once
// The windows of this program need an application object; the shared test main makes none.
// A test program that includes this header gets one for its whole run, named as the program.
#include <gtest/gtest.h>

#include <QApplication>

#include <cerrno>
#include <memory>

namespace saver::test {

class QtApplication : public ::testing::Environment {
public:
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

private:
  int argc_ = 1;
  char* argv_[2] = {program_invocation_short_name, nullptr};
  std::unique_ptr<QApplication> app_;
};

// Registered once per program, however many of its sources include this header.
inline ::testing::Environment* const qtApplication = ::testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace saver::test
