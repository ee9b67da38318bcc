// vaultcheck-cli calc's help and messages in both languages.
#ifndef VAULTCHECK_CLI_CALC_HELP_TEXTS_H
#define VAULTCHECK_CLI_CALC_HELP_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::cli::calc {

// Each text holds the Chinese wording first and the English second, and a new one must also be
// added to kAll at the end, or the check for a missing language passes over it. The literals join
// into one string, so line breaks come just from the \n written in them.
inline constexpr Bilingual kIntro{
    "vaultcheck-cli calc：支付密码计算器。结果单独占一行输出（可用 $(...) 取用）；--format json\n"
    "给出所有非秘密的输入、所有输出和所用算法。出错时指明字段，退出状态为 1，标准输出不打印内容。\n"
    "密钥选项也接受 @FILE（从文件读）和 -（从标准输入读）：命令行上的密钥别的用户用 ps 就能看到。",
    "vaultcheck-cli calc: payment cryptography calculators. The result is printed alone on its\n"
    "line (so $(...) takes it); --format json gives every input that is not secret, every output\n"
    "and the algorithm. An error names the field, exits 1 and prints nothing on stdout.\n"
    "Key options also take @FILE (read from a file) and - (standard input): a key on the\n"
    "command line is visible to other users through ps."};
// CalcOutput has a part for each choice: its lines for text, its json object for json.
inline constexpr Bilingual kFormat{"输出：text（只有结果），或 json（一个对象）",
                                   "Output: text (the result alone), or json (one object)"};
inline constexpr Bilingual kKcv{"密钥校验值", "Key check value of a clear key"};
inline constexpr Bilingual kKeyArg{"明文密钥（十六进制），@FILE 或 -", "The clear key in hex, @FILE or -"};
inline constexpr Bilingual kAes{"AES 密钥（默认：DES/TDES）", "An AES key (default: DES/TDES)"};
// RunKcv holds the same rule: with no --length it takes 16 for DES and 6 for AES, and a length of
// 8 is refused. A change to either number has to be made in both places.
inline constexpr Bilingual kKcvLength{"校验值的十六进制位数：6 或 16（默认：DES 16，AES 6）",
                                      "Hex digits of the check value: 6 or 16 (default: 16 DES, 6 AES)"};
// The default named here is the initial value of CalcArgs::method, so the two must change
// together.
inline constexpr Bilingual kMethod{"AES 校验值的算法：cmac（ANSI X9.24-1:2017，默认）或 ecb（旧方法）",
                                   "AES check value method: cmac (ANSI X9.24-1:2017, the default) or ecb (older)"};
inline constexpr Bilingual kPinBlock{"PIN 块：encode 或 decode", "PIN blocks: encode or decode"};
inline constexpr Bilingual kEncode{"由 PIN 和主账号生成 PIN 块", "A PIN block from a PIN and a PAN"};
inline constexpr Bilingual kDecode{"从 PIN 块读出 PIN", "The PIN in a PIN block"};
// The option --format has two meanings here, the PIN block format and the kind of output, so
// "--format 01 --format json" gives both.
inline constexpr Bilingual kPinFormat{"PIN 块格式：01、03、05、47、48；再给一次 text 或 json 选择输出",
                                      "PIN block format: 01, 03, 05, 47, 48; given again as text or json, the output"};
inline constexpr Bilingual kPin{"PIN（4 到 12 位数字）", "The PIN (4 to 12 digits)"};
inline constexpr Bilingual kPan{"主账号（13 到 19 位数字）", "The PAN (13 to 19 digits)"};
// For the other formats the key may be left out, and RunPinBlock then works on the clear block.
// Format 48 without a key is refused.
inline constexpr Bilingual kPinKey{"加密 PIN 块的明文密钥（格式 48 为 AES，必需），@FILE 或 -",
                                   "Clear key the PIN block is under (AES for format 48, which needs it), @FILE or -"};
inline constexpr Bilingual kBlockArg{"PIN 块（十六进制）", "The PIN block in hex"};
inline constexpr Bilingual kPvv{"PIN 校验值（PVV）", "PIN verification value (PVV)"};
// RunPvv insists on 16 bytes, which is 32 hex digits, while RunOffset sets no such length of its
// own. That is why the single length is mentioned for IBM 3624 alone.
inline constexpr Bilingual kPvk{"明文 PVK（双倍长；IBM 3624 可用单倍长），@FILE 或 -",
                                "The clear PVK (double length; single for IBM 3624 too), @FILE or -"};
