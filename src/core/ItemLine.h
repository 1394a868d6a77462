#pragma once

#include <QString>
#include <optional>

// What an item line of a map file gives its row.
struct ItemLine {
    std::optional<int> icon; // sample index in the item catalogue
    QString caption;         // name part, icon token replaced by four blanks
    QString tipName;         // name part, "ICO_" removed when the code is known
    QString respawnSeconds;  // everything after the first ":", as written
};

// Parses an item line (turned into capitals first). Nothing when the line has no ":" or
// its icon token stands after the last ":". The respawn part is checked by the row builder.
std::optional<ItemLine> parseItemLine(const QString& line);

// The row's tooltip: tip name, " : ", the respawn time as a number with its sign place,
// " seconds respawn". Nothing when the respawn part is not a number.
std::optional<QString> RowTip(const ItemLine& item);
