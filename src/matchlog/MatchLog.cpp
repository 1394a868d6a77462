#include "matchlog/MatchLog.h"

#include "board/MainParts.h"
#include "matchlog/LogText.h"
#include "platform/ControlSurface.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/IniProfile.h"
#include "platform/SettingsLocation.h"
#include "platform/TextConversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace
{
LogClock& clockOverride()
{
    static LogClock clock;
    return clock;
}
LogOpener& openerOverride()
{
    static LogOpener opener;
    return opener;
}

QDateTime wallClock()
{
    return clockOverride() ? clockOverride()() : QDateTime::currentDateTime();
}

std::unique_ptr<QIODevice> openNewFile(const QString& path, QString& why)
{
    if (openerOverride())
        return openerOverride()(path, why);
    // Unbuffered: each line goes to the system as it is written.
    auto file = std::make_unique<QFile>(path);
    if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return file;
    why = file->errorString();
    return nullptr;
}

// Made when the first log is opened, not when the program starts.
const QByteArray& header()
{
    static const QByteArray line =
        csvLine({QStringLiteral("time"), QStringLiteral("match clock"), QStringLiteral("row"),
                 QStringLiteral("item"), QStringLiteral("event")});
    return line;
}
} // namespace

void overrideMatchLogClock(LogClock clock)
{
    clockOverride() = std::move(clock);
}

void overrideMatchLogOpener(LogOpener opener)
{
    openerOverride() = std::move(opener);
}

MatchLog::MatchLog(MainParts& parts) : p_(parts) {}

MatchLog::~MatchLog() = default;

void MatchLog::readSettings(const platform::ProfileFile& settings)
{
    const QString text = settings.textValue(QStringLiteral("Log"), QStringLiteral("Enabled"));
    const auto value = text.isEmpty() ? std::optional<bool>(false) : platform::toBoolean(text);
    enabled_ = value.value_or(false);
    if (!enabled_)
        close();
    if (!value) {
        const QString problem =
            QStringLiteral("Enabled=%1 is neither True nor False; no match log is written.")
                .arg(text);
        problems_.report(p_.dialogs, &p_.form, {problem});
    }
}

void MatchLog::matchStarted()
{
    begin();
    write(0, QStringLiteral("match started"));
}

void MatchLog::begin()
{
    close();
    if (!enabled_)
        return;
    failureTold_ = false;
    mapName_ = p_.lblMapName[1]->text();
    const QString folder = platform::logFolder();
    if (!QDir().mkpath(folder)) {
        failed(
            QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    const QString name = logFileName(wallClock(), mapName_);
    QString path = folder + u'/' + name;
    // Two matches started within one second on one map get a file each.
    for (int copy = 2; QFileInfo::exists(path) && copy < 100; ++copy)
        path = folder + u'/' + name.chopped(4) + QStringLiteral("-%1.csv").arg(copy);
    QString why;
    file_ = openNewFile(path, why);
    if (!file_) {
        failed(QStringLiteral("%1 cannot be made: %2").arg(QDir::toNativeSeparators(path), why));
        return;
    }
    path_ = path;
    writeLine(header());
}

void MatchLog::close()
{
    file_.reset();
    path_.clear();
}

void MatchLog::write(int item, const QString& event)
{
    if (!file_)
        return;
    // A map load ends the match without an event: the new board's rows are not this match's.
    if (p_.lblMapName[1]->text() != mapName_) {
        close();
        return;
    }
    QString row, name;
    if (item > 0) {
        row = QString::number(item);
        name = p_.board.row(item).lblItem->text().trimmed(); // without the board's padding
    }
    writeLine(csvLine({logTime(wallClock()), p_.lblMatchTimer.text(), row, name, event}));
}

bool MatchLog::writeLine(const QByteArray& line)
{
    if (file_->write(line) == line.size())
        return true;
    failed(QStringLiteral("%1 cannot be written: %2")
               .arg(QDir::toNativeSeparators(path_), file_->errorString()));
    return false;
}

void MatchLog::failed(const QString& why)
{
    // Said on standard error, once a match: a message box would take the focus from the game.
    if (failureTold_)
        return;
    failureTold_ = true;
    qWarning("Tavik: match log: %s; the match goes on without it.", qPrintable(why));
}
