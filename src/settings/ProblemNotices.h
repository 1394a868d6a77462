#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

// What one problem of an addition concerns, and what it says.
struct Notice {
    QString section; // the settings file's section: "Hotkeys", "Sounds", "Log", "ServerLog"
    QString entry;   // the entry's name as written ("Row3", "Volume"); empty: the whole section
    QString text;    // the problem in words, as standard error says it

    bool operator==(const Notice&) const = default;
};

// The one place where the additions' problems meet, for the main window to show as a small
// notice and the "Coaching ..." dialog beside the field each concerns. It belongs to the main
// window (a child object of it), so that whatever reports with the window as its parent
// reaches it without being handed it. Each problem is kept once in a run.
//
// While the match clock runs no addition opens a message box: the box would take the focus
// from the game. Such a box is left out, not kept for later, as the notice stands and the
// dialog shows the problem.
class ProblemNotices : public QObject
{
    Q_OBJECT
public:
    explicit ProblemNotices(QWidget* window);

    // The notices of the window the widget belongs to; nullptr when that window keeps none.
    static ProblemNotices* of(const QWidget* widget);

    // Keeps the notice and tells it; false, and nothing told, when it was posted before.
    bool post(const Notice& notice);
    const QList<Notice>& notices() const { return notices_; }
    // The notices of a section, and those of one entry of it (letter case aside).
    QList<Notice> about(const QString& section) const;
    QList<Notice> about(const QString& section, const QString& entry) const;

    // Whether a message box of an addition is to be left out now: while the match clock runs.
    void setBoxesHeld(std::function<bool()> held) { boxesHeld_ = std::move(held); }
    bool boxesHeld() const { return boxesHeld_ && boxesHeld_(); }

    // The entry a problem's text begins with, in the ways the additions write it:
    // "\"Row3=Ctrl+1\": ...", "Volume=120 is ...", "BackWav=/x.wav: ..."; empty when the
    // text names none ("no audio device found").
    static QString entryOf(const QString& text);

signals:
    void posted(const Notice& notice);

private:
    QList<Notice> notices_;
    std::function<bool()> boxesHeld_;
};
