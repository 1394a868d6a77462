/*
 * Drives the sound cues through a whole main window on a manual clock and checks which cue is
 * played, when, and with what on screen. A fixture gets the program's services with one factory
 * replaced, so the player it builds plays no sound and writes what it is asked into a record
 * shared with the test. A typical test writes a [Sounds] section, builds the window, points the
 * record at the window's clock, clicks and advances time, then compares the record with
 * hand-worked times. The clock must be set before a cue can play. The record outlives the window
 * and is emptied before the next test or data row.
 */
#include "ini/IniProfile.h"
#include "sounds/CuePlayer.h"
#include "sounds/SoundCues.h"
#include "sounds/SoundSettings.h"
#include "support/Files.h"
#include "support/TestFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// What the program asked of its player, with the screen's texts at the moment of each play.
struct PlayerRecord {
    struct Play {
        Cue cue;
        std::int64_t at; // manual clock, ms
        QString shown;   // what the test's snapshot read when the cue was played
    };
    // The answer the player gives when asked for an audio device. The window reads its settings
    // while it is being built, so a test that wants no device sets this before making its fixture.
    bool output = true;
    // Counts constructions, not players alive, so it tells a player that was kept from one that
    // was replaced.
    int made = 0;
    // Loads and plays stay in call order, and a second player appends to the same lists, so back()
    // is the latest call of whichever player made it.
    std::vector<std::pair<Cue, QString>> loads;
    std::vector<Play> plays;
    // Starts outside the 0 to 1 range of a gain, so a volume that was never set cannot pass for
    // silence or for full volume.
    double gain = -1;
    // Not owned: it points into the fixture of the running test. play() reads it at each cue, so
    // it has to be set before time is advanced or a cue is tested.
    const platform::Scheduler* clock = nullptr;
    // Optional; when empty, a play is recorded with an empty text.
    std::function<QString()> snapshot;
};

// Keeps no state of its own, since the program owns the player and may destroy it while the test
// still needs the results. The record is held by reference and must outlive the player.
class RecordingPlayer : public CuePlayer
{
public:
    explicit RecordingPlayer(PlayerRecord& record) : r_(record) { ++r_.made; }
    bool hasOutput() override { return r_.output; }
    void load(Cue cue, const QString& source) override { r_.loads.emplace_back(cue, source); }
    void setVolume(double gain) override { r_.gain = gain; }
    void play(Cue cue) override
    {
        // Time and texts are taken inside the call, not afterwards, because advance() may run many
        // ticks and the labels would by then show a later moment.
        r_.plays.push_back({cue, r_.clock->now(), r_.snapshot ? r_.snapshot() : QString()});
    }

private:
    PlayerRecord& r_;
};

// Puts the section after the given settings, which must end in a line break or the header would
// join their last line. The lines in sounds bring their own line breaks; without them the section
// is present but empty.
QByteArray withSounds(const QByteArray& sounds,
                      QByteArray settings = MainWindowFixture::defaultTestSettings())
{
    return settings + "[Sounds]\r\n" + sounds;
}

// A WAV file of 100 ms of silence, 8 kHz 16-bit mono.
QByteArray silentWav()
{
    // 100 ms at 8000 samples a second is 800 samples, and at 2 bytes each that makes 1600 bytes.
    const quint32 data = 1600;
    QByteArray wav("RIFF");
    // Both helpers append the number's bytes in the machine's own order, which is the order WAV
    // wants on a little-endian machine.
    auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts what follows the field itself: 4 bytes of WAVE, 24 of the format chunk
    // and 8 of the data chunk's header make 36, plus the samples.
    u32(36 + data);
    wav += "WAVEfmt ";
    u32(16);
    // The format tag, 1 for plain PCM, at byte 20 of the file: 4 + 4 + 8 + 4 bytes come before it.
    // The "compressed" row further down overwrites that very byte, so a change to the header's
    // layout must be carried over there. The next 1 is the channel count.
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second, 8000 samples of 2 bytes; then the 2 bytes of one sample frame and the 16
    // bits of one sample. These fields have to agree with each other and with the rate above.
    u32(16000);
    u16(2);
    u16(16);
    wav += "data";
    u32(data);
    wav += QByteArray(data, '\0');
    return wav;
}

using Cues = QList<Cue>;
using Times = QList<qint64>;

} // namespace

// Data columns hold their values by metatype, and the lists of expected cues need one for Cue. The
// macro specialises a template of Qt, so it stands at file scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Cue)

