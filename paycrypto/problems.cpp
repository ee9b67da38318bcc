/*
 * Turns a reason for refusal into readable text in either language. Each Problem has a row with a
 * message template, and Error fills the English one as it is constructed, so that what() is ready
 * at once. Error also keeps the field and the expectation, from which Explained fills the template
 * again in the language asked for.
 */
#include "problems.h"

#include <array>

#include "field_rules.h"

namespace paycrypto {

namespace {

// Rows are found by value, not position, so their order is free except for the first, which RowOf
// falls back on. WrongLength with field "PIN block" and expected "16 hex digits" reads "PIN block:
// wrong length (expected 16 hex digits)". Templates without %2 do not show the expected text.
constexpr std::array kRows{
    ProblemRow{Problem::NotHex, {"%1：含有不是十六进制数字的字符", "%1: holds a character that is not a hex digit"}},
    ProblemRow{Problem::OddHex, {"%1：十六进制数字的个数是奇数", "%1: has an odd number of hex digits"}},
    ProblemRow{Problem::WrongLength, {"%1：长度不对（应为 %2）", "%1: wrong length (expected %2)"}},
    ProblemRow{Problem::BadParity, {"%1：密钥不是奇校验", "%1: the key does not have odd parity"}},
    ProblemRow{Problem::NotDigits, {"%1：只能是十进制数字", "%1: must be decimal digits only"}},
    ProblemRow{Problem::PanLength, {"%1：主账号应为 %2 位数字", "%1: a PAN is %2 digits"}},
    ProblemRow{Problem::PinLength, {"%1：PIN 应为 4 到 12 位数字", "%1: a PIN is 4 to 12 digits"}},
    ProblemRow{Problem::UnknownFormat, {"%1：不认识的格式（可用：%2）", "%1: unknown format (one of %2)"}},
    ProblemRow{Problem::UnknownScheme, {"%1：不认识的密钥方案（可用：%2）", "%1: unknown key scheme (one of %2)"}},
    ProblemRow{Problem::UnknownKeyType, {"%1：不认识的密钥类型", "%1: unknown key type"}},
    ProblemRow{Problem::SchemeMismatch,
               {"%1：密钥方案和密钥长度不符（%2）", "%1: the key scheme does not fit the key's length (%2)"}},
    ProblemRow{Problem::PinBlockInvalid,
               {"%1：PIN 块的内容无效（%2）", "%1: the PIN block does not hold valid values (%2)"}},
    ProblemRow{
        Problem::MacMismatch,
        {"%1：MAC 校验不通过（密钥不对，或数据被改过）", "%1: the MAC does not verify (wrong key, or altered data)"}},
    ProblemRow{
        Problem::BlockLengthLies,
        {"%1：头部的长度字段和实际长度不符（%2）", "%1: the header's length field does not match the block (%2)"}},
    ProblemRow{Problem::BadHeader, {"%1：头部无效（%2）", "%1: invalid header (%2)"}},
    ProblemRow{Problem::Malformed, {"%1：格式不对（应为 %2）", "%1: malformed (expected %2)"}},
    ProblemRow{Problem::NeedsKey, {"%1：需要 %2", "%1: needs %2"}},
    ProblemRow{Problem::NotBlockMultiple,
               {"%1：长度应为 %2 字节的整数倍", "%1: the length must be a multiple of %2 bytes"}},
    ProblemRow{Problem::OutOfRange, {"%1：超出范围（%2）", "%1: out of range (%2)"}},
    ProblemRow{Problem::ProviderMissing,
               {"%1：OpenSSL 没有提供 %2（没有装载提供者？）", "%1: OpenSSL offers no %2 (provider not loaded?)"}},
    ProblemRow{Problem::RandomFailed, {"%1：OpenSSL 没能给出随机字节", "%1: OpenSSL could not supply random bytes"}},
    ProblemRow{Problem::Unreadable, {"%1：无法读取（%2）", "%1: cannot be read (%2)"}},
};

} // namespace

// A Problem without a row would be reported with the first row's text, so each new reason needs
// its row here.
const ProblemRow& RowOf(Problem problem)
{
    for (const ProblemRow& row : kRows) {
        if (row.problem == problem) {
            return row;
        }
    }
    return kRows.front();
}

// The base class is initialised before the members, so the message is built from field and
// expected while they still hold their text; only then are they moved.
Error::Error(std::string field, Problem problem, std::string expected)
    : std::runtime_error(vaultcheck::FillPlaceholders(RowOf(problem).text.en, {field, expected})), field_(std::move(field)),
      problem_(problem), expected_(std::move(expected))
{
}

std::string Explained(const Error& error, vaultcheck::Language language)
{
    return vaultcheck::FillPlaceholders(vaultcheck::In(language, RowOf(error.problem()).text), {error.field(), error.expected()});
}

} // namespace paycrypto
