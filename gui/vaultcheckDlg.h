// The Test dialog and the About box.
#ifndef VAULTCHECK_VAULTCHECKDLG_H
#define VAULTCHECK_VAULTCHECKDLG_H

#include <QIcon>
#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "BuildDlg.h"
#include "DecodeDlg.h"
#include "TlsDlg.h"
#include "dlgkit/dialog.h"
#include "exchange.h"
#include "exchange_fields.h"
#include "text_encoding.h"

namespace dlgkit {
class IpAddressCtrl;
} // namespace dlgkit

class CAboutDlg : public dlgkit::Dialog {
    Q_OBJECT
public:
    CAboutDlg();

protected:
    void DoDataExchange(dlgkit::DataExchange& dx) override;
};

class CVaultcheckDlg : public dlgkit::Dialog {
    Q_OBJECT
public:
    explicit CVaultcheckDlg(QWidget* parent = nullptr);

    dlgkit::IpAddressCtrl* m_ctlAddress = nullptr;
    std::int32_t m_nPort;
    QString m_strRequest;
    QString m_strResult;
    std::int32_t m_nCommandType;
    std::int32_t m_nHeaderLength;
    std::int32_t m_nTrailerLength;

protected:
    QIcon m_hIcon;

    void DoDataExchange(dlgkit::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSysCommand(unsigned command) override;
    void OnPaint() override;
    QIcon OnQueryDragIcon() override;

private:
    void OnAbout();
    void OnTlsSettings();
    void OnBuildRequest();
    void EnableBuildEntry(bool enable);
    void OnTrx48();
    void OnRacal();
    void OnCpcc();
    void EnableLengthFields(bool enable);
    void SetInputsEnabled(bool enable);
    void StartExchange(vaultcheck::ExchangeInputs inputs);
    void FinishExchange(const vaultcheck::ExchangeInputs& inputs, const vaultcheck::ExchangeResult& result);

    bool m_bExchangeRunning = false;
    QPointer<QWidget> m_pFocusBeforeExchange;
    static std::atomic<int> s_nWorkersRunning;
    // The request must convert to the system's character set and fit the
    // rule's limit in bytes of it.
    std::optional<fieldrules::Refusal> CheckRequestBytes(const vaultcheck::FieldRule& rule) const;
    // An integer field and the check its rule in the field table asks for.
    static void ExchangeInteger(dlgkit::DataExchange& dx, int id, std::int32_t& value,
                                const vaultcheck::FieldRule& rule);
    // Puts reply text into the result box, cut to what the box may hold;
    // returns the message telling what was cut, or an empty one.
    QString ShowReply(const QString& text, std::int32_t replyBytes);
    // Empties the result box and drops the reply the decode window reads.
    void ForgetLastReply();

public:
    bool ExchangeRunning() const { return m_bExchangeRunning; }
    // The system's character set for request and reply text: the locale's.
    std::string m_charset = vaultcheck::LocaleCharset();
    // Exchanges whose worker has not reported back, in every dialog.
    static int WorkersRunning();
    // Ends the program while an exchange still waits in the library; tests
    // replace it.
    std::function<void()> m_abandon = [] { std::quick_exit(0); };

    // The last RACAL reply shown, for the decode window, and the window.
    CDecodeDlg::Reply m_lastRacalReply;
    CDecodeDlg* m_pDecodeDlg = nullptr;
    // TLS for the Test button, for this session only.
    TlsChoice m_tls;
    // How long the Test button's exchange may wait; tests shorten them.
    vaultcheck::ExchangeLimits m_limits;
};

#endif
