/*
 * Turns a command's layout from the table into a form, and what is typed there into a request
 * text. Moving the list's current row drives it: the old command's values go into the session
 * store, then ShowFields rebuilds the form and fills it from that store. m_editors ties the
 * editors to their table fields for Remember, accept and editor. On OK, accept hands the non-empty
 * values to BuildRequest and closes the window only when a request comes back.
 */
#include "BuildDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <map>

#include "dialog_texts.h"
#include "dlgkit/message_box.h"
#include "request_builder.h"

namespace {

QString fromText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What the window held, for the rest of the session: the last command
// chosen and what was typed for each command's fields.
struct Session {
    // Empty until OK is first pressed; accept alone sets it, even when the request is then
    // refused.
    std::string code;
    // Keyed by command code, then by field name, so fields of the same name in two commands keep
    // separate values.
    std::map<std::string, std::map<std::string, QString>> values;
};

Session& session()
{
    static Session held;
    return held;
}

// A field that may stay empty: the layout leaves it out or fills it.
bool mayBeEmpty(const vaultcheck::TableField& field, bool inGroup)
{
    return inGroup || field.optional || field.when || field.byDefault || field.kind == vaultcheck::FieldKind::Length;
}

QString valueOf(QWidget* editor)
{
    // A list's value is the item's data, the bare value without its meaning; with nothing selected
    // it is empty. Any other editor has to be a QLineEdit, the one other kind ShowFields makes.
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        return list->currentData().toString();
    }
    return qobject_cast<QLineEdit*>(editor)->text();
}

} // namespace

