#include "controls/ControlSurface.h"

#include "controls/LaidOutText.h"
#include "controls/PlainToolTip.h"
#include "controls/ScaledPictures.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "platform/WindowRoom.h"

#include <QBackingStore>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

namespace platform
{

namespace
{
QPoint toTwips(const QPointF& px)
{
    return QPoint(pixelsToTwips(px.x()), pixelsToTwips(px.y()));
}

// Bands further out than this (about 4 million pixels) are not made: a control placed there
// is kept with the tall ones.
constexpr int FarthestBand = 1 << 17;
} // namespace

ControlSurface::ControlSurface(QWidget* parent)
    : QWidget(parent), textLayouts_(std::make_unique<TextLayouts>()),
      scaledPictures_(std::make_unique<ScaledPictures>())
{
    setMouseTracking(true);
    setAutoFillBackground(false);
    // Every paint fills its whole area with the surface's colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    backColor_ = fromQColor(palette().color(QPalette::Window));
}

ControlSurface::~ControlSurface()
{
    forEachFiled([](Control* c) { c->attached_ = false; });
}

void ControlSurface::setBackColor(double color)
{
    if (backColor_ == color)
        return;
    backColor_ = color;
    repaintPixels(rect());
}

int ControlSurface::bandOf(int pixelY)
{
    return floorDiv(pixelY, BandPixels);
}

template <class F> void ControlSurface::forEachFiled(F f) const
{
    for (Control* head : bands_)
        for (Control* c = head; c; c = c->bandNext_)
            f(c);
    for (Control* c : tall_)
        f(c);
    for (Control* c : unplaced_)
        f(c);
}

template <class F> void ControlSurface::forEachNear(int top, int bottom, F f) const
{
    if (!bands_.empty()) {
        const int last = firstBand_ + int(bands_.size()) - 1;
        const int from = std::max(bandOf(top) - reach_, firstBand_);
        const int to = std::min(bandOf(bottom), last);
        for (int b = from; b <= to; ++b)
            for (Control* c = bands_[std::size_t(b - firstBand_)]; c; c = c->bandNext_)
                f(c);
    }
    for (Control* c : tall_)
        f(c);
}

bool ControlSurface::isUnplaced(int band)
{
    return band >= UnplacedBand && band < -FarthestBand;
}

int ControlSurface::bandFor(const Control& control, int* reach)
{
    const QRect footprint = control.filedArea();
    *reach = 0;
    if (footprint.isEmpty())
        return UnplacedBand;
    const int top = bandOf(footprint.top());
    const int bottom = bandOf(footprint.top() + std::max(footprint.height(), 1) - 1);
    *reach = bottom - top;
    if (*reach > MaxReach || top < -FarthestBand || top > FarthestBand)
        return TallBand;
    return top;
}

void ControlSurface::file(Control& control)
{
    int reach = 0;
    const int top = bandFor(control, &reach);
    if (top == TallBand) {
        control.band_ = TallBand;
        tall_.push_back(&control);
        return;
    }
    if (top == UnplacedBand) {
        control.band_ = UnplacedBand + int(unplaced_.size());
        unplaced_.push_back(&control);
        return;
    }
    if (bands_.empty()) {
        firstBand_ = top;
        bands_.assign(1, nullptr);
    } else if (top < firstBand_) {
        bands_.insert(bands_.begin(), std::size_t(firstBand_ - top), nullptr);
        firstBand_ = top;
    } else if (top >= firstBand_ + int(bands_.size())) {
        bands_.resize(std::size_t(top - firstBand_) + 1, nullptr);
    }
    Control*& head = bands_[std::size_t(top - firstBand_)];
    control.bandNext_ = head;
    head = &control;
    control.band_ = top;
    reach_ = std::max(reach_, reach);
}

void ControlSurface::unfile(Control& control)
{
    if (control.band_ == TallBand) {
        tall_.erase(std::find(tall_.begin(), tall_.end(), &control));
        return;
    }
    if (isUnplaced(control.band_)) {
        const std::size_t i = std::size_t(control.band_ - UnplacedBand);
        unplaced_[i] = unplaced_.back();
        unplaced_[i]->band_ = UnplacedBand + int(i);
        unplaced_.pop_back();
        return;
    }
    Control** link = &bands_[std::size_t(control.band_ - firstBand_)];
    while (*link != &control)
        link = &(*link)->bandNext_;
    *link = control.bandNext_;
    control.bandNext_ = nullptr;
}

void ControlSurface::refile(Control& control)
{
    int reach = 0;
    const int band = bandFor(control, &reach);
    if (isUnplaced(control.band_) ? band == UnplacedBand
                                  : band == control.band_ && (band == TallBand || reach <= reach_))
        return;
    unfile(control);
    file(control);
}

void ControlSurface::attach(Control& control)
{
    if (frontKey_ == INT32_MAX)
        compactZOrder();
    control.zKey_ = ++frontKey_;
    file(control);
}

void ControlSurface::detach(Control& control)
{
    if (pressed_ == &control)
        pressed_ = nullptr;
    unfile(control);
}

void ControlSurface::toBack(Control& control)
{
    if (backKey_ == INT32_MIN)
        compactZOrder();
    // Keys are never handed out twice: the control with backKey_ is the one at the back.
    if (control.zKey_ == backKey_)
        return;
    control.zKey_ = --backKey_;
}

void ControlSurface::compactZOrder()
{
    const std::vector<Control*> all = controls();
    std::int32_t key = -std::int32_t(all.size() / 2);
    backKey_ = key;
    for (Control* c : all)
        c->zKey_ = key++;
    frontKey_ = key - 1;
}

std::vector<Control*> ControlSurface::controls() const
{
    std::vector<Control*> all;
    forEachFiled([&](Control* c) { all.push_back(c); });
    sortBackToFront(all);
    return all;
}

void ControlSurface::sortBackToFront(std::vector<Control*>& controls)
{
    std::sort(controls.begin(), controls.end(),
              [](const Control* a, const Control* b) { return a->zKey_ < b->zKey_; });
}

const Control::IndexedMouseHandler* ControlSurface::keepHandler(Control::MouseHandler handler)
{
    keptHandlers_.emplace_back(
        [h = std::move(handler)](int, MouseAction action, Qt::MouseButton button) {
            if (h)
                h(action, button);
        });
    return &keptHandlers_.back();
}

Control* ControlSurface::controlAt(const QPoint& twips) const
{
    const int row = floorDiv(twips.y(), TwipsPerPixel);
    Control* top = nullptr;
    forEachNear(row, row, [&](Control* c) {
        if (c->visible_ && (!top || c->zKey_ > top->zKey_) && c->contains(twips))
            top = c;
    });
    return top;
}

void ControlSurface::collectToPaint(const QRect& pixels, std::vector<Control*>& out) const
{
    forEachNear(pixels.top(), pixels.bottom(), [&](Control* c) {
        // Not QRect::intersects, which lets a rectangle without width meet one it touches.
        if (c->visible_ && !(c->paintFootprint() & pixels).isEmpty())
            out.push_back(c);
    });
}

void ControlSurface::collectToPaint(const QRegion& pixels, std::vector<Control*>& out) const
{
    out.clear();
    for (const QRect& r : pixels)
        collectToPaint(r, out);
    sortBackToFront(out);
    if (pixels.rectCount() > 1)
        out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::vector<Control*> ControlSurface::controlsToPaint(const QRegion& pixels) const
{
    std::vector<Control*> found;
    collectToPaint(pixels, found);
    return found;
}

void ControlSurface::setSizeTwips(int width, int height)
{
    sizeTwips_ = QSize(width, height);
    constexpr int MaxPixels = 32767;
    int tallest = MaxPixels;
    // A window stays short enough for a window manager to leave its top on its screen.
    if (const QScreen* s = isWindow() ? screen() : nullptr)
        tallest =
            std::min(tallest, tallestWindowOnScreen(s->availableGeometry(), frameGeometry().top()));
    setFixedSize(std::clamp(twipsToPixels(width), 1, MaxPixels),
                 std::clamp(twipsToPixels(height), 1, tallest));
}

void ControlSurface::endBulkChange()
{
    if (bulk_ > 0 && --bulk_ == 0)
        repaintPixels(rect());
}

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

void ControlSurface::placeOnScreensChanged()
{
    shownKnown_ = false;
    paintRevealed();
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

void ControlSurface::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (isWindow())
        placeOnScreensChanged();
}

void ControlSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!unpainted_.isEmpty())
        unpainted_ &= rect();
    placeOnScreensChanged();
}

