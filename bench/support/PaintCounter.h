#pragma once

#include <QObject>

class QWidget;

namespace bench
{

// Counts the paint events a widget gets (how often a running board is drawn again), the pixels
// they cover (also what the window system is sent afterwards) and the time the widget's own
// paint handler takes, without Qt's work around it.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget& widget);
    int count() const { return count_; }
    // Pixels of every paint event's region, added up.
    long long pixels() const { return pixels_; }
    // Time of the paint handler, every paint added up, in microseconds.
    double handlerUs() const { return handlerNs_ / 1e3; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& widget_;
    int count_ = 0;
    long long pixels_ = 0;
    double handlerNs_ = 0;
};

} // namespace bench
