/*
 * Adds typing limits to Qt's edit boxes in two different ways. The single-line box lets Qt apply
 * an edit, measures the result and goes back to the last text that fitted. The multi-line box
 * passes typed keys, pastes and input-method commits through admit() first and inserts only what
 * is left. The free functions let callers handle either kind through a plain QWidget pointer.
 */
#include "edit_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpressionValidator>

namespace dlgkit {

SingleLineEdit::SingleLineEdit(bool digitsOnly, bool autoHScroll, QWidget* parent) : QLineEdit(parent)
{
    if (digitsOnly) {
        // Binds user input only: setText() does not consult the validator. The pattern also
        // matches empty text, so the box can be cleared.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    }
    if (!autoHScroll) {
        // Typing that would scroll the text is taken back; text the program
        // sets is not cut.
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (fits(text)) {
                shown_ = text;
                return;
            }
            // The cursor steps back by what the edit added: with "123" shown, typing 4 at the end
            // gives length 4 and cursor 4, so 4 - (4 - 3) puts it at 3.
            const int cursor = cursorPosition() - static_cast<int>(text.size() - shown_.size());
            // setText() emits textChanged but not textEdited, so this does not run the handler
            // again.
            setText(shown_);
            setCursorPosition(std::max(0, cursor));
            QApplication::beep();
        });
        // Keeps shown_ in step with fitting text the program sets; without it, a refused keystroke
        // would bring back an older text.
        connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (fits(text)) {
                shown_ = text;
            }
        });
    }
}

bool SingleLineEdit::fits(const QString& text) const
{
    const QMargins margins = textMargins() + contentsMargins();
    // The frame and the caret take a few pixels of the box.
    const int room = width() - margins.left() - margins.right() - 6;
    return fontMetrics().horizontalAdvance(text) <= room;
}

MultiLineEdit::MultiLineEdit(bool upperCase, QWidget* parent) : QPlainTextEdit(parent), upperCase_(upperCase)
{
    setTabChangesFocus(true);
}

QString MultiLineEdit::admit(QString text) const
{
    // Done before the cut, because upper-casing can lengthen text: "ß" becomes "SS".
    if (upperCase_) {
        text = text.toUpper();
    }
    // The selection is about to be replaced, so it does not count. With a limit of 10, 8
    // characters and 3 of them selected, kept is 5 and 5 more may go in.
    const int kept = static_cast<int>(toPlainText().size()) - static_cast<int>(textCursor().selectedText().size());
    const int room = std::max(0, limit_ - kept);
    return text.left(room);
}

void MultiLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the dialog (its default button); it types nothing
    // in the box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ctrl+Enter types the line break.
        if ((event->modifiers() & Qt::ControlModifier) != 0 && !isReadOnly()) {
            const QString admitted = admit(QStringLiteral("\n"));
            if (admitted.isEmpty()) {
                QApplication::beep();
            } else {
                insertPlainText(admitted);
            }
            return;
        }
        event->ignore();
        return;
    }
    const QString typed = event->text();
    const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Ctrl+V passes here too and is still limited, since the base class pastes through
    // insertFromMimeData().
    if (isReadOnly() || command || typed.isEmpty() || !typed.at(0).isPrint()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString admitted = admit(typed);
    if (admitted.isEmpty()) {
        QApplication::beep();
        return;
    }
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), admitted, event->isAutoRepeat(),
                       static_cast<ushort>(event->count()));
    QPlainTextEdit::keyPressEvent(&replaced);
}

void MultiLineEdit::insertFromMimeData(const QMimeData* source)
{
    if (source == nullptr || !source->hasText()) {
        return;
    }
    insertPlainText(admit(source->text()));
}

void MultiLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(admit(event->commitString()), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&replaced);
}

QString editText(const QWidget* edit)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(edit)) {
        return line->text();
    }
    if (const auto* multi = qobject_cast<const QPlainTextEdit*>(edit)) {
        return multi->toPlainText();
    }
    return {};
}

void setEditText(QWidget* edit, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setText(text);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(edit)) {
        multi->setPlainText(text);
    }
}

void selectAllText(QWidget* edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->selectAll();
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(edit)) {
        multi->selectAll();
    }
}

void setEditLimit(QWidget* edit, int characters)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        // setMaxLength() also cuts text already in the box, while setLimit() leaves it alone.
        line->setMaxLength(characters);
    } else if (auto* multi = qobject_cast<MultiLineEdit*>(edit)) {
        multi->setLimit(characters);
    }
}

} // namespace dlgkit
