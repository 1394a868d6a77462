/*
 * Keeps posted problems in order of arrival, attached to a window so that code holding only a
 * widget can find them. post stores a notice before it emits posted, so a slot that calls notices
 * or about already finds it there.
 */
#include "settings/ProblemNotices.h"

#include <QRegularExpression>
#include <QWidget>

ProblemNotices::ProblemNotices(QWidget* window) : QObject(window) {}

ProblemNotices* ProblemNotices::of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // For a widget inside a dialog, window() is the dialog, not the main window behind it.
    return widget->window()->findChild<ProblemNotices*>(QString(), Qt::FindDirectChildrenOnly);
}

bool ProblemNotices::post(const Notice& notice)
{
    if (notices_.contains(notice))
        return false;
    notices_ << notice;
    emit posted(notice);
    return true;
}

QList<Notice> ProblemNotices::about(const QString& section) const
{
    QList<Notice> found;
    for (const Notice& n : notices_)
        if (n.section.compare(section, Qt::CaseInsensitive) == 0)
            found << n;
    return found;
}

QList<Notice> ProblemNotices::about(const QString& section, const QString& entry) const
{
    QList<Notice> found;
    for (const Notice& n : about(section))
        if (n.entry.compare(entry, Qt::CaseInsensitive) == 0)
            found << n;
    return found;
}

QString ProblemNotices::entryOf(const QString& text)
{
    // A name of letters, digits, dots and underscores, directly followed by "=": the entry as
    // the file writes it, quoted or not.
    static const QRegularExpression named(QStringLiteral(R"(^"?([A-Za-z][A-Za-z0-9_.]*)=)"));
    // "Volume=120 is ..." gives Volume; "Volume = 120" gives nothing, as the "=" must directly
    // follow the name.
    const QRegularExpressionMatch match = named.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}