class TestSoundCues : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init();
    void cuesOfAMatch();
    // A slot whose name ends in _data fills the table for the slot named without it, which then
    // runs once for each row. The two names must be changed together.
    void rowCues_data();
    void rowCues();
    void heldAndResumedRowCuesOnce();
    void rowsOfOneTickSoundOnce();
    void lastMinute_data();
    void lastMinute();
    void offUntilTurnedOn_data();
    void offUntilTurnedOn();
    void turnedOnAndOffWhenSettingsAreReadAgain();
    void volume_data();
    void volume();
    void everyEntryUsedOrNamed_data();
    void everyEntryUsedOrNamed();
    void coachFiles();
    void unusableFileFallsBackAndIsReportedOnce_data();
    void unusableFileFallsBackAndIsReportedOnce();
    void noAudioDeviceSaidOnce();
    void testCueOnAPlayerOfItsOwn();

private:
    // The program's services, with a player that records into record_.
    Services recording();

    // Declared in the test object, not in the tests, so it is still there when a fixture at the
    // end of a test destroys the window and its player.
    PlayerRecord record_;
};

void TestSoundCues::init()
{
    // After a test the old record still holds a clock pointer and perhaps a snapshot lambda that
    // refer to a destroyed fixture. Replacing the whole record drops them together with the counts
    // and lists.
    record_ = PlayerRecord();
}

Services TestSoundCues::recording()
{
    Services services = programServices();
    // Only the player's factory is swapped; the other services stay as the program sets them up.
    // The lambda captures this, so the services must not be used after the test object is gone.
    services.makeCuePlayer = [this] { return std::make_unique<RecordingPlayer>(record_); };
    return services;
}

void TestSoundCues::cuesOfAMatch()
{
    // 70 seconds leave room for both row cues before the match's last minute begins at 10 s, so
    // the four cues fall on four different ticks.
    MainWindowFixture f(
        withSounds("Enabled=True\r\n", MainWindowFixture::settingsWith("MatchDuration", "01:10")),
        recording());
    record_.clock = &f.clock;
    f.loadMap("Rail : 8\r\nQuad : 30");
    // Set after the map is loaded, because it reads row 1. It captures the fixture by reference
    // and is valid only while this test runs.
    record_.snapshot = [&] {
        return f.row(1).lblTimer->text() + u' ' + f.window().lblMatchTimer().text();
    };
    f.startMatch();
    // The row starts half a second after the match, which keeps its ticks apart from those of the
    // match clock: row cues fall on .5 s, match cues on whole seconds.
    f.advance(500);
    f.click(*f.row(1).lblItem);
    // Runs to 100.5 s, well past the end at 70 s, so a cue repeated after the match would be
    // caught by the count below. Row 2 is never clicked and must stay silent.
    f.advance(100000);

    // Each cue is played in the very tick that writes the text it belongs to, so it starts
    // together with the change on screen: the clock reads the tick's time and the labels
    // already show the new text.
    const std::vector<std::tuple<Cue, qint64, QString>> expected = {
        {Cue::RowLastSeconds, 3500, "00:05 01:07"},
        {Cue::RowBack, 8500, "00:00 01:02"},
        {Cue::MatchLastMinute, 10000, "00:00 01:00"},
        {Cue::MatchEnd, 70000, "00:00 00:00"},
    };
    // A failed QCOMPARE leaves the function, so this check also keeps the loop's index inside
    // plays.
    QCOMPARE(record_.plays.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(record_.plays[i].cue, std::get<0>(expected[i]));
        QCOMPARE(record_.plays[i].at, std::get<1>(expected[i]));
        QCOMPARE(record_.plays[i].shown, std::get<2>(expected[i]));
    }
}

