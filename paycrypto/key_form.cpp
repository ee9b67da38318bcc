/*
 * Parses, checks and writes encrypted keys by their scheme, with kSchemes as the shared source of
 * tags, lengths and variants. Parse picks a scheme from the leading letter or, without one, from
 * the length. It then builds the key through the constructor, which checks the cryptogram's length
 * again for callers that skip Parse.
 */
#include "key_form.h"

#include "hex.h"
#include "problems.h"

namespace paycrypto {

namespace {

// Z has a letter so that SchemeNamed can find it, but tagged is false, so its keys carry no
// letter. Zero variants leave the protecting key unchanged. The Z row must stay first, as RowOf
// falls back to it.
constexpr std::array kSchemes{
    SchemeRow{KeyScheme::Z, 'Z', false, 8, {0, 0, 0}},
    SchemeRow{KeyScheme::U, 'U', true, 16, {0xA6, 0x5A, 0}},
    SchemeRow{KeyScheme::T, 'T', true, 24, {0x6A, 0xDE, 0x2B}},
    SchemeRow{KeyScheme::X, 'X', true, 16, {0, 0, 0}},
    SchemeRow{KeyScheme::Y, 'Y', true, 24, {0, 0, 0}},
    SchemeRow{KeyScheme::Untagged32, 0, false, 16, {0, 0, 0}},
};

} // namespace

const SchemeRow& RowOf(KeyScheme scheme)
{
    for (const SchemeRow& row : kSchemes) {
        if (row.scheme == scheme) {
            return row;
        }
    }
    return kSchemes.front();
}

KeyScheme SchemeNamed(std::string_view letter, std::string_view field)
{
    if (letter.size() == 1) {
        for (const SchemeRow& row : kSchemes) {
            // Adding 'a' - 'A' accepts the lower-case letter too. A tag of 0 is skipped, so
            // Untagged32 cannot be chosen by name.
            if (row.tag != 0 && (letter[0] == row.tag || letter[0] == row.tag + ('a' - 'A'))) {
                return row.scheme;
            }
        }
    }
    throw Error(std::string(field), Problem::UnknownScheme, "Z, U, T, X, Y");
}

KeyScheme AnsiSchemeFor(std::size_t keyBytes)
{
    // Sizes other than 8 and 16 come out as Y, so the caller must pass a real key length.
    return keyBytes == 8 ? KeyScheme::Z : keyBytes == 16 ? KeyScheme::X : KeyScheme::Y;
}

EncryptedKey::EncryptedKey(KeyScheme scheme, Bytes cryptogram) : scheme_(scheme), cryptogram_(std::move(cryptogram))
{
    // Tests the member, because the parameter has already been moved from.
    if (cryptogram_.size() != RowOf(scheme).keyBytes) {
        throw Error("key", Problem::SchemeMismatch, std::to_string(RowOf(scheme).keyBytes * 2) + " hex digits");
    }
}

EncryptedKey EncryptedKey::Parse(std::string_view text, std::string_view field)
{
    for (const SchemeRow& row : kSchemes) {
        // U, T, X and Y are not hex digits, so a tagged key cannot be mistaken for plain hex. A
        // leading Z is not taken as a tag here.
        if (row.tagged && !text.empty() && (text[0] == row.tag || text[0] == row.tag + ('a' - 'A'))) {
            const std::string_view hex = text.substr(1);
            if (hex.size() != row.keyBytes * 2) {
                throw Error(std::string(field), Problem::WrongLength,
                            std::string(1, row.tag) + " and " + std::to_string(row.keyBytes * 2) + " hex digits");
            }
            return EncryptedKey(row.scheme, FromHex(hex, field));
        }
    }
    if (text.size() == 16 || text.size() == 32) {
        // 32 digits without a letter become Untagged32, not X, so that text() writes the key back
        // without a letter.
        return EncryptedKey(text.size() == 16 ? KeyScheme::Z : KeyScheme::Untagged32, FromHex(text, field));
    }
    Bytes ignored = FromHex(text, field); // a refusal for what is not hex comes first
    throw Error(std::string(field), Problem::WrongLength, "16 or 32 hex digits, or U, T, X or Y and the key");
}

std::string EncryptedKey::text() const
{
    const SchemeRow& row = RowOf(scheme_);
    return (row.tagged ? std::string(1, row.tag) : std::string()) + ToHex(cryptogram_);
}

} // namespace paycrypto
