#include "matchlog/MatchLog.h"

#include "controls/ControlSurface.h"
#include "controls/Controls.h"
#include "ini/IniProfile.h"
#include "matchlog/LogText.h"
#include "platform/Dialogs.h"
#include "platform/PathLookup.h"
#include "platform/SettingsLocation.h"
#include "settings/EnabledSwitch.h"
#include "settings/ProblemNotices.h"
#include "window/MainParts.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <utility>

namespace
{
// Made when the first log is opened, not when the program starts.
const QByteArray& header()
{
    static const QByteArray line =
        csvLine({QStringLiteral("time"), QStringLiteral("match clock"), QStringLiteral("row"),
                 QStringLiteral("item"), QStringLiteral("event")});
    return line;
}
} // namespace

std::unique_ptr<QIODevice> openNewLogFile(const QString& path, QString& why)
{
    // Unbuffered: each line goes to the system as it is written.
    auto file = std::make_unique<QFile>(path);
    if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return file;
    why = file->errorString();
    return nullptr;
}

MatchLog::MatchLog(MainParts& parts, LogClock clock, LogOpener openFile)
    : p_(parts), clock_(std::move(clock)), openFile_(std::move(openFile))
{
}

MatchLog::~MatchLog() = default;

void MatchLog::readSettings(const platform::ProfileFile& settings)
{
    QStringList problems;
    bool on = false;
    readEnabledSwitch(settings.textValue(QStringLiteral("Log"), QStringLiteral("Enabled")), on,
                      problems, QStringLiteral("no match log is written."));
    enabled_ = on;
    if (!enabled_)
        close();
    if (!problems.isEmpty())
        problems_.report(p_.dialogs, &p_.form, problems);
}

void MatchLog::matchStarted()
{
    begin();
    write(0, QStringLiteral("match started"));
}

void MatchLog::noteNextStart(const QString& source, const QString& player)
{
    nextStart_.clear();
    if (source.isEmpty())
        return;
    nextStart_ = QStringLiteral("started (%1)").arg(source);
    if (!player.isEmpty())
        nextStart_ += QStringLiteral(" by ") + player;
}

void MatchLog::rowStarted(int item)
{
    write(item, nextStart_.isEmpty() ? QStringLiteral("started") : std::exchange(nextStart_, {}));
}

void MatchLog::begin()
{
    close();
    if (!enabled_)
        return;
    failureTold_ = false;
    const QString folder = platform::logFolder();
    if (!QDir().mkpath(folder)) {
        failed(QStringLiteral("the folder %1 cannot be made; the match goes on without it")
                   .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    const QString stem = folder + u'/' + logFileName(clock_(), p_.lblMapName[1]->text()).chopped(4);
    // Two matches started within one second on one map get a file each; so does a match
    // whose name is taken by anything else, a link leading nowhere included. The file is made
    // new (never opened through a link), so a name taken between the look and the open is
    // passed by too.
    QString path, why;
    for (int copy = 1; copy <= LastCopy && !file_; ++copy) {
        path =
            copy == 1 ? stem + QStringLiteral(".csv") : stem + QStringLiteral("-%1.csv").arg(copy);
        if (!platform::nothingAt(path))
            continue;
        file_ = openFile_(path, why);
        if (!file_ && platform::nothingAt(path))
            break;
    }
    if (!file_) {
        if (why.isEmpty())
            why = QStringLiteral("it and its copies up to \"-%1\" exist already").arg(LastCopy);
        failed(QStringLiteral("%1 cannot be made: %2; the match goes on without it")
                   .arg(QDir::toNativeSeparators(path), why));
        return;
    }
    path_ = path;
    // A log without its header would be read wrong: the match goes on without it.
    if (!writeLine(header(), QStringLiteral("the match goes on without it")))
        close();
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
    QString row, name;
    if (item > 0) {
        row = QString::number(item);
        name = p_.board.row(item).lblItem->text().trimmed(); // without the board's padding
    }
    writeLine(logLine(clock_(), p_.lblMatchTimer.text(), row, name, event),
              QStringLiteral("the lines that cannot be written are left out, the match goes on"));
}

bool MatchLog::writeLine(const QByteArray& line, const QString& otherwise)
{
    // A short write (a full disk) is no error to QFile; writing the rest gives the reason.
    const qint64 start = file_->pos();
    qint64 done = 0;
    while (done < line.size()) {
        const qint64 written = file_->write(line.constData() + done, line.size() - done);
        if (written <= 0)
            break;
        done += written;
    }
    if (done == line.size())
        return true;
    const QString why = file_->errorString();
    const QString shownPath = QDir::toNativeSeparators(path_);
    // A line is in the file whole or not at all: the part written is cut off again, so the
    // next line starts on a line of its own.
    QString consequence = otherwise;
    if (done > 0 && !cutBack(start)) {
        consequence = QStringLiteral("its last line is cut short, the match goes on without it");
        close();
    }
    failed(QStringLiteral("%1 cannot be written: %2; %3").arg(shownPath, why, consequence));
    return false;
}

bool MatchLog::cutBack(qint64 length)
{
    auto* file = qobject_cast<QFileDevice*>(file_.get());
    return file && file->resize(length) && file->seek(length);
}

void MatchLog::failed(const QString& message)
{
    // Said on standard error, once a match: a message box would take the focus from the game.
    if (failureTold_)
        return;
    failureTold_ = true;
    qWarning("Tavik: match log: %s.", qPrintable(message));
    if (ProblemNotices* notices = ProblemNotices::of(&p_.form))
        notices->post({problems_.section(), QString(), message + u'.'});
}
