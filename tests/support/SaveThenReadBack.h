#pragma once

#include "core/modVars.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "settings/IniSettings.h"
#include "support/Files.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

// Whatever a settings file held, a save followed by a read must give back every option as it
// was saved, without a message, and a byte-order mark at the start must still be there. Used by
// the fuzz target and its smoke test. Empty when all of that holds, otherwise what did not.
inline QByteArray saveThenReadBack(const QString& settingsPath)
{
    const QByteArray before = fileBytes(settingsPath);

    Vars saved;
    platform::ScriptedDialogs firstRead;
    ReadIniFile(saved, firstRead, nullptr);
    const IniWriteReport report = WriteIniFile(saved, QPoint(15, -15));
    if (!report.fileWritten)
        return "the save failed";

    Vars back;
    platform::ScriptedDialogs secondRead;
    ReadIniFile(back, secondRead, nullptr);
    if (!secondRead.asked.empty())
        return "a message on reading what was just saved: " +
               secondRead.asked.front().text.toUtf8();
        // A key the save refused (a text with a line end in it) is reported to the coach, and the
        // file keeps the text it had; only what was written must read back.
#define TAVIK_SAME(field)                                                                          \
    if (!report.refusedKeys.contains(QLatin1String(#field)) && !(back.field == saved.field))       \
        return #field " does not read back as saved";
    TAVIK_SAME(ListColor)
    TAVIK_SAME(LastSeconds)
    TAVIK_SAME(LastFlash)
    TAVIK_SAME(ActiveTimerBold)
    TAVIK_SAME(IdleTimerBold)
    TAVIK_SAME(ActiveItemBold)
    TAVIK_SAME(IdleItemBold)
    TAVIK_SAME(CategoryBold)
    TAVIK_SAME(MapName3D)
    TAVIK_SAME(MatchTimerReverse)
    TAVIK_SAME(ShowItemsTimers)
    TAVIK_SAME(MatchDuration)
#undef TAVIK_SAME
    if (platform::readProfileString(settingsPath, QStringLiteral("Form"), QStringLiteral("PosY")) !=
        QLatin1String("-15"))
        return "PosY does not read back as saved";

    const QByteArray bom = "\xEF\xBB\xBF";
    if (before.startsWith(bom) && !fileBytes(settingsPath).startsWith(bom))
        return "the byte-order mark was lost";
    return {};
}
