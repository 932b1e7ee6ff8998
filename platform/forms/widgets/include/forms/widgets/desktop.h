#pragma once
// The picture of the desktop, for a show that starts over it: the primary screen grabbed from
// the windowing system (X11), or a black picture of the screen's size where grabbing is not
// allowed (Wayland, the offscreen platform).
#include <QImage>

namespace forms {

QImage GrabDesktop();
// Grabs the desktop and hands it to platform/gdi, so that the desktop window's DC reads it.
void PublishDesktopPicture();

}  // namespace forms
