#pragma once
// What the player will see of a show: the files each slide names, whether they exist, and the
// report of the check command in text or as JSON.
#include <show/show.h>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace saver {

struct ProgramState;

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

// The files a slide names, as the player looks for them.
SlideFiles FindSlideFiles(const Slide& slide, const std::string& programFolder);

// The check's report, written while the show is read: the header before the first row, each row
// as it comes (in JSON every row of the table, in text the rows the player walks, ShowRowCount),
// then the counts. It holds one row and the names of the missing files, with the part each
// shares with the one before it stored once, so a long show is reported in little more memory
// than a short one.
class ShowReportWriter {
public:
  enum class Format { Text, Json };
  // `state` gives the show's header (read before the first row) and the program folder.
  ShowReportWriter(const ProgramState& state, std::string path, Format format, std::ostream& out);
  ~ShowReportWriter();
  ShowReportWriter(const ShowReportWriter&) = delete;
  ShowReportWriter& operator=(const ShowReportWriter&) = delete;

  void Row(const Slide& row);
  // After the last row.
  void Finish();

private:
  class Missing;
  void writeHeader();
  void walk(const Slide& row);

  const ProgramState& state_;
  std::string path_;
  Format format_;
  std::ostream& out_;
  bool headerWritten_ = false;
  std::size_t rows_ = 0, walked_ = 0;
  std::optional<Slide> held_;  // the last row given, which is walked unless it is a spare last row
  std::unique_ptr<Missing> pictures_, sounds_;
};

// Text as a JSON string literal. Text that is not UTF-8 is read as the Windows character set,
// which is what data files made on the old platform hold.
std::string JsonString(const std::string& text);

}  // namespace saver
