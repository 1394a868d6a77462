#pragma once

#include <QString>
#include <optional>

// Whether a name typed for an option set can be used as the set's file name in the program's
// folder. The name is taken as it will be used, blanks around it already removed.
//
// Nothing when the name can be used; otherwise the message that tells the coach why not.
std::optional<QString> optionSetNameRefusal(const QString& name);
