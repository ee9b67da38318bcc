#include "vaultcheckDlg.h"

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <cstdlib>
#include <thread>

#include "dialog_texts.h"
#include "dlgkit/data_exchange.h"
#include "dlgkit/ip_address_ctrl.h"
#include "dlgkit/message_box.h"
#include "dlgkit/resources.h"
#include "exchange.h"
#include "exchange_fields.h"
#include "reply_decoder.h"
#include "resource.h"
#include "resources.h"
#include "result_messages.h"
#include "text_encoding.h"
#include "tls_client.h"
#include "wire_limits.h"

namespace {

using dlgkit::DataExchange;

constexpr std::uint32_t kDefaultAddress = (192u << 24) | (168u << 16) | (6u << 8) | 200u;

// The command-type radios in their group's order; any index past the
// first two frames as CPCC.
vaultcheck::CommandType CommandTypeOfRadio(std::int32_t index)
{
    switch (index) {
    case 0:
        return vaultcheck::CommandType::Trx48;
    case 1:
        return vaultcheck::CommandType::Racal;
    default:
        return vaultcheck::CommandType::Cpcc;
    }
}

QString fromText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::atomic<int> CVaultcheckDlg::s_nWorkersRunning{0};

CAboutDlg::CAboutDlg() : dlgkit::Dialog(vaultcheck::AboutDialogTemplate())
{
}

void CAboutDlg::DoDataExchange(DataExchange& dx)
{
    dlgkit::Dialog::DoDataExchange(dx);
}

CVaultcheckDlg::CVaultcheckDlg(QWidget* parent)
    : dlgkit::Dialog(vaultcheck::TestDialogTemplate(), parent), m_nPort(vaultcheck::kDefaultPort), m_nCommandType(0),
      m_nHeaderLength(vaultcheck::kDefaultHeaderLength), m_nTrailerLength(0), m_hIcon(dlgkit::LoadIcon(IDR_MAINFRAME))
{
    OnCommandId(IDC_ABOUT, [this] { OnAbout(); });
    OnCommandId(IDC_TRX48, [this] { OnTrx48(); });
    OnCommandId(IDC_RACAL, [this] { OnRacal(); });
    OnCommandId(IDC_CPCC, [this] { OnCpcc(); });
}

void CVaultcheckDlg::DoDataExchange(DataExchange& dx)
{
    dlgkit::Dialog::DoDataExchange(dx);
    using vaultcheck::Field;
    // The program's field table gives the order and each field's rule.
    for (const vaultcheck::FieldRule& rule : vaultcheck::kExchangeFields) {
        switch (rule.field) {
        case Field::Address:
            dlgkit::DDX_Control(dx, IDC_ADDRESS, m_ctlAddress);
            break;
        case Field::Port:
            ExchangeInteger(dx, IDC_PORT, m_nPort, rule);
            break;
        case Field::Request:
            dlgkit::DDX_Text(dx, IDC_REQUEST, m_strRequest);
            dlgkit::DDV_MaxChars(dx, m_strRequest, rule.high);
            // The limit is the wire's: bytes in the system's character set.
            dlgkit::DDV_Refusal(dx, CheckRequestBytes(rule));
            break;
        case Field::Result:
            dlgkit::DDX_Text(dx, IDC_RESULT, m_strResult);
            dlgkit::DDV_MaxChars(dx, m_strResult, rule.high);
            break;
        case Field::CommandType:
            dlgkit::DDX_Radio(dx, IDC_TRX48, m_nCommandType);
            break;
        case Field::HeaderLength:
            ExchangeInteger(dx, IDC_HEADER_LENGTH, m_nHeaderLength, rule);
            break;
        case Field::TrailerLength:
            ExchangeInteger(dx, IDC_TRAILER_LENGTH, m_nTrailerLength, rule);
            break;
        }
    }
}

std::optional<fieldrules::Refusal> CVaultcheckDlg::CheckRequestBytes(const vaultcheck::FieldRule& rule) const
{
    const auto encoded = vaultcheck::EncodeText(m_strRequest.toStdString(), m_charset);
    if (const auto* bad = std::get_if<vaultcheck::Unencodable>(&encoded)) {
        return fieldrules::Refusal{vaultcheck::texts::FillPlaceholders(
            vaultcheck::texts::kNotEncodable.zh, {std::to_string(bad->position), bad->character, m_charset})};
    }
    return fieldrules::CheckMaxChars(std::get<std::string>(encoded).size(), static_cast<std::size_t>(rule.high));
}

void CVaultcheckDlg::ExchangeInteger(DataExchange& dx, int id, std::int32_t& value, const vaultcheck::FieldRule& rule)
{
    dlgkit::DDX_Text(dx, id, value);
    dlgkit::DDV_MinMaxInt(dx, value, rule.low, rule.high);
}

bool CVaultcheckDlg::OnInitDialog()
{
    dlgkit::Dialog::OnInitDialog();
    m_ctlAddress->SetAddress(kDefaultAddress);

    if (dlgkit::SystemMenu* menu = GetSystemMenu(false)) {
        const QString about = dlgkit::LoadString(IDS_ABOUTBOX);
        if (!about.isEmpty()) {
            menu->AppendMenu(dlgkit::MF_SEPARATOR);
            menu->AppendMenu(dlgkit::MF_STRING, IDM_ABOUTBOX, about);
        }
        // Offered while RACAL is chosen, whose commands the table knows.
        menu->AppendMenu(dlgkit::MF_STRING | dlgkit::MF_GRAYED, IDM_BUILD,
                         QString::fromUtf8(vaultcheck::texts::kBuildEntry));
        // Offered once there is a RACAL reply to decode.
        menu->AppendMenu(dlgkit::MF_STRING | dlgkit::MF_GRAYED, IDM_DECODE,
                         QString::fromUtf8(vaultcheck::texts::kDecodeEntry));
        menu->AppendMenu(dlgkit::MF_STRING, IDM_TLS, QString::fromUtf8(vaultcheck::texts::kTlsEntry));
    }
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    EnableLengthFields(false);
    return true;
}

void CVaultcheckDlg::OnSysCommand(unsigned command)
{
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else if ((command & 0xFFF0) == IDM_DECODE) {
        if (m_lastRacalReply.request.empty() && m_lastRacalReply.message.empty()) {
            return;
        }
        if (m_pDecodeDlg == nullptr) {
            m_pDecodeDlg = new CDecodeDlg(this);
        }
        m_pDecodeDlg->Show(m_lastRacalReply);
    } else if ((command & 0xFFF0) == IDM_TLS) {
        OnTlsSettings();
    } else if ((command & 0xFFF0) == IDM_BUILD) {
        OnBuildRequest();
    } else {
        dlgkit::Dialog::OnSysCommand(command);
    }
}

void CVaultcheckDlg::OnPaint()
{
    if (!IsIconic()) {
        dlgkit::Dialog::OnPaint();
        return;
    }
    QPainter dc(this);
    dc.fillRect(rect(), palette().window()); // the icon's background erase
    const int side = style()->pixelMetric(QStyle::PM_LargeIconSize);
    const QRect client = rect();
    const int x = (client.width() - side + 1) / 2;
    const int y = (client.height() - side + 1) / 2;
    m_hIcon.paint(&dc, x, y, side, side);
}

QIcon CVaultcheckDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CVaultcheckDlg::OnAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CVaultcheckDlg::OnTlsSettings()
{
    if (m_bExchangeRunning) {
        return;
    }
    CTlsDlg settings(m_tls, this);
    if (settings.exec() != QDialog::Accepted) {
        return;
    }
    m_tls = settings.choice();
    if (dlgkit::SystemMenu* menu = GetSystemMenu(false)) {
        menu->CheckMenuItem(IDM_TLS, m_tls.enabled ? dlgkit::MF_CHECKED : dlgkit::MF_UNCHECKED);
    }
}

void CVaultcheckDlg::OnBuildRequest()
{
    if (m_bExchangeRunning || CommandTypeOfRadio(m_nCommandType) != vaultcheck::CommandType::Racal) {
        return;
    }
    CBuildDlg builder(CDecodeDlg::SessionTable(this), this);
    if (builder.exec() != QDialog::Accepted) {
        return;
    }
    // Only the request box changes: the other fields keep what was typed.
    m_strRequest = builder.request();
    qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_REQUEST))->setPlainText(m_strRequest);
}

