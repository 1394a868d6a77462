#pragma once

#include <QValidator>

// Refuses, as it is typed or pasted, text that the settings file cannot hold as it is: a
// character beyond its 8-bit text or a line break. The box keeps what it held and emits
// QLineEdit::inputRejected, on which the dialog says why.
class StorableTextValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
