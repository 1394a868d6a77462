#include "teamview/TeamViewServer.h"

// A build without Qt HttpServer and Qt WebSockets (the Windows build) has no team view.
bool haveTeamViewServer()
{
    return false;
}

std::unique_ptr<TeamViewServer> makeTeamViewServer(TeamViewServer::StateSource)
{
    return nullptr;
}

QString teamViewHost(bool)
{
    return QStringLiteral("127.0.0.1");
}
