/*
 * Turns the report of a save into at most one message box. A file that was not written is handled
 * first, since refused keys matter only for a file that was written. With the file written and no
 * key refused, no box is shown at all.
 */
#include "settings/SettingsWriteMessage.h"

#include "platform/Dialogs.h"
#include "settings/modIniFiles.h"

#include <QDir>

void reportSettingsWrite(platform::DialogService& dialogs, QWidget* parent,
                         const IniWriteReport& report)
{
    const QString title = QStringLiteral("Tavik");
    const QString path = QDir::toNativeSeparators(iniFilePath());
    if (!report.fileWritten) {
        // Stays empty without a failure text, so the sentence runs straight on to the path or the
        // full stop; "disk full" with no path gives "could not be written (disk full)."
        const QString because =
            report.failure.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(report.failure);
        // Without a settings folder there is no file to name.
        dialogs.messageBox(
            parent, title,
            QStringLiteral("The settings file could not be written%1%2\n\n"
                           "The current options and colours stay in effect, but "
                           "they are not saved as the defaults for the next "
                           "start. %3")
                .arg(because, path.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + path,
                     report.fileWasMissing ? QStringLiteral("There is still no settings file.")
                                           : QStringLiteral("The file keeps what it held before.")),
            platform::MsgButtons::OK, platform::MsgIcon::Critical);
    } else if (!report.refusedKeys.isEmpty()) {
        // One arg call fills both places, so a "%2" inside the path is left as text.
        dialogs.messageBox(
            parent, title,
            QStringLiteral("The options and colours were saved in the settings file\n%1\n"
                           "as the defaults for the next start, except %2: the file cannot "
                           "store that text and keeps what it held for it before.")
                .arg(path, report.refusedKeys.join(QStringLiteral(", "))),
            platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    }
}
