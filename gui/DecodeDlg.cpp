/*
 * Shows a reply as label and value rows and keeps the commands table that the decoding needs. Show
 * stores the reply, makes sure a table is loaded and has Refresh decode and fill the grid; opening
 * another commands file replaces the table and runs Refresh again on the same reply. The table
 * sits in a static optional reached through table(), shared by the windows and by callers of
 * SessionTable. Refresh reads that optional directly, so it must have been filled first.
 */
#include "DecodeDlg.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialog_texts.h"
#include "dlgkit/message_box.h"
#include "decoded_reply_messages.h"

namespace {

QString fromText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CDecodeDlg::CDecodeDlg(QWidget* parent) : QDialog(parent), m_text(new QTableWidget(0, 2, this))
{
    setWindowTitle(QString::fromUtf8(vaultcheck::texts::kDecodeCaption));
    // Two columns keep the values lined up whatever width the labels'
    // characters take.
    m_text->setObjectName("items");
    m_text->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_text->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_text->setShowGrid(false);
    m_text->setWordWrap(false);
    m_text->horizontalHeader()->hide();
    m_text->verticalHeader()->hide();
    m_text->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_text->horizontalHeader()->setStretchLastSection(true);
    auto* open = new QPushButton(QString::fromUtf8(vaultcheck::texts::kOpenCommandsFile), this);
    connect(open, &QPushButton::clicked, this, &CDecodeDlg::OnOpenCommandsFile);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(open, 0, Qt::AlignRight);
    resize(520, 260);
}

std::optional<vaultcheck::CommandTable>& CDecodeDlg::table()
{
    static std::optional<vaultcheck::CommandTable> session;
    return session;
}

const vaultcheck::CommandTable& CDecodeDlg::SessionTable(QWidget* parent)
{
    // Loading is tried once: a failure stores an empty table, so the optional has a value and
    // later calls neither read the file nor show the message again.
    if (!table()) {
        auto loaded = vaultcheck::CommandTable::Load(vaultcheck::DefaultCommandsPath());
        if (const auto* error = std::get_if<vaultcheck::TableError>(&loaded)) {
            dlgkit::MessageBox(
                parent, fromText(vaultcheck::texts::FillPlaceholders(vaultcheck::texts::kCommandsFileFailed, {error->message})),
                dlgkit::MessageIcon::Exclamation);
            table() = vaultcheck::CommandTable{}; // decodes by the rules alone
        } else {
            table() = std::get<vaultcheck::CommandTable>(std::move(loaded));
        }
    }
    // A file opened later is assigned into this same object, so the reference then gives the new
    // commands, and pointers to the old ones must not be kept.
    return *table();
}

void CDecodeDlg::Show(const Reply& reply)
{
    m_reply = reply;
    // Called for its effect of filling table(), which Refresh dereferences; the returned reference
    // is not needed.
    SessionTable(this);
    Refresh();
    show();
    raise();
    // Without a window manager nothing else moves the keyboard here, and
    // Escape would go to the Test dialog and end the program.
    activateWindow();
    m_text->setFocus(Qt::ActiveWindowFocusReason);
}

QString CDecodeDlg::text() const
{
    QString shown;
    for (int row = 0; row < m_text->rowCount(); ++row) {
        shown +=
            m_text->item(row, 0)->text() + QStringLiteral(":\t") + m_text->item(row, 1)->text() + QLatin1Char('\n');
    }
    return shown;
}

QString CDecodeDlg::label(int row) const
{
    // Rows count from 0, the header's line; one past the end gives an empty string instead of
    // reading a null item.
    return row < m_text->rowCount() ? m_text->item(row, 0)->text() : QString();
}

QString CDecodeDlg::value(int row) const
{
    return row < m_text->rowCount() ? m_text->item(row, 1)->text() : QString();
}

void CDecodeDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape closes this window only, whatever has focus inside it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDecodeDlg::Refresh()
{
    const auto decoded = vaultcheck::DecodeRacalReply(*table(), m_reply.request, m_reply.message, m_reply.headerLength);
    // Like every other word of the dialog, the labels are Chinese whatever the locale.
    constexpr vaultcheck::Language kChinese = vaultcheck::Language::Chinese;
    // Not const, because the first line's value is replaced below, which relies on there being at
    // least one line.
    auto lines = vaultcheck::DescribeDecodedReply(decoded, m_reply.request, m_reply.headerLength, kChinese);
    // The header is the first line.
    lines.front().second = vaultcheck::ShownHeader(decoded.header, kChinese);
    // Drops the rows left over from a longer reply; rows that stay get new items, and the table
    // deletes those they replace.
    m_text->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const auto& [label, value] = lines[static_cast<std::size_t>(row)];
        m_text->setItem(row, 0, new QTableWidgetItem(fromText(label)));
        m_text->setItem(row, 1, new QTableWidgetItem(fromText(value)));
    }
    m_text->resizeColumnToContents(0);
}

void CDecodeDlg::OnOpenCommandsFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8(vaultcheck::texts::kOpenCommandsFile), {},
                                                      QStringLiteral("JSON (*.json)"));
    if (!path.isEmpty()) {
        LoadCommandsFile(path);
    }
}

bool CDecodeDlg::LoadCommandsFile(const QString& path)
{
    auto loaded = vaultcheck::CommandTable::Load(path.toStdString());
    if (const auto* error = std::get_if<vaultcheck::TableError>(&loaded)) {
        dlgkit::MessageBox(
            this, fromText(vaultcheck::texts::FillPlaceholders(vaultcheck::texts::kCommandsFileFailed, {error->message})),
            dlgkit::MessageIcon::Exclamation);
        // The table in use and the rows shown stay as they were.
        return false;
    }
    // Set before Refresh, so the reply on show is decoded afresh by the new commands.
    table() = std::get<vaultcheck::CommandTable>(std::move(loaded));
    Refresh();
    return true;
}
