// The common message table.
#include <app/product.h>
#include <app/report_error.h>
#include <forms/msgbox.h>

namespace saver {
namespace {

// A std::string, so that it can be joined to literals with + below. It may be filled in only at
// start-up, so ErrorMessage must not be called from another file's static initialiser.
const std::string kTitle = kProductTitle;

}  // namespace

std::optional<std::string> ErrorMessage(int number) {
  // Built on every call, though only 55 and 62 use it.
  const std::string corrupted = "One of " + kTitle + "'s required files has been corrupted.  " + kTitle +
                                " will create a new file which will be saved when you exit setup.";
  switch (number) {
    // No text at all, as opposed to an empty one: ReportError then opens no box, and the user sees
    // nothing of the error.
    case 9:
    case 11:
    case 380:
    case 481: return std::nullopt;
    case 7: return "Out of memory.";
    case 52:
      return "One of the " + kTitle + " setup files cannot be found.  You will need to setup " + kTitle +
             " to restore the missing file(s).";
    case 53: return "Cannot find data file.  Please open or create a new data file.";
    case 55:
    case 62: return corrupted;
    case 68: return "Could not access the selected device.";
    case 75: return "Cannot file data file.  " + kTitle + " will create a new file which will be saved when you exit setup.";
    case 76: return "Path not found.";
    case 321:
      return "The selected file has been moved, is corrupted, or no longer exists.  Please check your selected "
             "images in the screensaver setup.\r\r                   NOW  BLANKING  SCREEN";
    case 480: return "Error allocating memory for image.  Try reducing image size.";
    case 20001: return "Could not open file.  File may be locked, moved or deleted.";
    case 20002:
    case 20004:
    case 20005:
    case 20006: return "Error allocating memory.";
    case 20003: return "Error reading file.";
    case 20007:
    case 20008:
    case 20009: return "Error in GIF file.";
    case 20010: return "Bad file header.";
    case 20011: return "Could not find bitmap in file - Some WPG files do not contain bitmaps.";
    case 20012: return "Could not create palette.";
    case 20013: return "File type not supported.";
    case 20014: return "Could not load GVJPEG.DLL - make sure it is in the WINDOWS\\SYSTEM directory.";
    case 20015: return "Unsupported TIFF compression method.";
  }
  // A positive number is written with the blank that stands for its sign.
  return "Error (" + std::string(number < 0 ? "" : " ") + std::to_string(number) + ").";
}

void ReportError(int number) {
  // The test fails only for the silent numbers; a number the table does not know still opens a box
  // that shows it.
  if (auto message = ErrorMessage(number))
    forms::MsgBox(*message, forms::MB_OK | forms::MB_ICONEXCLAMATION, kProductTitle);
}

}  // namespace saver
