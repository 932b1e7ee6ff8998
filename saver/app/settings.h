#pragma once
// The settings record: every key of "lumivpro.ini" (section "Lumivane Pro") as the program
// holds it. Flags are integers -1 (on) and 0 (off). The password is held only in its hashed
// text form (see app/password.h); the clear text is never kept.
#include <cstdint>
#include <string>

namespace saver {

inline constexpr const char* kDefaultPwdMessage1 =
    "This screensaver is password protected.  If you do not enter the correct password, you will "
    "be returned to the screensaver.";
inline constexpr const char* kDefaultPwdMessage2 =
    "That is not the correct password.  Either you don't belong here, or you've got a bad memory!";

struct Settings {
  std::string DataFilePath;  // folder of the current data file, with its trailing separator
  std::string DataFileName;
  std::string LastPath1;  // held with one blank appended after reading
  std::string LastPath2;
  std::string IEditPath;
  std::string SEditPath;
  std::string IEditName;
  std::string SEditName;
  std::string PasswordHash;  // the stored form of `PlayLength`; empty = no password set
  bool PasswordDamaged = false;  // `PlayLength` holds a value that is neither hash nor digit form
  int16_t PwdEnabled = 0;
  std::string PwdMessage1 = kDefaultPwdMessage1;
  std::string PwdMessage2 = kDefaultPwdMessage2;
  int16_t ShowThumbs = 0;
  int16_t SelSpec = 0;
  int32_t WaveVol = 0;  // 0 = leave the system's wave volume alone
  int32_t MidiVol = 0;
  int16_t ClearDesk = 0;
  int16_t ScaleGrain = -1;  // transitions keep their length on screens above 640x480
};

struct ProgramState;

// Reads every key in its order from the settings file (program folder + "lumivpro.ini");
// `DataFilePath` and `DataFileName` only while the command-line data file is empty. A missing
// file or key gives the key's default; a number that is no number reads as 0. A password found
// in the old digit form is written back hashed at once, unless `mayWrite` is false (for
// commands that write nothing).
void ReadSettings(ProgramState& state, bool mayWrite = true);
// Writes every key in the same order; the result of each write is not examined. The file is
// readable by its owner alone, as it holds the password's hash.
void WriteSettings(const ProgramState& state);

}  // namespace saver
