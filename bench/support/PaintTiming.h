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

// Times the paints of a countdown, show(k) giving it countdownText(k): one cycle of the texts
// first ("first time each text shows", as a board at work has shown them before), then
// `changes` more. Prints key=value lines: the later pass as paint_cpu_us, paint_wall_us,
// handler_cpu_us, paint_pixels and paints, the first cycle as cold_cpu_us and
// cold_handler_cpu_us, and changes.
void timeCountdown(QWidget& window, int changes, const std::function<void(int)>& show);

// The texts a countdown of 35 seconds shows, "00:35" down to "00:01", as the k-th change.
const char* countdownText(int k);
int countdownLength();

} // namespace bench
