#pragma once

#include <QRect>

namespace platform
{

// The tallest window, in pixels, whose top a window manager leaves on the screen with this
// available area (QScreen::availableGeometry) when the window's top edge is at y = top.
//
// A window manager keeps part of every window on the screen when the program sizes or moves
// it: openbox keeps the window's top tenth above the bottom edge of the screen, so a window
// more than ten screens tall has its top pushed above the screen, where its map name, clock
// and menu button can no longer be reached. A window whose tenth fits below its top stays
// where it is; a window near the bottom edge may still be a screen tall, and is at most
// lifted until a tenth of it shows, its top still on the screen.
int tallestWindowOnScreen(const QRect& available, int top);

} // namespace platform
