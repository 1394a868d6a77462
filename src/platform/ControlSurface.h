#pragma once

#include "platform/Controls.h"

#include <QWidget>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>

namespace platform
{

// A container that paints the windowless controls placed in it, in z-order, and routes
// each mouse event to the topmost visible control under the pointer (transparent labels
// included), or to its own background handler when there is none. It shows the tooltip of
// the control under the pointer. Real child widgets stay above every windowless control.
class ControlSurface : public QWidget
{
    Q_OBJECT
public:
    using BackgroundHandler = std::function<void(MouseAction, Qt::MouseButton)>;

    explicit ControlSurface(QWidget* parent = nullptr);
    ~ControlSurface() override;

    // Background colour, a window colour number.
    double backColor() const { return backColor_; }
    void setBackColor(double color);

    void setBackgroundMouseHandler(BackgroundHandler handler)
    {
        backgroundHandler_ = std::move(handler);
    }

    // The controls back to front.
    class Controls
    {
    public:
        struct iterator {
            using iterator_category = std::forward_iterator_tag;
            using value_type = Control*;
            using difference_type = std::ptrdiff_t;
            using pointer = Control**;
            using reference = Control*;
            Control* c;
            Control* operator*() const { return c; }
            iterator& operator++()
            {
                c = c->inFront_;
                return *this;
            }
            bool operator==(const iterator& o) const { return c == o.c; }
            bool operator!=(const iterator& o) const { return c != o.c; }
        };
        iterator begin() const { return {back_}; }
        iterator end() const { return {nullptr}; }
        std::size_t size() const { return count_; }

    private:
        friend class ControlSurface;
        Controls(Control* back, std::size_t count) : back_(back), count_(count) {}
        Control* back_;
        std::size_t count_;
    };

    // The topmost visible control at a point in twips, or none.
    Control* controlAt(const QPoint& twips) const;
    Controls controls() const { return Controls(back_, count_); }
    // The pointer's position on the screen at the last mouse event, in pixels.
    QPoint lastGlobalPos() const { return lastGlobalPos_; }

    void repaintTwips(const QRect& twips);

    // The surface's size in twips. The size on screen is limited to what a window system
    // can map (32767 pixels), while the twips value is kept as set.
    QSize sizeTwips() const { return sizeTwips_; }
    void setSizeTwips(int width, int height);

    // While a bulk change runs, controls do not ask for repaints one by one; the whole
    // surface is repainted once at its end.
    void beginBulkChange() { ++bulk_; }
    void endBulkChange();
    bool inBulkChange() const { return bulk_ > 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class Control;
    void attach(Control& control);
    void detach(Control& control);
    void toBack(Control& control);
    const Control::IndexedMouseHandler* keepHandler(Control::MouseHandler handler);
    void dispatch(Control* target, MouseAction action, Qt::MouseButton button);

    // The z-order, a list threaded through the controls themselves, back to front.
    Control* back_ = nullptr;
    Control* front_ = nullptr;
    std::size_t count_ = 0;
    std::deque<Control::IndexedMouseHandler> keptHandlers_;
    Control* pressed_ = nullptr;
    bool pressedOnBackground_ = false;
    bool doubleClicked_ = false;
    double backColor_ = 0x8000000F;
    BackgroundHandler backgroundHandler_;
    QPoint lastGlobalPos_;
    QSize sizeTwips_;
    int bulk_ = 0;
};

// A bulk change of a surface for the span of a scope.
class BulkChange
{
public:
    explicit BulkChange(ControlSurface& surface) : surface_(surface) { surface_.beginBulkChange(); }
    BulkChange(const BulkChange&) = delete;
    BulkChange& operator=(const BulkChange&) = delete;
    ~BulkChange() { surface_.endBulkChange(); }

private:
    ControlSurface& surface_;
};

} // namespace platform
