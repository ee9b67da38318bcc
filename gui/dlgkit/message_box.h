// Modal message boxes, behind a seam so tests can answer them instead of a
// person.
#ifndef DLGKIT_MESSAGE_BOX_H
#define DLGKIT_MESSAGE_BOX_H

#include <QString>
#include <functional>

class QWidget;

namespace dlgkit {

enum class MessageIcon { None, Exclamation };

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

struct MessageBoxRequest {
    QWidget* owner;
    QString text;
    QString caption;
    MessageIcon icon;
};

// Shows an OK-only box; returns IDOK once it is closed.
int MessageBox(QWidget* owner, const QString& text, MessageIcon icon = MessageIcon::None);

// Replaces how boxes are shown (null restores the real one); the handler's
// result is what MessageBox returns.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
void setMessageBoxHandler(MessageBoxHandler handler);

} // namespace dlgkit

#endif
