#pragma once

#include <QString>
#include <optional>

// The game's classname of the item an icon code stands for ("RA" -> "item_armor_body"), and
// back: a row whose map line has an icon code is started by the server's log when that
// classname is picked up. docs/map-files.md lists the table.
QString classnameOfIcon(int icon);
// The catalogue index of the icon code whose item has this classname; nothing for an item
// without a code (armour shards, ammunition, flags).
std::optional<int> iconOfClassname(const QString& classname);
