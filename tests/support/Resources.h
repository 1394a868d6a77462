#pragma once

#include <QtGlobal>

// The program's artwork (resources/resources.qrc) lives in the static program library, whose
// resources register only when asked to. Outside any namespace, as Q_INIT_RESOURCE needs.
inline void initProgramResources()
{
    Q_INIT_RESOURCE(resources);
}
