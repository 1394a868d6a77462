#pragma once

#include <QFont>
#include <QHash>
#include <QSharedData>
#include <QString>
#include <QTextLayout>
#include <cstdint>
#include <list>
#include <vector>

class QPainter;
class QPaintDevice;

namespace platform
{

// The look of a label's text: its font as the window names it.
struct TextStyle {
    std::uint8_t fontName = 0; // number of the font name (see Label)
    bool bold = false;
    bool underline = false;
    float points = 8.25f;

    bool operator==(const TextStyle&) const = default;
};

// A label's text laid out once, exactly as QPainter::drawText(rect, flags, text) lays it out
// for a label's flags (top aligned, one line or word wrapped), so that painting it again only
// draws its glyphs: no line breaking, shaping or font matching per paint.
class LaidOutText : public QSharedData
{
public:
    // text is the label's text as the layout takes it (shownText()); font is the painter's
    // font for it. width and height are the label's, in pixels: lines that would start below
    // it are not laid out, and the width breaks lines where words wrap.
    LaidOutText(const QString& text, const QFont& font, bool wordWrap, bool justify,
                Qt::LayoutDirection direction, qreal width, qreal height);
    // A text that drawText draws itself (see needsDrawText()), in the label's font: the text
    // as the label holds it.
    LaidOutText(const QString& text, const QFont& labelFont, bool wordWrap);
    LaidOutText(const LaidOutText&) = delete;
    LaidOutText& operator=(const LaidOutText&) = delete;

    // Draws the lines into the area (pixels) with the horizontal alignment, in the painter's
    // pen, clipped to the area where clip is true, as drawText is clipped for a label. The
    // painter is left without clipping.
    void draw(QPainter& painter, const QRectF& area, Qt::Alignment alignment, bool clip) const;

    // What drawText itself must draw, because a layout made here could differ from its own:
    // right-to-left text, decorations, texts with length variants.
    static bool needsDrawText(const QString& text, bool underline, Qt::LayoutDirection direction);
    // The text as the layout takes it: line breaks and tabs replaced as drawText replaces
    // them for the flags.
    static QString shownText(const QString& text, bool wordWrap);

    int context() const { return context_; }

private:
    friend class TextLayouts;
    QTextLayout layout_;
    // For a text drawText draws: the label's font and its text with its line breaks.
    QFont labelFont_;
    QString drawnText_;
    int context_ = -1;
    bool byDrawText_ = false;
    bool wordWrap_ = false;
};

// The layouts and fonts of the labels of one surface. Labels that show the same text in the
// same style share one layout (every row's "00:00", a countdown's texts as it shows them again
// at every respawn); the layouts no label holds are kept for a while, the most recently used
// ones last to go.
class TextLayouts
{
public:
    TextLayouts() = default;
    TextLayouts(const TextLayouts&) = delete;
    TextLayouts& operator=(const TextLayouts&) = delete;

    // The number of what a layout made now for this painter depends on beyond the label
    // itself: the painter's font, from which a label's font takes what it leaves unset, the
    // device's resolution and the painter's layout direction. A layout made for another
    // context is not used.
    int contextOf(const QPainter& painter);

    // The layout of a label's text for the painter of the given context.
    QExplicitlySharedDataPointer<const LaidOutText>
    layout(QPainter& painter, int context, const QString& text, const TextStyle& style,
           const QString& fontName, bool wordWrap, bool justify, const QSizeF& size);

    // The font the label's text is drawn in, as the window names it (before the painter
    // resolves it).
    static QFont labelFont(const QString& fontName, const TextStyle& style);

    std::size_t size() const { return lru_.size(); }
    static constexpr std::size_t Capacity = 512;

private:
    struct Key {
        QString text;
        int style;
        qreal width;
        qreal height;
        std::uint8_t flags;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& k, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, k.text, k.style, k.width, k.height, k.flags);
        }
    };
    struct Context {
        QFont deviceFont;
        int dpi;
        Qt::LayoutDirection direction;
        bool operator==(const Context&) const = default;
    };
    struct Style {
        TextStyle style;
        int context;
        QFont font; // resolved against the context's painter font, for its device
    };
    using Lru = std::list<std::pair<Key, QExplicitlySharedDataPointer<const LaidOutText>>>;

    int styleOf(QPainter& painter, int context, const TextStyle& style, const QString& fontName);

    std::vector<Context> contexts_;
    int lastContext_ = -1;
    std::vector<Style> styles_;
    Lru lru_; // most recently used first
    QHash<Key, Lru::iterator> index_;
};

} // namespace platform
