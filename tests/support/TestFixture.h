#pragma once

#include "app/Services.h"
#include "app/frmMain.h"
#include "clock/Scheduler.h"
#include "platform/Dialogs.h"
#include "support/FakeGlobalHotkeys.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

// Shows a window and runs the event loop until its first paint has gone to the window system
// and what start-up leaves for after it (the start written to the settings file) is done.
// False when no paint came.
bool showUntilFirstPaintDone(QWidget& window);

// Turns the event loop twice, so that what start-up or a reading of the settings left for it
// comes out: the hotkeys' report of the keys that cannot be used waits for the loop.
void settle();

// A real main window (offscreen) on a temporary program folder, with the manual clock, the
// scripted dialogs and hotkeys from a fake keyboard.
class MainWindowFixture
{
public:
    // The settings file written before start-up; empty means a first run (no file). The
    // window's hotkeys take their keys from the keyboard given; its other services are those
    // given: the program's, or the doubles of a test.
    explicit MainWindowFixture(
        const QByteArray& settings = defaultTestSettings(),
        std::shared_ptr<FakeKeyboard> keyboard = std::make_shared<FakeKeyboard>(),
        Services services = programServices());
    MainWindowFixture(const QByteArray& settings, Services services);
    ~MainWindowFixture();

    // Settings with every key readable: counting down 20:00, next-respawn column off.
    static QByteArray defaultTestSettings();
    // The same settings with one key's value replaced (the key must be among them).
    static QByteArray settingsWith(const QByteArray& key, const QByteArray& value,
                                   QByteArray settings = defaultTestSettings());
    // The same settings with sections added after them.
    static QByteArray settingsAnd(const QByteArray& sections)
    {
        return defaultTestSettings() + sections;
    }

    frmMain& window() { return *window_; }
    Vars& vars() { return window_->vars(); }
    ItemRow& row(int i) { return window_->board().row(i); }
    QString folder() const { return dir_.path(); }
    QString settingsPath() const;

    // Writes a map file into the program folder and loads it through the file dialog.
    void loadMap(const QByteArray& content, const QString& fileName = QStringLiteral("test.txt"));
    void advance(std::int64_t ms) { clock.advanceBy(ms); }

    // Real mouse events at the centre of a windowless control.
    void press(const platform::Control& control, Qt::MouseButton button = Qt::LeftButton);
    void release(const platform::Control& control, Qt::MouseButton button = Qt::LeftButton);
    void click(const platform::Control& control, Qt::MouseButton button = Qt::LeftButton);
    void doubleClick(const platform::Control& control, Qt::MouseButton button = Qt::LeftButton);
    // The same at a point of the window given in twips.
    void pressAt(QPoint twips, Qt::MouseButton button = Qt::LeftButton);
    void releaseAt(QPoint twips, Qt::MouseButton button = Qt::LeftButton);
    void doubleClickAt(QPoint twips, Qt::MouseButton button = Qt::LeftButton);
    // Shows the window and makes it the active one, as keyboard shortcuts need; false when
    // the platform would not activate it.
    bool showActive();
    void startMatch()
    {
        press(window_->lblMatchStatus());
        release(window_->lblMatchStatus());
    }

    // The number of message boxes shown so far, and the last one (nullptr when none).
    int messageCount() const { return dialogs.count(QStringLiteral("message")); }
    const platform::ScriptedDialogs::Question* lastMessage() const
    {
        return dialogs.last(QStringLiteral("message"));
    }

    platform::Scheduler clock;
    platform::ScriptedDialogs dialogs;
    // The window's hotkeys take their keys from this keyboard, never from the real desktop.
    std::shared_ptr<FakeKeyboard> keyboard;
    // The window's services. It asks these at each use, so a test may put a double in place
    // once the window is built (a log clock that reads the manual clock).
    Services services;

private:
    // Services that pass each request on to those above.
    Services passedOn();

    QTemporaryDir dir_;
    std::unique_ptr<frmMain> window_;
};
