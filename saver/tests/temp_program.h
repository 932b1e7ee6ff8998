/*
 * Each test gets a folder named after the process, suite and test, so tests running side by side
 * do not share files. SetUp empties and creates it and points the state at it, and TearDown
 * removes it. The helpers take names relative to this folder and work only after SetUp.
 */
#pragma once
// A fresh program folder in the temporary folder and a program state that uses it, for tests.
#include <app/state.h>
#include <forms/msgbox_recorder.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace saver::test {

class TempProgram : public ::testing::Test {
protected:
  void SetUp() override {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("lumivpro-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The slash at the end is needed because file names are appended directly.
    state.programFolder = folder.string() + "/";
    state.settings.DataFilePath = state.programFolder;
    state.settings.DataFileName = "Slidedat.lvd";
  }
  void TearDown() override {
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::string path(const std::string& name) const { return (folder / name).string(); }
  void writeFile(const std::string& name, const std::string& contents) const {
    std::ofstream(path(name), std::ios::binary) << contents;
  }
  std::string readFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path folder;
  ProgramState state;
  forms::MsgBoxRecorder boxes;
};

}  // namespace saver::test
