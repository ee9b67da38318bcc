/*
 * Shows a one-button modal box, or passes the request to an installed handler and returns its
 * answer; the box's caption is the application name.
 */
#include "message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "app.h"

namespace dlgkit {

namespace {

MessageBoxHandler& handler()
{
    static MessageBoxHandler instance;
    return instance;
}

int showReal(const MessageBoxRequest& request)
{
    QMessageBox box(request.icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    request.caption, request.text, QMessageBox::NoButton, request.owner);
    box.addButton(QString::fromUtf8("确定"), QMessageBox::AcceptRole);
    box.exec();
    // The result of exec() is not used: closing the box without the button also gives IDOK.
    return IDOK;
}

} // namespace

int MessageBox(QWidget* owner, const QString& text, MessageIcon icon)
{
    const MessageBoxRequest request{owner, text, App::appName(), icon};
    return handler() ? handler()(request) : showReal(request);
}

void setMessageBoxHandler(MessageBoxHandler replacement)
{
    handler() = std::move(replacement);
}

} // namespace dlgkit
