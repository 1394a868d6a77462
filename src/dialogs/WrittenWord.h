#pragma once

#include <QString>
#include <optional>

class QComboBox;

// A box whose first two items are the two words an entry of the settings file knows (each
// choice's index): a word that is neither is shown as written, as a third item, until another
// is chosen, and is then left as it is.
void showWrittenWord(QComboBox* box, std::optional<int> choice, const QString& written);
// Whether the box shows a known word other than the one written: the entry is to be written.
bool writtenWordChanged(const QComboBox* box, std::optional<int> writtenChoice);
