// Why a commands file cannot be used, in both languages: the places in
// the file and the rule each entry broke.
#ifndef VAULTCHECK_COMMAND_TABLE_TEXTS_H
#define VAULTCHECK_COMMAND_TABLE_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::texts::commands {

// Places.
inline constexpr Bilingual kCommand{"第 %1 条命令", "command %1"};
inline constexpr Bilingual kCoded{"%1（%2）", "%1 (%2)"};
inline constexpr Bilingual kField{"%1，第 %2 个字段", "%1, field %2"};
// The English starts with a space and the Chinese with a full-width bracket because kUnusableValue
// leaves no space before its %1: a fragment put there must bring its own separator.
inline constexpr Bilingual kOnLine{"（第 %1 行）", " on line %1"};
inline constexpr Bilingual kInFile{"%1：%2", "%1: %2"};
inline constexpr Bilingual kRequestField{"%1，请求第 %2 个字段", "%1, request field %2"};
// %3 takes a whole message, which is why the place comes first and ends in a colon.
inline constexpr Bilingual kAtPlace{"第 %1 行第 %2 列：%3", "line %1, column %2: %3"};

// Rules.
inline constexpr Bilingual kNotObject{"%1：不是对象", "%1: not an object"};
inline constexpr Bilingual kMustBeText{"%1：“%2”必须是文本", "%1: \"%2\" must be a text"};
inline constexpr Bilingual kMustBeTwoCharacters{"%1：“%2”必须是两个字符", "%1: \"%2\" must be two characters"};
inline constexpr Bilingual kFieldsNotList{"%1：“fields”必须是列表", "%1: \"fields\" must be a list"};
inline constexpr Bilingual kBadLength{"%1：“length”必须是正数或“rest”",
                                      "%1: \"length\" must be a positive number or \"rest\""};
inline constexpr Bilingual kSyntaxError{"第 %1 行第 %2 列有语法错误：%3", "syntax error on line %1, column %2: %3"};
inline constexpr Bilingual kUnusableValue{"无法使用的值%1：%2", "unusable value%1: %2"};
inline constexpr Bilingual kCommandsNotList{"“commands”必须是列表", "\"commands\" must be a list"};
inline constexpr Bilingual kErrorsNotList{"“errors”必须是列表", "\"errors\" must be a list"};
// %2 follows %1 without a space, so whatever fills it must either be empty or open with its own
// space, as kCodeShown does in English.
inline constexpr Bilingual kErrorEntry{"第 %1 个错误码%2：需要两个字符的“code”，以及“en”和“zh”",
                                       "error %1%2: needs \"code\" of two characters, \"en\" and \"zh\""};
inline constexpr Bilingual kCodeShown{"（%1）", " (%1)"};
inline constexpr Bilingual kCannotRead{"无法读取 %1（%2）", "cannot read %1 (%2)"};
inline constexpr Bilingual kNotRegularFile{"%1：不是普通文件", "%1: not a regular file"};
// %2 is in MiB while kMaxCommandsFileBytes is in bytes: 4 * 1024 * 1024 has to be divided by 1024
// * 1024 to read as 4.
inline constexpr Bilingual kTooLarge{"%1：大于 %2 MiB", "%1: larger than %2 MiB"};
inline constexpr Bilingual kBadVersion{"“version”为 %1，本程序只读第 %2 版", "\"version\" is %1; this program reads version %2"};
inline constexpr Bilingual kRequestNotList{"%1：“request”必须是列表", "%1: \"request\" must be a list"};
// The words listed stand for the six values of FieldKind; a new kind has to be added to both
// languages here.
inline constexpr Bilingual kBadKind{"%1：“kind”必须是 digits、hex、chars、key、delimiter 或 length 之一",
                                    "%1: \"kind\" must be one of digits, hex, chars, key, delimiter, length"};
