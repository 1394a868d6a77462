/*
 * Compares, pixel by pixel, labels and images painted by the controls with references that draw
 * the same content directly through QPainter. Each test builds two surfaces of equal size, puts
 * the real control on one and a subclass with its own paint on the other, gives both the same
 * properties, renders both and compares the images. The label tests also ask holdsLayout after a
 * paint, and one of them again after a property change, because equal pixels alone do not tell
 * whether a layout was kept. The picture test lays coloured stripes behind the images and moves
 * both through sub-pixel offsets.
 */
#include "board/IconSamples.h"
#include "controls/ControlSurface.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "support/Resources.h"

#include <QPainter>
#include <QTest>
#include <functional>
#include <memory>

using platform::ControlSurface;
using platform::Label;

namespace
{

// A label painted as labels always were: a font made for the paint, then drawText into the
// label's rectangle, clipped to it. What a label shows must not change by the layout it keeps.
class DrawnLabel : public Label
{
public:
    explicit DrawnLabel(ControlSurface& surface) : Label(surface) {}
    void paint(QPainter& painter) const override
    {
        // The area keeps its fractions: at 15 twips to the pixel a left edge of 1300 twips lies at
        // 86.67 pixels.
        const QRectF area = platform::twipsToPixelRect(geometry());
        // The background comes before the test for empty text, so an opaque label without text
        // still fills its area.
        if (opaque())
            painter.fillRect(area, platform::toQColor(backColor()));
        if (text().isEmpty())
            return;
        // Font, pen and clip are set on a painter that belongs to the caller; restore keeps them
        // from reaching whatever it paints next.
        painter.save();
        QFont font(platform::availableFontFamily(fontName()));
        // QFont does not accept a point size of zero or less, so such sizes become 8.25 here.
        font.setPointSizeF(fontSize() > 0 ? fontSize() : 8.25);
        font.setBold(bold());
        font.setUnderline(underline());
        painter.setFont(font);
        painter.setPen(platform::toQColor(foreColor()));
        painter.setClipRect(area);
        // Only the horizontal bits of the alignment count; the text starts at the top whatever
        // vertical alignment is set. TextSingleLine makes drawText treat a line break as a space.
        const int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                          (wordWrap() ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
        QString shown = text();
        // The pair is replaced before the lone carriage return. The other way round, "\r\n" would
        // become two line breaks and a wrapped label would show an empty line.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        painter.drawText(area, flags, shown);
        painter.restore();
    }
};

// A picture stretched into the image's place as images always were drawn.
class DrawnImage : public platform::Image
{
public:
    explicit DrawnImage(ControlSurface& surface) : Image(surface) {}
    void paint(QPainter& painter) const override
    {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The whole picture is the source and the target keeps its fractional edges, so width and
        // height scale independently of each other.
        painter.drawPixmap(platform::twipsToPixelRect(geometry()), picture(),
                           QRectF(picture().rect()));
        painter.restore();
    }
};

// Stripes of colours behind a picture, so that its translucent edges blend with something.
class Stripes : public platform::Control
{
public:
    explicit Stripes(ControlSurface& surface) : Control(surface) {}
    void paint(QPainter& painter) const override
    {
        const QRect r = paintFootprint();
        // The colour depends on the column alone: at x = 10 the hue is 370 % 360 = 10 and the
        // value 60 + 130 = 190. Neighbouring columns differ, so a blend taken from the wrong
        // column shows. x must not be negative, or the remainder would give an invalid hue.
        for (int x = r.left(); x <= r.right(); ++x)
            painter.fillRect(QRect(x, r.top(), 1, r.height()),
                             QColor::fromHsv((x * 37) % 360, 200, 60 + (x * 13) % 190));
    }
};

// One set of properties for apply to copy to both labels of a comparison. The defaults are a plain
// single-line label, so a data row names only what it varies.
struct LabelLook {
    QString text;
    QString font = QStringLiteral("Arial");
    double size = 8.25;
    bool bold = false;
    bool underline = false;
    bool wrap = false;
    bool opaque = false;
    int alignment = Qt::AlignLeft;
    // In twips: 8 pixels from the left, 3 from the top, 100 wide and 17 high.
    QRect geometry{120, 45, 1500, 255};
};

// Sets every property of the look, defaults included, so that the label under test and its
// reference differ only in how they paint.
void apply(Label& label, const LabelLook& look)
{
    label.setGeometry(look.geometry.x(), look.geometry.y(), look.geometry.width(),
                      look.geometry.height());
    label.setFontName(look.font);
    label.setFontSize(look.size);
    label.setBold(look.bold);
    label.setUnderline(look.underline);
    label.setWordWrap(look.wrap);
    label.setOpaque(look.opaque);
    label.setBackColor(platform::rgbColor(40, 40, 60));
    label.setForeColor(platform::rgbColor(230, 200, 40));
    label.setAlignment(Qt::Alignment(look.alignment));
    label.setText(look.text);
}

// Pixels of a surface painted whole, onto an opaque and onto a translucent device.
std::pair<QImage, QImage> painted(ControlSurface& surface)
{
    // The surface is painted once for this image and once more for the translucent one. RGB32
    // drops the alpha channel, so only colours are compared here.
    QImage opaque = surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage translucent(surface.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, places the paint leaves alone or
    // blends with would differ at random.
    translucent.fill(Qt::transparent);
    surface.render(&translucent);
    return {opaque, translucent};
}

// Where two images differ, for the failure message.
QString firstDifference(const QImage& a, const QImage& b)
{
    // Sizes come first because the loops read b at the coordinates of a.
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    // Goes row by row, so the topmost difference is reported, and the leftmost one within that
    // row. Equal images give an empty string.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first difference at %1,%2").arg(x).arg(y);
    return {};
}

const QString LongText = QStringLiteral(
    "A coach times the items of a map from the side of the game: every row counts down on its "
    "own, flashes when its item is back and shows the match clock reading of its return.");

} // namespace

using LabelChange = std::function<void(Label&)>;
// QFETCH can only fetch types known to the meta-type system. The macro specialises a Qt template,
// so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(LabelLook)
Q_DECLARE_METATYPE(LabelChange)

class TestControlPixels : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this slot once, ahead of the test functions.
    void initTestCase() { initProgramResources(); }
    // Qt Test matches a slot ending in _data to the test of the same name and runs that test once
    // for each row it adds.
    void laidOutTextShowsWhatDrawTextShows_data();
    void laidOutTextShowsWhatDrawTextShows();
    void layoutIsTakenAgainOnlyWhenItCanChange_data();
    void layoutIsTakenAgainOnlyWhenItCanChange();
    void copiedPictureShowsTheStretchedOne_data();
    void copiedPictureShowsTheStretchedOne();
};

void TestControlPixels::laidOutTextShowsWhatDrawTextShows_data()
{
    QTest::addColumn<LabelLook>("look");
    // The look is passed by value, so l can be altered for the next row without touching rows
    // already added. Rows without a reset before them keep the properties of the row above.
    auto row = [](const char* name, LabelLook look) { QTest::newRow(name) << look; };
    LabelLook l;
    l.text = QStringLiteral("00:25");
    l.alignment = Qt::AlignRight;
    l.geometry = QRect(1300, 1050, 480, 255);
    row("countdown, right-aligned at a fractional pixel", l);
    l.size = 9;
    l.bold = true;
    row("countdown in its last seconds, bold and larger", l);
    // Back to the defaults, or size, alignment and place would carry over from the countdown.
    l = {};
    l.text = QStringLiteral("     MEGA ");
    l.bold = true;
    l.alignment = Qt::AlignRight;
    l.geometry = QRect(360, 2150, 840, 255);
    row("row name with its blanks", l);
    l = {};
    l.text = QStringLiteral("( load a map )");
    l.font = QStringLiteral("MS Sans Serif");
    l.size = 9.75;
    l.alignment = Qt::AlignHCenter;
    l.geometry = QRect(20, 20, 1695, 255);
    row("map name, centred, a stand-in font", l);
    l = {};
    l.text = QStringLiteral("Armour");
    l.font = QStringLiteral("MS Sans Serif");
    l.opaque = true;
    // 127 and 707 twips are 8.47 and 47.13 pixels, so the edges of the filled background fall
    // between pixels.
    l.geometry = QRect(127, 707, 1500, 200);
    row("category on an opaque background at fractional pixels", l);
    l = {};
    l.text = QStringLiteral("A name far too long for the place it is given on the board");
    l.alignment = Qt::AlignRight;
    l.geometry = QRect(120, 300, 840, 255);
    row("text wider than the label, cut on both sides", l);
    l.alignment = Qt::AlignLeft;
    // 120 twips leave 8 pixels of height for the text.
    l.geometry = QRect(120, 300, 840, 120);
    row("text taller than the label", l);
    l = {};
    // Holds all three forms of line break, which the reference turns into "\n" before drawing.
    l.text = QStringLiteral("first line\r\nsecond line\rthird\nfourth");
    l.geometry = QRect(120, 300, 1500, 1200);
    row("line breaks on a single line", l);
    l.wrap = true;
    row("line breaks where words wrap", l);
    l = {};
    l.text = LongText;
    l.wrap = true;
    l.geometry = QRect(75, 60, 4365, 2205);
    row("paragraph wrapped", l);
    l.geometry = QRect(75, 60, 4365, 500);
    row("paragraph wrapped, cut below its second line", l);
    l.alignment = Qt::AlignJustify;
    l.geometry = QRect(75, 60, 3000, 2205);
    row("paragraph justified", l);
    l.alignment = Qt::AlignHCenter;
    l.size = 6.75;
    row("paragraph centred in a small font", l);
    l = {};
    l.text = QStringLiteral("tab\there, ampersand & here");
    row("tab and ampersand", l);
    l.underline = true;
    row("underlined", l);
    l = {};
    l.text = QStringLiteral("\u05e9\u05dc\u05d5\u05dd world");
    row("right-to-left text", l);
    l = {};
    // Blanks are not an empty text: the reference goes on to drawText, though only the background
    // can be seen.
    l.text = QStringLiteral("  ");
    l.opaque = true;
    row("blanks only", l);
    l.size = 0;
    l.text = QStringLiteral("no size");
    row("a size of zero takes the window's default", l);
}

void TestControlPixels::laidOutTextShowsWhatDrawTextShows()
{
    QFETCH(LabelLook, look);
    // The surfaces are declared before the labels so that they are destroyed after them; a control
    // refers to its surface for as long as it lives.
    ControlSurface laidOut;
    ControlSurface drawn;
    for (ControlSurface* s : {&laidOut, &drawn}) {
        // Large enough for every look: the right edge furthest out is 75 + 4365 twips, or 296
        // pixels, and the lowest bottom edge is at about 160.
        s->setFixedSize(320, 200);
        s->setBackColor(platform::rgbColor(20, 30, 20));
    }
    Label label(laidOut);
    DrawnLabel reference(drawn);
    apply(label, look);
    apply(reference, look);
    // Painted twice: the second paint draws the layout the first one made.
    for (int paint = 0; paint < 2; ++paint) {
        const auto [opaque, translucent] = painted(laidOut);
        const auto [opaqueReference, translucentReference] = painted(drawn);
        QVERIFY2(opaque == opaqueReference, qPrintable(firstDifference(opaque, opaqueReference)));
        QVERIFY2(translucent == translucentReference,
                 qPrintable(firstDifference(translucent, translucentReference)));
    }
    // A label that called drawText at each paint would pass the comparisons above too; this shows
    // that a layout was really kept.
    QVERIFY(label.holdsLayout());
}

void TestControlPixels::layoutIsTakenAgainOnlyWhenItCanChange_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<LabelChange>("change");
    QTest::addColumn<bool>("newLayout");
    // newLayout states whether the change must drop the layout that an earlier paint left behind.
    auto row = [](const char* name, bool wrap, LabelChange change, bool newLayout) {
        QTest::newRow(name) << wrap << change << newLayout;
    };
    row(
        "text", false, [](Label& l) { l.setText(QStringLiteral("00:24")); }, true);
    row(
        "font", false, [](Label& l) { l.setFontName(QStringLiteral("MS Sans Serif")); }, true);
    row(
        "size", false, [](Label& l) { l.setFontSize(9); }, true);
    row(
        "bold", false, [](Label& l) { l.setBold(true); }, true);
    row(
        "underline", false, [](Label& l) { l.setUnderline(true); }, true);
    row(
        "word wrap", false, [](Label& l) { l.setWordWrap(true); }, true);
    // Height counts even on a single line: going from 1500 to 120 twips must drop the layout.
    row(
        "height", false, [](Label& l) { l.setHeight(120); }, true);
    row(
        "justified", true, [](Label& l) { l.setAlignment(Qt::AlignJustify); }, true);
    // 3000 to 900 twips takes the width from 200 to 60 pixels, so the words break at other places.
    // The next row makes the same change without wrapping and expects the layout to stay.
    row(
        "width where words wrap", true, [](Label& l) { l.setWidth(900); }, true);
    row(
        "width on a single line", false, [](Label& l) { l.setWidth(900); }, false);
    row(
        "alignment on a single line", false, [](Label& l) { l.setAlignment(Qt::AlignHCenter); },
        false);
    // Only the position changes. Width and height are passed back as they are, so even a wrapped
    // text keeps its lines.
    row(
        "place", true, [](Label& l) { l.setGeometry(400, 700, l.width(), l.height()); }, false);
    row(
        "colour", false, [](Label& l) { l.setForeColor(255); }, false);
    row(
        "background", false, [](Label& l) { l.setOpaque(true); }, false);
    // Setting an equal value must not count as a change.
    row(
        "same text again", false, [](Label& l) { l.setText(l.text()); }, false);
}