void TestSoundCues::rowCues_data()
{
    // A bare string literal is stored in a row as a QString, so values for the byte columns are
    // wrapped in QByteArray to match the declared type.
    QTest::addColumn<QByteArray>("respawn");
    QTest::addColumn<QByteArray>("lastSeconds");
    QTest::addColumn<Cues>("cues");
    QTest::addColumn<Times>("times"); // ms after the start
    // Eight seconds with a threshold of 5: the third tick leaves 5, hence 3000 ms, and the eighth
    // leaves 0.
    QTest::newRow("longer than the last seconds")
        << QByteArray("8") << QByteArray("5") << Cues{Cue::RowLastSeconds, Cue::RowBack}
        << Times{3000, 8000};
    // Three seconds are already below the threshold, but the click itself gives no cue; the first
    // tick, with 2 left, does.
    QTest::newRow("shorter: the first tick enters them")
        << QByteArray("3") << QByteArray("5") << Cues{Cue::RowLastSeconds, Cue::RowBack}
        << Times{1000, 3000};
    QTest::newRow("threshold 0: only the item back")
        << QByteArray("4") << QByteArray("0") << Cues{Cue::RowBack} << Times{4000};
    QTest::newRow("negative threshold: only the item back")
        << QByteArray("4") << QByteArray("-1") << Cues{Cue::RowBack} << Times{4000};
    // The first tick reaches 0 straight away. Zero counts as the item being back and not as part
    // of the last seconds, so a single cue is heard.
    QTest::newRow("one second: back on the first tick")
        << QByteArray("1") << QByteArray("5") << Cues{Cue::RowBack} << Times{1000};
    // 6.4 counts as 6: the first tick leaves 5 and the row is back at 6000 ms, not at 6400.
    QTest::newRow("fractional respawn reads as whole seconds")
        << QByteArray("6.4") << QByteArray("5") << Cues{Cue::RowLastSeconds, Cue::RowBack}
        << Times{1000, 6000};
}

void TestSoundCues::rowCues()
{
    QFETCH(QByteArray, respawn);
    QFETCH(QByteArray, lastSeconds);
    QFETCH(Cues, cues);
    QFETCH(Times, times);
    MainWindowFixture f(
        withSounds("Enabled=True\r\n", MainWindowFixture::settingsWith("LastSeconds", lastSeconds)),
        recording());
    record_.clock = &f.clock;
    f.loadMap("Item : " + respawn);
    f.startMatch();
    f.click(*f.row(1).lblItem);
    // Far longer than the longest respawn in the table, so an extra cue after the row is back
    // would make the lists differ.
    f.advance(20000);
    Cues played;
    Times at;
    for (const auto& p : record_.plays) {
        played << p.cue;
        at << p.at;
    }
    QCOMPARE(played, cues);
    QCOMPARE(at, times);
}

void TestSoundCues::heldAndResumedRowCuesOnce()
{
    MainWindowFixture f(withSounds("Enabled=True\r\n"), recording());
    record_.clock = &f.clock;
    f.loadMap("Rail : 10");
    f.startMatch();
    f.click(*f.row(1).lblItem);
    f.advance(6000); // 00:04: in the last seconds
    // The cue came at 5000 ms, with 5 of the 10 seconds left; the count must stay at 1 until the
    // reset.
    QCOMPARE(record_.plays.size(), std::size_t(1));
    // A hold, a match pause and their resumes keep the row in the same last seconds.
    f.press(*f.row(1).lblItem);
    f.advance(2000);
    f.release(*f.row(1).lblItem);
    // The same call pauses a running match and resumes a paused one, so this is the pause and the
    // next one the resume.
    f.startMatch();
    f.advance(3000);
    f.startMatch();
    f.advance(1000);
    // Six seconds have passed since 00:04 but only the last one counted: 2 s were held and 3 s
    // paused. This shows that the hold and the pause really took effect, so the unchanged play
    // count means something.
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:03"));
    QCOMPARE(record_.plays.size(), std::size_t(1));
    // A reset and a new start are a new countdown, with last seconds of its own.
    f.click(*f.row(1).lblItem, Qt::RightButton);
    f.click(*f.row(1).lblItem);
    // One full respawn: its last seconds begin after 5 s and it ends on the tenth, which adds two
    // plays to the one before.
    f.advance(10000);
    QCOMPARE(record_.plays.size(), std::size_t(3));
    QCOMPARE(record_.plays[1].cue, Cue::RowLastSeconds);
    QCOMPARE(record_.plays[2].cue, Cue::RowBack);
}

