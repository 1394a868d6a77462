/*
 * Scans the catalogue in order for a case-sensitive match and gives the entry's index.
 */
#include "core/ItemCatalogue.h"

std::optional<int> findIconCode(const QString& code)
{
    if (code.isEmpty())
        return std::nullopt;
    for (int k = 0; k < int(ItemCatalogue.size()); ++k)
        if (code == QLatin1String(ItemCatalogue[k].code))
            return k;
    return std::nullopt;
}
