// The decode window: a RACAL reply's items as the decoder reads them, in
// the operator's language, read-only. A commands file the operator opens
// here is used for the rest of the session and saved nowhere.
#ifndef VAULTCHECK_DECODEDLG_H
#define VAULTCHECK_DECODEDLG_H

#include <QDialog>
#include <optional>
#include <string>

#include "command_table.h"

class QPlainTextEdit;

class CDecodeDlg : public QDialog {
    Q_OBJECT
public:
    // What was sent and what came back, after the length prefix, header
    // kept and trailer cut off; h is the header length set.
    struct Reply {
        std::string request;
        std::string message;
        int headerLength = 0;
    };

    explicit CDecodeDlg(QWidget* parent = nullptr);
    void Show(const Reply& reply);
    QString text() const;
    // Uses the file for the rest of the session; says why not if it cannot.
    bool LoadCommandsFile(const QString& path);

    // The session's table: the shipped file until the operator opens another.
    static std::optional<vaultcheck::CommandTable>& table();

private:
    void OnOpenCommandsFile();
    void Refresh();

    QPlainTextEdit* m_text;
    Reply m_reply;
};

#endif
