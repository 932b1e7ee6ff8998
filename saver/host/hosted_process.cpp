/*
 * Installs the signal handlers first, then forces Qt's xcb platform and answers message boxes with
 * their default after printing them.
 */
#include "hosted_process.h"

#include <forms/msgbox.h>

#include "signal_pipe.h"

#include <cstdlib>
#include <iostream>

namespace saver {

void PrepareHostedProcess() {
  InstallSignalHandlers();
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  forms::SetMsgBoxHandler([](const forms::MessageBoxRequest& request) {
    std::cerr << request.title << ": " << request.text << "\n";
    return request.defaultAnswer();
  });
}

}  // namespace saver
