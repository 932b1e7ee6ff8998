#pragma once
// One slide on the screen: decode the picture, compose it by its Position, bring it in with the
// slide's transition, start its wave, fly its text, and store the measured times in the slide.
namespace saver {

class PlayerWindow;

void PlaySlide(PlayerWindow& window, int row);
// Composes the StagingPicture into the ComposePicture by the slide's Position and sets the
// picture rectangle.
void PlaceImage(PlayerWindow& window, int row);

}  // namespace saver
