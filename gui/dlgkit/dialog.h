// A modal dialog built from a template, with data exchange between controls
// and members, Enter for the default button, Escape and the close box for
// Cancel, a window menu, F1 help, and command handlers bound to control ids.
#ifndef DLGKIT_DIALOG_H
#define DLGKIT_DIALOG_H

#include <QDialog>
#include <QIcon>
#include <functional>
#include <map>

#include "dialog_template.h"
#include "system_menu.h"

class QRadioButton;

namespace dlgkit {

class DataExchange;

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~Dialog() override;

    // Runs the dialog modally; returns the id it ended with (IDOK, IDCANCEL).
    int DoModal();
    // Shows the dialog without a modal loop, initialised as DoModal would.
    void Create();
    void EndDialog(int result);

    QWidget* GetDlgItem(int id) const;
    // Moves values between the controls and the members: true reads the
    // controls and checks them, false writes the members into the controls.
    // Returns false when a check failed (its prompt has been shown).
    bool UpdateData(bool saveAndValidate = true);
    int MessageBox(const QString& text);
    // The dialog's window menu (revert: restore the default one first).
    SystemMenu* GetSystemMenu(bool revert);
    void SetIcon(const QIcon& icon, bool big);
    bool IsIconic() const { return isMinimized(); }
    int templateId() const { return templateId_; }

    // The radio buttons of the group that starts at firstId, in order.
    std::vector<QWidget*> radioGroup(int firstId) const;

    // Chooses a window-menu command as the menu would.
    void SendSysCommand(unsigned command) { OnSysCommand(command); }

protected:
    virtual void DoDataExchange(DataExchange& dx);
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnSysCommand(unsigned command);
    virtual void OnPaint();
    virtual QIcon OnQueryDragIcon() { return windowIcon(); }

    // BN_CLICKED on the control with this id.
    void OnCommandId(int id, std::function<void()> handler) { handlers_[id] = std::move(handler); }

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab goes to the next tab stop in template order, from any control.
    bool focusNextPrevChild(bool next) override;
    void reject() override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // QDialog's own painting, for OnPaint to fall back on.
    void defaultPaint() { QDialog::paintEvent(lastPaint_); }

private:
    void build(const DialogTemplate& dialogTemplate);
    void joinRadioGroup(QRadioButton* radio, std::size_t group);
    void onClicked(int id);
    void initialise();

    int templateId_;
    std::map<int, QWidget*> controls_;
    std::map<int, std::function<void()>> handlers_;
    std::vector<std::vector<QWidget*>> radioGroups_;
    // Controls in template order, each with whether it is a tab stop.
    std::vector<std::pair<QWidget*, bool>> templateOrder_;
    SystemMenu systemMenu_;
    QPaintEvent* lastPaint_ = nullptr;
    bool initialised_ = false;
};

} // namespace dlgkit

#endif
