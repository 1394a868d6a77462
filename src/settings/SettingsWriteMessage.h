#pragma once

#include "settings/IniWriteReport.h"

class QWidget;
namespace platform
{
class DialogService;
}

// Tells the coach what a save of the whole settings to the settings file did not achieve, in
// the same words wherever the save was asked for ("OK" of the options, "Exit"): a message
// titled "Tavik" when the file could not be written or a key could not be stored in it;
// nothing when every key went in.
void reportSettingsWrite(platform::DialogService& dialogs, QWidget* parent,
                         const IniWriteReport& report);
