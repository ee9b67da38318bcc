/*
 * Shows one RACAL reply decoded line by line in a read-only box. Show keeps the reply and makes
 * sure the session's command table is filled, then Refresh decodes the two together and rewrites
 * the whole text. Opening another commands file replaces the table and decodes the kept reply
 * again. The table is static, so every dialog of the process shares it, and it must hold a value
 * before Refresh runs.
 */
#include "DecodeDlg.h"

#include <QFileDialog>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dlgkit/message_box.h"
#include "reply_decoder.h"
#include "texts.h"

namespace {

QString fromText(const std::string& text)
{
    // The explicit size keeps text after an embedded zero byte, which a reply may contain.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CDecodeDlg::CDecodeDlg(QWidget* parent) : QDialog(parent), m_text(new QPlainTextEdit(this))
{
    setWindowTitle(QString::fromUtf8(vaultcheck::texts::kDecodeCaption));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* open = new QPushButton(QString::fromUtf8(vaultcheck::texts::kOpenCommandsFile), this);
    connect(open, &QPushButton::clicked, this, &CDecodeDlg::OnOpenCommandsFile);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(open, 0, Qt::AlignRight);
    resize(520, 260);
}

std::optional<vaultcheck::CommandTable>& CDecodeDlg::table()
{
    // Empty until the first Show or a successful LoadCommandsFile fills it.
    static std::optional<vaultcheck::CommandTable> session;
    return session;
}

void CDecodeDlg::Show(const Reply& reply)
{
    m_reply = reply;
    // Runs once per session: a failed load stores an empty table, so later replies neither retry
    // the file nor repeat the message.
    if (!table()) {
        auto loaded = vaultcheck::CommandTable::Load(vaultcheck::DefaultCommandsPath());
        if (const auto* error = std::get_if<vaultcheck::TableError>(&loaded)) {
            dlgkit::MessageBox(
                this, fromText(vaultcheck::texts::format(vaultcheck::texts::kCommandsFileFailed, {error->message})),
                dlgkit::MessageIcon::Exclamation);
            table() = vaultcheck::CommandTable{}; // decodes by the rules alone
        } else {
            table() = std::get<vaultcheck::CommandTable>(std::move(loaded));
        }
    }
    Refresh();
    show();
    raise();
}

QString CDecodeDlg::text() const
{
    return m_text->toPlainText();
}

void CDecodeDlg::Refresh()
{
    const auto decoded = vaultcheck::DecodeRacalReply(*table(), m_reply.request, m_reply.message, m_reply.headerLength);
    // Read at each refresh, so labels and meanings follow the default locale of that moment.
    const bool chinese = QLocale().language() == QLocale::Chinese;
    QString shown;
    for (const auto& [label, value] :
         vaultcheck::DescribeDecodedReply(decoded, m_reply.request, m_reply.headerLength, chinese)) {
        shown += fromText(label) + QStringLiteral(":\t") + fromText(value) + QLatin1Char('\n');
    }
    m_text->setPlainText(shown);
}

void CDecodeDlg::OnOpenCommandsFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8(vaultcheck::texts::kOpenCommandsFile), {},
                                                      QStringLiteral("JSON (*.json)"));
    // The path is empty when the operator cancels; the current table then stays.
    if (!path.isEmpty()) {
        LoadCommandsFile(path);
    }
}

bool CDecodeDlg::LoadCommandsFile(const QString& path)
{
    auto loaded = vaultcheck::CommandTable::Load(path.toStdString());
    // A failed load returns before the assignment below, so the previous table and the shown text
    // both survive.
    if (const auto* error = std::get_if<vaultcheck::TableError>(&loaded)) {
        dlgkit::MessageBox(
            this, fromText(vaultcheck::texts::format(vaultcheck::texts::kCommandsFileFailed, {error->message})),
            dlgkit::MessageIcon::Exclamation);
        return false;
    }
    table() = std::get<vaultcheck::CommandTable>(std::move(loaded));
    Refresh();
    return true;
}