inline constexpr Bilingual kPvki{"PVK 索引（1 位数字）", "PVK index (1 digit)"};
// The two special codes change just the algorithm name in the JSON; RunCvv hands the code itself
// to the calculation as it was typed.
inline constexpr Bilingual kCvv{"CVV（服务代码 000 为 CVV2/CVC2，999 为 iCVV）",
                                "CVV (service code 000 for CVV2/CVC2, 999 for iCVV)"};
inline constexpr Bilingual kCvk{"明文 CVK（密钥 A 和 B，32 位十六进制），@FILE 或 -",
                                "The clear CVK (key A and key B, 32 hex digits), @FILE or -"};
// The year comes first, the reverse of the MM/YY on a card's face: 12/27 is entered as 2712.
inline constexpr Bilingual kExpiry{"有效期 YYMM", "Expiry date YYMM"};
inline constexpr Bilingual kServiceCode{"服务代码（3 位数字）", "Service code (3 digits)"};
inline constexpr Bilingual kOffset{"IBM 3624 PIN 偏移量", "IBM 3624 PIN offset"};
// Giving --offset turns the same subcommand from the natural PIN to the customer's PIN, and the
// JSON field changes from natural_pin to pin with it.
inline constexpr Bilingual kNaturalPin{"IBM 3624 自然 PIN（有 --offset 时为客户 PIN）",
                                       "IBM 3624 natural PIN (with --offset, the customer's PIN)"};
inline constexpr Bilingual kValidationData{
    "PIN 校验数据（十六进制，N 代表账号末 5 位）",
    "PIN validation data (hex; N stands for the account number's last 5 digits)"};
// One decimal digit for each hex digit from 0 to F, hence 16: with 0123456789012345, A becomes 0
// and F becomes 5.
inline constexpr Bilingual kDecimalisation{"十进制化表（16 位数字）", "Decimalisation table (16 digits)"};
// RunOffset works out these defaults: a PIN of 6 digits gives an offset check length of 6, and
// natural-pin starts from 4.
inline constexpr Bilingual kCheckLength{
    "校验长度（4 到 12；默认：offset 为 PIN 长度，natural-pin 为 4）",
    "Check length (4 to 12; default: the PIN's length for offset, 4 for natural-pin)"};
inline constexpr Bilingual kOffsetValue{"PIN 偏移量：由它和自然 PIN 得出客户 PIN",
                                        "A PIN offset: the customer's PIN from it"};
inline constexpr Bilingual kMac{"MAC", "A MAC"};
// RunMac picks the key's algorithm from --algorithm: AES for cmac, DES for the rest.
inline constexpr Bilingual kMacKey{"明文 MAC 密钥（cmac 为 AES），@FILE 或 -",
                                   "The clear MAC key (AES for cmac), @FILE or -"};
inline constexpr Bilingual kAlgorithm{"MAC 算法：1、3（ISO 9797-1）、x9.9、cmac",
                                      "MAC algorithm: 1, 3 (ISO 9797-1), x9.9, cmac"};
// The default is CalcArgs::padding, which starts as "1". RunMac shows the padding in its JSON for
// algorithms 1 and 3 alone.
inline constexpr Bilingual kPadding{"ISO 9797-1 填充方法：0、1、2（默认 1）",
                                    "ISO 9797-1 padding method: 0, 1, 2 (default 1)"};
inline constexpr Bilingual kText{"DATA 是字符，不是十六进制", "DATA is characters, not hex"};
// RunMac also wants an even count, from 8 up to the whole MAC, so an 8-byte MAC allows 8 to 16.
inline constexpr Bilingual kMacLength{"MAC 的十六进制位数（默认 8）", "Hex digits of the MAC (default 8)"};
inline constexpr Bilingual kDataArg{"数据（默认十六进制）", "The data (hex unless --text)"};
inline constexpr Bilingual kLmk{"LMK 下的密钥：encrypt 或 decrypt", "Keys under the LMK: encrypt or decrypt"};
inline constexpr Bilingual kZmk{"ZMK 下的密钥：encrypt 或 decrypt", "Keys under a ZMK: encrypt or decrypt"};
inline constexpr Bilingual kEncrypt{"加密明文密钥", "Encrypt a clear key"};
// A --scheme given with decrypt is still compared with the key's tag, and a mismatch is refused.
inline constexpr Bilingual kDecrypt{"解密密钥（方案标记代替 --scheme）",
                                    "Decrypt a key (its scheme tag stands for --scheme)"};