void CVaultcheckDlg::EnableBuildEntry(bool enable)
{
    if (dlgkit::SystemMenu* menu = GetSystemMenu(false)) {
        menu->EnableMenuItem(IDM_BUILD, enable ? dlgkit::MF_ENABLED : dlgkit::MF_GRAYED);
    }
}

void CVaultcheckDlg::OnCancel()
{
    if (m_bExchangeRunning) {
        // A worker blocked in the library cannot be joined: the window goes
        // and the process ends without waiting for it.
        hide();
        m_abandon();
        return;
    }
    dlgkit::Dialog::OnCancel();
}

int CVaultcheckDlg::WorkersRunning()
{
    return s_nWorkersRunning.load();
}

void CVaultcheckDlg::EnableLengthFields(bool enable)
{
    GetDlgItem(IDC_HEADER_LENGTH)->setEnabled(enable);
    GetDlgItem(IDC_TRAILER_LENGTH)->setEnabled(enable);
}

// The radio handlers refresh the members whatever the checks say.
void CVaultcheckDlg::OnTrx48()
{
    UpdateData(true);
    EnableLengthFields(false);
    EnableBuildEntry(false);
}

void CVaultcheckDlg::OnRacal()
{
    UpdateData(true);
    EnableLengthFields(true);
    EnableBuildEntry(true);
}