void ControlSurface::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!isWindow() || !windowHandle())
        return;
    if (!screenWatched_) {
        screenWatched_ = true;
        // A screen that grows or a window that changes screens can bring unpainted parts on;
        // a change of resolution changes how texts are laid out.
        const auto watch = [this](QScreen* s) {
            if (!s)
                return;
            connect(s, &QScreen::virtualGeometryChanged, this,
                    &ControlSurface::placeOnScreensChanged, Qt::UniqueConnection);
            connect(s, &QScreen::logicalDotsPerInchChanged, this,
                    &ControlSurface::textContextChanged, Qt::UniqueConnection);
        };
        watch(windowHandle()->screen());
        connect(windowHandle(), &QWindow::screenChanged, this, [this, watch](QScreen* s) {
            watch(s);
            textContextChanged();
            placeOnScreensChanged();
        });
    }
    placeOnScreensChanged();
}

void ControlSurface::dispatch(Control* target, MouseAction action, Qt::MouseButton button)
{
    if (target)
        target->sendMouse(action, button);
    else if (backgroundHandler_)
        backgroundHandler_(action, button);
}

void ControlSurface::mousePressEvent(QMouseEvent* event)
{
    lastGlobalPos_ = event->globalPosition().toPoint();
    pressed_ = controlAt(toTwips(event->position()));
    pressedOnBackground_ = pressed_ == nullptr;
    doubleClicked_ = false;
    dispatch(pressed_, MouseAction::Press, event->button());
}

