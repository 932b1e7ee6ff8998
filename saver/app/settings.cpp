// The settings file: every key, its default and its form, in the order the program keeps.
#include <app/password.h>
#include <app/product.h>
#include <app/settings.h>
#include <app/state.h>
#include <forms/numbers.h>
#include <kernel/profile.h>

#include <strings.h>

namespace saver {
namespace {

// The size passed with every read through text(), the number reads included.
constexpr std::size_t kValueBuffer = 512;

// Ties one settings file path to the product title as its section, so that callers name only the
// key. It holds no values: each read or write goes to the profile functions on its own.
class SettingsFile {
public:
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  std::string text(const char* key, const std::string& defaultValue) const {
    return kernel::GetPrivateProfileString(kProductTitle, key, defaultValue, kValueBuffer, path_);
  }
  // "True" and "False" written by hand read as the flags they mean; anything else by its value.
  int16_t integer(const char* key, const char* defaultValue) const {
    // "TRUE" gives -1 and "false" gives 0, as case is ignored. The default goes the same way, so a
    // missing key with the default "True" also gives -1.
    std::string value = text(key, defaultValue);
    if (strcasecmp(value.c_str(), "True") == 0) return -1;
    if (strcasecmp(value.c_str(), "False") == 0) return 0;
    return forms::RoundToInteger(forms::Val(value));
  }
  int32_t longInteger(const char* key, const char* defaultValue) const {
    // The words True and False have no special meaning here; the text goes straight to Val.
    return forms::RoundToLong(forms::Val(text(key, defaultValue)));
  }

  void write(const char* key, const std::string& value) const {
    kernel::WritePrivateProfileString(kProductTitle, key, value, path_, kernel::FileAccess::OwnerOnly);
  }
  // The 16-bit flags widen to this overload, so a flag that is on is written as "-1", which
  // integer() reads back by its value.
  void write(const char* key, int32_t value) const { write(key, std::to_string(value)); }

private:
  std::string path_;
};

}  // namespace

void ReadSettings(ProgramState& state, bool mayWrite) {
  SettingsFile file(state.settingsFile());
  Settings& s = state.settings;
  const std::string& folder = state.programFolder;
  // PrepareState parses the arguments before it calls this. With a show named there, both fields
  // keep what they already hold.
  if (state.commandLineDataFile.empty()) {
    s.DataFilePath = file.text("DataFilePath", folder);
    s.DataFileName = file.text("DataFileName", kDefaultDataFileName);
  }
  s.LastPath1 = file.text("LastPath1", folder) + " ";
  s.LastPath2 = file.text("LastPath2", folder) + " ";
  s.IEditPath = file.text("IEditPath", folder);
  s.SEditPath = file.text("SEditPath", folder);
  s.IEditName = file.text("IEditName", "");
  s.SEditName = file.text("SEditName", "");
  StoredPassword password = ReadStoredPassword(file.text("PlayLength", ""));
  // A damaged value is held as it was, so WriteSettings puts it back and the damage does not turn
  // into "no password".
  s.PasswordHash = password.value;
  s.PasswordDamaged = password.damaged;
  // The digit form is the password itself, barely disguised: it does not stay on disk.
  if (password.fromDigitForm && mayWrite) file.write("PlayLength", s.PasswordHash);
  s.PwdEnabled = file.integer("PwdEnabled", "False");
  s.PwdMessage1 = file.text("PwdMessage1", kDefaultPwdMessage1);
  s.PwdMessage2 = file.text("PwdMessage2", kDefaultPwdMessage2);
  s.ShowThumbs = file.integer("ShowThumbs", "0");
  s.SelSpec = file.integer("SelSpec", "0");
  s.WaveVol = file.longInteger("WaveVol", "0");
  s.MidiVol = file.longInteger("MidiVol", "0");
  s.ClearDesk = file.integer("ClearDesk", "0");
  s.ScaleGrain = file.integer("ScaleGrain", "True");
}

void WriteSettings(const ProgramState& state) {
  SettingsFile file(state.settingsFile());
  const Settings& s = state.settings;
  // A show named on the command line does not replace the remembered one in the file.
  if (state.commandLineDataFile.empty()) {
    file.write("DataFilePath", s.DataFilePath);
    file.write("DataFileName", s.DataFileName);
  }
  file.write("LastPath1", s.LastPath1);
  file.write("LastPath2", s.LastPath2);
  file.write("IEditPath", s.IEditPath);
  file.write("SEditPath", s.SEditPath);
  file.write("IEditName", s.IEditName);
  file.write("SEditName", s.SEditName);
  file.write("PlayLength", s.PasswordHash);
  file.write("PwdEnabled", s.PwdEnabled);
  file.write("PwdMessage1", s.PwdMessage1);
  file.write("PwdMessage2", s.PwdMessage2);
  file.write("ShowThumbs", s.ShowThumbs);
  file.write("SelSpec", s.SelSpec);
  file.write("WaveVol", s.WaveVol);
  file.write("MidiVol", s.MidiVol);
  file.write("ClearDesk", s.ClearDesk);
}

}  // namespace saver
