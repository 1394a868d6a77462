#include "hotkeys/HotkeySettings.h"

#include "ini/IniProfile.h"

#include <QKeySequence>
#include <algorithm>

namespace
{

const QString Section = QStringLiteral("Hotkeys");
const QString MatchClockName = QStringLiteral("MatchClock");

// 1 ... HotkeyRows for "Row1" ... "Row20" in any letter case, 0 for "MatchClock", -1 for any
// other name. Numbers are written without leading zeros, so each row has one name.
int targetOf(const QString& name)
{
    if (name.compare(MatchClockName, Qt::CaseInsensitive) == 0)
        return 0;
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

QString nameOf(int target)
{
    return target == 0 ? MatchClockName : QStringLiteral("Row%1").arg(target);
}

} // namespace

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
        const int target = targetOf(name);
        if (target < 0) {
            section.problems << QStringLiteral("%1: there is no hotkey named %2; the names are "
                                               "Row1 to Row%3 and MatchClock.")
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
        // Each name is one row or the clock, so only the key can clash with an earlier one.
        const auto same =
            std::find_if(section.bindings.begin(), section.bindings.end(),
                         [key](const HotkeyBinding& earlier) { return earlier.key == key; });
        if (same != section.bindings.end()) {
            section.problems << QStringLiteral("%1: %2 is the hotkey of %3 already.")
                                    .arg(entry, hotkeyText(key), same->name);
            continue;
        }
        section.bindings.push_back({nameOf(target), target, key});
    }
    return section;
}

HotkeySection readHotkeySection(const platform::ProfileFile& settings)
{
    return parseHotkeySection(settings.entries(Section));
}
