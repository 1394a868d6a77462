#pragma once

#include "settings/IniWriteReport.h"

#include <QString>

struct Vars;
class QWidget;
namespace platform
{
class DialogService;
class Scheduler;
} // namespace platform

// What the options dialog, the option sets and the about box may use of the main window:
// the program-wide variables and the procedures that bring the window in line with them.
class OptionsHost
{
public:
    virtual ~OptionsHost() = default;

    virtual Vars& vars() = 0;
    virtual platform::DialogService& dialogs() = 0;
    virtual platform::Scheduler& scheduler() = 0;
    // The main window itself, for placing a dialog beside it and as the parent of messages.
    virtual QWidget* mainWindow() = 0;

    virtual void ChangeFormColor() = 0;
    virtual void ChangeTimerColor() = 0;
    virtual void ChangeCategoryColor() = 0;
    virtual void ChangeMapNameColor() = 0;
    virtual void ChangeGlobalTimerColor() = 0;
    virtual void ItemBackground(bool test) = 0;
    virtual void AjusteLargeur() = 0;

    // An empty name stands for the main settings file, otherwise a bare file name in the
    // program's folder. A failed read has already shown its message; a write says what it
    // saved and leaves the message to the caller.
    virtual bool ReadIniFile(const QString& IniFile = QString()) = 0;
    virtual IniWriteReport WriteIniFile(const QString& IniFile = QString()) = 0;

    // The caption of the main window's match clock.
    virtual void setMatchTimerText(const QString& text) = 0;
};
