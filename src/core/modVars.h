#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The program-wide variables, one instance for the whole run, shared by the main window,
// the options dialog and the about box. Colours are window colour numbers (red in the lowest
// byte) kept exactly as read; they are rounded only where they are applied.
struct Vars {
    // Board counters.
    std::int32_t NextTop = 0;
    std::int16_t CategoryCount = 0;
    std::int16_t ItemCount = 0;

    // Display options and colours.
    bool ListColor = false;
    double ListColor1 = 0;
    double ListColor2 = 0;
    double ActiveItemColor = 0;
    double IdleItemColor = 0;
    bool ActiveItemBold = false;
    bool IdleItemBold = false;
    double ActiveTimerColor = 0;
    double IdleTimerColor = 0;
    bool ActiveTimerBold = false;
    bool IdleTimerBold = false;
    double LastSecondsTimerColor = 0;
    std::int16_t LastSeconds = 0;
    std::int16_t LastFlash = 0;
    double CategoryColor = 0;
    bool CategoryBold = false;
    double MapNameColor = 0;
    bool MapName3D = false;
    double MatchTimerColor = 0;
    double PausedMatchTimerColor = 0; // never stored: black at every start
    double LastMinuteMatchTimerColor = 0;
    QString MatchDuration;
    QString MatchState; // "not started", "going" or "paused"
    bool MatchTimerReverse = false;
    bool ShowItemsTimers = false;
    double FormColor = 0;
    bool OnTop = false;

    // Window position at start-up, twips.
    std::int32_t PosX = 0;
    std::int32_t PosY = 0;

    // Usage counters, over all runs.
    std::int16_t LaunchCount = 0;
    std::int16_t TimedItemCount = 0;

    // The part of this window's usage counts that is already in the settings file. An update
    // stores the file's count plus what this window counted since, so copies running at once
    // add up; none until start-up has read the file.
    struct StoredCounts {
        int Launched = 0;
        int TimedItems = 0;
    };
    std::optional<StoredCounts> CountsInFile;
};

// The three values of MatchState, compared as written.
namespace matchstate
{
inline const QString NotStarted = QStringLiteral("not started");
inline const QString Going = QStringLiteral("going");
inline const QString Paused = QStringLiteral("paused");
} // namespace matchstate

// Counters stop at the largest 16-bit value instead of wrapping.
inline std::int16_t incrementCounter(std::int16_t value)
{
    return value < INT16_MAX ? static_cast<std::int16_t>(value + 1) : value;
}
