#pragma once

#include <QJsonObject>
#include <cstdint>

struct MainParts;

// The board as the window shows it, as JSON for the browsers: the map name, the match clock and
// its status, every header and row in the order of the board, with their texts, colours ("#rrggbb")
// and boldness, and the options a page needs to go on by itself (the last seconds, the flash).
//
// What counts is given by absolute times, instead of its text, on the wall clock (milliseconds
// since 1970), so a state stays the same while the window counts and a page counts down on its own:
//   clock.zeroAt    (counting down) the clock reads ceil((zeroAt - t) / 1000) seconds;
//   clock.originAt  (counting up) it reads floor((t - originAt) / 1000) seconds;
//   row.backAt      a counting row reads ceil((backAt - t) / 1000) seconds;
//   row.flash       a flashing countdown is shown from phase + k * 666 ms for 333 ms, until
//                   endAt (none while the match is paused, when the flash does not run out).
// wallOffsetMs turns the scheduler's times into the wall clock's.
QJsonObject boardState(const MainParts& parts, std::int64_t wallOffsetMs);

// What differs from one state to the next: each top-level part that changed, whole, except
// the lines, which come as "rows" (the rows that changed) while headers and rows stay the
// same in number and kind, and as "lines" otherwise. Empty when nothing changed.
QJsonObject stateChange(const QJsonObject& before, const QJsonObject& after);

// Flash timing of the window: a flashing countdown is hidden and shown every FlashStepMs.
inline constexpr int FlashStepMs = 333;
