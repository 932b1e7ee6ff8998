#pragma once
// The slide's flying text: its start and end points from the text mode and the measured text,
// and the flight itself through FLOATTEXT.
namespace saver {

class PlayerWindow;

void OverlayGeometry(PlayerWindow& window);
void FlyOverlay(PlayerWindow& window);

}  // namespace saver
