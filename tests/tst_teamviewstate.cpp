#include "support/TestFixture.h"
#include "teamview/TeamView.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTest>

namespace
{
const QByteArray Map = ":Armour\r\n"
                       "ICO_RA RA : 25\r\n"
                       "ICO_YA YA up : 25\r\n"
                       "Plain : 30\r\n"
                       "ICO_MH Mega : 35\r\n";

// The wall clock of the tests: this many milliseconds at the scheduler's zero.
constexpr std::int64_t Epoch = 1'700'000'000'000;

// A window whose team view is read by the test (nothing listens on the network), on a wall
// clock that goes with the manual scheduler.
struct Window {
    explicit Window(const QByteArray& settings = MainWindowFixture::defaultTestSettings())
        : f(settings)
    {
        f.services.logClock = [this] {
            return QDateTime::fromMSecsSinceEpoch(Epoch + f.clock.now());
        };
        f.loadMap(Map);
        view().setListener(
            [this](const QByteArray& m) { messages.append(QJsonDocument::fromJson(m).object()); });
        view().publish();
        messages.clear();
    }

    TeamView& view() { return f.window().teamView(); }

    // C: the coach clicks the match clock; K<row>: clicks a row; H<row>: holds it (a press
    // alone); R<row>: resets it; W<ms>: time goes by, the window painting each second as it
    // does; X: the messages so far are forgotten.
    void play(const QStringList& steps)
    {
        for (const QString& step : steps) {
            const QString arg = step.mid(1);
            switch (step[0].toLatin1()) {
            case 'C':
                if (started < 0)
                    started = f.clock.now();
                f.startMatch();
                break;
            case 'K':
                f.click(*f.row(arg.toInt()).lblItem);
                break;
            case 'H':
                f.press(*f.row(arg.toInt()).lblItem);
                break;
            case 'R':
                f.click(*f.row(arg.toInt()).lblItem, Qt::RightButton);
                break;
            case 'W':
                for (int left = arg.toInt(); left > 0; left -= 1000) {
                    f.advance(std::min(left, 1000));
                    view().publish();
                }
                break;
            case 'X':
                messages.clear();
                break;
            default:
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
            // The turn of the event loop ends: what the step changed goes out.
            QCoreApplication::sendPostedEvents(&view());
        }
    }

    MainWindowFixture f;
    QList<QJsonObject> messages;
    std::int64_t started = -1; // the time of the first click on the clock
};

// A value of a JSON document by a path such as "lines/1/backAt"; undefined when it is missing.
QJsonValue at(const QJsonObject& root, const QString& path)
{
    QJsonValue v = root;
    for (const QString& part : path.split(u'/')) {
        bool index = false;
        const int i = part.toInt(&index);
        v = index ? v.toArray().at(i) : v.toObject().value(part);
    }
    return v;
}

// The parts of a series of change messages, each later one in place of the earlier: what a page
// that took them all knows, its rows by item number.
QJsonObject merged(const QList<QJsonObject>& messages)
{
    QJsonObject all;
    for (const QJsonObject& m : messages) {
        for (auto it = m.begin(); it != m.end(); ++it) {
            if (it.key() != QStringLiteral("rows")) {
                all[it.key()] = it.value();
                continue;
            }
            QJsonArray lines = all.value(QStringLiteral("lines")).toArray();
            for (const QJsonValue row : it.value().toArray())
                for (qsizetype i = 0; i < lines.size(); ++i)
                    if (lines[i].toObject().value(QStringLiteral("item")) ==
                        row.toObject().value(QStringLiteral("item")))
                        lines[i] = row;
            all[QStringLiteral("lines")] = lines;
        }
    }
    return all;
}
} // namespace

class TestTeamViewState : public QObject
{
    Q_OBJECT

private slots:
    void state_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("path");
        // The value as JSON; a number stands for milliseconds after the wall clock's time at
        // the click on the clock ("C"). Empty: the value is missing.
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("header first, as on the board")
            << QStringList() << "lines/0/text" << QByteArray("\"Armour\"");
        QTest::newRow("header in its colour")
            << QStringList() << "lines/0/color" << QByteArray("\"#ff8000\"");
        QTest::newRow("row names its icon")
            << QStringList() << "lines/1/icon" << QByteArray("\"ra\"");
        QTest::newRow("row without an icon")
            << QStringList() << "lines/3/icon" << QByteArray("\"\"");
        QTest::newRow("idle row in the idle colour")
            << QStringList() << "lines/1/timerColor" << QByteArray("\"#808080\"");
        QTest::newRow("rows alternate their fill")
            << QStringList() << "lines/2/fill" << QByteArray("\"#101010\"");
        QTest::newRow("map name") << QStringList() << "map/name" << QByteArray("\"test\"");
        QTest::newRow("clock not started counts nothing")
            << QStringList() << "clock/zeroAt" << QByteArray();
        QTest::newRow("clock status before the match")
            << QStringList() << "clock/status" << QByteArray("\"Not Started\"");
        QTest::newRow("clock reaches zero twenty minutes after its start")
            << QStringList{"C"} << "clock/zeroAt" << QByteArray("1200000");
        QTest::newRow("clock's zero stays put as it ticks")
            << QStringList{"C", "W2500"} << "clock/zeroAt" << QByteArray("1200000");
        QTest::newRow("clock paused counts nothing")
            << QStringList{"C", "W2500", "C"} << "clock/zeroAt" << QByteArray();
        QTest::newRow("clock paused says so")
            << QStringList{"C", "W2500", "C"} << "clock/status" << QByteArray("\"Paused\"");
        // Paused at 19:58 half a second into a second; that half second is lost, as the
        // window's clock loses it.
        QTest::newRow("clock resumed counts from the resume")
            << QStringList{"C", "W2500", "C", "W10000", "C"} << "clock/zeroAt"
            << QByteArray("1210500");
        QTest::newRow("row is back after its respawn time")
            << QStringList{"C", "K1"} << "lines/1/backAt" << QByteArray("25000");
        QTest::newRow("row's back time stays put as it ticks")
            << QStringList{"C", "K1", "W3700"} << "lines/1/backAt" << QByteArray("25000");
        QTest::newRow("row started later")
            << QStringList{"C", "W1500", "K2"} << "lines/2/backAt" << QByteArray("26500");
        QTest::newRow("row held counts nothing")
            << QStringList{"C", "K1", "W3700", "H1"} << "lines/1/backAt" << QByteArray();
        QTest::newRow("row counting gives no text that would change each second")
            << QStringList{"C", "K1", "W3700"} << "lines/1/timer" << QByteArray();
        QTest::newRow("clock running gives no text that would change each second")
            << QStringList{"C", "W3700"} << "clock/text" << QByteArray();
        QTest::newRow("row held shows what is left")
            << QStringList{"C", "K1", "W3700", "H1"} << "lines/1/timer" << QByteArray("\"00:22\"");
        QTest::newRow("row counting in the active colour")
            << QStringList{"C", "K1"} << "lines/1/timerColor" << QByteArray("\"#00ff00\"");
        QTest::newRow("row in its last seconds")
            << QStringList{"C", "K1", "W21000"} << "lines/1/last" << QByteArray("true");
        QTest::newRow("row in its last seconds' colour")
            << QStringList{"C", "K1", "W21000"} << "lines/1/timerColor"
            << QByteArray("\"#ff0000\"");
        QTest::newRow("row back flashes until its last flash")
            << QStringList{"C", "K1", "W25000"} << "lines/1/flash/endAt" << QByteArray("28996");
        QTest::newRow("flash's end stays put as it flashes")
            << QStringList{"C", "K1", "W26000"} << "lines/1/flash/endAt" << QByteArray("28996");
        QTest::newRow("flash over")
            << QStringList{"C", "K1", "W30000"} << "lines/1/flash" << QByteArray();
        QTest::newRow("row reset is idle again")
            << QStringList{"C", "K1", "W3000", "R1"} << "lines/1/timer" << QByteArray("\"00:00\"");
        QTest::newRow("last seconds for the page")
            << QStringList() << "look/lastSeconds" << QByteArray("5");
    }