void TestSoundCues::rowsOfOneTickSoundOnce()
{
    MainWindowFixture f(withSounds("Enabled=True\r\n"), recording());
    record_.clock = &f.clock;
    // Equal respawns, so the only difference between the rows is the moment of their click: 0, 0,
    // 30 and 200 ms.
    f.loadMap("Rail : 7\r\nQuad : 7\r\nMega : 7\r\nRed : 7");
    f.startMatch();
    // Rows started in one instant, or within 50 ms, come back as one moment and are heard as
    // one cue; a row started 200 ms later is a moment of its own.
    f.click(*f.row(1).lblItem);
    f.click(*f.row(2).lblItem);
    f.advance(30);
    f.click(*f.row(3).lblItem);
    f.advance(170);
    f.click(*f.row(4).lblItem);
    f.advance(10000);
    std::vector<std::pair<Cue, qint64>> played;
    for (const auto& p : record_.plays)
        played.emplace_back(p.cue, p.at);
    // With 5 last seconds, a 7 second row sounds 2 s and 7 s after its start. Row 3, started at 30
    // ms, has no entry of its own at 2030 or 7030 because it shares those of rows 1 and 2; row 4
    // keeps its 200 ms distance.
    const std::vector<std::pair<Cue, qint64>> expected = {{Cue::RowLastSeconds, 2000},
                                                          {Cue::RowLastSeconds, 2200},
                                                          {Cue::RowBack, 7000},
                                                          {Cue::RowBack, 7200}};
    QCOMPARE(played, expected);
}

void TestSoundCues::lastMinute_data()
{
    QTest::addColumn<bool>("down");
    QTest::addColumn<QByteArray>("duration");
    QTest::addColumn<QString>("tuneTo"); // the clock text tuned 5 s after the start, or empty
    QTest::addColumn<bool>("pauseInLastMinute");
    QTest::addColumn<Cues>("cues");
    QTest::addColumn<Times>("times");
    QTest::newRow("counting down: 01:00")
        << true << QByteArray("02:00") << QString() << false
        << Cues{Cue::MatchLastMinute, Cue::MatchEnd} << Times{60000, 120000};
    // Counting up, the cue waits for 01:01, one tick later than counting down, as at 01:00 a full
    // minute is still to come.
    QTest::newRow("counting up: 01:01 of 02:00")
        << false << QByteArray("02:00") << QString() << false
        << Cues{Cue::MatchLastMinute, Cue::MatchEnd} << Times{61000, 120000};
    // The pause lasts from 65 s to 70 s with 55 s left to play, so the end moves from 120 s to 125
    // s and the cue is not repeated on resuming.
    QTest::newRow("a pause in the last minute is the same minute")
        << true << QByteArray("02:00") << QString() << true
        << Cues{Cue::MatchLastMinute, Cue::MatchEnd} << Times{60000, 125000};
    QTest::newRow("a match shorter than a minute: its first tick")
        << true << QByteArray("00:30") << QString() << false
        << Cues{Cue::MatchLastMinute, Cue::MatchEnd} << Times{1000, 30000};
    // Tuned at 5 s to 00:40. Tuning gives no cue itself; the tick at 6 s does, and the end comes
    // 40 s after the tuning.
    QTest::newRow("tuned into the last minute: the next tick")
        << true << QByteArray("05:00") << QStringLiteral("00:40") << false
        << Cues{Cue::MatchLastMinute, Cue::MatchEnd} << Times{6000, 45000};
    // 01:03 reaches the last minute at 3 s. At 5 s the clock is set to 03:00, which leaves that
    // minute, so it is entered anew 120 s later, at 125 s, and the match ends at 185 s.
    QTest::newRow("tuned back out of it and in again: told again")
        << true << QByteArray("01:03") << QStringLiteral("03:00") << false
        << Cues{Cue::MatchLastMinute, Cue::MatchLastMinute, Cue::MatchEnd}
        << Times{3000, 125000, 185000};
    // The next tick goes from 00:01 to the end, and the end takes the place of the last minute's
    // cue.
    QTest::newRow("tuned to its last second: only the end")
        << true << QByteArray("05:00") << QStringLiteral("00:01") << false << Cues{Cue::MatchEnd}
        << Times{6000};
}

void TestSoundCues::lastMinute()
{
    QFETCH(bool, down);
    QFETCH(QByteArray, duration);
    QFETCH(QString, tuneTo);
    QFETCH(bool, pauseInLastMinute);
    QFETCH(Cues, cues);
    QFETCH(Times, times);
    // The inner call sets the clock's direction and its result is the base on which the outer call
    // sets the duration, so both reach the same settings. No row is clicked in this test, which
    // leaves only the match's cues in the record.
    MainWindowFixture f(withSounds("Enabled=True\r\n",
                                   MainWindowFixture::settingsWith(
                                       "MatchDuration", duration,
                                       MainWindowFixture::settingsWith("MatchTimerReverse",
                                                                       down ? "True" : "False"))),
                        recording());
    record_.clock = &f.clock;
    f.startMatch();
    f.advance(5000);
    if (!tuneTo.isEmpty())
        f.window().setMatchTimerText(tuneTo);
    if (pauseInLastMinute) {
        f.advance(60000);
        f.startMatch();
        f.advance(5000);
        f.startMatch();
    }
    // Has to outlast the latest expected cue, at 185 s; with the 5 s above it reaches at least 305
    // s.
    f.advance(300000);
    Cues played;
    Times at;
    for (const auto& p : record_.plays) {
        played << p.cue;
        at << p.at;
    }
    QCOMPARE(played, cues);
    QCOMPARE(at, times);
}

