/*
 * Two constant tables tie a row number to its caption, its tool tip and a member pointer into
 * Vars. The layout code takes the texts by index, and UpdateForm and the click handlers use the
 * same index to read or write the variable through host_.vars(). The switches in applyColor and
 * setOption also go by these numbers, so a row that moves here must move there too.
 */
#pragma once

#include "core/modVars.h"
#include "dialogs/frmOptions.h"

#include <QString>
#include <array>

// The rows of the options dialog: what each control shows and which program-wide variable it
// writes. Shared by the code that lays the controls out and the handlers that apply them.
namespace optionsform
{

// The member pointer lets one loop or handler serve every colour: with index 9,
// vars().*Colors[9].variable is MapNameColor, and applyColor(9) then calls ChangeMapNameColor. A
// table with fewer rows than ColorCount still compiles, and its last entries would hold null
// pointers.
struct ColorEntry {
    const char* caption;
    const char* toolTip;
    double Vars::*variable;
};

// Index i of lblName and lblColor.
inline constexpr std::array<ColorEntry, frmOptions::ColorCount> Colors = {{
    {"Background", "background color of the main window", &Vars::FormColor},
    {"Item List - Color 1", "Color1 of items list when 2 color mode selected", &Vars::ListColor1},
    {"Item List - Color 2", "Color1 of items list when 2 color mode selected", &Vars::ListColor2},
    {"Idle timer color", "Color of item timers when inactive", &Vars::IdleTimerColor},
    {"Active timer color", "Color of item timers when respawn countdown is going",
     &Vars::ActiveTimerColor},
    {"Idle item color", "Color of item name when inactive", &Vars::IdleItemColor},
    {"Active item color", "Color of item timers when respawn countdown is going",
     &Vars::ActiveItemColor},
    {"Last seconds timer color", "Colors of timers for the last seconds",
     &Vars::LastSecondsTimerColor},
    {"Category separator color", "Color of the category names", &Vars::CategoryColor},
    {"Map name color", "Color of the map name, displayed at first line", &Vars::MapNameColor},
    {"Match timer color", "Color of the Match Timer", &Vars::MatchTimerColor},
    {"Paused match timer color", "Color of the Match Timer when paused",
     &Vars::PausedMatchTimerColor},
    {"Last 60s match timer color", "Color of the Match Timer during the last minute",
     &Vars::LastMinuteMatchTimerColor},
}};

// The first YesNoCount rows need a variable, since UpdateForm and setOption dereference it.
// setOption turns away an index of 10 or more, so rows 10 and 11, whose text boxes have their own
// LostFocus handlers, never reach the null pointer.
struct OptionEntry {
    const char* caption;
    const char* toolTip;
    bool Vars::*variable; // null for the two text boxes
};

// Index i of lblOptionName, and for i < 10 of picOpt, optYes and optNo.
inline constexpr std::array<OptionEntry, frmOptions::OptionNameCount> Options = {{
    {"Always on top", "Tavik window always on top", &Vars::OnTop},
    {"Item list in 2 colors mode", "Item list with a 2 color background for easier reading",
     &Vars::ListColor},
    {"Map name with shadow", "Shadow under the map name", &Vars::MapName3D},
    {"Active timers are bold", "When countdown going, timers are in bold font",
     &Vars::ActiveTimerBold},
    {"Inactive timers are bold", "When no countdown going, timers are in bold font",
     &Vars::IdleTimerBold},
    {"Active items are bold", "When countdown going, item names are in bold font",
     &Vars::ActiveItemBold},
    {"Inactive items are bold", "When no countdown going, item names are in bold font",
     &Vars::IdleItemBold},
    {"Category names in bold", "Category names are in bold font", &Vars::CategoryBold},
    {"Show items respawn time", "Show time of respawn for each item", &Vars::ShowItemsTimers},
    {"Match timer decreasing", "Timer decreasing (a la CPM) or increasing (standard, a la OSP)",
     &Vars::MatchTimerReverse},
    {"Match length (minutes)", "Length in minutes of the match", nullptr},
    {"Last seconds item blink", "Timers blink when under this number of seconds from respawning",
     nullptr},
}};

// Inline, so the source files that include this header share one object.
inline const QString MessageTitle = QStringLiteral("Tavik");

} // namespace optionsform
