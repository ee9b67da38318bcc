// The TLS settings window: whether the Test button speaks TLS, and how it
// checks the HSM and shows itself. The settings last for the session only;
// like the rest of the dialog, nothing is saved.
#ifndef VAULTCHECK_TLSDLG_H
#define VAULTCHECK_TLSDLG_H

#include <QDialog>

#include "tls_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

struct TlsChoice {
    bool enabled = false;
    vaultcheck::TlsSettings settings;
};

class CTlsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTlsDlg(const TlsChoice& choice, QWidget* parent = nullptr);
    TlsChoice choice() const;

private:
    QLineEdit* addFileRow(class QFormLayout& form, const char* label, const char* hint, const std::string& value);
    void OnVerifyToggled(bool verify);

    QCheckBox* m_use;
    QLineEdit* m_caFile = nullptr;
    QLineEdit* m_certFile = nullptr;
    QLineEdit* m_keyFile = nullptr;
    QLineEdit* m_serverName;
    QComboBox* m_minVersion;
    QCheckBox* m_verify;
    QLabel* m_warning;
    vaultcheck::TlsSettings m_base; // the limits, which this window does not set
};

#endif
