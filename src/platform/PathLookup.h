#pragma once

#include <QString>

namespace platform
{

// Whether nothing at all lies at the path. A file behind a folder that may not be entered is
// something (a file that cannot be read), and so is a link that leads nowhere.
bool nothingAt(const QString& path);

// Why the path cannot even be looked at, in the system's words ("Permission denied" for a
// folder on the way that may not be entered); empty when it can be, whether or not anything
// lies there.
QString lookupProblem(const QString& path);

} // namespace platform
