/*
 * Lets the user edit a copy of the TLS settings and hands the result back by value. The
 * constructor fills the controls from the given choice, and nothing flows back on its own: OK and
 * Cancel only close the window, and the caller reads choice() if it wants the result. choice()
 * lays the controls' values over m_base, the settings as given. The version list and kTlsVersions
 * share one order, which is how a selected index becomes a version again.
 */
#include "TlsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_texts.h"
#include "tls_version.h"

namespace {

QString fromText(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

CTlsDlg::CTlsDlg(const TlsChoice& choice, QWidget* parent)
    : QDialog(parent), m_use(new QCheckBox(fromText(vaultcheck::texts::kTlsUse), this)),
      m_serverName(new QLineEdit(QString::fromStdString(choice.settings.serverName), this)),
      m_minVersion(new QComboBox(this)), m_verify(new QCheckBox(fromText(vaultcheck::texts::kTlsVerify), this)),
      m_warning(new QLabel(fromText(vaultcheck::texts::kTlsVerifyOffWarning), this)), m_base(choice.settings)
{
    setWindowTitle(fromText(vaultcheck::texts::kTlsCaption));
    m_use->setChecked(choice.enabled);
    // Names for scripts and tests that drive the window.
    m_use->setObjectName("use");
    m_serverName->setObjectName("serverName");
    m_minVersion->setObjectName("minVersion");
    m_verify->setObjectName("verify");
    m_warning->setObjectName("warning");

    auto* form = new QFormLayout;
    m_caFile =
        addFileRow(*form, vaultcheck::texts::kTlsCaFile, vaultcheck::texts::kTlsCaFileHint, choice.settings.caFile);
    m_certFile =
        addFileRow(*form, vaultcheck::texts::kTlsCertFile, vaultcheck::texts::kTlsClientHint, choice.settings.certFile);
    m_keyFile =
        addFileRow(*form, vaultcheck::texts::kTlsKeyFile, vaultcheck::texts::kTlsClientHint, choice.settings.keyFile);
    m_serverName->setPlaceholderText(fromText(vaultcheck::texts::kTlsServerNameHint));
    m_caFile->setObjectName("caFile");
    m_certFile->setObjectName("certFile");
    m_keyFile->setObjectName("keyFile");
    form->addRow(fromText(vaultcheck::texts::kTlsServerName), m_serverName);
    // The list holds the versions in the table's order, so an item's index
    // is its row.
    for (const vaultcheck::TlsVersionFacts& version : vaultcheck::kTlsVersions) {
        m_minVersion->addItem(QString::fromUtf8(version.shown.data(), static_cast<qsizetype>(version.shown.size())));
        // The item just added is the last, at count() - 1. If no version matches, the list stays
        // on its first item, which QComboBox selects by itself.
        if (version.version == choice.settings.minVersion) {
            m_minVersion->setCurrentIndex(m_minVersion->count() - 1);
        }
    }
    form->addRow(fromText(vaultcheck::texts::kTlsMinVersion), m_minVersion);

    m_verify->setChecked(choice.settings.verify);
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet("color: #b00000");
    connect(m_verify, &QCheckBox::toggled, this, &CTlsDlg::OnVerifyToggled);
    // toggled is not yet connected when the box is first set, and is silent when the state does
    // not change, so the warning's first visibility is set by hand.
    OnVerifyToggled(choice.settings.verify);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(vaultcheck::texts::kOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(vaultcheck::texts::kCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_use);
    layout->addLayout(form);
    layout->addWidget(m_verify);
    layout->addWidget(m_warning);
    layout->addWidget(buttons);
}

// Adds a label, edit box and browse button as one row and returns the edit box, which the window
// owns; choice() later reads its text.
QLineEdit* CTlsDlg::addFileRow(QFormLayout& form, const char* label, const char* hint, const std::string& value)
{
    auto* edit = new QLineEdit(QString::fromStdString(value), this);
    edit->setPlaceholderText(fromText(hint));
    auto* browse = new QPushButton(fromText(vaultcheck::texts::kBrowse), this);
    connect(browse, &QPushButton::clicked, this, [this, edit] {
        // The chooser starts at the path typed so far; cancelling gives an empty string, and the
        // typed path is kept.
        const QString chosen = QFileDialog::getOpenFileName(this, {}, edit->text());
        if (!chosen.isEmpty()) {
            edit->setText(chosen);
        }
    });
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(browse);
    // A row of a layout gets no buddy from the form; without one the label
    // shows its '&' and its Alt key goes nowhere.
    auto* caption = new QLabel(fromText(label), this);
    caption->setBuddy(edit);
    form.addRow(caption, row);
    return edit;
}

void CTlsDlg::OnVerifyToggled(bool verify)
{
    m_warning->setVisible(!verify);
}

TlsChoice CTlsDlg::choice() const
{
    TlsChoice out;
    out.enabled = m_use->isChecked();
    // Copied first, so that settings without a control here keep the values they came with; the
    // lines below overwrite the rest.
    out.settings = m_base;
    out.settings.caFile = m_caFile->text().toStdString();
    out.settings.certFile = m_certFile->text().toStdString();
    out.settings.keyFile = m_keyFile->text().toStdString();
    // Only the name is trimmed; file paths are taken just as typed, since blanks may belong to
    // them.
    out.settings.serverName = m_serverName->text().trimmed().toStdString();
    // With nothing selected currentIndex() is -1, which as std::size_t is the largest value, so
    // the range test below fails and the first version is used.
    const auto row = static_cast<std::size_t>(m_minVersion->currentIndex());
    out.settings.minVersion = row < vaultcheck::kTlsVersions.size() ? vaultcheck::kTlsVersions[row].version
                                                                    : vaultcheck::kTlsVersions.front().version;
    out.settings.verify = m_verify->isChecked();
    return out;
}
