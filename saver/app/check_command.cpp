#include "check_command.h"

#include "show_report.h"

#include <app/state.h>
#include <forms/error_numbers.h>
#include <forms/msgbox.h>
#include <show/show_file.h>

#include <ostream>

namespace saver {
namespace {

struct CheckArguments {
  std::string file;
  bool json = false;
  std::string unknown;
};

CheckArguments parse(const std::vector<std::string>& arguments) {
  CheckArguments parsed;
  for (const std::string& argument : arguments) {
    if (argument == "--json")
      parsed.json = true;
    else if (parsed.file.empty() && !argument.starts_with("--"))
      parsed.file = argument;
    else if (parsed.unknown.empty())
      parsed.unknown = argument;
  }
  return parsed;
}

// A file named here is a path as the shell gives it: relative to the current folder.
void useNamedFile(ProgramState& state, const std::string& file) {
  auto slash = file.rfind('/');
  state.commandLineDataFile = file;
  state.settings.DataFilePath = slash == std::string::npos ? "./" : file.substr(0, slash + 1);
  state.settings.DataFileName = slash == std::string::npos ? file : file.substr(slash + 1);
}

}  // namespace

bool IsCheckCommand(const std::vector<std::string>& arguments) {
  return !arguments.empty() && arguments[0] == "--check";
}

int RunCheck(ProgramState& state, const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CheckArguments parsed = parse(arguments);
  if (!parsed.unknown.empty()) {
    err << "lumivpro --check: unknown argument \"" << parsed.unknown << "\"\n"
        << "usage: lumivpro --check [FILE.lvd] [--json]\n";
    return 2;
  }
  if (!parsed.file.empty()) useNamedFile(state, parsed.file);
  std::string path = state.dataFile();

  auto previous = forms::SetMsgBoxHandler([&err](const forms::MessageBoxRequest& box) {
    err << box.text << "\n";
    return box.defaultAnswer();
  });
  // The report goes out while the show is read, so that a long show never sits in memory whole.
  ShowReportWriter report(state, path, parsed.json ? ShowReportWriter::Format::Json : ShowReportWriter::Format::Text,
                          out);
  int error = ReadShowRows(state, [&report](Slide& row) {
    ValidateRow(row);
    report.Row(row);
  });
  forms::SetMsgBoxHandler(std::move(previous));

  if (error == forms::err::InvalidFileFormat) err << "lumivpro --check: " << path << " is not a slide show\n";
  // A damaged file (error 62) still leaves what could be read, which is reported, but the check
  // does not pass; every other error means the file was not read.
  if (error != 0 && error != 62) return 1;
  report.Finish();
  return error == 0 ? 0 : 1;
}

}  // namespace saver
