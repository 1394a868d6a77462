#pragma once

#include <QString>

namespace platform
{

// A tooltip text that shows exactly as written. Qt shows a tooltip as rich text whenever the
// text looks like markup, so an item named "<b>x</b>" in a map file would show bold; such a
// text is escaped and kept on its lines. Any other text is returned as it is, so ordinary
// tooltips keep Qt's plain-text look.
QString plainToolTip(const QString& text);

} // namespace platform
