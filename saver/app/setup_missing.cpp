// Stands in for the setup window when this build has none.
#include <app/product.h>
#include <app/setup_entry.h>
#include <forms/msgbox.h>

#include <string>

namespace saver {

bool RunSetup() {
  forms::MsgBox(std::string("The setup window is not part of this build of ") + kProductTitle +
                    ".\r\rTo play a show, start the program with /s and the show's file, for example:\r"
                    "    lumivpro /s Slidedat.lvd",
                forms::MB_OK | forms::MB_ICONINFORMATION, kProductTitle);
  return false;
}

}  // namespace saver
