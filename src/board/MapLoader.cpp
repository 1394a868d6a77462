#include "board/MapLoader.h"

#include "board/Appearance.h"
#include "board/BoardLayout.h"
#include "board/MapFileLines.h"
#include "controls/ControlSurface.h"
#include "core/TextConversions.h"
#include "platform/Dialogs.h"
#include "platform/RegularFile.h"
#include "platform/SettingsLocation.h"
#include "window/MainParts.h"
#include "window/TimingObserver.h"

#include <QDir>
#include <QStringDecoder>
#include <optional>

namespace
{
// Map files are 8-bit text in the system's encoding. Where that is UTF-8 and a line is not
// valid UTF-8, it was written in a Western 8-bit code page: read it as Latin-1 so its letters
// stay readable instead of turning into replacement marks.
QString decodeMapLine(const QByteArray& raw)
{
    QStringDecoder decoder(QStringConverter::System, QStringDecoder::Flag::Stateless);
    QString line = decoder(raw);
    if (decoder.hasError())
        return QString::fromLatin1(raw);
    return line;
}
} // namespace

void MapLoader::mnuLoad_Click()
{
    const auto chosen = p_.dialogs.openFile(&p_.form, QStringLiteral("Load Map"),
                                            platform::mapsFolder(), QStringLiteral("*.txt"));
    if (!chosen)
        return;
    loadMapFile(chosen->path, chosen->title);
}

void MapLoader::loadMapFile(const QString& path, const QString& title)
{
    QString mapName = title;
    mapName.remove(QStringLiteral(".txt"));
    p_.lblMapName[0]->setText(mapName);
    p_.lblMapName[1]->setText(p_.lblMapName[0]->text());
    p_.timingObserver.mapLoaded();
    if (title.isEmpty())
        return;

    // Only a regular file of a map's size is read: a pipe would wait for a writer for good,
    // a device or a huge file would fill the memory, before the coach saw any message.
    const QString shownPath = QDir::toNativeSeparators(path);
    const platform::FileContent file = platform::readRegularFile(path, MaxMapFileBytes);
    switch (file.outcome) {
    case platform::FileContent::Outcome::Read:
        break;
    case platform::FileContent::Outcome::NotRegular:
        showRefusal(QStringLiteral("%1 is not a regular file (it is a pipe, a device or a "
                                   "socket), so it cannot be a map file. It was not read.")
                        .arg(shownPath));
        return;
    case platform::FileContent::Outcome::TooLarge:
        // One arg() call: a "%2" in the path must stay as it is.
        showRefusal(QStringLiteral("%1 is too large for a map file: it holds %2 bytes, and a "
                                   "map file holds at most %3 bytes (%4 MiB). It was not read.")
                        .arg(shownPath, QString::number(file.size),
                             QString::number(MaxMapFileBytes),
                             QString::number(MaxMapFileBytes / (qint64(1024) * 1024))));
        return;
    case platform::FileContent::Outcome::Failed:
        showLoadError(0, QString());
        return;
    }
    FormInit();
    loadLines(file.data);
}

void MapLoader::loadLines(QByteArrayView data)
{
    Vars& v = p_.vars;
    MapFileLines lines(data);
    QByteArray raw;
    std::int16_t lineNumber = 0;
    std::optional<QString> failedLine;
    {
        const platform::BulkChange bulk(p_.form);
        while (lines.next(raw)) {
            const QString line = decodeMapLine(raw);
            // The line counter is 16-bit: the 32768th line cannot be counted.
            if (lineNumber == INT16_MAX) {
                failedLine = line;
                break;
            }
            ++lineNumber;
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const bool ok =
                line.startsWith(u':') ? layout_.AddCategory(line.mid(1)) : layout_.AddItem(line);
            if (!ok) {
                failedLine = line;
                break;
            }
        }
        if (!failedLine) {
            layout_.ItemBackground(v.ListColor);
            const QSize size = p_.form.sizeTwips();
            p_.form.setSizeTwips(size.width(), size.height() + v.NextTop - 200);
            layout_.AjusteLargeur();
            appearance_.ChangeCategoryColor();
        }
    }
    // Shown once the board is painted again, so the rows read before the failure are seen.
    if (failedLine)
        showLoadError(lineNumber, *failedLine);
}

void MapLoader::showLoadError(int lineNumber, const QString& lineText)
{
    showRefusal(QStringLiteral("An error occured when reading file (wrong file format ?)") +
                QStringLiteral("\r\nFailed while reading line ") +
                platform::numberText(lineNumber) + QStringLiteral(" :\r\n") + lineText);
}

void MapLoader::showRefusal(const QString& text)
{
    p_.dialogs.messageBox(&p_.form, QStringLiteral("WTF ?!"), text, platform::MsgButtons::OK,
                          platform::MsgIcon::Critical);
}

void MapLoader::FormInit()
{
    Vars& v = p_.vars;
    p_.form.setSizeTwips(2050, 700);
    layout_.clearBoard();
    p_.timerMatch.stop();
    p_.lblMatchTimer.setText(v.MatchDuration);
    v.MatchState = matchstate::NotStarted;
    v.CategoryCount = 0;
    v.ItemCount = 0;
    v.NextTop = 600;
}
