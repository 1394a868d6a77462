#include "board/BoardLayout.h"

#include "board/Appearance.h"
#include "board/IconSamples.h"
#include "controls/ControlSurface.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "core/ItemLine.h"
#include "timing/ItemCountdown.h"
#include "window/MainParts.h"

#include <QPushButton>
#include <algorithm>
#include <climits>

namespace
{

constexpr int OffBoard = -10000; // templates lie outside the visible part of the window

// A name ends at x = 1200 and the window begins at x = 0, so no more than the last few dozen
// characters of a caption can ever be seen. A longer caption is shown by its end alone, so
// painting its row costs what painting a short name costs.
constexpr qsizetype ShownCaptionCharacters = 1000;
// A tooltip is one line that no screen shows more than a few hundred characters of: a longer
// name is shortened in the tip after its first characters.
constexpr qsizetype TipNameCharacters = 1000;

// 120 twips a character. Names are bounded by the largest map file, but the sum is taken
// wide and kept within int, so no length can turn a position around.
int clampedTwips(qint64 twips)
{
    return int(std::clamp<qint64>(twips, INT_MIN, INT_MAX));
}

int widthOfCharacters(qsizetype characters)
{
    return clampedTwips(120 * qint64(characters));
}

// The number of characters left when every group of four blanks, taken from the left, has
// been replaced by one blank.
qsizetype collapsedLength(const QString& caption)
{
    static const QString FourBlanks = QStringLiteral("    ");
    qsizetype groups = 0;
    for (qsizetype at = caption.indexOf(FourBlanks); at >= 0;
         at = caption.indexOf(FourBlanks, at + 4))
        ++groups;
    return caption.size() - 3 * groups;
}

QString shownCaption(const QString& caption)
{
    if (caption.size() <= ShownCaptionCharacters)
        return caption;
    qsizetype from = caption.size() - ShownCaptionCharacters;
    if (caption.at(from).isLowSurrogate())
        --from; // never half a character
    return caption.mid(from);
}

ItemLine withShortTipName(const ItemLine& item)
{
    if (item.tipName.size() <= TipNameCharacters)
        return item;
    ItemLine shortened = item;
    qsizetype keep = TipNameCharacters;
    if (item.tipName.at(keep - 1).isHighSurrogate())
        --keep;
    shortened.tipName = item.tipName.left(keep) + QChar(0x2026); // an ellipsis
    return shortened;
}

void copyLabel(platform::Label& to, const platform::Label& from)
{
    to.setFontName(from.fontName());
    to.setFontSize(from.fontSize());
    to.setBold(from.bold());
    to.setAlignment(from.alignment());
    to.setOpaque(from.opaque());
    to.setBackColor(from.backColor());
    to.setForeColor(from.foreColor());
    to.setHeight(from.height());
    to.setVisible(false);
}

void templateLabel(Member<platform::Label>& member, const char* font, bool bold,
                   Qt::Alignment align, double fore, int height)
{
    platform::Label* l = member.get();
    l->setGeometry(OffBoard, OffBoard, 100, height);
    l->setFontName(QString::fromLatin1(font));
    l->setFontSize(8.25);
    l->setBold(bold);
    l->setAlignment(align);
    l->setOpaque(false);
    l->setForeColor(fore);
    l->setVisible(false);
}

} // namespace

BoardLayout::BoardLayout(MainParts& parts, ItemCountdown& countdown, Appearance& appearance,
                         RowWiring wireRow)
    : p_(parts), countdown_(countdown), appearance_(appearance), wireRow_(std::move(wireRow))
{
}

void BoardLayout::createTemplates()
{
    using platform::rgbColor;
    auto row = std::make_unique<ItemRow>(p_.form, p_.scheduler);
    row->ico->setGeometry(OffBoard, OffBoard, 300, 300);
    row->ico->setVisible(false);
    templateLabel(row->lblTimer, "Arial", false, Qt::AlignRight, rgbColor(64, 64, 64), 255);
    templateLabel(row->lblFond, "Arial", false, Qt::AlignLeft, 0, 360);
    row->lblFond->setOpaque(true);
    row->lblFond->setBackColor(rgbColor(192, 192, 192));
    templateLabel(row->lblItem, "Arial", true, Qt::AlignRight, 0, 255);
    templateLabel(row->lblTimerGlobal, "Arial", false, Qt::AlignRight, rgbColor(64, 64, 64), 255);
    p_.board.rows.clear();
    p_.board.rows.push_back(std::move(row));

    auto header = std::make_unique<CategoryHeader>(p_.form);
    templateLabel(header->lblCat, "MS Sans Serif", false, Qt::AlignLeft, rgbColor(128, 128, 128),
                  200);
    header->lineCat->setColor(rgbColor(128, 128, 128));
    header->lineCat->setVisible(false);
    p_.board.headers.clear();
    p_.board.headers.push_back(std::move(header));
}