inline constexpr Bilingual kKeyType{"密钥类型代码（3 位，如 001；或 2 位的 LMK 对代码）",
                                    "Key type code (3 characters, as 001; or a 2-character pair code)"};
inline constexpr Bilingual kScheme{"密钥方案：Z、U、T、X、Y", "Key scheme: Z, U, T, X, Y"};
inline constexpr Bilingual kLmkFile{"LMK 文件（默认：安装的测试 LMK）", "LMK file (default: the installed test LMK)"};
inline constexpr Bilingual kZmkKey{"明文 ZMK，@FILE 或 -", "The clear ZMK, @FILE or -"};
// One positional argument serves both directions, so its text has to explain both. @FILE and -
// belong to the clear key; an encrypted key is parsed directly from the argument.
inline constexpr Bilingual kWrappedArg{"encrypt：明文密钥（@FILE 或 -）；decrypt：加密的密钥",
                                       "encrypt: the clear key (@FILE or -); decrypt: the encrypted key"};
inline constexpr Bilingual kTr31{"TR-31 密钥块：wrap 或 unwrap", "TR-31 key blocks: wrap or unwrap"};
inline constexpr Bilingual kWrap{"把明文密钥包进密钥块", "Wrap a clear key in a key block"};
// The key comes on the first line, so a script can take it without reading the header lines after
// it.
inline constexpr Bilingual kUnwrap{"打开密钥块：先输出密钥，再逐行输出头部字段",
                                   "Open a key block: the key, then the header's fields a line each"};
// RunTr31 goes by the first character of the header or block: D means an AES key, anything else a
// DES one.
inline constexpr Bilingual kKbpk{"明文密钥块保护密钥（版本 D 为 AES），@FILE 或 -",
                                 "The clear key block protection key (AES for version D), @FILE or -"};
inline constexpr Bilingual kHeader{"头部：16 个字符和可选块（长度字段会被填上）",
                                   "The header: 16 characters and any optional blocks (the length is filled in)"};
inline constexpr Bilingual kKeyBlockArg{"密钥块", "The key block"};
// Standard input can be read through just once, so a second option would find nothing left.
inline constexpr Bilingual kTwoStdin{"只有一个选项可以用 - 从标准输入读",
                                     "only one option can read standard input (-)"};
inline constexpr Bilingual kNoOpenSsl{"vaultcheck-cli calc：这个版本没有 OpenSSL，没有计算器",
                                      "vaultcheck-cli calc: this build has no OpenSSL, and so no calculators"};
// SayFilled puts the reason in place of %1: the loader's own error, or kNoProgramFolder when that
// error is empty.
inline constexpr Bilingual kModuleMissing{"vaultcheck-cli calc：无法装载计算器模块：%1",
                                          "vaultcheck-cli calc: the calculator module cannot be loaded: %1"};
// Why, when the module could not even be looked for.
inline constexpr Bilingual kNoProgramFolder{
    "程序自己的目录无法读取，所以找不到 vaultcheck-calc.so",
    "the program's own folder cannot be read, so there is nowhere to look for vaultcheck-calc.so"};

// Every text above, for the check that none lacks a language.
inline constexpr std::array kAll{kIntro, kFormat, kKcv, kKeyArg, kAes, kKcvLength, kMethod, kPinBlock, kEncode, kDecode, kPinFormat, kPin, kPan, kPinKey, kBlockArg, kPvv, kPvk, kPvki, kCvv, kCvk, kExpiry, kServiceCode, kOffset, kNaturalPin, kValidationData, kDecimalisation, kCheckLength, kOffsetValue, kMac, kMacKey, kAlgorithm, kPadding, kText, kMacLength, kDataArg, kLmk, kZmk, kEncrypt, kDecrypt, kKeyType, kScheme, kLmkFile, kZmkKey, kWrappedArg, kTr31, kWrap, kUnwrap, kKbpk, kHeader, kKeyBlockArg, kTwoStdin, kNoOpenSsl, kModuleMissing, kNoProgramFolder};

} // namespace vaultcheck::cli::calc

#endif
