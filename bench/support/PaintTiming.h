#pragma once

#include <functional>

class QWidget;

namespace bench
{

struct PaintCost {
    double cpuUs = 0;     // CPU time per paint, microseconds
    double wallUs = 0;    // elapsed time per paint, microseconds
    double handlerUs = 0; // CPU time of the widget's own paint handler per paint
    double pixels = 0;    // pixels repainted per paint
    int paints = 0;       // paint events seen; one per change when every change shows
};

// Makes `count` changes to what a window shows (change(k) for k = 0, 1, ...) and has the
// window painted after each one, as the event loop would: the update it asked for is handled,
// painted and sent to the window system. Returns the cost of one such paint.
PaintCost timePaints(QWidget& window, int count, const std::function<void(int)>& change);

// The texts a countdown of 35 seconds shows, "00:35" down to "00:01", as the k-th change.
const char* countdownText(int k);
int countdownLength();

} // namespace bench
