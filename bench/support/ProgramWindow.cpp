#include "support/ProgramWindow.h"

// Outside any namespace, as Qt's resource initialisation needs.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace bench
{

void initProgramResources()
{
    initResources();
}

} // namespace bench
