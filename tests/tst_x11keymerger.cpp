#include "platform/X11KeyMerger.h"

#include <QTest>

using platform::X11KeyMerger;

namespace
{

// A keyboard as the X server maps it: Shift on 50, Control on 37, Alt (Mod1) on 64.
constexpr X11KeyMerger::Keycode F9 = 75, One = 10;
constexpr std::uint16_t Shift = 1, Control = 4, Alt = 8;

// The keys taken: F9 alone (id 0), Ctrl+Alt+1 (id 1), Ctrl+1 (id 2).
int idOf(X11KeyMerger::Keycode key, std::uint16_t modifiers)
{
    if (key == F9 && modifiers == 0)
        return 0;
    if (key == One && modifiers == (Control | Alt))
        return 1;
    if (key == One && modifiers == Control)
        return 2;
    return -1;
}

// Runs the events of a script through a merger: "raw+ KEY TIME [repeat]", "raw- KEY",
// "core+ KEY TIME STATE", "core- KEY", "fence" (the stream reaches the earliest fence),
// "forget" (the keys are given back), "down KEY..." (keys down before the first event). Returns
// what the merger did, in order: "sent" for a fence request, "press ID", "release ID", with
// "fence" and "forget N" (the fences given up) where the script says so.
QStringList run(const QStringList& script)
{
    QStringList log;
    std::uint32_t nextSequence = 100;
    X11KeyMerger merger({idOf,
                         [&] {
                             log << QStringLiteral("sent");
                             return nextSequence++;
                         },
                         [&](int id) { log << QStringLiteral("press %1").arg(id); },
                         [&](int id) { log << QStringLiteral("release %1").arg(id); }});
    std::array<std::uint16_t, 256> modifiers{};
    modifiers[50] = Shift;
    modifiers[37] = Control;
    modifiers[64] = Alt;
    merger.setModifierMap(modifiers);
    for (const QString& step : script) {
        const QStringList w = step.split(u' ');
        auto key = [&] { return X11KeyMerger::Keycode(w.value(1).toUInt()); };
        if (w[0] == QLatin1String("raw+")) {
            merger.rawPress(key(), w.value(2).toUInt(), w.value(3) == QLatin1String("repeat"));
        } else if (w[0] == QLatin1String("raw-")) {
            merger.rawRelease(key());
        } else if (w[0] == QLatin1String("core+")) {
            merger.corePress(key(), w.value(2).toUInt(), std::uint16_t(w.value(3).toUInt()));
        } else if (w[0] == QLatin1String("core-")) {
            merger.coreRelease(key());
        } else if (w[0] == QLatin1String("fence")) {
            if (!merger.nextFence())
                return log << QStringLiteral("no fence waits");
            log << QStringLiteral("fence");
            merger.fenceReached();
        } else if (w[0] == QLatin1String("forget")) {
            log << QStringLiteral("forget %1").arg(merger.forgetPresses().size());
        } else if (w[0] == QLatin1String("down")) {
            std::bitset<256> keys;
            for (qsizetype i = 1; i < w.size(); ++i)
                keys.set(w[i].toUInt());
            merger.setKeysDown(keys);
        } else {
            qFatal("no such step: %s", qPrintable(step));
        }
    }
    if (merger.nextFence())
        log << QStringLiteral("a fence still waits");
    return log;
}

} // namespace

class TestX11KeyMerger : public QObject
{
    Q_OBJECT
private slots:
    void onePressForBothReports_data();
    void onePressForBothReports();
};