void TestControlPixels::layoutIsTakenAgainOnlyWhenItCanChange()
{
    QFETCH(bool, wrap);
    QFETCH(LabelChange, change);
    QFETCH(bool, newLayout);
    ControlSurface laidOut;
    ControlSurface drawn;
    for (ControlSurface* s : {&laidOut, &drawn})
        s->setFixedSize(320, 200);
    Label label(laidOut);
    DrawnLabel reference(drawn);
    LabelLook look;
    look.text = wrap ? LongText : QStringLiteral("00:25");
    look.wrap = wrap;
    look.geometry = QRect(150, 150, 3000, 1500);
    apply(label, look);
    apply(reference, look);
    // Painted only for the layout it leaves in the label; the images are not needed.
    painted(laidOut);
    // Without this check, a label that had made no layout would look below like one that had
    // dropped it.
    QVERIFY(label.holdsLayout());

    change(label);
    change(reference);
    // Asked before the next paint, which would make a dropped layout again and hide the
    // difference.
    QCOMPARE(!label.holdsLayout(), newLayout);
    // Kept or taken again, the layout shows what drawText shows for the label as it is now.
    const auto [opaque, translucent] = painted(laidOut);
    const auto [opaqueReference, translucentReference] = painted(drawn);
    QVERIFY2(opaque == opaqueReference, qPrintable(firstDifference(opaque, opaqueReference)));
    QVERIFY2(translucent == translucentReference,
             qPrintable(firstDifference(translucent, translucentReference)));
}

