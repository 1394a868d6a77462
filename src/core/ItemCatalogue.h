#pragma once

#include <QString>
#include <array>
#include <optional>

// The twenty icon codes the program knows, in the order of the main window's icon samples.
struct CatalogueEntry {
    const char* code;
    const char* iconFile; // resource name of the artwork
};

inline constexpr std::array<CatalogueEntry, 20> ItemCatalogue{{
    {"QUAD", "quad"},   {"25H", "25h"},     {"REGEN", "regen"},   {"50H", "50h"},
    {"BFG", "bfg"},     {"BS", "bs"},       {"FLIGHT", "flight"}, {"GL", "gl"},
    {"HASTE", "haste"}, {"INVIS", "invis"}, {"LG", "lg"},         {"MG", "mg"},
    {"RL", "rl"},       {"MH", "mh"},       {"PG", "pg"},         {"SG", "sg"},
    {"RA", "ra"},       {"RG", "rg"},       {"YA", "ya"},         {"MEDKIT", "medkit"},
}};

// Exact look-up: no blanks trimmed, the empty code is not found.
std::optional<int> findIconCode(const QString& code);
