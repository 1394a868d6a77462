#pragma once

#include "controls/Controls.h"

#include <QRegion>
#include <QWidget>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QHelpEvent;

namespace platform
{

class ScaledPictures;
class TextLayouts;

// A container that paints the windowless controls placed in it, in z-order, and routes
// each mouse event to the topmost visible control under the pointer (transparent labels
// included), or to its own background handler when there is none. It shows the tooltip of
// the control under the pointer. Real child widgets stay above every windowless control.
//
// A paint costs what the dirty area holds, not what the surface holds: the controls are filed
// in horizontal bands by the pixels they paint, so a dirty area or the pointer asks only the
// controls of its bands. A window taller than the screen paints only the part on the screen,
// and the rest once it comes there.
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

    // The controls back to front, as they were at the call.

    // The topmost visible control at a point in twips, or none.
    Control* controlAt(const QPoint& twips) const;
    // Every control, back to front; linear time.
    std::vector<Control*> controls() const;
    // The visible controls whose paint footprint meets the area (pixels), back to front:
    // what a paint of that area paints, in the order it paints them.
    std::vector<Control*> controlsToPaint(const QRegion& pixels) const;
    // Hands out the z-order keys again from the middle of their range, keeping the order. Done
    // by itself when one end of the range is used up (after some two thousand million new
    // controls or moves to the back); tests call it directly.
    void compactZOrder();
    // The pointer's position on the screen at the last mouse event, in pixels.
    QPoint lastGlobalPos() const { return lastGlobalPos_; }

    // Asks for these pixels to be painted again.
    void repaintPixels(const QRect& pixels);

    // The surface's size in twips. The size on screen is limited to what a window system
    // can map (32767 pixels) and, for a window, to what a window manager leaves the top of on
    // its screen (tallestWindowOnScreen), while the twips value is kept as set.
    QSize sizeTwips() const { return sizeTwips_; }
    void setSizeTwips(int width, int height);

    // While a bulk change runs, controls do not ask for repaints one by one; the whole
    // surface is repainted once at its end.
    void beginBulkChange() { ++bulk_; }
    void endBulkChange();
    bool inBulkChange() const { return bulk_ > 0; }

    // The part of a window that lies on no screen and has not been painted since it was
    // last asked for: it is painted once it comes onto a screen.
    const QRegion& unpaintedRegion() const { return unpainted_; }

    // The layouts of the labels' texts and the stretched pictures of the images, kept for
    // the controls of this surface.
    TextLayouts& textLayouts() const { return *textLayouts_; }
    ScaledPictures& scaledPictures() const { return *scaledPictures_; }
    // What a text layout made for this painter depends on (see TextLayouts::contextOf).
    int textContext(const QPainter& painter) const;
    // Whether the painter, while it paints this surface, paints nowhere outside the pixels. A
    // control that clips itself intersects the painter's clip where it has one.
    bool paintsOnlyInside(const QPainter& painter, const QRect& pixels) const
    {
        return &painter == painting_ && pixels.contains(paintingBounds_);
    }
    // For the control being painted, whose paint belongs inside the pixels: whether the
    // painter paints no more than a pixel around them and what lies behind the control there
    // draws no text, so that paintAgainAround() can put back what the control painted beyond
    // its pixels.
    bool canPaintAgainAround(const QPainter& painter, const Control& control,
                             const QRect& pixels) const;
    // Paints again, around the pixels, what lies behind the control being painted.
    void paintAgainAround(QPainter& painter, const QRect& pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class Control;
    void attach(Control& control);
    void detach(Control& control);
    // Tells every control filed here that it is no longer attached, as the surface goes.
    void releaseControls();
    void toBack(Control& control);
    // Files the control again after its paint area changed.
    void refile(Control& control);
    const Control::IndexedMouseHandler* keepHandler(Control::MouseHandler handler);
    void dispatch(Control* target, MouseAction action, Qt::MouseButton button);
    // Shows the tooltip of the control under the pointer, or hides the one shown.
    void showToolTip(const QHelpEvent& help);

    // Bands: controls are filed under the band of the top of the pixels they paint or are
    // found in; one that reaches further down than MaxReach bands below it is kept apart and
    // asked always, and one that has no such pixel (a control not placed yet) is kept apart
    // and never asked.
    static constexpr int BandPixels = 32;
    static constexpr int MaxReach = 2;
    static constexpr int TallBand = INT32_MIN;
    // band_ of a control that paints nothing: UnplacedBand + its index in unplaced_.
    static constexpr int UnplacedBand = INT32_MIN + 1;
    static int bandOf(int pixelY);
    // The band a control is to be filed under, and how many bands below it it reaches.
    static int bandFor(const Control& control, int* reach);
    static bool isUnplaced(int band);
    void file(Control& control);
    void unfile(Control& control);
    template <class F> void forEachFiled(F f) const;
    // Calls f for every control filed where it may meet the rows top..bottom (pixels).
    template <class F> void forEachNear(int top, int bottom, F f) const;
    // Adds the visible controls that paint pixels of the rectangle, in no order.
    void collectToPaint(const QRect& pixels, std::vector<Control*>& out) const;
    // The visible controls that paint pixels of the area, back to front.
    void collectToPaint(const QRegion& pixels, std::vector<Control*>& out) const;
    static void sortBackToFront(std::vector<Control*>& controls);
    // Paints the controls of an area in z-order; clipped: the painter is clipped to the area
    // and each control's painter state is undone after it.
    void paintArea(QPainter& painter, const QRect& area, bool clipped);

    // The window's part on the screens, in its own pixels; the whole surface when it is not
    // a window on screen.
    QRect shownRect() const;
    // Whether the running paint goes into the window's backing store, for the screen.
    bool paintsIntoBackingStore() const;
    // Asks for the parts not painted yet that are on a screen now.
    void paintRevealed();
    // The window's place or its screens changed.
    void placeOnScreensChanged();
    // The font or resolution that texts are laid out for may have changed.
    void textContextChanged();

    std::vector<Control*> bands_; // the first control of each band, from band firstBand_
    int firstBand_ = 0;
    int reach_ = 0; // how many bands below its own a filed control reaches at most
    std::vector<Control*> tall_;
    std::vector<Control*> unplaced_;
    std::int32_t frontKey_ = 0;
    std::int32_t backKey_ = 0;
    std::vector<Control*> toPaint_;

    std::deque<Control::IndexedMouseHandler> keptHandlers_;
    Control* pressed_ = nullptr;
    bool pressedOnBackground_ = false;
    bool doubleClicked_ = false;
    double backColor_ = 0x8000000F;
    BackgroundHandler backgroundHandler_;
    QPoint lastGlobalPos_;
    QSize sizeTwips_;
    int bulk_ = 0;
    QRegion unpainted_;
    std::unique_ptr<TextLayouts> textLayouts_;
    std::unique_ptr<ScaledPictures> scaledPictures_;
    // While a paint event runs: its painter and the text context of its start.
    const QPainter* painting_ = nullptr;
    int paintingContext_ = -1;
    QRect paintingBounds_;
    // Where in toPaint_ the running paint started, which control it paints, whether it filled
    // the background and clips to its area.
    std::size_t paintingFirst_ = 0;
    std::size_t paintingIndex_ = 0;
    bool paintingFilled_ = false;
    bool paintingClipped_ = false;
    // The text context of this surface's own painters, until its font or screen changes.
    int ownContext_ = -1;
    mutable QRect shown_;
    mutable bool shownKnown_ = false;
    bool screenWatched_ = false;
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
