#pragma once

#include <QKeyCombination>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The section "Hotkeys" of the settings file: a key combination for a row of the board
// ("Row1" ... "Row20"), for the match clock ("MatchClock"), for the rows of an item by its
// icon code ("Item.RA" starts one, "Reset.RA" resets one), or for taking back the last start
// ("Undo"), each written in Qt's portable text ("Ctrl+Alt+1", "F9"). An empty value or a
// missing key means no hotkey.

constexpr int HotkeyRows = 20;

struct HotkeyBinding {
    enum class Action {
        Row,        // the left mouse button on a row, by its place on the board
        MatchClock, // a left press on the match clock
        StartItem,  // the left mouse button on the item's next row to start
        ResetItem,  // the right click on the item's row started last
        Undo,       // takes the last start back
    };
    QString name; // "Row3", "MatchClock", "Item.RA", "Reset.RA" or "Undo", as the program
                  // spells it
    int row = 0;  // Row: 1 ... HotkeyRows; otherwise 0
    QKeyCombination key;
    Action action = Action::Row;
    int icon = -1; // StartItem and ResetItem: the item's catalogue index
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

// The names of an item's keys by its icon code: "Item.RA" starts its next row, "Reset.RA"
// resets one.
QString itemKeyName(const QString& code);
QString resetKeyName(const QString& code);
// Every name of the section, in the program's spelling: MatchClock, Undo, the item keys of the
// catalogue's items, their reset keys, and Row1 ... Row20.
QStringList hotkeyNames();
