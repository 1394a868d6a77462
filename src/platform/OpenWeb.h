#pragma once

#include <QString>
#include <functional>

// modOpenWeb: hands a web address to the user's browser and returns at once. Whether a
// browser actually opens is not reported.
void OpenWebPage(const QString& address);

// Who receives the addresses: OpenWebPage in the program; a recorder in tests, so that no
// browser starts.
using WebPageOpener = std::function<void(const QString& address)>;