void TestSoundCues::offUntilTurnedOn_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("boxes");
    QTest::newRow("no section") << MainWindowFixture::defaultTestSettings() << 0;
    QTest::newRow("section without Enabled") << withSounds("Volume=80\r\n") << 0;
    QTest::newRow("Enabled=False") << withSounds("Enabled=False\r\n") << 0;
    QTest::newRow("Enabled=0") << withSounds("Enabled=0\r\n") << 0;
    QTest::newRow("Enabled=yes is reported") << withSounds("Enabled=yes\r\n") << 1;
}

void TestSoundCues::offUntilTurnedOn()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, boxes);
    MainWindowFixture f(settings, recording());
    record_.clock = &f.clock;
    f.loadMap("Rail : 3");
    f.startMatch();
    f.click(*f.row(1).lblItem);
    // 21 minutes 40 seconds, long enough for the default match to run out, as the status check at
    // the end confirms.
    f.advance(1300000);
    // Off, Qt Multimedia is not even asked for a player.
    QCOMPARE(record_.made, 0);
    QVERIFY(record_.plays.empty());
    QCOMPARE(f.messageCount(), boxes);
    // Without a box there is no last message to look at, so the rows that expect none skip this
    // part.
    if (boxes) {
        QCOMPARE(f.lastMessage()->title, QStringLiteral("Sounds"));
        QCOMPARE(f.lastMessage()->text,
                 QStringLiteral("Some sound settings of Tavik.ini are not in use:\n\nEnabled=yes "
                                "is neither True nor False; the sounds stay off."));
    }
    // The timing itself is today's: the row went back and the match ended.
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:00"));
    QCOMPARE(f.window().lblMatchStatus().text(), QStringLiteral("Match Ended"));
}

void TestSoundCues::turnedOnAndOffWhenSettingsAreReadAgain()
{
    MainWindowFixture f(MainWindowFixture::defaultTestSettings(), recording());
    record_.clock = &f.clock;
    f.loadMap("Rail : 2");
    QFile ini(f.settingsPath());
    QVERIFY(ini.open(QIODevice::Append));
    ini.write("[Sounds]\r\nEnabled=True\r\n");
    // Closed before the settings are read, so the appended lines are out of QFile's buffer and in
    // the file.
    ini.close();
    // What the options dialog's Cancel and an option set's loading run.
    f.window().ReadIniFile();
    QVERIFY(f.window().soundCues().active());
    QCOMPARE(record_.made, 1);
    // Turning the sounds on hands the player each cue once, before the first one is needed.
    QCOMPARE(record_.loads.size(), AllCues.size());
    f.startMatch();
    f.click(*f.row(1).lblItem);
    f.advance(2000);
    QCOMPARE(record_.plays.size(), std::size_t(2)); // its last seconds, then back

    // Read again unchanged: the player is kept (and the real one keeps unchanged cues).
    f.window().ReadIniFile();
    QCOMPARE(record_.made, 1);

    // Writes a whole new file. Appending a second Enabled line would not turn the sounds off,
    // since the first entry of a name is the one used.
    QVERIFY(writeFileBytes(f.settingsPath(), withSounds("Enabled=False\r\n")));
    f.window().ReadIniFile();
    QVERIFY(!f.window().soundCues().active());
    f.click(*f.row(1).lblItem);
    f.advance(3000);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:00"));
    QCOMPARE(record_.plays.size(), std::size_t(2));
}

