/*
 * Keeps an unknown written word at index 2, behind the two known ones.
 */
#include "dialogs/WrittenWord.h"

#include <QComboBox>

void showWrittenWord(QComboBox* box, std::optional<int> choice, const QString& written)
{
    while (box->count() > 2)
        box->removeItem(2);
    if (choice) {
        box->setCurrentIndex(*choice);
        return;
    }
    box->addItem(written, written);
    box->setCurrentIndex(2);
}

bool writtenWordChanged(const QComboBox* box, std::optional<int> writtenChoice)
{
    const int now = box->currentIndex();
    // -1 stands for an unknown word, so choosing 0 or 1 counts as changed.
    return now < 2 && now != writtenChoice.value_or(-1);
}
