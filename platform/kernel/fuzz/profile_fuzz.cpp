// Reads and rewrites arbitrary bytes as a profile file: a key just written must read back, and
// the other sections must read as before.
#include <kernel/profile.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>

#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFolder scratch("profile-fuzz");
  static const std::string file = scratch.path + "/fuzz.ini";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  std::string other = kernel::GetPrivateProfileString("Other", "Key", "none", 512, file);
  kernel::GetPrivateProfileString("Lumivane Pro", "PlayLength", "", 512, file);
  if (!kernel::WritePrivateProfileString("Lumivane Pro", "WaveVol", "123", file)) return 0;
  if (kernel::GetPrivateProfileString("lumivane pro", "wavevol", "", 512, file) != "123") std::abort();
  if (kernel::GetPrivateProfileString("Other", "Key", "none", 512, file) != other) std::abort();
  return 0;
}