void TestSoundCues::volume_data()
{
    QTest::addColumn<QByteArray>("volume");
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("problem"); // the "Sounds" message's line; empty: no message
    QTest::newRow("missing: full") << QByteArray() << 1.0 << QString();
    QTest::newRow("100: full") << QByteArray("Volume=100\r\n") << 1.0 << QString();
    QTest::newRow("0: silent") << QByteArray("Volume=0\r\n") << 0.0 << QString();
    QTest::newRow("50: the ear's half")
        << QByteArray("Volume=50\r\n") << volumeGain(50) << QString();
    // Fractions are rounded, not cut off: 49.6 gives the gain of 50 and no message.
    QTest::newRow("49.6 rounds to 50")
        << QByteArray("Volume=49.6\r\n") << volumeGain(50) << QString();
    // Beyond the range the volume stops at its end, and the coach is told so.
    QTest::newRow("below 0 stops at 0, reported")
        << QByteArray("Volume=-5\r\n") << 0.0 << "Volume=-5 is beyond 0 to 100; the volume is 0.";
    QTest::newRow("above 100 stops at 100, reported")
        << QByteArray("Volume=250\r\n") << 1.0
        << "Volume=250 is beyond 0 to 100; the volume is 100.";
    // A double of this size does not fit an int, and converting it unlimited would be undefined
    // behaviour, so the limit has to be applied first.
    QTest::newRow("the largest number stops at 100, reported")
        << QByteArray("Volume=1e308\r\n") << 1.0
        << "Volume=1e308 is beyond 0 to 100; the volume is 100.";
    // The range is judged on the number as written. Rounded first, 100.4 would be 100 and pass
    // without a message.
    QTest::newRow("just above 100 rounds to 100, reported")
        << QByteArray("Volume=100.4\r\n") << 1.0
        << "Volume=100.4 is beyond 0 to 100; the volume is 100.";
    QTest::newRow("letters: full, reported")
        << QByteArray("Volume=loud\r\n") << 1.0
        << "Volume=loud is not a number from 0 to 100; the volume is 100.";
}

void TestSoundCues::volume()
{
    QFETCH(QByteArray, volume);
    QFETCH(double, gain);
    QFETCH(QString, problem);
    // The window sets the player's volume while it is built, so the gain can be checked at once;
    // nothing is played here and the clock stays unset.
    MainWindowFixture f(withSounds("Enabled=True\r\n" + volume), recording());
    QCOMPARE(record_.gain, gain);
    QCOMPARE(f.messageCount(), problem.isEmpty() ? 0 : 1);
    if (!problem.isEmpty())
        QCOMPARE(f.lastMessage()->text,
                 QStringLiteral("Some sound settings of Tavik.ini are not in use:\n\n") + problem);
    // Equal steps of the setting are equal steps of loudness, not of the signal.
    QVERIFY(volumeGain(50) > 0.0 && volumeGain(50) < 0.5);
    QVERIFY(volumeGain(25) < volumeGain(50) && volumeGain(50) < volumeGain(75));
}

void TestSoundCues::everyEntryUsedOrNamed_data()
{
    QTest::addColumn<QByteArray>("sounds"); // the section's lines
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("backWav"); // the file read for BackWav, in the settings folder
    QTest::addColumn<QStringList>("problems");

    const QString names = QStringLiteral("the names are Enabled, Volume, LastSecondsWav, BackWav, "
                                         "LastMinuteWav, MatchEndWav and RefusedWav.");
    // The section is read by the first entry of each name, in any letter case; a later one is
    // named, never used in its place.
    QTest::newRow("Enabled twice in another case: the first counts")
        << QByteArray("Enabled=True\r\nenabled=False\r\n") << true << 100 << QString()
        << QStringList{"enabled=False: Enabled is given already, as Enabled=True; the first one "
                       "is used."};
    // Volume= takes the name although it has no value, so the volume stays at its default of 100
    // and the later 20 is only reported.
    QTest::newRow("an empty first entry counts too")
        << QByteArray("Volume=\r\nVOLUME=20\r\n") << false << 100 << QString()
        << QStringList{"VOLUME=20: Volume is given already, as Volume=; the first one is used."};
    // Neither file exists here, yet only the repeated name is reported: reading the settings
    // settles the path, and a missing file is found later, when the cues are loaded.
    QTest::newRow("a cue's file twice: the first")
        << QByteArray("BackWav=a.wav\r\nbackwav=b.wav\r\n") << false << 100 << "a.wav"
        << QStringList{"backwav=b.wav: BackWav is given already, as BackWav=a.wav; the first one "
                       "is used."};
    // Both [Sounds] headers, in either letter case, make up one section, so 40 is a repeat of 30.
    // The Enabled between them belongs to [Log] and is neither used nor reported.
    QTest::newRow("in both parts of a section written twice")
        << QByteArray("Volume=30\r\n[Log]\r\nEnabled=False\r\n[SOUNDS]\r\nVolume=40\r\n") << false
        << 30 << QString()
        << QStringList{"Volume=40: Volume is given already, as Volume=30; the first one is used."};
    // Problems come in the order of the file's lines, and the comparison below depends on that
    // order.
    QTest::newRow("a name that is no sound setting")
        << QByteArray("Enabled=True\r\nVolum=80\r\nBack=b.wav\r\n") << true << 100 << QString()
        << QStringList{"Volum=80: there is no sound setting named Volum; " + names,
                       "Back=b.wav: there is no sound setting named Back; " + names};
    QTest::newRow("every setting once, in any letter case: nothing to say")
        << QByteArray("ENABLED=true\r\nvolume=40\r\nbackWAV=b.wav\r\nLastSecondsWav=\r\n") << true
        << 40 << "b.wav" << QStringList{};
}

