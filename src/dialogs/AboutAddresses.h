#pragma once

#include <QString>

// Where the about box points: the caption of the link names our site, a click opens the
// program's own page on it.
inline const QString SiteAddressCaption = QStringLiteral("tavik.example.org");
inline const QString ProductPageAddress = QStringLiteral("https://tavik.example.org/");
