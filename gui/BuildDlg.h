// The request builder window: the commands of the session's commands file,
// the chosen command's request fields with their kinds and lengths, typed
// in edit boxes or chosen from the values the file lists. 确定 builds the
// request by the command's layout; a field that does not fit is named and
// the window stays. What it holds lasts for the session and is saved nowhere.
#ifndef VAULTCHECK_BUILDDLG_H
#define VAULTCHECK_BUILDDLG_H

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

#include "command_table.h"

class QFormLayout;
class QLabel;
class QListWidget;
class QWidget;

class CBuildDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBuildDlg(const vaultcheck::CommandTable& table, QWidget* parent = nullptr);

    // The request 确定 built: the command code and its fields.
    QString request() const { return m_request; }
    // Picks the command with this code from the list; false when it is not there.
    bool Choose(const QString& code);
    // The edit box or drop-down of a field of the chosen command, by the
    // table's name; none when it has no such field.
    QWidget* editor(const QString& field) const;
    // A field's label, which tells its kind and length.
    QString caption(const QString& field) const;

    void accept() override;

private:
    void ShowFields();
    void Remember() const;
    std::string CodeChosen() const;

    const vaultcheck::CommandTable& m_table;
    QListWidget* m_commands;
    QWidget* m_fields = nullptr;
    class QScrollArea* m_scroll;
    std::vector<std::pair<const vaultcheck::TableField*, QWidget*>> m_editors;
    std::vector<std::pair<const vaultcheck::TableField*, QLabel*>> m_captions;
    QString m_request;
    std::string m_shown; // the command whose fields the editors are
};

#endif
