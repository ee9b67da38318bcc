// vaultcheck-cli build's help and messages, and those of --command and
// --field, in both languages.
#ifndef VAULTCHECK_CLI_BUILD_TEXTS_H
#define VAULTCHECK_CLI_BUILD_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::cli::help {

// Each text is a pair, Chinese first and English second. The line breaks are set by hand. The exit
// status 1 promised here has to agree with the kBadArguments that RunBuildCommand returns for a
// refusal.
inline constexpr Bilingual kBuildIntro{
    "vaultcheck-cli build：按命令文件中命令的请求格式，由字段构造 RACAL 请求，\n"
    "并把请求报文（命令码和各字段，不含消息头）写到标准输出；不发送任何东西。\n"
    "字段名不分大小写，空格、连字符和下划线可以省略（pin_block 即 \"PIN block\"）。\n"
    "缺少必填字段、未知字段、值的类型或长度不对、密钥形式不对时，都会指明字段，退出状态为 1。",
    "vaultcheck-cli build: build a RACAL request from its fields by the command's request\n"
    "layout in the commands file, and print the request (the command code and its fields, no\n"
    "header) on standard output; nothing is sent. Field names match whatever their case, and\n"
    "spaces, hyphens and underscores in them (pin_block is \"PIN block\"). A missing required\n"
    "field, an unknown one, a value of the wrong kind or length and a key of the wrong form are\n"
    "each refused with the field named, exit status 1."};
inline constexpr Bilingual kBuildCode{"命令码（两个字符，如 CA）", "The command code (two characters, such as CA)"};
inline constexpr Bilingual kBuildFields{"字段：NAME=VALUE，每个字段一个", "The fields: NAME=VALUE, one each"};
inline constexpr Bilingual kBuildList{"列出命令文件中的命令（命令码和名称）", "List the commands of the commands file (code and name)"};
inline constexpr Bilingual kHelpFields{"列出该命令的请求字段：名称、类型、长度和可选值",
                                       "List the command's request fields: names, kinds, lengths and allowed values"};
// The words text and json are spelled out in both languages, so a format added to the renderer
// tables of build needs a change here as well.
inline constexpr Bilingual kBuildFormat{"输出：text（请求报文），或 json（命令、请求和读到的各字段）",
                                        "Output: text (the request), or json (the command, the request and the fields as read)"};
inline constexpr Bilingual kBuildCommands{"读取命令格式的命令文件（默认：安装的那个）",
                                          "Commands file to read the layouts from (default: the one installed)"};
// This text and the next are for the options that build a request and send it; RunBuildCommand
// itself registers neither.
inline constexpr Bilingual kCommandOption{"RACAL：按命令文件中该命令的请求格式，由 --field 构造请求并发送（代替 REQUEST）",
                                          "RACAL: build the request of this command from --field by its layout in the "
                                          "commands file, and send it (in place of REQUEST)"};
inline constexpr Bilingual kFieldOption{"与 --command 同用：一个请求字段 NAME=VALUE（重复这个选项）",
                                        "With --command: a request field NAME=VALUE (repeat the option)"};

// Messages.
inline constexpr Bilingual kNotAField{"%1：字段要写成 NAME=VALUE", "%1: a field is written NAME=VALUE"};
// Thrown as a CLI11 ValidationError under the name CODE, which CLI11 puts in front with a colon.
// The English therefore starts in lower case: "CODE: needs a command code, or --list".
inline constexpr Bilingual kNeedsCode{"需要一个命令码，或 --list", "needs a command code, or --list"};
inline constexpr Bilingual kNoRequestLayout{"（无请求格式）", "(no request layout)"};
// %1 marks where a value goes. With a semicolon as the value the English reads: optional, after
// ";":
inline constexpr Bilingual kOptionalGroup{"可选，以“%1”开头：", "optional, after \"%1\":"};
// Takes two values, the opening mark as %1 and the condition as %2. Both languages must keep the
// same numbers for the same values, whatever their word order.
inline constexpr Bilingual kGroupWhen{"以“%1”开头，只在 %2 时才有：", "after \"%1\", only when %2:"};
inline constexpr Bilingual kOnlyWhen{"只在 %1 时才有", "only when %1"};
inline constexpr Bilingual kOptionalField{"可省略", "may be left off"};
inline constexpr Bilingual kDefault{"默认 %1", "default %1"};
inline constexpr Bilingual kValues{"可选值：%1", "one of: %1"};
// The English begins with a space and the Chinese does not, because its full-width bracket brings
// its own spacing. The text is thus made to follow another directly: with 15 it adds " (an HSM
// answers 15)".
inline constexpr Bilingual kHsmAnswers{"（加密机对此应答 %1）", " (an HSM answers %1)"};

// Gathers all 19 texts of this header, with the array's size deduced from the list. A new text has
// to be added here by hand; leaving one out still compiles, and code that goes through the array
// would then miss it.
inline constexpr std::array kBuildAll{kBuildIntro,   kBuildCode,    kBuildFields,  kBuildList,      kHelpFields,
                                      kBuildFormat,  kBuildCommands, kCommandOption, kFieldOption,  kNotAField,
                                      kNeedsCode,    kNoRequestLayout, kOptionalGroup, kGroupWhen,   kOnlyWhen,
                                      kOptionalField, kDefault,     kValues,       kHsmAnswers};

} // namespace vaultcheck::cli::help

#endif
