/*
 * Translates between an index into ItemCatalogue and a classname, with the icon code's text as the
 * link between the two. Because the table is searched by code and not by position, its order need
 * not follow the catalogue's.
 */
#include "serverlog/ItemClassnames.h"

#include "core/ItemCatalogue.h"

#include <array>
#include <utility>

namespace
{
// By icon code; every code of the catalogue has its item.
constexpr std::array<std::pair<const char*, const char*>, 20> Classnames{{
    {"QUAD", "item_quad"},           {"25H", "item_health"},
    {"REGEN", "item_regen"},         {"50H", "item_health_large"},
    {"BFG", "weapon_bfg"},           {"BS", "item_enviro"},
    {"FLIGHT", "item_flight"},       {"GL", "weapon_grenadelauncher"},
    {"HASTE", "item_haste"},         {"INVIS", "item_invis"},
    {"LG", "weapon_lightning"},      {"MG", "weapon_machinegun"},
    {"RL", "weapon_rocketlauncher"}, {"MH", "item_health_mega"},
    {"PG", "weapon_plasmagun"},      {"SG", "weapon_shotgun"},
    {"RA", "item_armor_body"},       {"RG", "weapon_railgun"},
    {"YA", "item_armor_combat"},     {"MEDKIT", "holdable_medkit"},
}};
} // namespace

QString classnameOfIcon(int icon)
{
    // An index outside the catalogue gives an empty string instead of a read past its end.
    if (icon < 0 || std::size_t(icon) >= ItemCatalogue.size())
        return {};
    const auto code = QLatin1StringView(ItemCatalogue[std::size_t(icon)].code);
    for (const auto& [c, classname] : Classnames)
        if (code == QLatin1StringView(c))
            return QString::fromLatin1(classname);
    return {};
}

std::optional<int> iconOfClassname(const QString& classname)
{
    // The whole name must match, case included. "item_quad" yields "QUAD", and findIconCode()
    // turns that into the index.
    for (const auto& [code, name] : Classnames)
        if (classname == QLatin1StringView(name))
            return findIconCode(QString::fromLatin1(code));
    return std::nullopt;
}
