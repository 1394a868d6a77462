/*
 * Each control is filed in one place, a list headed in bands_, tall_ or unplaced_, and its band_
 * records which, so that unfile knows where to look. attach gives a control its z key and files
 * it, refile moves it when its area changes, and detach takes it out. Queries walk the bands that
 * could hold a match, add the tall controls and leave the exact test to their callback. Filing
 * order says nothing about stacking, so lists that need an order are sorted by zKey_.
 */
#include "controls/ControlSurface.h"

#include "controls/Twips.h"

#include <algorithm>

// The index of a surface's controls: their z-order, and the horizontal bands they are filed
// in, so that a paint or the pointer asks only the controls near the rows it concerns.

namespace platform
{

namespace
{
// Bands further out than this (about 4 million pixels) are not made: a control placed there
// is kept with the tall ones.
constexpr int FarthestBand = 1 << 17;
} // namespace

int ControlSurface::bandOf(int pixelY)
{
    return floorDiv(pixelY, BandPixels);
}

// f must leave the lists alone, as the next link is read after it returns.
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

// A control destroyed after this skips its repaint and detach, and so leaves the surface alone.
void ControlSurface::releaseControls()
{
    forEachFiled([](Control* c) { c->attached_ = false; });
}

template <class F> void ControlSurface::forEachNear(int top, int bottom, F f) const
{
    if (!bands_.empty()) {
        const int last = firstBand_ + int(bands_.size()) - 1;
        // A control is filed only under its top band, so the walk starts reach_ bands higher. One
        // covering bands 3 to 5 is filed in 3 with a reach of 2; rows in band 5 start the walk at
        // 5 - 2 = 3 and find it.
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
    // An unplaced control's band_ is UnplacedBand plus its slot, kept below the lowest real band,
    // -131072.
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
    // reach_ is shared by the whole surface, so one very high control would lengthen every walk.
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
        // Filed controls hold absolute band numbers, so growing at the front moves only
        // firstBand_.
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
        // The last entry fills the gap and takes over its number: removing slot 1 of 4 moves slot
        // 3 to 1.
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
    // Even in an unchanged band, a control whose reach now exceeds reach_ is filed again to raise
    // it; otherwise forEachNear could start below its band and miss it.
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
    // A later release then finds neither a control nor the background pressed, and is dropped.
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
    // Keys are centred on zero to leave room at both ends: five controls get -2 to 2.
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
    // A control met by two rectangles was added twice; sorting by distinct keys has put the copies
    // side by side, as unique needs.
    if (pixels.rectCount() > 1)
        out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::vector<Control*> ControlSurface::controlsToPaint(const QRegion& pixels) const
{
    std::vector<Control*> found;
    collectToPaint(pixels, found);
    return found;
}

} // namespace platform
