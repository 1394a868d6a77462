/*
 * Runs the real main window under test control. The constructor points the program at a temporary
 * folder, writes the settings file there and only then builds the window, which gets the fixture's
 * clock, dialogs and forwarding services. Tests then act on it as a user would, with mouse events
 * aimed at control positions converted from twips to pixels, or with a map chosen through a
 * scripted file answer. The destructor takes the window down before it resets the program folder
 * and name.
 */
#include "support/TestFixture.h"

#include "board/MapLoader.h"

#include "controls/Twips.h"
#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

bool showUntilFirstPaintDone(QWidget& window)
{
    struct FirstPaint : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            painted = painted || event->type() == QEvent::Paint;
            // Returning false lets the event go on to the window; the probe only watches.
            return false;
        }
    } probe;
    // Installed before show(), so that a paint sent during show() is not missed.
    window.installEventFilter(&probe);
    window.show();
    // Gives up after 5000 ms, so a platform that never paints makes the result false and does not
    // hang the test. Each turn below handles events for at most about 10 ms before the deadline is
    // looked at again.
    QDeadlineTimer deadline(5000);
    while (!probe.painted && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window.removeEventFilter(&probe);
    // What the paint left for the event loop's next turn.
    QCoreApplication::processEvents();
    return probe.painted;
}

