#pragma once

#include <QPalette>

class QWidget;

namespace platform
{

// The colours the dialogs were designed in: the standard colours of a Windows desktop, a
// button face of light grey with black text, white text boxes with black text. A desktop
// palette (a dark scheme of qt6ct or of the desktop) would otherwise repaint them in its own
// colours while the labels keep the black text they were given, which then cannot be read.
QPalette designedPalette();

// Gives a window and all its child widgets the designed colours, whatever the desktop's
// palette is now or becomes. Called before the children are made: they take the window's
// colours as they are made. Windows it opens (message boxes, the colour dialog) keep the
// desktop's.
void useDesignedPalette(QWidget& window);

} // namespace platform