void CVaultcheckDlg::OnCpcc()
{
    UpdateData(true);
    EnableLengthFields(false);
    EnableBuildEntry(false);
}

void CVaultcheckDlg::OnOK()
{
    if (m_bExchangeRunning || !UpdateData(true)) {
        return;
    }
    if (m_ctlAddress->IsBlank()) {
        MessageBox(QString::fromUtf8(vaultcheck::texts::kNoAddress));
        return;
    }
    vaultcheck::ExchangeInputs inputs;
    m_ctlAddress->GetAddress(inputs.octets[0], inputs.octets[1], inputs.octets[2], inputs.octets[3]);
    inputs.port = m_nPort;
    inputs.type = CommandTypeOfRadio(m_nCommandType);
    inputs.limits = m_limits;
    inputs.headerLength = m_nHeaderLength;
    inputs.trailerLength = m_nTrailerLength;
    // The wire carries 8-bit text in the system's character set; the data
    // exchange has checked that the request converts.
    inputs.request = std::get<std::string>(vaultcheck::EncodeText(m_strRequest.toStdString(), m_charset));
    if (m_tls.enabled) {
        // Files are read at each press, so a certificate replaced on disk is
        // the one used.
        auto client = vaultcheck::TlsClient::Create(m_tls.settings);
        if (const auto* refusal = std::get_if<fieldrules::Refusal>(&client)) {
            MessageBox(fromText(refusal->prompt));
            return;
        }
        inputs.tls = std::get<std::shared_ptr<const vaultcheck::TlsClient>>(std::move(client));
    }
    StartExchange(std::move(inputs));
}

void CVaultcheckDlg::SetInputsEnabled(bool enable)
{
    for (const int id :
         {IDC_ADDRESS, IDC_PORT, IDC_TRX48, IDC_RACAL, IDC_CPCC, IDC_REQUEST, IDC_RESULT, dlgkit::IDOK, IDC_ABOUT}) {
        GetDlgItem(id)->setEnabled(enable);
    }
    EnableLengthFields(enable && CommandTypeOfRadio(m_nCommandType) == vaultcheck::CommandType::Racal);
}

