#include "teamview/TeamView.h"

#include "controls/ControlSurface.h"
#include "ini/IniProfile.h"
#include "settings/modIniFiles.h"
#include "window/MainParts.h"

TeamView::TeamView(MainParts& parts, WallClock wallClock)
    : p_(parts), wallClock_(std::move(wallClock))
{
}

TeamView::~TeamView() = default;

void TeamView::readSettings(const platform::ProfileFile& settings)
{
    settings_ = readTeamViewSection(settings);
    if (settings_.needsToken) {
        // Made once, on the first start that needs it, and kept: the phones keep their address.
        const QString token = makeTeamViewToken();
        QString why;
        if (storeTeamViewToken(iniFilePath(), token, &why)) {
            settings_.token = token;
        } else {
            settings_.problems << QStringLiteral("The token for Listen=lan cannot be stored (%1); "
                                                 "the team view listens on this computer only.")
                                      .arg(why);
            settings_.lan = false;
        }
        settings_.needsToken = false;
    }
    problems_.report(p_.dialogs, &p_.form, settings_.problems);
}

void TeamView::problem(const QString& text)
{
    problems_.report(p_.dialogs, &p_.form, {text});
}
