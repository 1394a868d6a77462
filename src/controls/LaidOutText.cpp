#include "controls/LaidOutText.h"

#include "controls/Controls.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace platform
{

namespace
{
// Length variants of a text are separated by this character; drawText picks one that fits.
constexpr char16_t LengthVariantSeparator = 0x9c;
// What drawText gives a line that must not break.
constexpr qreal UnboundedLineWidth = 0x01000000;

enum KeyFlag : std::uint8_t { WordWrap = 1, Justify = 2 };

// A carriage return breaks the line, as the window's texts are written: CR LF and CR become LF.
QString withLineFeeds(QString text)
{
    if (text.contains(u'\r'))
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return text;
}
} // namespace

QString LaidOutText::shownText(const QString& text, bool wordWrap)
{
    // drawText turns a line feed into a line break, or into a blank on a single line, and a
    // tab into a blank.
    QString shown = withLineFeeds(text);
    for (QChar& c : shown) {
        if (c == u'\n')
            c = wordWrap ? QChar(QChar::LineSeparator) : QChar(u' ');
        else if (c == u'\t')
            c = u' ';
    }
    return shown;
}

bool LaidOutText::needsDrawText(const QString& text, bool underline, Qt::LayoutDirection direction)
{
    // Decorations are drawn by drawText once the whole line is drawn, which a layout drawn
    // line by line does not do; a right-to-left line is placed by a width only drawText knows.
    return underline || direction == Qt::RightToLeft ||
           (direction != Qt::LeftToRight && text.isRightToLeft()) ||
           text.contains(QChar(LengthVariantSeparator));
}

LaidOutText::LaidOutText(const QString& text, const QFont& font, bool wordWrap, bool justify,
                         Qt::LayoutDirection direction, qreal width, qreal height)
    : layout_(text, font)
{
    // The steps of QPainter::drawText for the label's flags, so that the lines and glyphs are
    // placed exactly where it places them.
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(justify ? Qt::AlignJustify : Qt::AlignLeft);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.setFormats({});

    const QFontMetricsF metrics(font);
    const qreal lineWidth = wordWrap ? std::max<qreal>(0, width) : UnboundedLineWidth;
    const qreal leading = metrics.leading();
    qreal y = -leading;
    layout_.beginLayout();
    for (;;) {
        QTextLine line = layout_.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        y += leading;
        // Lines start on whole pixels.
        y = std::ceil(y);
        line.setPosition(QPointF(0., y));
        y += line.ascent() + line.descent();
        // Lines that would start below the label are not laid out.
        if (y >= height)
            break;
    }
    layout_.endLayout();
}

LaidOutText::LaidOutText(const QString& text, const QFont& labelFont, bool wordWrap)
    : labelFont_(labelFont), drawnText_(withLineFeeds(text)), byDrawText_(true), wordWrap_(wordWrap)
{
}

void LaidOutText::draw(QPainter& painter, const QRectF& area, Qt::Alignment alignment,
                       bool clip) const
{
    // Within the clip the surface may have set, not in place of it.
    if (clip)
        painter.setClipRect(area, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (byDrawText_) {
        painter.setFont(labelFont_);
        const int flags = int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                          (wordWrap_ ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
        painter.drawText(area, flags, drawnText_);
    } else {
        for (int i = 0; i < layout_.lineCount(); ++i) {
            const QTextLine line = layout_.lineAt(i);
            // Where the line starts, as drawText places it.
            const qreal advance = line.horizontalAdvance();
            qreal x = 0;
            if (alignment & Qt::AlignRight)
                x = area.width() - advance;
            else if (alignment & Qt::AlignHCenter)
                x = (area.width() - advance) / 2;
            line.draw(&painter, QPointF(area.x() + x, area.y()));
        }
    }
    if (clip)
        painter.setClipping(false);
}

int TextLayouts::contextOf(const QPainter& painter)
{
    const Context now{painter.font(), painter.device()->logicalDpiY(), painter.layoutDirection()};
    if (lastContext_ >= 0 && contexts_[std::size_t(lastContext_)] == now)
        return lastContext_;
    const auto found = std::find(contexts_.begin(), contexts_.end(), now);
    lastContext_ = int(found - contexts_.begin());
    if (found == contexts_.end())
        contexts_.push_back(now);
    return lastContext_;
}

QFont TextLayouts::labelFont(const QString& fontName, const TextStyle& style)
{
    QFont font(availableFontFamily(fontName));
    font.setPointSizeF(style.points > 0 ? double(style.points) : 8.25);
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    return font;
}

int TextLayouts::styleOf(QPainter& painter, int context, const TextStyle& style,
                         const QString& fontName)
{
    for (std::size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i].context == context && styles_[i].style == style)
            return int(i);
    // As QPainter::setFont makes it: what the label's font leaves unset comes from the
    // painter's font, and the size in points is taken at the device's resolution.
    const QFont& deviceFont = contexts_[std::size_t(context)].deviceFont;
    styles_.push_back(
        {style, context, QFont(labelFont(fontName, style).resolve(deviceFont), painter.device())});
    return int(styles_.size() - 1);
}

QExplicitlySharedDataPointer<const LaidOutText>
TextLayouts::layout(QPainter& painter, int context, const QString& text, const TextStyle& style,
                    const QString& fontName, bool wordWrap, bool justify, const QSizeF& size)
{
    if (LaidOutText::needsDrawText(text, style.underline, painter.layoutDirection())) {
        // Rare and drawn as ever; such a layout is only the label's, never shared.
        auto* made = new LaidOutText(text, labelFont(fontName, style), wordWrap);
        made->context_ = context;
        return QExplicitlySharedDataPointer<const LaidOutText>(made);
    }
    const int styleIndex = styleOf(painter, context, style, fontName);
    // The label's width shapes the layout only where words wrap: it breaks (and justifies)
    // the lines. Its height always does, as it ends the lines laid out.
    const Key key{text, styleIndex, wordWrap ? size.width() : -1, size.height(),
                  std::uint8_t((wordWrap ? WordWrap : 0) | (justify ? Justify : 0))};
    if (const auto found = index_.constFind(key); found != index_.constEnd()) {
        lru_.splice(lru_.begin(), lru_, *found);
        return (*found)->second;
    }
    auto* made = new LaidOutText(LaidOutText::shownText(text, wordWrap),
                                 styles_[std::size_t(styleIndex)].font, wordWrap, justify,
                                 painter.layoutDirection(), size.width(), size.height());
    made->context_ = context;
    QExplicitlySharedDataPointer<const LaidOutText> result(made);
    lru_.emplace_front(key, result);
    index_.insert(key, lru_.begin());
    while (lru_.size() > Capacity) {
        index_.remove(lru_.back().first);
        lru_.pop_back();
    }
    return result;
}

} // namespace platform