void CVaultcheckDlg::StartExchange(vaultcheck::ExchangeInputs inputs)
{
    // One request at a time; the window keeps painting meanwhile, and only
    // 退出 stays live.
    m_bExchangeRunning = true;
    m_pFocusBeforeExchange = QApplication::focusWidget();
    SetInputsEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++s_nWorkersRunning;
    // The library has no way to cancel a wait, so the worker may outlive the
    // window: it reports through the application object, and only to a
    // dialog that is still there.
    std::thread([dialog = QPointer<CVaultcheckDlg>(this), inputs = std::move(inputs)] {
        vaultcheck::ExchangeResult result = vaultcheck::RunTestExchange(inputs);
        QMetaObject::invokeMethod(
            qApp,
            [dialog, inputs, result = std::move(result)] {
                --s_nWorkersRunning;
                if (dialog) {
                    dialog->FinishExchange(inputs, result);
                }
            },
            Qt::QueuedConnection);
    }).detach();
}

void CVaultcheckDlg::FinishExchange(const vaultcheck::ExchangeInputs& inputs, const vaultcheck::ExchangeResult& result)
{
    QApplication::restoreOverrideCursor();
    SetInputsEnabled(true);
    m_bExchangeRunning = false;
    if (m_pFocusBeforeExchange != nullptr) {
        m_pFocusBeforeExchange->setFocus(Qt::OtherFocusReason);
    }

    if (inputs.type == vaultcheck::CommandType::Racal && vaultcheck::CarriesReply(result.outcome)) {
        m_lastRacalReply = {inputs.request, std::string(vaultcheck::RacalMessageOf(result.raw, inputs.trailerLength)),
                            inputs.headerLength};
        if (dlgkit::SystemMenu* menu = GetSystemMenu(false)) {
            menu->EnableMenuItem(IDM_DECODE, dlgkit::MF_ENABLED);
        }
    }

    const QString message = fromText(vaultcheck::MessageOf(result, vaultcheck::Language::Chinese));
    QString note;
    switch (result.outcome) {
    case vaultcheck::Outcome::Reply:
    case vaultcheck::Outcome::ReplyIncomplete:
    // The dialog sends NUL headers and checks no echo; a front end that
    // numbers its headers gets the reply shown with the mismatch beside it.
    case vaultcheck::Outcome::HeaderNotEchoed: {
        // What came goes into the box; an incomplete reply says so beside it.
        note = ShowReply(fromText(vaultcheck::DecodeText(result.replyText, m_charset)), result.replyBytes);
        if (!message.isEmpty()) {
            note = note.isEmpty() ? message : message + "\n" + note;
        }
        break;
    }
    case vaultcheck::Outcome::ReplyTooShort:
        // The raw reply goes into the box so nothing is hidden.
        ShowReply(fromText(result.replyText), result.replyBytes);
        note = message;
        break;
    case vaultcheck::Outcome::ExchangeFailed:
        // The request went out and no reply came: a reply still in the box
        // would read as this one's.
        ForgetLastReply();
        note = message;
        break;
    case vaultcheck::Outcome::Refused:
    case vaultcheck::Outcome::ConnectFailed:
    case vaultcheck::Outcome::NoLocalSocket:
        // Nothing reached the HSM, so the box still holds the last reply.
        note = message;
        break;
    }
    if (!note.isEmpty()) {
        MessageBox(note);
    }
}

QString CVaultcheckDlg::ShowReply(const QString& text, std::int32_t replyBytes)
{
    // Every later data exchange reads the result box back and refuses more
    // than it may hold, so the box never gets more.
    const auto limit = static_cast<qsizetype>(vaultcheck::RuleOf(vaultcheck::Field::Result).high);
    m_strResult = text.left(limit);
    UpdateData(false);
    if (text.size() <= limit) {
        return {};
    }
    return fromText(
        vaultcheck::texts::FillPlaceholders(vaultcheck::texts::kReplyCut,
                                  {std::to_string(replyBytes), std::to_string(text.size()), std::to_string(limit)}));
}

void CVaultcheckDlg::ForgetLastReply()
{
    m_strResult.clear();
    UpdateData(false);
    m_lastRacalReply = {};
    if (dlgkit::SystemMenu* menu = GetSystemMenu(false)) {
        menu->EnableMenuItem(IDM_DECODE, dlgkit::MF_GRAYED);
    }
    if (m_pDecodeDlg != nullptr) {
        m_pDecodeDlg->hide();
    }
}
