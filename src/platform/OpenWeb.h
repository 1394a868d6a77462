#pragma once

#include <QString>
#include <functional>

// modOpenWeb: hands a web address to the user's browser and returns at once. Whether a
// browser actually opens is not reported.
void OpenWebPage(const QString& address);

// Who receives the addresses. Tests install a recorder so that no browser starts; an empty
// function goes back to the desktop's browser.
using WebPageOpener = std::function<void(const QString& address)>;
void setWebPageOpener(WebPageOpener opener);
