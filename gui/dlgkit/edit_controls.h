// Edit boxes with what the dialogs rely on: a typing limit, digits only,
// letters forced to upper case, and Enter left to the dialog.
#ifndef DLGKIT_EDIT_CONTROLS_H
#define DLGKIT_EDIT_CONTROLS_H

#include <QLineEdit>
#include <QPlainTextEdit>

namespace dlgkit {

class SingleLineEdit : public QLineEdit {
    Q_OBJECT
public:
    // Without autoHScroll (the template's kAutoHScroll style) the box takes
    // no more text than it can show.
    SingleLineEdit(bool digitsOnly, bool autoHScroll, QWidget* parent = nullptr);

private:
    bool fits(const QString& text) const;

    QString shown_;
};

class MultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    MultiLineEdit(bool upperCase, QWidget* parent = nullptr);

    // Typing and pasting stop at this many characters; text the program
    // sets is not cut.
    void setLimit(int characters) { limit_ = characters; }
    int limit() const { return limit_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // What of text may go in at the cursor, cased and cut to the limit.
    QString admit(QString text) const;

    bool upperCase_;
    int limit_ = 30000;
};

// The text of an edit box of either kind.
QString editText(const QWidget* edit);
void setEditText(QWidget* edit, const QString& text);
void selectAllText(QWidget* edit);
void setEditLimit(QWidget* edit, int characters);

} // namespace dlgkit

#endif
