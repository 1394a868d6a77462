/*
 * Tests for empty text before converting, so that an entry left blank keeps the caller's value
 * without being reported.
 */
#include "settings/EnabledSwitch.h"

#include "core/TextConversions.h"

void readEnabledSwitch(const QString& written, bool& on, QStringList& problems,
                       const QString& otherwise)
{
    if (written.isEmpty())
        return;
    if (const auto value = platform::toBoolean(written))
        on = *value;
    else
        problems
            << QStringLiteral("Enabled=%1 is neither True nor False; %2").arg(written, otherwise);
}
