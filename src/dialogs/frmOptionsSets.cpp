/*
 * Fills a list with the option sets found in a folder and loads, writes or deletes one of them at
 * the user's request. Each entry pairs the shown name with the file it was listed from: loading
 * and deleting use that stored file, while saving works out a file from the typed name. Index -1
 * stands for no chosen set, and both a write attempt and a successful delete leave the list there.
 */
#include "dialogs/frmOptions.h"

#include "dialogs/OptionSetName.h"
#include "dialogs/OptionSets.h"
#include "dialogs/OptionsHost.h"
#include "dialogs/frmOptionsEntries.h"
#include "platform/Dialogs.h"
#include "settings/IniWriteReport.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>

// The option sets: the list of set files, choosing one, "Save as ..." and "Delete".

using optionsform::MessageTitle;

namespace
{

const QString SetTitle = QStringLiteral("/writeconfig mykewlcfg");

// " (why)" after what failed, nothing when no reason is known.
QString because(const QString& reason)
{
    // The leading space belongs to the result, so a caller puts its placeholder directly after a
    // word: "disk full" becomes " (disk full)", and an empty reason leaves no stray space.
    return reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
}

} // namespace

void frmOptions::showWriteFailure(const QString& title, const QString& text)
{
    host_.dialogs().messageBox(this, title, text, platform::MsgButtons::OK,
                               platform::MsgIcon::Critical);
}

// Entries already present are not compared with the new ones, so a refill needs EmptyListBox first
// or every set is listed twice.
void frmOptions::PopulateListBox()
{
    // Appends; adding to an empty list must not make Qt select the first entry.
    const int selected = lstIniFiles_->currentIndex();
    // Each entry keeps the file it was listed from, which choosing and deleting act on.
    for (const optionsets::SetFile& set : optionsets::setFiles(optionsets::folder()))
        lstIniFiles_->addItem(set.name, set.fileName);
    lstIniFiles_->setCurrentIndex(selected);
}

void frmOptions::EmptyListBox()
{
    // Counts down because each removal shifts the later entries: three entries go as 2, 1, 0,
    // whereas counting up would remove the first and third and leave the second.
    for (int i = lstIniFiles_->count() - 1; i >= 0; --i)
        lstIniFiles_->removeItem(i);
}

void frmOptions::lstIniFiles_Click()
{
    const int index = lstIniFiles_->currentIndex();
    if (index < 0)
        return;
    host_.ReadIniFile(lstIniFiles_->itemData(index).toString());
    cmdDelete_->setEnabled(true);
    UpdateForm();
    applyAllColors();
}

void frmOptions::cmdSaveAs_Click()
{
    const int index = lstIniFiles_->currentIndex();
    const QString offered = index >= 0 ? lstIniFiles_->itemText(index) : QString();
    // An answer without a value and one of blanks only both end up empty here, and nothing is
    // written.
    const QString name =
        host_.dialogs()
            .inputBox(this, QStringLiteral("Enter the name of this option set"), SetTitle, offered)
            .value_or(QString())
            .trimmed();
    if (name.isEmpty())
        return;
    if (const std::optional<QString> refusal = optionSetNameRefusal(name)) {
        host_.dialogs().messageBox(this, SetTitle, *refusal, platform::MsgButtons::OK,
                                   platform::MsgIcon::Exclamation);
        return;
    }
    const QString folder = optionsets::folder();
    // Taken before the write, since afterwards the file's presence no longer tells whether an
    // older set was there; the failure message needs to know.
    const bool existed = optionsets::exists(folder, name);
    if (existed &&
        host_.dialogs().messageBox(
            this, QStringLiteral("/overwrite ?"),
            QStringLiteral(
                "This file already exists. Click OK to overwrite it, or Cancel to cancel"),
            platform::MsgButtons::OKCancel, platform::MsgIcon::None) != platform::MsgAnswer::OK)
        return;
    // Resolved once the question is answered: the file written is the file named.
    const QString fileName = optionsets::fileNameOf(folder, name);
    const IniWriteReport report = host_.WriteIniFile(fileName);
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(fileName));
    // All values go into one arg call, so a percent sign inside a path or reason is not taken for
    // a placeholder. Refused keys matter only once the file was written.
    if (!report.fileWritten)
        showWriteFailure(
            MessageTitle,
            QStringLiteral("The option set \"%1\" could not be written to the file%3\n"
                           "%2\n\nNothing was saved under this name.%4")
                .arg(name, path, because(report.failure),
                     existed ? QStringLiteral(" The set keeps what it held before.") : QString()));
    else if (!report.refusedKeys.isEmpty())
        host_.dialogs().messageBox(
            this, MessageTitle,
            QStringLiteral("The option set \"%1\" was saved to the file\n%2\nexcept %3: the "
                           "file cannot store that text.")
                .arg(name, path, report.refusedKeys.join(QStringLiteral(", "))),
            platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    // The list is rebuilt after a failed write too, so it shows what the folder really holds.
    EmptyListBox();
    PopulateListBox();
    lstIniFiles_->setCurrentIndex(-1);
}

void frmOptions::cmdDelete_Click()
{
    const int index = lstIniFiles_->currentIndex();
    if (index < 0)
        return; // enabled by an earlier choice, but no set is chosen now
    const QString name = lstIniFiles_->itemText(index);
    const QString fileName = lstIniFiles_->itemData(index).toString();
    if (host_.dialogs().messageBox(this, QStringLiteral("seta cg_deleteFile 1 ?"),
                                   QStringLiteral("Do you really want to delete this set : ") +
                                       name,
                                   platform::MsgButtons::YesNo,
                                   platform::MsgIcon::Exclamation) != platform::MsgAnswer::Yes)
        return;
    const QString folder = optionsets::folder();
    // An empty result means success; otherwise it is the reason shown to the user.
    const QString failure = optionsets::remove(folder, fileName);
    if (!failure.isEmpty()) {
        showWriteFailure(
            MessageTitle,
            QStringLiteral("The option set \"%1\" could not be deleted: %2.\n%3\n\n"
                           "The set stays in the list.")
                .arg(name, failure, QDir::toNativeSeparators(QDir(folder).filePath(fileName))));
        return;
    }
    lstIniFiles_->removeItem(index);
    // Qt moves the selection to a neighbour when the current entry is removed; clearing it keeps a
    // second press from offering a set nobody chose.
    lstIniFiles_->setCurrentIndex(-1);
}
