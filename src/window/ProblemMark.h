#pragma once

#include <QObject>
#include <QString>
#include <memory>

class ProblemNotices;
namespace platform
{
class ControlSurface;
class Label;
} // namespace platform

// The main window's small notice of the additions' problems: a mark at the start of the map
// name's line, and the problems in the map name's tooltip below its own tip. Nothing shows
// while there is no problem; nothing else of the window changes.
class ProblemMark : public QObject
{
    Q_OBJECT
public:
    // The map name keeps its tooltip as it is now, the problems following it.
    ProblemMark(platform::ControlSurface& form, platform::Label& mapName, ProblemNotices& notices);
    ~ProblemMark() override;

    // The mark itself, for the window to give it the map name's mouse handling.
    platform::Label& mark() { return *mark_; }
    // The tooltip the map name and the mark show now.
    QString toolTip() const;

    // At most this many problems are listed in the tooltip; the rest are counted.
    static constexpr int ListedProblems = 8;

private:
    void update();

    platform::Label& mapName_;
    ProblemNotices& notices_;
    QString ownTip_;
    std::unique_ptr<platform::Label> mark_;
};
