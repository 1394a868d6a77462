#pragma once

#include <QExplicitlySharedDataPointer>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;

namespace platform
{

class ControlSurface;
class LaidOutText;

enum class MouseAction { Press, Release, Click, DoubleClick, Move };

// A windowless control: a plain object with its place (in twips) and properties, painted by
// the surface it lies on, in z-order. Creating one puts it in front of all others.
//
// What a control paints stays inside its paint footprint (by default the pixels that cover its
// paint area), and it is found by the mouse only inside its geometry: the surface finds the
// controls of a dirty area or under the pointer by their place, without asking the others.
// When a control paints, it sets the painter state it draws with (pen, render hints) and
// leaves clipping off.
class Control
{
public:
    using MouseHandler = std::function<void(MouseAction, Qt::MouseButton)>;
    // One handler shared by many controls (the controls of every row), told which index
    // the control has. A board of thousands of rows then holds one function, not thousands.
    using IndexedMouseHandler = std::function<void(int index, MouseAction, Qt::MouseButton)>;

    explicit Control(ControlSurface& surface);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    int left() const { return rect_.x(); }
    int top() const { return rect_.y(); }
    int width() const { return rect_.width(); }
    int height() const { return rect_.height(); }
    QRect geometry() const { return rect_; }
    void setLeft(int left) { setGeometry(left, top(), width(), height()); }
    void setTop(int top) { setGeometry(left(), top, width(), height()); }
    void setWidth(int width) { setGeometry(left(), top(), width, height()); }
    void setHeight(int height) { setGeometry(left(), top(), width(), height); }
    void setGeometry(int left, int top, int width, int height);

    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    const QString& toolTip() const { return toolTip_; }
    void setToolTip(const QString& tip) { toolTip_ = tip; }

    // The surface keeps the handler for the life of the surface.
    void setMouseHandler(MouseHandler handler);
    // The handler must outlive the control.
    void setMouseHandler(const IndexedMouseHandler* handler, int index)
    {
        handler_ = handler;
        handlerIndex_ = index;
    }
    void sendMouse(MouseAction action, Qt::MouseButton button) const;

    // Placed behind all other controls of its surface.
    void sendToBack();
    // Index in z-order, 0 being the back; for tests, linear time.
    int zIndex() const;

    // Must hold only inside geometry().
    virtual bool contains(const QPoint& twips) const { return rect_.contains(twips); }
    virtual void paint(QPainter& painter) const = 0;
    // The area this control paints, in twips.
    virtual QRect paintArea() const { return rect_; }
    // The pixels everything the control paints lies in: by default those that cover the paint
    // area. What is asked to be painted again when the control changes.
    virtual QRect paintFootprint() const { return pixelFootprint(paintArea()); }
    // Pixels the control covers with an opaque colour when it paints on an unscaled device;
    // what lies behind them there is not seen.
    virtual QRect opaquePixels() const { return {}; }
    // Whether all the control paints is a fill of its footprint in one opaque colour, or
    // nothing; then paintFill() paints the part of it within some pixels.
    virtual bool paintsFillOnly() const { return false; }
    // Whether the control draws glyphs.
    virtual bool paintsText() const { return false; }
    virtual void paintFill(QPainter& painter, const QRect& within) const
    {
        Q_UNUSED(painter)
        Q_UNUSED(within)
    }
    // The pixels that cover an area in twips.
    static QRect pixelFootprint(const QRect& twips);
    // The pixels a rectangle (twips) fills or clips to when it is drawn at twips / 15 pixels
    // on an unscaled device: its edges rounded to the nearest pixel edge.
    static QRect filledPixels(const QRect& twips);

    // The pixels asked to be painted again when the control changes: its footprint, or more.
    virtual QRect repaintArea() const { return paintFootprint(); }

protected:
    ControlSurface& surface() const { return surface_; }
    void repaint() const;
    // Called once the control's size has changed.
    virtual void resized(const QSize& oldSize) { Q_UNUSED(oldSize) }
    // Runs a change of what paintArea() returns: the old and the new area are repainted and
    // the surface files the control under its new place.
    template <class Change> void changePaintArea(Change change)
    {
        repaint();
        change();
        placeChanged();
        repaint();
    }

private:
    friend class ControlSurface;
    void placeChanged();
    // Where the surface files the control: the pixels it paints and those the mouse finds it
    // in.
    QRect filedArea() const { return paintFootprint() | pixelFootprint(rect_); }

