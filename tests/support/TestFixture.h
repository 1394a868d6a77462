#pragma once

#include "board/frmMain.h"
#include "platform/Dialogs.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

// A real main window (offscreen) on a temporary program folder, with the manual clock and
// the scripted dialogs.
class MainWindowFixture {
public:
    // The settings file written before start-up; empty means a first run (no file).
    explicit MainWindowFixture(const QByteArray& settings = defaultTestSettings());
    ~MainWindowFixture();

    // Settings with every key readable: counting down 20:00, next-respawn column off.
    static QByteArray defaultTestSettings();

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
    void startMatch() { press(window_->lblMatchStatus()); release(window_->lblMatchStatus()); }

    platform::Scheduler clock;
    platform::ScriptedDialogs dialogs;

private:
    QTemporaryDir dir_;
    std::unique_ptr<frmMain> window_;
};