void TestControlPixels::copiedPictureShowsTheStretchedOne_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("dirty"); // pixels painted; empty: the whole surface
    // The board's icons: twice their size drawn into 20 pixels, at every offset within a
    // pixel that a place in twips can have.
    QTest::newRow("icon on the board") << 300 << 300 << QRect();
    // Columns 3 to 13 and rows 2 to 41: the area begins outside the icon, whose left edge is near
    // pixel 5, and ends in the middle of it.
    QTest::newRow("icon on the board, painted in part") << 300 << 300 << QRect(3, 2, 11, 40);
    // 430 by 211 twips are 28.67 by 14.07 pixels, so the two directions scale by different factors
    // and end on fractions.
    QTest::newRow("picture stretched unevenly") << 430 << 211 << QRect();
}

void TestControlPixels::copiedPictureShowsTheStretchedOne()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, dirty);
    const IconSamples samples;
    // The artwork is there: a blank picture would pass any comparison.
    const QImage first = samples[0].toImage();
    // Also ends both loops at the first pixel that is not fully transparent.
    bool drawn0 = false;
    for (int y = 0; y < first.height() && !drawn0; ++y)
        for (int x = 0; x < first.width() && !drawn0; ++x)
            drawn0 = first.pixelColor(x, y).alpha() > 0;
    QVERIFY(drawn0);
    ControlSurface copied;
    ControlSurface drawn;
    for (ControlSurface* s : {&copied, &drawn})
        s->setFixedSize(48, 48);
    // The stripes are created before the images because a new control lies in front of the earlier
    // ones.
    Stripes stripes(copied);
    Stripes referenceStripes(drawn);
    stripes.setGeometry(0, 0, 48 * 15, 48 * 15);
    referenceStripes.setGeometry(0, 0, 48 * 15, 48 * 15);
    platform::Image image(copied);
    DrawnImage reference(drawn);
    // Visits kinds 0 to 4, then 9, 14 and 19: eight pictures at 15 x 15 offsets each, so 1800
    // comparisons for a data row.
    for (std::size_t kind = 0; kind < 20; kind += kind < 4 ? 1 : 5) {
        image.setPicture(samples[kind]);
        reference.setPicture(samples[kind]);
        for (int dy = 0; dy < 15; ++dy)
            for (int dx = 0; dx < 15; ++dx) {
                image.setGeometry(75 + dx, 60 + dy, width, height);
                reference.setGeometry(75 + dx, 60 + dy, width, height);
                QImage a(copied.size(), QImage::Format_RGB32);
                QImage b(copied.size(), QImage::Format_RGB32);
                const QRegion area = dirty.isEmpty() ? QRegion(copied.rect()) : QRegion(dirty);
                // Both images start out equal, so pixels that a partial paint does not reach
                // cannot count as a difference.
                a.fill(Qt::black);
                b.fill(Qt::black);
                // render puts the top left corner of the area at the target offset. For a partial
                // area starting at 3,2, a difference reported at 0,0 therefore lies at 3,2 on the
                // surface.
                copied.render(&a, QPoint(), area);
                drawn.render(&b, QPoint(), area);
                // QFAIL returns from the test, so a data row stops at its first differing place.
                if (a != b)
                    QFAIL(qPrintable(QStringLiteral("picture %1 at %2,%3 twips: %4")
                                         .arg(kind)
                                         .arg(75 + dx)
                                         .arg(60 + dy)
                                         .arg(firstDifference(a, b))));
            }
    }
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the definition.
QTEST_MAIN(TestControlPixels)
#include "tst_controlpixels.moc"