void TestSoundCues::everyEntryUsedOrNamed()
{
    QFETCH(QByteArray, sounds);
    QFETCH(bool, enabled);
    QFETCH(int, volume);
    QFETCH(QString, backWav);
    QFETCH(QStringList, problems);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavik.ini"));
    QVERIFY(writeFileBytes(path, withSounds(sounds)));
    // Calls the reader directly, without a window or player, so a wrong result here lies in the
    // reading itself. The second argument is the folder from which relative file names are taken.
    const SoundSettings s = readSoundSettings(platform::ProfileFile(path), dir.path());
    QCOMPARE(s.enabled, enabled);
    QCOMPARE(s.volume, volume);
    QCOMPARE(s.files[cueIndex(Cue::RowBack)],
             backWav.isEmpty() ? QString() : QDir::cleanPath(dir.filePath(backWav)));
    QCOMPARE(s.problems, problems);
}

void TestSoundCues::coachFiles()
{
    QTemporaryDir elsewhere;
    // A folder name beyond ASCII, written in UTF-8 as every editor writes it today.
    QVERIFY(QDir(elsewhere.path()).mkdir(QStringLiteral("Jos\u00e9")));
    const QString absolute = elsewhere.filePath(QStringLiteral("Jos\u00e9/back.wav"));
    QVERIFY(writeFileBytes(absolute, silentWav()));
    // BackWav and RefusedWav name the same file on purpose: two cues may share one sound.
    const QByteArray sounds =
        "Enabled=True\r\nLastSecondsWav=cues/tick.wav\r\nBackWav=" + absolute.toUtf8() +
        "\r\nRefusedWav=" + absolute.toUtf8() + "\r\n";
    MainWindowFixture f(withSounds(sounds), recording());
    // The relative name is taken from the settings folder; the file is not there yet.
    QCOMPARE(f.messageCount(), 1);
    QVERIFY(QDir(f.folder()).mkpath(QStringLiteral("cues")));
    QVERIFY(writeFileBytes(f.folder() + QStringLiteral("/cues/tick.wav"), silentWav()));
    // Drops the loads made while cues/tick.wav was missing, so the map below shows only what the
    // second reading handed over.
    record_.loads.clear();
    f.window().ReadIniFile();

    std::map<Cue, QString> loaded(record_.loads.begin(), record_.loads.end());
    QCOMPARE(loaded[Cue::RowLastSeconds], QDir::cleanPath(f.folder() + "/cues/tick.wav"));
    QCOMPARE(loaded[Cue::RowBack], QDir::cleanPath(absolute));
    QCOMPARE(loaded[Cue::MatchLastMinute], builtInCue(Cue::MatchLastMinute));
    QCOMPARE(loaded[Cue::MatchEnd], builtInCue(Cue::MatchEnd));
    QCOMPARE(loaded[Cue::HotkeyRefused], QDir::cleanPath(absolute));
    // Still the one message from before the file existed: the second reading found nothing to
    // report.
    QCOMPARE(f.messageCount(), 1);
}

void TestSoundCues::unusableFileFallsBackAndIsReportedOnce_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QByteArray() << "there is no such file";
    // The space after \x03 ends the escape; a hexadecimal digit there would be taken into it.
    QTest::newRow("not a WAV file") << QByteArray("ID3\x03 not a wave") << "it is not a WAV file";
    // Turns the format tag from 1 into 2 and leaves the rest of the header intact, so the file is
    // refused for its format alone.
    QTest::newRow("compressed")
        << silentWav().replace(20, 1, "\x02")
        << "its sound is not plain PCM (it is compressed, in floating point or "
           "in the extensible form)";
}