void settle()
{
    // Events posted by handlers in the first turn get their chance in the second.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

MainWindowFixture::MainWindowFixture(const QByteArray& settings,
                                     std::shared_ptr<FakeKeyboard> keyboard, Services services)
    : keyboard(std::move(keyboard)), services(std::move(services))
{
    // The members need this-> because the parameters of the same names have been moved from by
    // now. Any makeHotkeys in the services given is replaced. The lambda holds its own share of
    // the keyboard, so assigning another one to the member later does not change which keyboard it
    // uses.
    this->services.makeHotkeys = [keys = this->keyboard] { return FakeKeyboard::makeFor(keys); };
    platform::overrideProgramFolder(dir_.path());
    platform::overrideProgramBaseName(QStringLiteral("Tavik"));
    // With no settings the file is not even created, which is how a test gets a first run.
    if (!settings.isEmpty()) {
        QFile f(settingsPath());
        f.open(QIODevice::WriteOnly);
        f.write(settings);
    }
    window_ = std::make_unique<frmMain>(clock, dialogs, passedOn());
    window_->setEndProgram([] {});
}

MainWindowFixture::MainWindowFixture(const QByteArray& settings, Services services)
    : MainWindowFixture(settings, std::make_shared<FakeKeyboard>(), std::move(services))
{
}

MainWindowFixture::~MainWindowFixture()
{
    // The window goes while the overrides still hold, so that nothing it does on its way out
    // happens under another program folder or name.
    window_.reset();
    platform::overrideProgramFolder(QString());
    platform::overrideProgramBaseName(QString());
}

// Each lambda captures the fixture and looks up its services member when called, not when built. A
// test that assigns services.logClock after construction is therefore heard at the window's next
// request. The fixture must stay in place for as long as the window may call these.
Services MainWindowFixture::passedOn()
{
    return {
        .makeHotkeys = [this] { return services.makeHotkeys(); },
        .makeCuePlayer = [this] { return services.makeCuePlayer(); },
        .logClock = [this] { return services.logClock(); },
        .openLogFile = [this](const QString& path,
                              QString& why) { return services.openLogFile(path, why); },
        .openWebPage = [this](const QString& address) { services.openWebPage(address); },
    };
}

QByteArray MainWindowFixture::defaultTestSettings()
{
    // Every line ends in CR LF; settingsWith relies on both characters to find where a key starts
    // and where its value ends.
    return "[Form]\r\nPosX=0\r\nPosY=0\r\nOnTop=False\r\n"
           "[Options]\r\nListColor=True\r\nLastSeconds=5\r\nLastFlash=12\r\n"
           "ActiveTimerBold=True\r\nIdleTimerBold=False\r\nActiveItemBold=True\r\n"
           "IdleItemBold=False\r\nCategoryBold=True\r\nMapName3D=True\r\n"
           "MatchTimerReverse=True\r\nShowItemsTimers=False\r\nMatchDuration=20:00\r\n"
           "[Colors]\r\nFormColor=0\r\nListColor1=1052688\r\nListColor2=2105376\r\n"
           "IdleTimerColor=8421504\r\nActiveTimerColor=65280\r\nIdleItemColor=12632256\r\n"
           "ActiveItemColor=16777215\r\nLastSecondsTimerColor=255\r\nCategoryColor=33023\r\n"
           "MapNameColor=65535\r\nMatchTimerColor=16777215\r\n"
           "LastMinuteMatchTimerColor=255\r\n"
           "[Stats]\r\nLaunched=0\r\nTimedItems=0\r\n";
}

QByteArray MainWindowFixture::settingsWith(const QByteArray& key, const QByteArray& value,
                                           QByteArray settings)
{
    // The line feed and the equals sign make the match a whole key: MatchTimerColor is not found
    // inside LastMinuteMatchTimerColor, nor ListColor in ListColor1. A key on the very first line
    // has no line feed before it and would not be found.
    const QByteArray start = "\n" + key + "=";
    const qsizetype from = settings.indexOf(start);
    if (from < 0)
        qFatal("settingsWith: no key %s in the settings", key.constData());
    const qsizetype valueFrom = from + start.size();
    const qsizetype end = settings.indexOf('\r', valueFrom);
    // Only the value is exchanged, and it may change length: LastSeconds=5 with the value 10
    // becomes LastSeconds=10, its line end untouched.
    return settings.replace(valueFrom, end - valueFrom, value);
}

QString MainWindowFixture::settingsPath() const
{
    return dir_.filePath(QStringLiteral("Tavik.ini"));
}

void MainWindowFixture::loadMap(const QByteArray& content, const QString& fileName)
{
    const QString path = dir_.filePath(fileName);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    // Closed before the load, so that the whole content is on disk when the map is read.
    f.close();
    // The answer joins the back of the queue, so one left over from earlier would be taken first
    // and another file loaded.
    dialogs.fileAnswers.push_back(platform::ChosenFile{path, fileName});
    window_->loader().mnuLoad_Click();
}

namespace
{
QPoint centre(const platform::Control& control)
{
    // The control has no window of its own, so its centre is worked out in pixels of the main
    // window, which receives the event.
    return platform::twipsToPixelRect(control.geometry()).center().toPoint();
}

QPoint pixels(QPoint twips)
{
    return QPoint(platform::twipsToPixels(twips.x()), platform::twipsToPixels(twips.y()));
}
} // namespace

void MainWindowFixture::press(const platform::Control& control, Qt::MouseButton button)
{
    QTest::mousePress(window_.get(), button, {}, centre(control));
}

void MainWindowFixture::release(const platform::Control& control, Qt::MouseButton button)
{
    QTest::mouseRelease(window_.get(), button, {}, centre(control));
}

void MainWindowFixture::click(const platform::Control& control, Qt::MouseButton button)
{
    // Press and release go to the centre as it is at each moment; if the press moves the control,
    // the release follows it.
    press(control, button);
    release(control, button);
}

void MainWindowFixture::doubleClick(const platform::Control& control, Qt::MouseButton button)
{
    QTest::mouseDClick(window_.get(), button, {}, centre(control));
}

void MainWindowFixture::pressAt(QPoint twips, Qt::MouseButton button)
{
    QTest::mousePress(window_.get(), button, {}, pixels(twips));
}

void MainWindowFixture::releaseAt(QPoint twips, Qt::MouseButton button)
{
    QTest::mouseRelease(window_.get(), button, {}, pixels(twips));
}

void MainWindowFixture::doubleClickAt(QPoint twips, Qt::MouseButton button)
{
    QTest::mouseDClick(window_.get(), button, {}, pixels(twips));
}

bool MainWindowFixture::showActive()
{
    window_->show();
    window_->activateWindow();
    // Activation is only a request to the platform, so this waits, up to Qt's default timeout,
    // until the window really is active.
    return QTest::qWaitForWindowActive(window_.get());
}
