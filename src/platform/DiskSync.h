#pragma once

#include <QString>

namespace platform
{

// Waits until the bytes written through an open file are on the disk. A file system that
// cannot sync has nothing more to give and counts as synced; any other failure means the bytes
// may be lost: false, with the system's reason in *reason.
bool syncToDisk(int fileHandle, QString* reason);

// Makes the rename that replaced a file in this folder last through a power cut. The file is
// in place either way, so nothing is reported.
void syncFolderOf(const QString& path);

} // namespace platform