void ControlSurface::mouseReleaseEvent(QMouseEvent* event)
{
    lastGlobalPos_ = event->globalPosition().toPoint();
    // The control that took the press takes its release, wherever the pointer is now.
    Control* target = pressed_;
    const bool onBackground = pressedOnBackground_;
    const bool wasDoubleClick = doubleClicked_;
    pressed_ = nullptr;
    pressedOnBackground_ = false;
    doubleClicked_ = false;
    if (!target && !onBackground)
        return; // the pressed control was destroyed meanwhile
    dispatch(target, MouseAction::Release, event->button());
    if (wasDoubleClick)
        return;
    // A click is a press and a release over the same control.
    Control* under = controlAt(toTwips(event->position()));
    if (under == target && (target || onBackground))
        dispatch(target, MouseAction::Click, event->button());
}

void ControlSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is reported as the double click itself.
    lastGlobalPos_ = event->globalPosition().toPoint();
    pressed_ = controlAt(toTwips(event->position()));
    pressedOnBackground_ = pressed_ == nullptr;
    doubleClicked_ = true;
    dispatch(pressed_, MouseAction::DoubleClick, event->button());
}

void ControlSurface::mouseMoveEvent(QMouseEvent* event)
{
    lastGlobalPos_ = event->globalPosition().toPoint();
    Control* target = event->buttons() != Qt::NoButton && (pressed_ || pressedOnBackground_)
                          ? pressed_
                          : controlAt(toTwips(event->position()));
    dispatch(target, MouseAction::Move, Qt::NoButton);
}

void ControlSurface::textContextChanged()
{
    ownContext_ = -1;
    update();
}

void ControlSurface::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    shownKnown_ = false;
}

bool ControlSurface::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ScreenChangeInternal:
        ownContext_ = -1;
        shownKnown_ = false;
        break;
    default:
        break;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Control* c = controlAt(toTwips(help->pos()));
        if (c && !c->toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), plainToolTip(c->toolTip()), this,
                               twipsToPixelRect(c->geometry()).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace platform