void TestSoundCues::unusableFileFallsBackAndIsReportedOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("end.wav"));
    if (!content.isEmpty())
        QVERIFY(writeFileBytes(path, content));
    MainWindowFixture f(withSounds("Enabled=True\r\nMatchEndWav=" + path.toUtf8() + "\r\n"),
                        recording());
    // A map built from a range keeps the first entry of a key. A bad path handed to the player
    // before the fallback would therefore show up here.
    std::map<Cue, QString> loaded(record_.loads.begin(), record_.loads.end());
    QCOMPARE(loaded[Cue::MatchEnd], builtInCue(Cue::MatchEnd));
    QCOMPARE(f.messageCount(), 1);
    QCOMPARE(f.lastMessage()->icon, platform::MsgIcon::Exclamation);
    QCOMPARE(f.lastMessage()->text,
             QStringLiteral("Some sound settings of Tavik.ini are not in use:\n\nMatchEndWav=%1: "
                            "%2; the built-in cue plays instead.")
                 .arg(QDir::toNativeSeparators(path), why));
    // The options' Cancel reads the settings again: the same fault is not shown twice.
    f.window().ReadIniFile();
    QCOMPARE(f.messageCount(), 1);
    QVERIFY(f.window().soundCues().active());
}

void TestSoundCues::noAudioDeviceSaidOnce()
{
    record_.output = false;
    const QRegularExpression said(QStringLiteral("no audio device"));
    // Allows this warning once and fails the test if it never comes. A second one, from the
    // settings being read again, is no longer ignored and trips failOnWarning, which is how "once"
    // is checked.
    QTest::ignoreMessage(QtWarningMsg, "Tavik: sounds: no audio device found; the cues are off.");
    QTest::failOnWarning(said);
    MainWindowFixture f(withSounds("Enabled=True\r\n"), recording());
    record_.clock = &f.clock;
    f.window().ReadIniFile();
    QVERIFY(!f.window().soundCues().active());
    f.loadMap("Rail : 2");
    f.startMatch();
    f.click(*f.row(1).lblItem);
    f.advance(3000);
    QVERIFY(record_.loads.empty());
    QVERIFY(record_.plays.empty());
    // The row runs to its end without sound, and no message box appears: a missing device is told
    // only in the log.
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:00"));
    QCOMPARE(f.messageCount(), 0);
}

void TestSoundCues::testCueOnAPlayerOfItsOwn()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("mine.wav"));
    QVERIFY(writeFileBytes(wav, silentWav()));
    MainWindowFixture f(withSounds("Enabled=True\r\nVolume=100\r\n"), recording());
    // Needed although no match is started: testing a cue plays it at once, and the recording reads
    // the clock.
    record_.clock = &f.clock;
    QCOMPARE(record_.made, 1);
    const std::size_t loaded = record_.loads.size();
    // The coach's file at the dialog's volume, on a second player: the cues in use keep
    // their sounds and their volume.
    QCOMPARE(f.window().soundCues().testCue(Cue::RowBack, wav, 0), QString());
    QCOMPARE(record_.made, 2);
    QCOMPARE(record_.loads.size(), loaded + 1);
    QCOMPARE(record_.loads.back(), std::make_pair(Cue::RowBack, wav));
    // Both players write to this one field, so it holds the latest volume set, here the 0 of the
    // test and not the 100 of the settings.
    QCOMPARE(record_.gain, 0.0);
    QCOMPARE(record_.plays.size(), std::size_t(1));
    QCOMPARE(record_.plays.back().cue, Cue::RowBack);
    QVERIFY(f.window()
                .soundCues()
                .testCue(Cue::RowBack, dir.filePath(QStringLiteral("none.wav")), 50)
                .contains(QStringLiteral("no such file")));
    // The missing file is answered with its reason and nothing is played, not even the built-in
    // cue that would stand in for it during a match.
    QCOMPARE(record_.plays.size(), std::size_t(1));
    // The device is looked for at each test: gone, nothing plays and the dialog is told.
    record_.output = false;
    QVERIFY(!f.window().soundCues().audioDevice());
    QCOMPARE(f.window().soundCues().testCue(Cue::MatchEnd, QString(), 50),
             QStringLiteral("no audio device found"));
    QCOMPARE(record_.plays.size(), std::size_t(1));
    // Neither the missing file nor the missing device led to another player being built.
    QCOMPARE(record_.made, 2);
}

// Makes the main function that runs the slots. The class with Q_OBJECT is defined in this source
// file, so its moc code has to be included here, after the class; without it the program does not
// link.
QTEST_MAIN(TestSoundCues)
#include "tst_soundcues.moc"