    void state()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, path);
        QFETCH(QByteArray, expected);
        Window w;
        w.play(steps);
        const QJsonValue value = at(w.view().state(), path);
        if (expected.isEmpty()) {
            QVERIFY2(value.isUndefined(), qPrintable(path));
            return;
        }
        QJsonValue want = QJsonDocument::fromJson("[" + expected + "]").array().at(0);
        if (want.isDouble() && !path.endsWith(QStringLiteral("lastSeconds")))
            want = double(Epoch + w.started) + want.toDouble();
        QCOMPARE(value, want);
    }

    void forwardClockCountsFromItsOrigin()
    {
        Window w(MainWindowFixture::settingsWith("MatchTimerReverse", "False"));
        w.play({"C", "W4200"});
        // 00:04 until 5 s after the start: the clock reads floor((t - origin) / 1000).
        QCOMPARE(w.f.window().lblMatchTimer().text(), QStringLiteral("00:04"));
        QCOMPARE(at(w.view().state(), QStringLiteral("clock/originAt")).toDouble(),
                 double(Epoch + w.started));
    }

    // The flash's phase: the countdown shows from phase + k * 666 ms; it stays the same
    // through the flash and agrees with the window.
    void flashPhaseAgreesWithTheWindow()
    {
        Window w;
        w.play({"C", "K1", "W25000"});
        const double phase = at(w.view().state(), QStringLiteral("lines/1/flash/phase")).toDouble();
        for (int step = 0; step < 8; ++step) {
            const std::int64_t t = Epoch + w.f.clock.now();
            const bool pageShows = (((t - std::int64_t(phase)) % 666) + 666) % 666 < 333;
            QCOMPARE(pageShows, w.f.row(1).lblTimer->isVisible());
            QCOMPARE(at(w.view().state(), QStringLiteral("lines/1/flash/phase")).toDouble(), phase);
            w.f.advance(333);
        }
    }

    void changes_data()
    {
        QTest::addColumn<QStringList>("steps");
        // The keys of each message sent after the X step, besides "type" and "now".
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("events");

        QTest::newRow("a ticking board sends nothing")
            << QStringList{"C", "K1", "X", "W6000"} << QStringList() << QString();
        QTest::newRow("a click on the clock sends the clock")
            << QStringList{"X", "C"} << QStringList{"clock events"}
            << QStringLiteral("matchStarted");
        QTest::newRow("a click on a row sends that row")
            << QStringList{"C", "X", "K2"} << QStringList{"events rows"}
            << QStringLiteral("rowStarted 2");
        QTest::newRow("a hold sends the row")
            << QStringList{"C", "K2", "X", "W1500", "H2"} << QStringList{"events rows"}
            << QStringLiteral("rowHeld 2");
        QTest::newRow("the last seconds are sent once")
            << QStringList{"C", "K1", "X", "W21000"} << QStringList{"events rows"}
            << QStringLiteral("rowLastSeconds 1");
        QTest::newRow("a row back sends its flash, the flash nothing more")
            << QStringList{"C", "K1", "W21000", "X", "W6000"} << QStringList{"events rows"}
            << QStringLiteral("rowBack 1");
    }

    void changes()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, messages);
        QFETCH(QString, events);
        Window w;
        w.play(steps);
        // A paint with nothing new sends nothing either.
        w.view().publish();
        QStringList seen;
        QStringList told;
        for (const QJsonObject& m : std::as_const(w.messages)) {
            QCOMPARE(m.value(QStringLiteral("type")).toString(), QStringLiteral("change"));
            QVERIFY(m.value(QStringLiteral("now")).toDouble() >= double(Epoch));
            QStringList keys = m.keys();
            keys.removeAll(QStringLiteral("type"));
            keys.removeAll(QStringLiteral("now"));
            seen << keys.join(u' ');
            for (const QJsonValue e : m.value(QStringLiteral("events")).toArray()) {
                const QJsonObject o = e.toObject();
                told << o.value(QStringLiteral("event")).toString() +
                            (o.contains(QStringLiteral("item"))
                                 ? u' ' + QString::number(o.value(QStringLiteral("item")).toInt())
                                 : QString());
            }
        }
        QCOMPARE(seen, messages);
        QCOMPARE(told.join(u','), events);
    }

    // A row's change names that row alone; a map load sends the whole board anew.
    void changedPartsAreTheChangedOnes()
    {
        Window w;
        w.play({"C", "X", "K3"});
        QCOMPARE(w.messages.size(), 1);
        const QJsonArray rows = w.messages.front().value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("item")).toInt(), 3);
        w.messages.clear();
        w.f.loadMap(":Other\r\nICO_QUAD Quad : 120\r\n", QStringLiteral("other.txt"));
        w.view().publish();
        QVERIFY(!w.messages.isEmpty());
        const QJsonObject last = merged(w.messages);
        QCOMPARE(at(last, QStringLiteral("lines/1/icon")).toString(), QStringLiteral("quad"));
        QCOMPARE(at(last, QStringLiteral("map/name")).toString(), QStringLiteral("other"));
    }

    // A browser that connects takes the state every later change is taken from.
    void stateMessageIsTheLatest()
    {
        Window w;
        w.play({"C", "K1", "X"});
        const QJsonObject first = QJsonDocument::fromJson(w.view().stateMessage()).object();
        QCOMPARE(first.value(QStringLiteral("type")).toString(), QStringLiteral("state"));
        QCOMPARE(at(first, QStringLiteral("lines/1/backAt")).toDouble(),
                 double(Epoch + w.started + 25000));
        QCOMPARE(w.messages.size(), 0);
    }
};

QTEST_MAIN(TestTeamViewState)
#include "tst_teamviewstate.moc"
