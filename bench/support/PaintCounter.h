#pragma once

#include <QObject>

class QWidget;

namespace bench
{

// Counts the paint events a widget gets: how often a running board is drawn again.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget& widget);
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int count_ = 0;
};

} // namespace bench
