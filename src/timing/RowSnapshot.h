#pragma once

#include <QString>
#include <cstdint>

struct ItemRow;

// Everything a start changes on a row: its countdown and match-clock texts with their looks,
// the looks of its name, which members are shown, which of its timers run, and its flash and
// click counts. Taken before a start, it puts the row back as it was.
struct RowSnapshot {
    struct Text {
        QString text;
        double foreColor = 0;
        double fontSize = 0;
        bool bold = false;
        bool visible = false;
    };
    Text timer;
    Text timerGlobal;
    double itemColor = 0;
    bool itemBold = false;
    bool itemVisible = false;
    bool backVisible = false;
    bool iconVisible = false;
    bool counting = false;
    bool flashing = false;
    bool blinking = false;
    std::int16_t clickCount = 0;
    std::int16_t flashCount = 0;

    static RowSnapshot of(const ItemRow& row);
    // Restores the row; its timers start again where they ran, each from a full interval.
    void restore(ItemRow& row) const;
};
