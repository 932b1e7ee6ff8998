#pragma once
// The full-screen player. The mode choice calls it for "/S": it runs the show on the settings
// and the show already read into Program() and returns the program's exit code.
namespace saver {

int RunPlayer();

}  // namespace saver
