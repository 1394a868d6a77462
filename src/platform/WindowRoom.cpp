#include "platform/WindowRoom.h"

#include <QtGlobal>
#include <algorithm>
#include <climits>

namespace platform
{

namespace
{
// A window manager keeps one part in this many of a window's height on the screen.
constexpr qint64 KeptShareInverse = 10;
} // namespace

int tallestWindowOnScreen(const QRect& available, int top)
{
    if (available.isEmpty())
        return INT_MAX;
    // The rows of the area below the window's top; a top outside the area counts from the
    // area's nearest edge.
    const qint64 below =
        qint64(available.bottom()) - std::clamp(top, available.top(), available.bottom());
    // One row spare for rounding between logical and device pixels.
    const qint64 keptInPlace = KeptShareInverse * (below - 1);
    return int(std::clamp<qint64>(std::max<qint64>(keptInPlace, available.height()), 1, INT_MAX));
}

} // namespace platform
