#include "core/ItemLine.h"

#include "core/ItemCatalogue.h"
#include "core/TextConversions.h"

#include <QStringBuilder>

std::optional<ItemLine> parseItemLine(const QString& line)
{
    const QString upper = platform::toCapitals(line);
    const qsizetype colon = upper.indexOf(u':');
    if (colon < 0)
        return std::nullopt;

    ItemLine item;
    const QString namePart = upper.left(colon);
    item.respawnSeconds = upper.mid(colon + 1);
    item.caption = namePart;
    item.tipName = namePart;

    static const QString Token = QStringLiteral("ICO_");
    const qsizetype p1 = upper.indexOf(Token);
    if (p1 < 0)
        return item;
    const qsizetype p2 = upper.indexOf(u' ', p1);
    const qsizetype p3 = upper.indexOf(u':', p1);
    // The code ends at the first blank after the token when it comes before the next ":".
    const qsizetype end = (p2 >= 0 && p3 >= 0 && p2 < p3) ? p2 : p3;
    if (end < 0)
        return std::nullopt; // the token stands after the last ":"
    const QString code = upper.mid(p1 + 4, end - p1 - 4);
    item.icon = findIconCode(code);
    if (item.icon) {
        item.caption.replace(Token + code, QStringLiteral("    "));
        item.tipName.remove(Token);
    }
    return item;
}

std::optional<QString> RowTip(const ItemLine& item)
{
    const auto seconds = platform::toNumber(item.respawnSeconds);
    if (!seconds)
        return std::nullopt;
    // Built in one allocation: a map of thousands of rows makes one tip per row.
    return QString(item.tipName % QLatin1String(" : ") % platform::numberText(*seconds) %
                   QLatin1String(" seconds respawn"));
}
