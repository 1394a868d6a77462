#pragma once

#include "app/Services.h"
#include "app/frmMain.h"
#include "board/MapLoader.h"
#include "support/BenchFolder.h"
#include "support/Settle.h"

#include <QFileInfo>
#include <QString>

namespace bench
{

// Registers the program's compiled-in resources (its artwork, its default settings), as the
// program's main() does before anything else.
void initProgramResources();

// The program's main window in a measured process, built as the program builds it: on the
// program folder a launcher chose (useBenchFolder) and with the program's services. The
// benchmark picks the clock (the manual one, whose timers fire only when it is moved, or the
// real one) and the dialogs (scripted answers, or Qt's own). Built once the application is.
template <class Clock, class Dialogs> class ProgramWindow
{
    // The first member: the program folder is set before the window reads its settings.
    struct Folder {
        Folder() { useBenchFolder(); }
    } folder_;

public:
    Clock clock;
    Dialogs dialogs;
    frmMain window{clock, dialogs, programServices()};

    // Shows the window and lets it settle, as it does while the coach looks at it, so what it
    // does once it is up is not measured.
    void showSettled()
    {
        window.show();
        settle();
    }

    // Loads a map file as choosing it does, the dialog left out.
    void loadMap(const QString& path)
    {
        window.loader().loadMapFile(path, QFileInfo(path).fileName());
    }
};

} // namespace bench
