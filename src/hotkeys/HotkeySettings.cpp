#include "hotkeys/HotkeySettings.h"

#include "core/ItemCatalogue.h"
#include "core/TextConversions.h"
#include "ini/IniProfile.h"

#include <QKeySequence>
#include <algorithm>
#include <optional>

namespace
{

const QString Section = QStringLiteral("Hotkeys");
const QString MatchClockName = QStringLiteral("MatchClock");

const QString UndoName = QStringLiteral("Undo");
const QString ItemPrefix = QStringLiteral("Item.");
const QString ResetPrefix = QStringLiteral("Reset.");

// 1 ... HotkeyRows for "Row1" ... "Row20" in any letter case, -1 for any other name.
// Numbers are written without leading zeros, so each row has one name.
int rowOf(const QString& name)
{
    if (!name.startsWith(QStringLiteral("Row"), Qt::CaseInsensitive))
        return -1;
    const QString digits = name.mid(3);
    if (digits.isEmpty() || digits.size() > 2 || digits.front() == u'0')
        return -1;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return -1;
    const int row = digits.toInt();
    return row <= HotkeyRows ? row : -1;
}

// What a name binds its key to, in the program's spelling; nullopt for a name that is no
// hotkey. An item's code is read as a map line reads it, in any letter case; *badCode is
// set to the code written when the name is an item's and the code is no icon code.
std::optional<HotkeyBinding> targetOf(const QString& name, std::optional<QString>* badCode)
{
    using Action = HotkeyBinding::Action;
    if (name.compare(MatchClockName, Qt::CaseInsensitive) == 0)
        return HotkeyBinding{MatchClockName, 0, {}, Action::MatchClock};
    if (name.compare(UndoName, Qt::CaseInsensitive) == 0)
        return HotkeyBinding{UndoName, 0, {}, Action::Undo};
    if (const int row = rowOf(name); row > 0)
        return HotkeyBinding{QStringLiteral("Row%1").arg(row), row, {}, Action::Row};
    for (const auto& [prefix, action] :
         {std::pair{ItemPrefix, Action::StartItem}, std::pair{ResetPrefix, Action::ResetItem}}) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString code = platform::toCapitals(name.mid(prefix.size()));
        const std::optional<int> icon = findIconCode(code);
        if (!icon) {
            *badCode = name.mid(prefix.size());
            return std::nullopt;
        }
        return HotkeyBinding{prefix + code, 0, {}, action, *icon};
    }
    return std::nullopt;
}

QString iconCodes()
{
    QStringList codes;
    for (const CatalogueEntry& entry : ItemCatalogue)
        codes << QString::fromLatin1(entry.code);
    return codes.join(QStringLiteral(", "));
}

// Keys that only change other keys; the lock keys among them change every key's state.
bool isModifierKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

QString itemKeyName(const QString& code)
{
    return ItemPrefix + code;
}

QString resetKeyName(const QString& code)
{
    return ResetPrefix + code;
}

QStringList hotkeyNames()
{
    QStringList names{MatchClockName, UndoName};
    for (const CatalogueEntry& item : ItemCatalogue)
        names << itemKeyName(QLatin1String(item.code));
    for (const CatalogueEntry& item : ItemCatalogue)
        names << resetKeyName(QLatin1String(item.code));
    for (int row = 1; row <= HotkeyRows; ++row)
        names << QStringLiteral("Row%1").arg(row);
    return names;
}

QString hotkeyText(QKeyCombination key)
{
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

HotkeySection parseHotkeySection(const std::vector<std::pair<QString, QString>>& entries)
{
    HotkeySection section;
    // The first entry of each name, as written: the settings file is read by the first entry
    // of a name (in any letter case), so a later one is named as not used.
    std::vector<std::pair<QString, QString>> given;
    // Named references: clang 14 (static analysis) cannot capture structured bindings.
    for (const std::pair<QString, QString>& e : entries) {
        const QString& name = e.first;
        const QString& value = e.second;
        const QString entry = QStringLiteral("\"%1=%2\"").arg(name, value);
        const auto first = std::find_if(given.begin(), given.end(), [&name](const auto& g) {
            return g.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (first != given.end()) {
            section.problems << QStringLiteral("%1: %2 is given already, as %3; the first one is "
                                               "used.")
                                    .arg(entry, first->first, first->second);
            continue;
        }
        given.emplace_back(name, entry);
        std::optional<QString> badCode;
        std::optional<HotkeyBinding> target = targetOf(name, &badCode);
        if (badCode) {
            section.problems << QStringLiteral("%1: there is no item with the icon code \"%2\"; "
                                               "the codes are %3.")
                                    .arg(entry, *badCode, iconCodes());
            continue;
        }
        if (!target) {
            section.problems << QStringLiteral("%1: there is no hotkey named %2; the names are "
                                               "Row1 to Row%3, MatchClock, Item.<icon code>, "
                                               "Reset.<icon code> and Undo.")
                                    .arg(entry, name)
                                    .arg(HotkeyRows);
            continue;
        }
        if (value.isEmpty())
            continue;
        const QKeySequence sequence = QKeySequence::fromString(value, QKeySequence::PortableText);
        if (sequence.count() > 1) {
            section.problems << QStringLiteral("%1: a hotkey is one key combination, not a "
                                               "sequence of several.")
                                    .arg(entry);
            continue;
        }
        if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown) {
            section.problems << QStringLiteral("%1: \"%2\" is not a key; write a key like "
                                               "Ctrl+Alt+1 or F9.")
                                    .arg(entry, value);
            continue;
        }
        const QKeyCombination key = sequence[0];
        if (isModifierKey(key.key())) {
            section.problems << QStringLiteral("%1: a hotkey needs a key besides Ctrl, Alt, "
                                               "Shift and Meta.")
                                    .arg(entry);
            continue;
        }
        // Each name has one target, so only the key can clash with an earlier one.
        const auto same =
            std::find_if(section.bindings.begin(), section.bindings.end(),
                         [key](const HotkeyBinding& earlier) { return earlier.key == key; });
        if (same != section.bindings.end()) {
            section.problems << QStringLiteral("%1: %2 is the hotkey of %3 already.")
                                    .arg(entry, hotkeyText(key), same->name);
            continue;
        }
        target->key = key;
        section.bindings.push_back(std::move(*target));
    }
    return section;
}

HotkeySection readHotkeySection(const platform::ProfileFile& settings)
{
    return parseHotkeySection(settings.entries(Section));
}
