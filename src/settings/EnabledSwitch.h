#pragma once

#include <QString>
#include <QStringList>

// An addition's Enabled= as written: True or False (as the settings file writes them, or 1 and
// 0) sets on; nothing written leaves it as it is; any other word leaves it too and adds the
// problem "Enabled=WORD is neither True nor False; " followed by what happens instead
// (otherwise, "the sounds stay off.").
void readEnabledSwitch(const QString& written, bool& on, QStringList& problems,
                       const QString& otherwise);
