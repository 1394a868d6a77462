#include "controls/ControlSurface.h"

#include "controls/LaidOutText.h"
#include "controls/PlainToolTip.h"
#include "controls/ScaledPictures.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "platform/WindowRoom.h"

#include <QHelpEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

// The surface as a widget: its colour, its size, bulk changes, and following its window's
// place, screens and font. The band index, the painting and the mouse have files of their own.

namespace platform
{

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
    releaseControls();
}

void ControlSurface::setBackColor(double color)
{
    if (backColor_ == color)
        return;
    backColor_ = color;
    repaintPixels(rect());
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

void ControlSurface::placeOnScreensChanged()
{
    shownKnown_ = false;
    paintRevealed();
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
        showToolTip(*static_cast<QHelpEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

} // namespace platform
