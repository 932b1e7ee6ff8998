#pragma once
// The setup window. The mode choice calls it for every command line that is not "/S": it runs
// the setup window modally on the settings and show in Program() and returns true when it
// closed through OK (the settings file and the data file are then written).
namespace saver {

bool RunSetup();

}  // namespace saver
