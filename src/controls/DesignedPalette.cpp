#include "controls/DesignedPalette.h"

#include <QWidget>

namespace platform
{

namespace
{
// The standard colours of a Windows desktop.
const QColor ButtonFace(240, 240, 240);
const QColor GrayText(109, 109, 109);
const QColor Highlight(0, 120, 215);
const QColor HotTrack(0, 102, 204);
const QColor InfoBackground(255, 255, 225);
} // namespace

QPalette designedPalette()
{
    // From the button face Qt works out the shades of the 3-D edges, a white base with black
    // text, and black text on the face; every role of every group is set, so nothing is taken
    // from the desktop's palette.
    QPalette palette(ButtonFace);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, Highlight);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, GrayText);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, ButtonFace);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, GrayText);
    palette.setColor(QPalette::All, QPalette::Link, HotTrack);
    palette.setColor(QPalette::All, QPalette::LinkVisited, HotTrack);
    palette.setColor(QPalette::All, QPalette::ToolTipBase, InfoBackground);
    palette.setColor(QPalette::All, QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::All, QPalette::PlaceholderText, GrayText);
    return palette;
}

void useDesignedPalette(QWidget& window)
{
    window.setPalette(designedPalette());
}

} // namespace platform
