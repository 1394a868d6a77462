#pragma once

#include <QObject>

class QWidget;

namespace bench
{

// Watches a top-level window from before it is shown. When its first paint has been handled,
// prints expose_ms, paint_ms (milliseconds since the process started) and hwm_kib, then quits
// the application. Both start-up programs use it, so both are measured at the same moment.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();

    QWidget& window_;
    double exposeMs_ = -1;
    double paintMs_ = -1;
};

} // namespace bench
