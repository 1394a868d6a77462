/*
 * Holds a QKeySequenceEdit to one key combination. event() sees strokes first and handles Tab,
 * Backtab and plain Esc itself; other key presses reach keyPressEvent() through the base class,
 * which records them before the result is cut to its first combination. Text goes in and out as
 * PortableText.
 */
#include "dialogs/KeyField.h"

#include <QKeyEvent>

KeyField::KeyField(QWidget* parent) : QKeySequenceEdit(parent)
{
    setClearButtonEnabled(true);
}

void KeyField::keyPressEvent(QKeyEvent* event)
{
    QKeySequenceEdit::keyPressEvent(event);
    const QKeySequence keys = keySequence();
    if (keys.isEmpty())
        return;
    // The first combination ends the recording: a second would make a sequence, which no
    // hotkey is. Set anew, the field stops recording and says it changed.
    QKeyCombination first = keys[0];
    if (event->modifiers() & Qt::KeypadModifier)
        first = QKeyCombination(first.keyboardModifiers() | Qt::KeypadModifier, first.key());
    {
        // Blocked so that listeners don't see the empty value in between; clearing makes the next
        // set a change even for the same key.
        const QSignalBlocker quiet(this);
        clear();
    }
    setKeySequence(QKeySequence(first));
    emit editingFinished();
}

QString KeyField::keyText() const
{
    return keySequence().toString(QKeySequence::PortableText);
}

bool KeyField::setKeyText(const QString& text)
{
    const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
    // "Ctrl+A, Ctrl+B" has count 2 and is refused; empty text has count 0 but succeeds as no key.
    if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown) {
        clear();
        return text.isEmpty();
    }
    setKeySequence(keys);
    return true;
}

bool KeyField::event(QEvent* event)
{
    // A stroke can come as ShortcutOverride, then KeyPress: both are accepted, only KeyPress acts,
    // so focus moves once.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Tab && mods == Qt::NoModifier) ||
            key->key() == Qt::Key_Backtab) {
            if (event->type() == QEvent::KeyPress)
                focusNextPrevChild(key->key() == Qt::Key_Tab);
            event->accept();
            return true;
        }
        if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            if (event->type() == QEvent::KeyPress)
                clear();
            // Accepted, so the dialog's own Esc (Cancel) does not take it.
            event->accept();
            return true;
        }
    }
    return QKeySequenceEdit::event(event);
}
