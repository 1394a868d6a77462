#pragma once

#include "platform/GlobalHotkeys.h"

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class FakeGlobalHotkeys;

// The desktop's keyboard as the window's hotkeys see it in tests: which keys the program
// holds, which ones other programs hold, and keys pressed as the coach presses them.
class FakeKeyboard
{
public:
    // Keys another program holds, keys this keyboard lacks, and keys the system acts on
    // before any program (X11's console switches).
    QList<QKeyCombination> heldElsewhere;
    QList<QKeyCombination> missing;
    QList<QKeyCombination> system;
    // False: a platform without global keys.
    bool available = true;
    // How many sets of keys the program has asked for (0: it never looked for any).
    int backendsMade = 0;

    // The keys the program holds now, in the order taken.
    QList<QKeyCombination> taken() const;
    bool holds(const QString& key) const;
    // A key going down or up, in Qt's portable text; false when the program does not hold
    // it (the key then goes to the program with the focus).
    bool press(const QString& key);
    bool release(const QString& key);
    bool type(const QString& key) { return press(key) && release(key); }
    // Another keyboard or key map (the lists above changed): the program's keys are taken
    // again, as on X11. False when the program holds no set of keys to take again.
    bool changeKeyboard();

    // What the window's hotkeys are made from while this keyboard is installed.
    static std::unique_ptr<platform::GlobalHotkeys> makeFor(std::shared_ptr<FakeKeyboard> keyboard);

private:
    friend class FakeGlobalHotkeys;
    int idOf(const QString& key) const;

    std::vector<std::pair<int, QKeyCombination>> taken_;
    FakeGlobalHotkeys* live_ = nullptr;
};
