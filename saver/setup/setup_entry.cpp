// The entry of setup: the window on the program's state, run modally.
#include "setup_window.h"

#include <app/setup_entry.h>
#include <forms/widgets/application.h>
#include <forms/widgets/modal.h>

namespace saver {

bool RunSetup() {
  forms::EnsureApplication();
  setup::SetupWindow window(Program(), setup::InstalledDialogs());
  window.Open();
  forms::ShowModal(window);
  return window.Accepted();
}

}  // namespace saver
