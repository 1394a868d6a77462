/*
 * Judges the whole text on every edit, never answering Intermediate.
 */
#include "dialogs/StorableTextValidator.h"

#include "ini/IniProfile.h"

QValidator::State StorableTextValidator::validate(QString& input, int&) const
{
    return platform::isStorableText(input) ? Acceptable : Invalid;
}
