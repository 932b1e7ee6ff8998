// Reads arbitrary bytes as a data file, repairs them, writes the show and reads it back: the
// second reading must give the same table as the first.
#include <app/state.h>
#include <forms/msgbox.h>
#include <show/show_file.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>

#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFolder scratch("read-show-fuzz");
  static const std::string folder = [] {
    forms::SetMsgBoxHandler([](const forms::MessageBoxRequest& box) { return box.defaultAnswer(); });
    return scratch.path + "/";
  }();
  saver::ProgramState state;
  state.programFolder = folder;
  state.settings.DataFilePath = folder;
  state.settings.DataFileName = "fuzz.lvd";
  std::FILE* file = std::fopen((folder + "fuzz.lvd").c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  saver::ReadShow(state);
  saver::ValidateShow(state);
  saver::Show first = state.show;
  if (!saver::WriteShow(state)) std::abort();
  saver::ReadShow(state);
  if (state.show.slides != first.slides) std::abort();
  return 0;
}