void TestX11KeyMerger::onePressForBothReports_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("done");

    // What the server writes for F9 while the passive grab fires: the raw press, then the
    // core one with the same time. The core one acts at once; the fence then drops the raw one.
    QTest::newRow("passive grab fires: the core press acts, the raw one is dropped")
        << QStringList{"raw+ 75 1000", "core+ 75 1000 0", "fence", "raw- 75", "core- 75"}
        << QStringList{"sent", "press 0", "fence", "release 0"};
    QTest::newRow("a whole tap with the passive grab before the fence's reply: once")
        << QStringList{"raw+ 75 1000", "core+ 75 1000 0", "raw- 75", "core- 75", "fence"}
        << QStringList{"sent", "press 0", "release 0", "fence"};
    QTest::newRow("the core press comes after the fence's place: still once")
        << QStringList{"raw+ 75 1000", "fence", "core+ 75 1000 0", "raw- 75", "core- 75"}
        << QStringList{"sent", "fence", "press 0", "release 0"};
    // Under a game's keyboard grab only the raw events come.
    QTest::newRow("keyboard grabbed elsewhere: the raw press acts at its fence")
        << QStringList{"raw+ 75 1000", "fence", "raw- 75"}
        << QStringList{"sent", "fence", "press 0", "release 0"};
    QTest::newRow("a tap before the fence's reply: press and release at the fence")
        << QStringList{"raw+ 75 1000", "raw- 75", "fence"}
        << QStringList{"sent", "fence", "press 0", "release 0"};
    QTest::newRow("two taps before the first fence's reply: two presses")
        << QStringList{"raw+ 75 1000", "raw- 75", "raw+ 75 1100", "raw- 75", "fence", "fence"}
        << QStringList{"sent",      "sent",  "fence",   "press 0",
                       "release 0", "fence", "press 0", "release 0"};
    QTest::newRow("a keyboard thawed late: its core press after the raw one acted is dropped")
        << QStringList{"raw+ 75 1000", "fence", "raw- 75", "core+ 75 1000 0", "core- 75"}
        << QStringList{"sent", "fence", "press 0", "release 0"};
    // A held key.
    QTest::newRow("held under the grab: the raw repeat flag is no press")
        << QStringList{"raw+ 75 1000", "fence", "raw+ 75 1500 repeat", "raw+ 75 1530", "raw- 75"}
        << QStringList{"sent", "fence", "press 0", "release 0"};
    QTest::newRow("held with the passive grab: a repeated core press is no press")
        << QStringList{"raw+ 75 1000", "core+ 75 1000 0", "fence", "core+ 75 1500 0", "core- 75"}
        << QStringList{"sent", "press 0", "fence", "release 0"};
    QTest::newRow("pressed by the core: the raw release leaves it to the core's")
        << QStringList{"raw+ 75 1000", "core+ 75 1000 0", "fence", "raw- 75"}
        << QStringList{"sent", "press 0", "fence"};
    // Modifiers.
    QTest::newRow("Ctrl+Alt+1 by raw events: the modifiers followed from their keys")
        << QStringList{"raw+ 37 1000", "raw+ 64 1010", "raw+ 10 1020", "fence",
                       "raw- 10",      "raw- 64",      "raw- 37"}
        << QStringList{"sent", "fence", "press 1", "release 1"};
    QTest::newRow("modifiers up before the key: it comes up by itself")
        << QStringList{"raw+ 37 1000", "raw+ 64 1010", "raw+ 10 1020", "fence",
                       "raw- 37",      "raw- 64",      "raw- 10"}
        << QStringList{"sent", "fence", "press 1", "release 1"};
    QTest::newRow("Ctrl+1 after Alt came up: the other key")
        << QStringList{"raw+ 37 1000", "raw+ 64 1010", "raw- 64",
                       "raw+ 10 1020", "fence",        "raw- 10"}
        << QStringList{"sent", "fence", "press 2", "release 2"};
    QTest::newRow("1 without modifiers is no key taken: no fence")
        << QStringList{"raw+ 10 1000", "raw- 10"} << QStringList{};
    QTest::newRow("Shift too: no key taken")
        << QStringList{"raw+ 50 990", "raw+ 37 1000", "raw+ 64 1010", "raw+ 10 1020"}
        << QStringList{};
    QTest::newRow("modifiers held before the start count")
        << QStringList{"down 37 64", "raw+ 10 1020", "fence"}
        << QStringList{"sent", "fence", "press 1"};
    QTest::newRow("a release of a key seen up already changes nothing")
        << QStringList{"raw+ 37 1000", "raw- 37", "raw- 37", "raw+ 64 1010", "raw+ 10 1020"}
        << QStringList{};
    // The server's state is the one that counts when there is a core press.
    QTest::newRow("the core press names another key than the followed modifiers: the core's")
        << QStringList{"raw+ 37 1000", "raw+ 10 1020", "core+ 10 1020 12", "fence", "core- 10"}
        << QStringList{"sent", "press 1", "fence", "release 1"};
    QTest::newRow("the core press with a state that takes no key: the raw one does not act")
        << QStringList{"raw+ 37 1000",     "raw+ 64 1010", "raw+ 10 1020",
                       "core+ 10 1020 13", "fence",        "raw- 10"}
        << QStringList{"sent", "fence"};
    QTest::newRow("keys given back: the waiting press is forgotten")
        << QStringList{"raw+ 75 1000", "forget", "raw- 75"} << QStringList{"sent", "forget 1"};
    QTest::newRow("keys given back while one is down: its release is not told")
        << QStringList{"raw+ 75 1000", "fence", "forget", "raw- 75"}
        << QStringList{"sent", "fence", "press 0", "forget 0"};
}

// Whichever way the server reports a press of a taken key, the coach's press is one press and
// one release: never twice, never lost.
void TestX11KeyMerger::onePressForBothReports()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, done);
    QCOMPARE(run(script), done);
}

QTEST_MAIN(TestX11KeyMerger)
#include "tst_x11keymerger.moc"
