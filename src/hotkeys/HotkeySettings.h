#pragma once

#include <QKeyCombination>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The section "Hotkeys" of the settings file: a key combination for a row of the board
// ("Row1" ... "Row20") or for the match clock ("MatchClock"), each written in Qt's portable
// text ("Ctrl+Alt+1", "F9"). An empty value or a missing key means no hotkey.

constexpr int HotkeyRows = 20;

struct HotkeyBinding {
    QString name; // "Row3" or "MatchClock", as the program spells it
    int row = 0;  // 1 ... HotkeyRows; 0 for the match clock
    QKeyCombination key;
};

struct HotkeySection {
    std::vector<HotkeyBinding> bindings;
    // One line for each entry that cannot be used, naming the entry as written.
    QStringList problems;
};

// The entries of the section (name, value) in the order of the file.
HotkeySection parseHotkeySection(const std::vector<std::pair<QString, QString>>& entries);

namespace platform
{
class ProfileFile;
}

// The section as the settings file holds it.
HotkeySection readHotkeySection(const platform::ProfileFile& settings);

// A key combination in Qt's portable text, as messages name it.
QString hotkeyText(QKeyCombination key);
