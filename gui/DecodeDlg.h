// The decode window: a RACAL reply's items as the decoder reads them, in
// the operator's language, read-only. A commands file the operator opens
// here is used for the rest of the session and saved nowhere.
#ifndef VAULTCHECK_DECODEDLG_H
#define VAULTCHECK_DECODEDLG_H

#include <QDialog>
#include <optional>
#include <string>

#include "command_table.h"

class QTableWidget;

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
    // Every item as "label:<tab>value" lines, and one row's parts.
    QString text() const;
    QString label(int row) const;
    QString value(int row) const;
    // Uses the file for the rest of the session; says why not if it cannot.
    bool LoadCommandsFile(const QString& path);

    // The session's table: the shipped file until the operator opens another.
    static std::optional<vaultcheck::CommandTable>& table();
    // The session's table, the shipped file read the first time (a file
    // that cannot be used is named to the operator over parent).
    static const vaultcheck::CommandTable& SessionTable(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnOpenCommandsFile();
    void Refresh();

    QTableWidget* m_text;
    Reply m_reply;
};

#endif
