// Why a commands file cannot be used, in both languages: the places in
// the file and the rule each entry broke.
#ifndef VAULTCHECK_COMMAND_TABLE_TEXTS_H
#define VAULTCHECK_COMMAND_TABLE_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::texts::commands {

// Places.
inline constexpr Bilingual kCommand{"第 %1 条命令", "command %1"};
// %1 is a place already put into words, so places nest: "command 1" becomes "command 1 (A0)", and
// kField extends that to "command 1 (A0), field 2".
inline constexpr Bilingual kCoded{"%1（%2）", "%1 (%2)"};
inline constexpr Bilingual kField{"%1，第 %2 个字段", "%1, field %2"};
// Brings its own leading space or brackets, because it is set straight after a word in
// kUnusableValue.
inline constexpr Bilingual kOnLine{"（第 %1 行）", " on line %1"};
// %1 is the file's path and %2 a complete message from parsing.
inline constexpr Bilingual kInFile{"%1：%2", "%1: %2"};

// Rules.
inline constexpr Bilingual kNotObject{"%1：不是对象", "%1: not an object"};
inline constexpr Bilingual kMustBeText{"%1：“%2”必须是文本", "%1: \"%2\" must be a text"};
// %2 is the JSON key at fault, "code" or "response".
inline constexpr Bilingual kMustBeTwoCharacters{"%1：“%2”必须是两个字符", "%1: \"%2\" must be two characters"};
inline constexpr Bilingual kFieldsNotList{"%1：“fields”必须是列表", "%1: \"fields\" must be a list"};
inline constexpr Bilingual kBadLength{"%1：“length”必须是正数或“rest”",
                                      "%1: \"length\" must be a positive number or \"rest\""};
inline constexpr Bilingual kSyntaxError{"第 %1 行有语法错误：%2", "syntax error on line %1: %2"};
inline constexpr Bilingual kUnusableValue{"无法使用的值%1：%2", "unusable value%1: %2"};
inline constexpr Bilingual kCommandsNotList{"“commands”必须是列表", "\"commands\" must be a list"};
inline constexpr Bilingual kErrorsNotList{"“errors”必须是列表", "\"errors\" must be a list"};
// %2 is kCodeShown filled in, or empty when the entry has no code that is text.
inline constexpr Bilingual kErrorEntry{"第 %1 个错误码%2：需要两个字符的“code”，以及“en”和“zh”",
                                       "error %1%2: needs \"code\" of two characters, \"en\" and \"zh\""};
inline constexpr Bilingual kCodeShown{"（%1）", " (%1)"};
inline constexpr Bilingual kCannotRead{"无法读取 %1（%2）", "cannot read %1 (%2)"};
inline constexpr Bilingual kNotRegularFile{"%1：不是普通文件", "%1: not a regular file"};
// %2 is the limit in whole MiB: 4 * 1024 * 1024 bytes gives 4.
inline constexpr Bilingual kTooLarge{"%1：大于 %2 MiB", "%1: larger than %2 MiB"};

// Lists each text above by hand; a new one joins it only when added here too.
inline constexpr std::array kAll{kCommand,         kCoded,          kField,         kOnLine,
                                 kInFile,          kNotObject,      kMustBeText,    kMustBeTwoCharacters,
                                 kFieldsNotList,   kBadLength,      kSyntaxError,   kUnusableValue,
                                 kCommandsNotList, kErrorsNotList,  kErrorEntry,    kCodeShown,
                                 kCannotRead,      kNotRegularFile, kTooLarge};

} // namespace vaultcheck::texts::commands

#endif
