#include "settings/IniSettings.h"

#include "core/TextConversions.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "platform/RegularFile.h"
#include "platform/SettingsLocation.h"
#include "settings/UsageCounters.h"
#include "settings/modIniFiles.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <optional>
#include <variant>

// The resources live in a static library; naming their initialiser keeps them linked in.
// Registering twice is harmless.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace
{

const QString DefaultSettings = QStringLiteral(":/default.ini");

// The variable's type decides its text form: bool is Boolean, int16 integer, QString text,
// double colour.
using Field = std::variant<bool Vars::*, std::int16_t Vars::*, QString Vars::*, double Vars::*>;

struct SettingKey {
    const char* section;
    const char* key;
    Field field;
};

// "Options" then "Colors", in the order they are read and written.
const std::array<SettingKey, 24> OptionAndColorKeys = {{
    {"Options", "ListColor", &Vars::ListColor},
    {"Options", "LastSeconds", &Vars::LastSeconds},
    {"Options", "LastFlash", &Vars::LastFlash},
    {"Options", "ActiveTimerBold", &Vars::ActiveTimerBold},
    {"Options", "IdleTimerBold", &Vars::IdleTimerBold},
    {"Options", "ActiveItemBold", &Vars::ActiveItemBold},
    {"Options", "IdleItemBold", &Vars::IdleItemBold},
    {"Options", "CategoryBold", &Vars::CategoryBold},
    {"Options", "MapName3D", &Vars::MapName3D},
    {"Options", "MatchTimerReverse", &Vars::MatchTimerReverse},
    {"Options", "ShowItemsTimers", &Vars::ShowItemsTimers},
    {"Options", "MatchDuration", &Vars::MatchDuration},
    {"Colors", "FormColor", &Vars::FormColor},
    {"Colors", "ListColor1", &Vars::ListColor1},
    {"Colors", "ListColor2", &Vars::ListColor2},
    {"Colors", "IdleTimerColor", &Vars::IdleTimerColor},
    {"Colors", "ActiveTimerColor", &Vars::ActiveTimerColor},
    {"Colors", "IdleItemColor", &Vars::IdleItemColor},
    {"Colors", "ActiveItemColor", &Vars::ActiveItemColor},
    {"Colors", "LastSecondsTimerColor", &Vars::LastSecondsTimerColor},
    {"Colors", "CategoryColor", &Vars::CategoryColor},
    {"Colors", "MapNameColor", &Vars::MapNameColor},
    {"Colors", "MatchTimerColor", &Vars::MatchTimerColor},
    {"Colors", "LastMinuteMatchTimerColor", &Vars::LastMinuteMatchTimerColor},
}};

// Converts text by the variable's text form and stores it; false when it does not convert,
// and the variable is then left as it was.
struct StoreText {
    Vars& vars;
    const QString& text;

    bool operator()(bool Vars::*field) const
    {
        const auto value = platform::toBoolean(text);
        if (!value)
            return false;
        vars.*field = *value;
        return true;
    }
    bool operator()(std::int16_t Vars::*field) const
    {
        const auto number = platform::toNumber(text);
        const auto value = number ? platform::roundToInt16(*number) : std::nullopt;
        if (!value)
            return false;
        vars.*field = *value;
        return true;
    }
    bool operator()(QString Vars::*field) const
    {
        vars.*field = text;
        return true;
    }
    // A colour never fails: text without a leading number is black.
    bool operator()(double Vars::*field) const
    {
        vars.*field = platform::leadingNumber(text);
        return true;
    }
};

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Every key is read. A text that does not convert gives way to the key's first-run default,
// so one bad key never leaves the others, or itself, at a value nobody chose. False when
// any key was not readable.
bool readOptionsAndColors(Vars& vars, const platform::ProfileFile& file,
                          const platform::ProfileFile& defaults)
{
    bool allRead = true;
    for (const SettingKey& entry : OptionAndColorKeys) {
        const QString section = QLatin1String(entry.section);
        const QString key = QLatin1String(entry.key);
        if (std::visit(StoreText{vars, file.value(section, key)}, entry.field))
            continue;
        allRead = false;
        std::visit(StoreText{vars, defaults.value(section, key)}, entry.field);
    }
    return allRead;
}

const platform::ProfileFile& defaultSettings()
{
    initResources();
    static const platform::ProfileFile defaults(DefaultSettings);
    return defaults;
}

const QString MessageTitle = QStringLiteral("Tavik");

// A settings file or option set that is not there or cannot be read at all is not a wrong
// format: the message says what happened to it and what is in effect now.
void reportUnreadableFile(Vars& vars, platform::DialogService& dialogs, QWidget* parent,
                          const QString& IniFile, const platform::ProfileFile& file)
{
    const QString path = QDir::toNativeSeparators(iniFilePath(IniFile));
    if (IniFile.trimmed().isEmpty()) {
        // The values of a run without a settings file, as at start-up.
        loadDefaultSettings(vars);
        if (file.isMissing())
            dialogs.messageBox(
                parent, MessageTitle,
                QStringLiteral("There is no settings file to read%1\n\n"
                               "The default options and colours are in effect.")
                    .arg(path.isEmpty()
                             ? QStringLiteral(": ") + platform::settingsFolderProblem() + u'.'
                             : QStringLiteral(":\n") + path),
                platform::MsgButtons::OK, platform::MsgIcon::Information);
        else
            dialogs.messageBox(parent, MessageTitle,
                               QStringLiteral("The settings file could not be read (%2):\n%1\n\n"
                                              "The default options and colours are in effect; "
                                              "the file is left as it is.")
                                   .arg(path, file.errorString()),
                               platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    const QString why =
        file.isMissing() ? QStringLiteral("there is no such file") : file.errorString();
    dialogs.messageBox(parent, MessageTitle,
                       QStringLiteral("The option set file could not be read (%2):\n%1\n\n"
                                      "Nothing was loaded from it.")
                           .arg(path, why),
                       platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

std::int32_t positionValue(const QString& text)
{
    return platform::roundToInt32(platform::leadingNumber(text)).value_or(0);
}

QByteArray withCrLf(QByteArray bytes)
{
    return bytes.replace("\r\n", "\n").replace("\n", "\r\n");
}

// Sets "Form", "Options" and "Colors" in file. As with WriteIniKey, each value loses its
// blanks in the caller's variable; every key is attempted even after a refused one, so as
// much as possible is saved. The refused keys go into report.
void setWholeSettings(Vars& vars, QPoint windowTopLeftTwips, platform::ProfileFile& file,
                      IniWriteReport& report)
{
    auto write = [&](const QString& section, const QString& key, QString& value) {
        value = value.trimmed();
        if (file.isWritable() && !file.setValue(section, key, value))
            report.refusedKeys << key;
    };
    auto writeCopy = [&](const QString& section, const QString& key, QString value) {
        write(section, key, value);
    };

    const QString form = QStringLiteral("Form");
    writeCopy(form, QStringLiteral("PosX"), platform::plainNumberText(windowTopLeftTwips.x()));
    writeCopy(form, QStringLiteral("PosY"), platform::plainNumberText(windowTopLeftTwips.y()));
    writeCopy(form, QStringLiteral("OnTop"), booleanText(vars.OnTop));

    for (const SettingKey& entry : OptionAndColorKeys) {
        const QString section = QLatin1String(entry.section);
        const QString key = QLatin1String(entry.key);
        std::visit(
            [&](auto field) {
                using Type = std::remove_reference_t<decltype(vars.*field)>;
                if constexpr (std::is_same_v<Type, bool>)
                    writeCopy(section, key, booleanText(vars.*field));
                else if constexpr (std::is_same_v<Type, QString>)
                    write(section, key, vars.*field); // MatchDuration itself loses its blanks
                else
                    writeCopy(section, key, platform::plainNumberText(vars.*field));
            },
            entry.field);
    }
}

// The file read from IniFile, once for all its keys.
bool readIniFileFrom(Vars& vars, platform::DialogService& dialogs, QWidget* parent,
                     const QString& IniFile, const platform::ProfileFile& file)
{
    if (file.isMissing() || !file.isReadable()) {
        reportUnreadableFile(vars, dialogs, parent, IniFile, file);
        return false;
    }
    const bool ok = readOptionsAndColors(vars, file, defaultSettings());
    if (!ok)
        dialogs.messageBox(
            parent, QStringLiteral("WTF ?!"),
            QStringLiteral("An error occured when reading file (wrong file format ?)"),
            platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return ok;
}

// The whole settings and the counters, in one reading and one replacement of the file, under
// the lock that the caller holds (or that cannot be had). False when the file could not be
// written; it then holds byte for byte what it held before.
bool writeClosingSettings(Vars& vars, QPoint windowTopLeftTwips, const QString& path)
{
    platform::ProfileFile file(path);
    IniWriteReport report;
    setWholeSettings(vars, windowTopLeftTwips, file, report);
    usagecounters::CountsUpdate counts(vars, file, usagecounters::CountsUpdate::TimedItems::Store);
    if (!counts.isSet() || !file.save())
        return false;
    counts.saved();
    return true;
}

} // namespace

bool ReadIniFile(Vars& vars, platform::DialogService& dialogs, QWidget* parent,
                 const QString& IniFile)
{
    return readIniFileFrom(vars, dialogs, parent, IniFile,
                           platform::ProfileFile(iniFilePath(IniFile)));
}

bool ReadIniFile(Vars& vars, platform::DialogService& dialogs, QWidget* parent,
                 const platform::ProfileFile& settings)
{
    return readIniFileFrom(vars, dialogs, parent, QString(), settings);
}

IniWriteReport WriteIniFile(Vars& vars, QPoint windowTopLeftTwips, const QString& IniFile)
{
    IniWriteReport report;
    // Every key is set in one copy of the file, which is replaced once at the end.
    platform::ProfileFile file(iniFilePath(IniFile));
    setWholeSettings(vars, windowTopLeftTwips, file, report);
    // A start that another copy's lock kept out of the file goes in with this save; an option
    // set holds no counters.
    std::optional<usagecounters::CountsUpdate> counts;
    if (IniFile.trimmed().isEmpty() && file.isWritable())
        counts.emplace(vars, file, usagecounters::CountsUpdate::TimedItems::Leave);
    report.fileWritten = file.isWritable() && file.save();
    if (!report.fileWritten) {
        report.fileWasMissing = file.isMissing();
        // A folder that cannot be made or written is the cause to name: the file's own error
        // would only say that the file is not there.
        const QString folderProblem = platform::settingsFolderProblem();
        report.failure = folderProblem.isEmpty() ? file.errorString() : folderProblem;
    } else if (counts) {
        counts->saved();
    }
    return report;
}

void readStartupKeys(Vars& vars)
{
    const platform::ProfileFile file(iniFilePath());
    auto read = [&](const char* section, const char* key) {
        return file.value(QLatin1String(section), QLatin1String(key));
    };
    vars.PosX = positionValue(read("Form", "PosX"));
    vars.PosY = positionValue(read("Form", "PosY"));
    vars.OnTop = platform::toBoolean(read("Form", "OnTop")).value_or(false);
    const auto launched = platform::toNumber(read("Stats", "Launched"));
    vars.LaunchCount = usagecounters::clampedCount(launched.value_or(0.0) + 1.0);
    const auto timedItems = platform::toNumber(read("Stats", "TimedItems"));
    vars.TimedItemCount = usagecounters::clampedCount(timedItems.value_or(0.0));
    usagecounters::startFrom(vars);
}

std::unique_ptr<usagecounters::LockedUpdate> updateLaunchCount(Vars& vars)
{
    const QString path = iniFilePath();
    return std::make_unique<usagecounters::LockedUpdate>(
        path, usagecounters::IfStillHeld::LeaveForNextUpdate,
        [&vars, path] { usagecounters::storeLaunchCount(vars, path); });
}

std::unique_ptr<usagecounters::LockedUpdate>
updateClosingSettings(Vars& vars, QPoint windowTopLeftTwips, std::function<void()> finished)
{
    const QString path = iniFilePath();
    return std::make_unique<usagecounters::LockedUpdate>(
        path, usagecounters::IfStillHeld::WriteWithoutLock,
        [&vars, windowTopLeftTwips, path] { writeClosingSettings(vars, windowTopLeftTwips, path); },
        std::move(finished));
}

// When this fails (a read-only folder, say), the program still runs on its in-memory values
// (loadDefaultSettings gives the defaults without a file), and every later save tries again.
bool ensureSettingsFile()
{
    const QString path = iniFilePath();
    if (QFileInfo::exists(path))
        return true;
    initResources();
    platform::FileContent defaults = platform::readResourceFile(DefaultSettings);
    if (defaults.outcome != platform::FileContent::Outcome::Read)
        return false;
    return platform::saveFileAtomically(path, withCrLf(std::move(defaults.data)));
}

bool loadDefaultSettings(Vars& vars)
{
    const platform::ProfileFile& defaults = defaultSettings();
    return readOptionsAndColors(vars, defaults, defaults);
}
