/*
 * Holds the program's dialogs, strings and version as static data. Each template function
 * registers the compiled-in images, then returns a reference to a table built on its first call,
 * so the reference stays valid while the program runs. RegisterResources() has to run before
 * LoadString() can find these strings, while the templates and Version() need no setup.
 */
#include "resources.h"

#include <QtGlobal>

#include "dialog_texts.h"
#include "dlgkit/app.h"
#include "dlgkit/message_box.h"
#include "dlgkit/resources.h"
#include "resource.h"
#include "vaultcheck_version.h"

// The compiled-in images sit in a static library that nothing else refers
// to, so the linker would leave them out; every dialog reads its template
// first, so they are registered there.
static void registerImages()
{
    // The static's initialiser runs once, however many templates are read. Q_INIT_RESOURCE has to
    // be used outside a namespace, so this function must stay out of vaultcheck.
    static const bool registered = [] {
        Q_INIT_RESOURCE(vaultcheck);
        return true;
    }();
    (void)registered;
}

namespace vaultcheck {

using namespace dlgkit; // the style flags read as in a resource script

namespace {

constexpr const char* kFace = "宋体";

} // namespace

// The dialog templates, a control a line, in dialog units.
// clang-format off
const DialogTemplate& TestDialogTemplate()
{
    registerImages();
    // Row order matters. kGroup on TRX48 opens a group that runs up to the next kGroup, on
    // IDC_REQUEST, so the three radio buttons fall in one group and a new one belongs between
    // those rows. IDC_HEADER_LENGTH has no kAutoHScroll, the style without which a single-line box
    // takes no more than it can show. With a base width of 6 pixels, 320 units come to 320 * 6 / 4
    // = 480 pixels.
    static const DialogTemplate dialog{
        IDD_VAULTCHECK_DIALOG, "TRX48金融数据加密机测试程序", 320, 213, 9, kFace,
        {
            {kStaticId, ControlKind::Static, "加密机IP地址", 8, 4, 54, 12, kCenterVertically | kNoWrap},
            {kStaticId, ControlKind::Static, "消息头长度", 12, 28, 44, 10, 0},
            {kStaticId, ControlKind::Static, "消息尾长度", 13, 49, 44, 10, 0},
            {kStaticId, ControlKind::Static, "请求报文", 6, 83, 34, 14, kCenterVertically | kNoWrap},
            {kStaticId, ControlKind::Static, "处理结果", 6, 151, 34, 14, kCenterVertically | kNoWrap},
            {kStaticId, ControlKind::Static, "服务端口", 165, 4, 39, 14, kCenterVertically | kNoWrap},
            {kStaticId, ControlKind::GroupBox, "命令类型", 133, 39, 119, 29, 0},
            {IDC_ADDRESS, ControlKind::IpAddress, "", 63, 2, 79, 15, 0},
            {IDC_PORT, ControlKind::Edit, "", 205, 2, 41, 16, kNumber | kAutoHScroll},
            {IDC_TRX48, ControlKind::Radio, "TRX48", 135, 52, 36, 10, kGroup},
            {IDC_RACAL, ControlKind::Radio, "RACAL", 175, 53, 36, 10, 0},
            {IDC_CPCC, ControlKind::Radio, "CPCC", 215, 53, 32, 10, 0},
            {IDC_HEADER_LENGTH, ControlKind::Edit, "", 63, 22, 32, 16, kNumber | kTabStop},
            {IDC_TRAILER_LENGTH, ControlKind::Edit, "", 63, 47, 32, 16, kAutoHScroll | kTabStop},
            {IDC_REQUEST, ControlKind::Edit, "", 45, 70, 268, 57,
             kMultiLine | kAutoVScroll | kUpperCase | kVScroll | kGroup},
            {IDC_RESULT, ControlKind::Edit, "", 45, 138, 267, 70,
             kMultiLine | kAutoVScroll | kUpperCase | kReadOnly | kVScroll},
            {IDOK, ControlKind::PushButton, "测试", 260, 7, 50, 14, kDefault | kTabStop},
            {IDCANCEL, ControlKind::PushButton, "退出", 260, 23, 50, 14, kTabStop},
            {IDC_ABOUT, ControlKind::PushButton, "关于", 260, 39, 50, 14, kTabStop},
        }};
    return dialog;
}

const DialogTemplate& AboutDialogTemplate()
{
    registerImages();
    static const DialogTemplate dialog{
        IDD_ABOUTBOX, "关于金融数据加密机TCP通信测试程序", 235, 55, 9, kFace,
        {
            {kStaticId, ControlKind::Icon, "#128", 10, 19, 20, 20, 0},
            {kStaticId, ControlKind::Static, "金融数据加密机TCP通信测试程序　1.0 版", 28, 7, 141, 12, kNoPrefix},
            {kStaticId, ControlKind::Static, "vaultcheck 开发组　2026年12月", 29, 25, 199, 8, 0},
            {IDOK, ControlKind::PushButton, "确定", 178, 7, 50, 14, kDefault | kGroup | kTabStop},
            {kStaticId, ControlKind::Static, "版权所有 (C) 2026 vaultcheck 开发组", 29, 38, 199, 8, 0},
        }};
    return dialog;
}

// clang-format on

void RegisterResources()
{
    // Replaces the whole table, so a new string goes into this list and not into a second call.
    // Only pointers are stored, so the texts must outlive the table.
    RegisterStringTable({{IDS_ABOUTBOX, texts::kAboutEntry},
                         {IDP_SOCKETS_INIT_FAILED, texts::kSocketInitFailed},
                         {AFX_IDP_FAILED_TO_LAUNCH_HELP, texts::kHelpFailed}});
}

const VersionBlock& Version()
{
    // Filled by position: the order must follow VersionBlock, where the two comma forms come
    // before the dotted one.
    static const VersionBlock block{
        VAULTCHECK_VERSION_COMMAS, VAULTCHECK_VERSION_COMMAS, VAULTCHECK_VERSION, "vaultcheck", "vaultcheck.EXE", 2052};
    return block;
}

} // namespace vaultcheck
