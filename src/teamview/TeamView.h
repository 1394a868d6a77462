#pragma once

#include "settings/SectionProblems.h"
#include "teamview/TeamViewSettings.h"
#include "window/TimingObserver.h"

#include <QObject>
#include <cstdint>
#include <functional>

struct MainParts;
namespace platform
{
class ProfileFile;
}

// The team view: while the settings turn it on (section "TeamView"), the board is served
// read-only to browsers on the coach's computer or, with Listen=lan and its token, on the
// network. It only watches the window and never changes it.
class TeamView : public QObject, public TimingObserver
{
public:
    // Milliseconds since 1970 on the wall clock, as the browsers' clocks count.
    using WallClock = std::function<std::int64_t()>;

    TeamView(MainParts& parts, WallClock wallClock);
    ~TeamView() override;

    void readSettings(const platform::ProfileFile& settings);
    const TeamViewSettings& settings() const { return settings_; }

private:
    void problem(const QString& text);

    MainParts& p_;
    WallClock wallClock_;
    TeamViewSettings settings_;
    SectionProblems problems_{QStringLiteral("Team view"), QStringLiteral("team view"),
                              QStringLiteral("The team view setting of %1 is not in use")};
};