bool BoardLayout::AddCategory(const QString& CatName)
{
    Vars& v = p_.vars;
    if (v.CategoryCount >= INT16_MAX)
        return false;
    v.CategoryCount = static_cast<std::int16_t>(v.CategoryCount + 1);
    v.NextTop += 100;
    const CategoryHeader& tpl = p_.board.header(0);
    auto header = std::make_unique<CategoryHeader>(p_.form);
    copyLabel(*header->lblCat, *tpl.lblCat);
    header->lblCat->setVisible(true);
    header->lblCat->setText(CatName);
    header->lblCat->setGeometry(120, v.NextTop, 1500, 200);
    header->lineCat->setColor(tpl.lineCat->color());
    header->lineCat->setVisible(true);
    header->lineCat->setEnds(120, v.NextTop + 200, 1800, v.NextTop + 200);
    p_.board.headers.push_back(std::move(header));
    v.NextTop += 300;
    return true;
}

bool BoardLayout::AddItem(const QString& line)
{
    Vars& v = p_.vars;
    const auto item = parseItemLine(line);
    if (!item || v.ItemCount >= INT16_MAX)
        return false;

    v.ItemCount = static_cast<std::int16_t>(v.ItemCount + 1);
    const int i = v.ItemCount;
    const ItemRow& tpl = p_.board.row(0);
    auto row = std::make_unique<ItemRow>(p_.form, p_.scheduler);
    row->ico->setVisible(false);
    copyLabel(*row->lblTimer, *tpl.lblTimer);
    copyLabel(*row->lblFond, *tpl.lblFond);
    copyLabel(*row->lblItem, *tpl.lblItem);
    row->timerItem->setInterval(tpl.timerItem->interval());
    row->timerFlash->setInterval(tpl.timerFlash->interval());
    row->timerClick->setInterval(tpl.timerClick->interval());
    copyLabel(*row->lblTimerGlobal, *tpl.lblTimerGlobal);

    const auto tip = RowTip(withShortTipName(*item));
    if (!tip) {
        // Not a number of seconds: the row is taken back at once, so it can never be started.
        v.ItemCount = static_cast<std::int16_t>(v.ItemCount - 1);
        return false;
    }
    ItemRow& r = *row;
    p_.board.rows.push_back(std::move(row));

    r.lblFond->setVisible(true);
    r.lblFond->setGeometry(120, v.NextTop, 1700, r.lblFond->height());
    r.lblFond->sendToBack();
    r.lblFond->setToolTip(*tip);

    const int nameWidth = widthOfCharacters(collapsedLength(item->caption));
    r.lblItem->setVisible(true);
    r.lblItem->setText(shownCaption(item->caption));
    r.lblItem->setGeometry(1200 - nameWidth, v.NextTop + 50, nameWidth, 255);
    r.lblItem->setToolTip(*tip);

    if (item->icon) {
        r.IconIndex = *item->icon;
        r.ico->setVisible(true);
        r.ico->setPicture(p_.icoSample[std::size_t(*item->icon)]);
        qint64 iconLeft = qint64(r.lblItem->left()) - 100;
        if (item->caption != QStringLiteral("    "))
            iconLeft += 120 * (qint64(item->caption.indexOf(QStringLiteral("    "))) + 1);
        r.ico->setGeometry(clampedTwips(iconLeft), v.NextTop + 15, 300, 300);
        r.ico->setToolTip(*tip);
    }

    r.lblTimer->setGeometry(1300, v.NextTop + 50, 480, 255);
    r.lblTimer->setToolTip(*tip);

    r.lblTimerGlobal->setVisible(v.ShowItemsTimers);
    r.lblTimerGlobal->setGeometry(1800, v.NextTop + 50, 480, 255);
    r.lblTimerGlobal->setToolTip(QStringLiteral("Next respawn time"));

    r.RespawnSeconds = item->respawnSeconds;
    if (wireRow_)
        wireRow_(i);
    countdown_.TimerInit(i);
    v.NextTop += 350;
    return true;
}

void BoardLayout::ItemBackground(bool test)
{
    appearance_.ChangeListColor();
    for (int i = 1; i <= p_.vars.ItemCount; ++i)
        p_.board.row(i).lblFond->setOpaque(test);
}

void BoardLayout::AjusteLargeur()
{
    const Vars& v = p_.vars;
    const int x = v.ShowItemsTimers ? 480 : 0;
    p_.lblMapName[0]->setWidth(1695 + x);
    p_.lblMapName[1]->setWidth(p_.lblMapName[0]->width());
    p_.lblMatchStatus.setWidth(1315 + x);
    platform::moveTwips(&p_.cmdPopup, 1680 + x, platform::twipsGeometry(&p_.cmdPopup).y());
    p_.form.setSizeTwips(2050 + x, p_.form.sizeTwips().height());
    p_.lblMatchTimer.setLeft(1320 + x);
    platform::moveTwips(&p_.picTune, 1200 + x, platform::twipsGeometry(&p_.picTune).y());
    for (int k = 1; k <= v.CategoryCount; ++k)
        p_.board.header(k).lineCat->setX2(1800 + x);
    for (int i = 1; i <= v.ItemCount; ++i) {
        ItemRow& row = p_.board.row(i);
        if (v.MatchState != matchstate::Going || row.timerItem->isRunning())
            row.lblTimerGlobal->setVisible(v.ShowItemsTimers);
        row.lblFond->setWidth(1700 + x);
    }
}

void BoardLayout::clearBoard()
{
    // Every member of every row and header goes with it; running timers stop with their row.
    const platform::BulkChange bulk(p_.form);
    countdown_.forgetStarts();
    p_.board.rows.resize(1);
    p_.board.headers.resize(1);
}
