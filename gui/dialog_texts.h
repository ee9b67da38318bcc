// The dialog's own texts: its prompts, menu entries and window labels.
// UTF-8 in the source; the dialog turns them into its own strings.
#ifndef VAULTCHECK_DIALOG_TEXTS_H
#define VAULTCHECK_DIALOG_TEXTS_H

#include "prompts.h"

namespace vaultcheck::texts {

inline constexpr const char* kNoAddress = "请输入加密机IP地址";
inline constexpr const char* kReplyCut = "加密机应答%1个字节，处理结果共%2个字符，结果框只显示了前%3个字符。";

// Start-up, help and the About entry.
inline constexpr const char* kSocketInitFailed = "Windows 通信端口初始化失败。";
inline constexpr const char* kHelpFailed = "启动帮助失败。";
inline constexpr const char* kAboutEntry = "关于 vaultcheck(&A)...";
inline constexpr const char* kDecodeEntry = "解析应答(&D)...";
inline constexpr const char* kDecodeCaption = "解析应答";
inline constexpr const char* kTlsEntry = "TLS 设置(&T)...";
// The request builder window.
inline constexpr const char* kBuildEntry = "按字段构造请求(&B)...";
inline constexpr const char* kBuildCaption = "按字段构造请求";
inline constexpr const char* kBuildMayBeEmpty = "可留空";
inline constexpr const char* kBuildGroup = "以“%1”开头的可选部分：";
// The TLS settings window.
inline constexpr const char* kTlsCaption = "TLS 设置";
inline constexpr const char* kTlsUse = "使用 TLS(&U)";
inline constexpr const char* kTlsCaFile = "CA 证书文件(&A)：";
inline constexpr const char* kTlsCaFileHint = "空：系统信任的 CA";
inline constexpr const char* kTlsCertFile = "客户端证书(&C)：";
inline constexpr const char* kTlsKeyFile = "客户端私钥(&K)：";
inline constexpr const char* kTlsClientHint = "空：不出示客户端证书";
inline constexpr const char* kTlsServerName = "服务器名称(&N)：";
inline constexpr const char* kTlsServerNameHint = "空：按加密机 IP 地址核对证书";
inline constexpr const char* kTlsMinVersion = "最低版本(&M)：";
inline constexpr const char* kTlsVerify = "验证加密机证书(&V)";
inline constexpr const char* kTlsVerifyOffWarning = "警告：不验证证书时，线路上的任何人都能读取和篡改报文。";
// The buttons of the builder and TLS windows, and a file chooser's.
inline constexpr const char* kOk = "确定";
inline constexpr const char* kCancel = "取消";
inline constexpr const char* kBrowse = "浏览...";
inline constexpr const char* kOpenCommandsFile = "打开命令文件(&O)...";
inline constexpr const char* kCommandsFileFailed = "命令文件不能使用：%1";

} // namespace vaultcheck::texts

#endif
