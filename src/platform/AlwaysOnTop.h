#pragma once

class QWidget;

namespace platform
{

// Puts a top-level window into the band of windows that stay above all others, or takes it
// out. A shown window keeps its native window: only its stacking state changes.
void SetTopMost(QWidget* window, bool on);

} // namespace platform
