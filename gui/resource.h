// Resource and control numbers of the program.
#ifndef VAULTCHECK_RESOURCE_H
#define VAULTCHECK_RESOURCE_H

// Gives dialogs, strings, controls and commands the numbers by which the program refers to them.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_VAULTCHECK_DIALOG = 102;
inline constexpr int IDP_SOCKETS_INIT_FAILED = 103;
// The About template names its icon by this number as the text "#128", so the two must change
// together.
inline constexpr int IDR_MAINFRAME = 128;

inline constexpr int IDC_REQUEST = 1002;
inline constexpr int IDC_RESULT = 1003;
inline constexpr int IDC_PORT = 1001;
inline constexpr int IDC_HEADER_LENGTH = 1005;
inline constexpr int IDC_ADDRESS = 1006;
inline constexpr int IDC_TRX48 = 1009;
inline constexpr int IDC_RACAL = 1010;
inline constexpr int IDC_CPCC = 1011;
inline constexpr int IDC_TRAILER_LENGTH = 1013;
// Shares a dialog with IDOK (1) and IDCANCEL (2), so it must differ from both.
inline constexpr int IDC_ABOUT = 3;

inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
inline constexpr unsigned IDM_DECODE = 0x0020;
inline constexpr unsigned IDM_TLS = 0x0030;
inline constexpr unsigned IDM_BUILD = 0x0040;

#endif