inline constexpr Bilingual kBadExtent{"%1：需要“length”（正数或“rest”）或“until”（结束它的分隔符）",
                                      "%1: needs \"length\" (a positive number or \"rest\") or \"until\" (the delimiter that ends it)"};
// An empty delimiter would put nothing between its neighbours in a request.
inline constexpr Bilingual kNeedsText{"%1：分隔符需要非空的“text”", "%1: a delimiter needs a \"text\" that is not empty"};
inline constexpr Bilingual kBadUntagged{"%1：“untagged”必须是 16 或 32", "%1: \"untagged\" must be 16 or 32"};
inline constexpr Bilingual kBadBase{"%1：“base”必须是 10 或 16", "%1: \"base\" must be 10 or 16"};
// The counted field must come later because the length is sent ahead of the characters it counts.
// A field with a length of its own would leave the count nothing to decide.
inline constexpr Bilingual kBadCounts{"%1：“counts”必须指明同一格式中后面的、未给长度的字段",
                                      "%1: \"counts\" must name a later field of the same layout that has no length of its own"};
inline constexpr Bilingual kMustBeNumber{"%1：“%2”必须是不小于 0 的整数", "%1: \"%2\" must be a whole number of 0 or more"};
inline constexpr Bilingual kMustBeFlag{"%1：“%2”必须是 true 或 false", "%1: \"%2\" must be true or false"};
inline constexpr Bilingual kBadValues{"%1：“values”必须是文本的列表，或带“value”的对象的列表",
                                      "%1: \"values\" must be a list of texts, or of objects with a \"value\""};
inline constexpr Bilingual kValueDoesNotFit{"%1：值“%2”不符合本字段", "%1: the value \"%2\" does not fit the field"};
// The field must be an earlier one because the request builder tests a condition against the
// values it has already placed; a later field would not be among them yet.
inline constexpr Bilingual kBadWhen{"%1：“when”必须指明前面的一个字段（“field”）并列出其值（“values”）",
                                    "%1: \"when\" must name an earlier field (\"field\") and list its values (\"values\")"};
// Lookups by name stop at the first match, so a second field of the same name could not be
// reached.
inline constexpr Bilingual kSameName{"%1：前面已有同名字段", "%1: an earlier field has the same name"};
// The end of such a value is found by taking the fixed fields after it off the end of the text,
// which works only if their lengths are known beforehand.
inline constexpr Bilingual kRestNotLast{"%1：直到末尾的值后面只能是定长字段",
                                        "%1: a value to the end may be followed by fixed-length fields only"};
// FieldGroup holds plain TableFields, not LayoutItems, so the model has no way to hold a group
// inside a group.
inline constexpr Bilingual kBadGroup{"%1：字段组需要“group”（开头的分隔符）和“fields”（列表），组内不能再有组",
                                     "%1: a group needs \"group\" (the delimiter that opens it) and \"fields\" (a list), and holds no group"};

// Gathers the messages above so that they can be walked as one list. The array's size follows from
// its entries, so a message left out here raises no compile error; add each new constant by hand.
// The order differs slightly from that of the declarations.
inline constexpr std::array kAll{kCommand,         kCoded,          kField,         kOnLine,
                                 kInFile,          kNotObject,      kMustBeText,    kMustBeTwoCharacters,
                                 kFieldsNotList,   kBadLength,      kSyntaxError,   kUnusableValue,
                                 kCommandsNotList, kErrorsNotList,  kErrorEntry,    kCodeShown,
                                 kCannotRead,      kNotRegularFile, kTooLarge,     kRequestField,
                                 kAtPlace,         kBadVersion,     kRequestNotList, kBadKind,
                                 kBadExtent,       kNeedsText,      kBadUntagged,   kBadBase,
                                 kBadCounts,       kMustBeNumber,   kMustBeFlag,    kBadValues,
                                 kValueDoesNotFit, kBadWhen,        kSameName,      kRestNotLast,
                                 kBadGroup};

} // namespace vaultcheck::texts::commands

#endif