// The table is held by reference and m_editors points into it, so it must outlive the window and
// keep its commands unchanged meanwhile.
CBuildDlg::CBuildDlg(const vaultcheck::CommandTable& table, QWidget* parent)
    : QDialog(parent), m_table(table), m_commands(new QListWidget(this)), m_scroll(new QScrollArea(this))
{
    setWindowTitle(QString::fromUtf8(vaultcheck::texts::kBuildCaption));
    m_commands->setObjectName("commands");
    for (const auto& [code, command] : m_table.commands()) {
        if (!command.request) {
            continue; // typed whole in 请求报文
        }
        auto* item = new QListWidgetItem(fromText(code + "  " + command.name), m_commands);
        item->setData(Qt::UserRole, fromText(code));
    }
    m_scroll->setWidgetResizable(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(vaultcheck::texts::kOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(vaultcheck::texts::kCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &CBuildDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* panes = new QHBoxLayout;
    panes->addWidget(m_commands, 2);
    panes->addWidget(m_scroll, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes);
    layout->addWidget(buttons);
    resize(820, 420);

    // By the time this fires the current row is already the new one, so Remember goes by m_shown,
    // and it must run before ShowFields drops the old editors.
    connect(m_commands, &QListWidget::currentRowChanged, this, [this] {
        Remember();
        ShowFields();
    });
    // Comes after the connect, since selecting a row is what builds the first form. On the
    // session's first window the stored code is empty, and when it matches no row the first
    // command is taken.
    if (!Choose(fromText(session().code)) && m_commands->count() > 0) {
        m_commands->setCurrentRow(0);
    }
}

bool CBuildDlg::Choose(const QString& code)
{
    for (int row = 0; row < m_commands->count(); ++row) {
        if (m_commands->item(row)->data(Qt::UserRole).toString() == code) {
            m_commands->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

std::string CBuildDlg::CodeChosen() const
{
    const QListWidgetItem* item = m_commands->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

void CBuildDlg::ShowFields()
{
    // These hold plain pointers to widgets that setWidget deletes at the end, so they are emptied
    // before the new form is built.
    m_editors.clear();
    m_captions.clear();
    m_fields = new QWidget;
    auto* form = new QFormLayout(m_fields);
    const std::string code = CodeChosen();
    m_shown = code;
    const vaultcheck::HostCommand* command = m_table.command(code);
    const auto& typed = session().values[code];
    const auto add = [&](const vaultcheck::TableField& field, bool inGroup) {
        if (field.kind == vaultcheck::FieldKind::Delimiter) {
            return;
        }
        const QString name = fromText(field.name);
        const auto held = typed.find(field.name);
        QWidget* editor = nullptr;
        if (!field.values.empty()) {
            auto* list = new QComboBox(m_fields);
            if (mayBeEmpty(field, inGroup)) {
                list->addItem(QString(), QString());
            }
            for (const vaultcheck::AllowedValue& value : field.values) {
                const std::string shown = value.meaning.empty() ? value.value : value.value + "  " + value.meaning;
                list->addItem(fromText(shown), fromText(value.value));
            }
            if (held != typed.end()) {
                // findData gives -1 when the kept value is no longer listed; max turns that into
                // 0, the first entry.
                list->setCurrentIndex(std::max(0, list->findData(held->second)));
            }
            editor = list;
        } else {
            auto* edit = new QLineEdit(held != typed.end() ? held->second : QString(), m_fields);
            edit->setPlaceholderText(mayBeEmpty(field, inGroup) ? QString::fromUtf8(vaultcheck::texts::kBuildMayBeEmpty) : QString());
            editor = edit;
        }
        editor->setObjectName(name);
        std::string kind = vaultcheck::DescribeKind(field);
        if (field.when) {
            kind += "；" + vaultcheck::DescribeCondition(*field.when);
        }
        auto* caption = new QLabel(fromText(field.name + "（" + kind + "）："), m_fields);
        caption->setBuddy(editor);
        caption->setWordWrap(true);
        form->addRow(caption, editor);
        m_editors.emplace_back(&field, editor);
        m_captions.emplace_back(&field, caption);
    };
    if (command != nullptr && command->request) {
        for (const vaultcheck::LayoutItem& item : *command->request) {
            if (const auto* field = std::get_if<vaultcheck::TableField>(&item)) {
                add(*field, false);
                continue;
            }
            const auto& group = std::get<vaultcheck::FieldGroup>(item);
            const std::string opens = vaultcheck::texts::FillPlaceholders(vaultcheck::texts::kBuildGroup, {group.delimiter});
            form->addRow(new QLabel(fromText(opens), m_fields));
            for (const vaultcheck::TableField& field : group.fields) {
                add(field, true);
            }
        }
    }
    m_scroll->setWidget(m_fields); // the previous one is deleted
}

void CBuildDlg::Remember() const
{
    // Nothing to keep before the first form, or for a command without editors; returning here also
    // avoids an entry under an empty m_shown.
    if (m_editors.empty()) {
        return;
    }
    auto& held = session().values[m_shown];
    for (const auto& [field, editor] : m_editors) {
        held[field->name] = valueOf(editor);
    }
}

QWidget* CBuildDlg::editor(const QString& field) const
{
    for (const auto& [known, editor] : m_editors) {
        if (fromText(known->name) == field) {
            return editor;
        }
    }
    return nullptr;
}

QString CBuildDlg::caption(const QString& field) const
{
    for (const auto& [known, label] : m_captions) {
        if (fromText(known->name) == field) {
            return label->text();
        }
    }
    return {};
}

void CBuildDlg::accept()
{
    const std::string code = CodeChosen();
    // Runs before the build, so that the values of a refused request are kept too. Cancel does not
    // come through here, so edits made since the last change of command are dropped then.
    Remember();
    session().code = code;
    vaultcheck::FieldValues given;
    for (const auto& [field, editor] : m_editors) {
        const QString value = valueOf(editor);
        // An empty field is left out, so BuildRequest sees it as not given instead of as an empty
        // value.
        if (!value.isEmpty()) {
            given.emplace_back(field->name, value.toStdString());
        }
    }
    const auto built = vaultcheck::BuildRequest(m_table, code, given);
    if (const auto* refusal = std::get_if<vaultcheck::FieldRefusal>(&built)) {
        dlgkit::MessageBox(this, fromText(vaultcheck::DescribeRefusal(*refusal)), dlgkit::MessageIcon::Exclamation);
        if (QWidget* named = editor(fromText(refusal->field))) {
            named->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    m_request = fromText(std::get<vaultcheck::BuiltRequest>(built).text);
    QDialog::accept();
}
