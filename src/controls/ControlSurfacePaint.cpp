#include "controls/ControlSurface.h"

#include "controls/LaidOutText.h"
#include "controls/WindowColor.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

// Painting a surface: which parts are asked for and when (a window's part off the screens
// waits until it comes on), and painting an area's controls back to front.

namespace platform
{

QRect ControlSurface::shownRect() const
{
    if (shownKnown_)
        return shown_;
    const QScreen* s = screen();
    if (!isWindow() || !s)
        return rect();
    const QRect screens = s->virtualGeometry();
    shown_ = QRect(mapFromGlobal(screens.topLeft()), screens.size()) & rect();
    shownKnown_ = true;
    return shown_;
}

bool ControlSurface::paintsIntoBackingStore() const
{
    QBackingStore* store = backingStore();
    return store && redirected(nullptr) == store->paintDevice();
}

void ControlSurface::repaintPixels(const QRect& pixels)
{
    if (bulk_ > 0)
        return;
    if (!isWindow() || !isVisible()) {
        update(pixels);
        return;
    }
    const QRect wanted = pixels & rect();
    const QRect shown = wanted & shownRect();
    if (shown != wanted)
        unpainted_ += QRegion(wanted).subtracted(shown);
    if (!shown.isEmpty())
        update(shown);
}

void ControlSurface::paintRevealed()
{
    if (unpainted_.isEmpty())
        return;
    const QRegion revealed = unpainted_ & shownRect();
    if (!revealed.isEmpty())
        update(revealed);
}

int ControlSurface::textContext(const QPainter& painter) const
{
    if (&painter == painting_)
        return paintingContext_;
    return textLayouts_->contextOf(painter);
}

void ControlSurface::paintEvent(QPaintEvent* event)
{
    QRegion region = event->region();
    const bool intoBackingStore = paintsIntoBackingStore();
    // Only a paint into the window's own backing store is left for later where it is off the
    // screens; a rendering elsewhere (a grab, a print) paints all it is asked for.
    if (isWindow() && intoBackingStore) {
        const QRect shown = shownRect();
        if (!shown.contains(region.boundingRect())) {
            unpainted_ += region.subtracted(shown);
            region &= shown;
        }
        if (!unpainted_.isEmpty())
            unpainted_ -= region;
        if (region.isEmpty())
            return;
    }
    QPainter painter(this);
    // Taken before any control paints: the painter's font is the one its device gives. The
    // painters of the window's own paints have the same font, resolution and direction until
    // one of them changes; a rendering elsewhere may have others.
    if (!intoBackingStore)
        paintingContext_ = textLayouts_->contextOf(painter);
    else if (ownContext_ >= 0)
        paintingContext_ = ownContext_;
    else
        paintingContext_ = ownContext_ = textLayouts_->contextOf(painter);
    painting_ = &painter;
    if (region.rectCount() == 1) {
        paintArea(painter, region.boundingRect(), false);
    } else {
        // A clip of several rectangles makes the painter prepare every line of the device (a
        // tall board has 32767) before it draws a glyph: each rectangle is painted apart,
        // clipped to itself, as if it were the only one.
        for (const QRect& r : region)
            paintArea(painter, r, true);
        painter.setClipping(false);
    }
    painting_ = nullptr;
}

void ControlSurface::paintArea(QPainter& painter, const QRect& area, bool clipped)
{
    if (clipped)
        painter.setClipRect(area);
    toPaint_.clear();
    collectToPaint(area, toPaint_);
    sortBackToFront(toPaint_);
    // What lies behind an opaque control that covers the whole area is not painted.
    std::size_t first = 0;
    if (painter.deviceTransform().isIdentity()) {
        for (std::size_t i = toPaint_.size(); i-- > 0;)
            if (toPaint_[i]->opaquePixels().contains(area)) {
                first = i + 1;
                break;
            }
    }
    paintingFilled_ = first == 0;
    if (first == 0)
        painter.fillRect(area, toQColor(backColor_));
    else
        --first;
    paintingBounds_ = area;
    paintingFirst_ = first;
    paintingClipped_ = clipped;
    for (std::size_t i = first; i < toPaint_.size(); ++i) {
        paintingIndex_ = i;
        if (!clipped) {
            toPaint_[i]->paint(painter);
            continue;
        }
        // Whatever state the control leaves, the next one starts clipped to the area again.
        painter.save();
        toPaint_[i]->paint(painter);
        painter.restore();
    }
}

namespace
{
// The parts of an area outside the pixels, as up to four rectangles.
int around(const QRect& area, const QRect& pixels, QRect* parts)
{
    int n = 0;
    const auto add = [&](const QRect& r) {
        if (!r.isEmpty())
            parts[n++] = r;
    };
    add(QRect(QPoint(area.left(), area.top()), QPoint(area.right(), pixels.top() - 1)));
    add(QRect(QPoint(area.left(), pixels.bottom() + 1), QPoint(area.right(), area.bottom())));
    const int top = std::max(area.top(), pixels.top());
    const int bottom = std::min(area.bottom(), pixels.bottom());
    add(QRect(QPoint(area.left(), top), QPoint(pixels.left() - 1, bottom)));
    add(QRect(QPoint(pixels.right() + 1, top), QPoint(area.right(), bottom)));
    return n;
}
} // namespace

bool ControlSurface::canPaintAgainAround(const QPainter& painter, const Control& control,
                                         const QRect& pixels) const
{
    if (&painter != painting_ || paintingIndex_ >= toPaint_.size() ||
        toPaint_[paintingIndex_] != &control ||
        !pixels.adjusted(-1, -1, 1, 1).contains(paintingBounds_))
        return false;
    // What lies behind is painted again clipped to the parts around the pixels; a glyph that
    // met such a clip would cost what is saved.
    QRect parts[4];
    const int n = around(paintingBounds_, pixels, parts);
    for (std::size_t j = paintingFirst_; j < paintingIndex_; ++j) {
        const Control* behind = toPaint_[j];
        if (!behind->paintsText())
            continue;
        const QRect footprint = behind->paintFootprint();
        for (int k = 0; k < n; ++k)
            if (!(footprint & parts[k]).isEmpty())
                return false;
    }
    return true;
}

void ControlSurface::paintAgainAround(QPainter& painter, const QRect& pixels)
{
    QRect parts[4];
    const int n = around(paintingBounds_, pixels, parts);
    for (int k = 0; k < n; ++k) {
        const QRect& part = parts[k];
        // Plain fills are painted within the part; anything else (an icon) clipped to it.
        bool fillsOnly = true;
        for (std::size_t j = paintingFirst_; j < paintingIndex_ && fillsOnly; ++j)
            fillsOnly =
                toPaint_[j]->paintsFillOnly() || (toPaint_[j]->paintFootprint() & part).isEmpty();
        if (!fillsOnly)
            painter.setClipRect(part);
        if (paintingFilled_)
            painter.fillRect(part, toQColor(backColor_));
        for (std::size_t j = paintingFirst_; j < paintingIndex_; ++j) {
            const Control* behind = toPaint_[j];
            if ((behind->paintFootprint() & part).isEmpty())
                continue;
            if (behind->paintsFillOnly())
                behind->paintFill(painter, part);
            else
                behind->paint(painter);
        }
        if (!fillsOnly) {
            if (paintingClipped_)
                painter.setClipRect(paintingBounds_);
            else
                painter.setClipping(false);
        }
    }
}

} // namespace platform
