/*
 * Escapes a text that Qt would take for markup; the line breaks go in after escaping, so their
 * tags stay tags.
 */
#include "controls/PlainToolTip.h"

#include <QTextDocument>

namespace platform
{

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p style='white-space:pre'>") + escaped + QStringLiteral("</p>");
}

} // namespace platform