    ControlSurface& surface_;
    // The next control filed in the same band of the surface.
    Control* bandNext_ = nullptr;
    const IndexedMouseHandler* handler_ = nullptr;
    QRect rect_;
    QString toolTip_;
    int handlerIndex_ = 0;
    // Where the surface filed the control, and its place in z-order (higher is in front).
    std::int32_t band_ = 0;
    std::int32_t zKey_ = 0;
    bool attached_ = false;
    bool visible_ = true;
};

class Label : public Control
{
public:
    explicit Label(ControlSurface& surface);
    ~Label() override;

    const QString& text() const { return text_; }
    void setText(const QString& text);
    Qt::Alignment alignment() const { return Qt::Alignment(int(alignment_)); }
    void setAlignment(Qt::Alignment alignment);
    const QString& fontName() const;
    void setFontName(const QString& name);
    double fontSize() const { return double(fontSize_); }
    void setFontSize(double points);
    bool bold() const { return bold_; }
    void setBold(bool bold);
    bool underline() const { return underline_; }
    void setUnderline(bool underline);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);
    // Colours are window colour numbers (red in the lowest byte).
    double foreColor() const { return double(foreColor_); }
    void setForeColor(double color);
    double backColor() const { return double(backColor_); }
    void setBackColor(double color);
    bool opaque() const { return opaque_; }
    void setOpaque(bool opaque);

    void paint(QPainter& painter) const override;
    // A label fills its rectangle and clips its text to it.
    QRect paintFootprint() const override { return filledPixels(geometry()); }
    QRect opaquePixels() const override { return opaque_ ? filledPixels(geometry()) : QRect(); }
    // What a label itself paints; a kind of label that paints more is taken to paint text.
    bool paintsFillOnly() const override;
    bool paintsText() const override;
    void paintFill(QPainter& painter, const QRect& within) const override;

    // Whether the label holds the layout of its text, taken at its last paint; a change of
    // anything the layout depends on lets it go, so the next paint takes a new one.
    bool holdsLayout() const { return bool(layout_); }

    // On a tall window a label with a text is painted again with a pixel around it, so that
    // its glyphs never reach the edge of what is painted: a glyph that does makes the painter
    // prepare its clip for every line of the window (a tall board has 32767), which costs more
    // than painting the pixel around the label again.
    QRect repaintArea() const override;
    static constexpr int MarginFromHeight = 1024; // pixels

protected:
    void resized(const QSize& oldSize) override;

private:
    // The layout no longer fits the label; the next paint takes a new one.
    void dropLayout();
    const LaidOutText& layoutFor(QPainter& painter) const;

    QString text_;
    mutable QExplicitlySharedDataPointer<const LaidOutText> layout_;
    float fontSize_ = 8.25f;
    // Applied colours: the window colour number rounded to 32 bits.
    std::int32_t foreColor_ = 0;
    std::int32_t backColor_ = 0xFFFFFF;
    std::uint16_t alignment_ = Qt::AlignLeft;
    bool bold_ : 1 = false;
    bool underline_ : 1 = false;
    bool wordWrap_ : 1 = false;
    bool opaque_ : 1 = false;
    // The few font names in use are kept once, each label holds the number of its name.
    std::uint8_t fontName_ = 0;
};

// An image that stretches its picture to its size.
class Image : public Control
{
public:
    explicit Image(ControlSurface& surface) : Control(surface) {}
    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    void paint(QPainter& painter) const override;
    // The picture is stretched to the rectangle's pixels.
    QRect paintFootprint() const override { return filledPixels(geometry()); }

private:
    QPixmap picture_;
};

class Line : public Control
{
public:
    explicit Line(ControlSurface& surface) : Control(surface) {}
    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }
    void setEnds(int x1, int y1, int x2, int y2);
    void setX2(int x2) { setEnds(x1_, y1_, x2, y2_); }
    double color() const { return double(color_); }
    void setColor(double color);

    bool contains(const QPoint&) const override { return false; }
    void paint(QPainter& painter) const override;
    QRect paintArea() const override;

private:
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    std::int32_t color_ = 0;
};

// Fonts named by the window that this system may lack; the metric-compatible free font is
// used in their place.
QString availableFontFamily(const QString& name);

} // namespace platform
