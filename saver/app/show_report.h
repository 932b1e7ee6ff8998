#pragma once
// What the player will see of a show: the files each slide names, whether they exist, and the
// report of the check command in text or as JSON.
#include <iosfwd>
#include <string>
#include <vector>

namespace saver {

struct ProgramState;
struct Show;

// The file a slide's folder and name stand for, as the player looks for it: the folder and name
// when a file of that name is there, otherwise the name in the program folder.
std::string ResolveSlideFile(const std::string& folder, const std::string& name, const std::string& programFolder);
// The places the player looks for that file, in its order: the folder, then the program folder.
std::vector<std::string> PlacesLookedAt(const std::string& folder, const std::string& name,
                                        const std::string& programFolder);

struct SlideFiles {
  std::string picture;
  bool pictureFound = false;
  std::vector<std::string> pictureLooked;  // where the player looks for a missing picture
  std::string sound;  // empty when the slide has no sound
  bool soundFound = false;
};

struct ShowReport {
  std::string path;  // the data file read
  std::string midi;  // the background music file, empty when the show names none
  bool midiFound = false;
  std::vector<SlideFiles> slides;  // the rows the player walks (ShowRowCount)
  std::vector<std::string> missingPictures;
  std::vector<std::string> missingSounds;
};

ShowReport MakeShowReport(const ProgramState& state, const std::string& path);
void WriteTextReport(const ShowReport& report, const Show& show, std::ostream& out);
void WriteJsonReport(const ShowReport& report, const Show& show, std::ostream& out);

// Text as a JSON string literal. Text that is not UTF-8 is read as the Windows character set,
// which is what data files made on the old platform hold.
std::string JsonString(const std::string& text);

}  // namespace saver
