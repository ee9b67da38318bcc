/*
 * Reads a TR-31 key block from text and writes its header back as text, using no key. ParseTr31
 * has ParseTr31Header take the header off the front, then uses the count of characters consumed
 * and the version's row to split the rest into key field and MAC. Whatever breaks a rule ends in a
 * thrown Error that carries the caller's field name, so no partly filled result is returned.
 */
#include "tr31_header.h"

#include <array>
#include <cstdio>

#include "hex.h"
#include "problems.h"

namespace paycrypto {

namespace {

constexpr std::array kVersions{
    Tr31VersionRow{'A', false, 8, 4},
    Tr31VersionRow{'B', true, 8, 8},
    Tr31VersionRow{'C', false, 8, 4},
    Tr31VersionRow{'D', true, 16, 16},
};

// Being noreturn lets Tr31Version end in this call without a return value.
[[noreturn]] void Bad(std::string_view field, const std::string& why)
{
    throw Error(std::string(field), Problem::BadHeader, why);
}

bool Printable(std::string_view text)
{
    for (const char c : text) {
        // Bytes of 0x80 and up fail whether char is signed (negative, so below 0x20) or unsigned
        // (above 0x7E).
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

bool Alphanumeric(std::string_view text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            return false;
        }
    }
    return true;
}

std::size_t Decimal(std::string_view digits, std::string_view field, const char* what)
{
    if (!AllDigits(digits)) {
        Bad(field, std::string(what) + " is not decimal");
    }
    // No overflow check is needed while callers pass fields of at most 4 digits.
    std::size_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

} // namespace

const Tr31VersionRow& Tr31Version(char version, std::string_view field)
{
    for (const Tr31VersionRow& row : kVersions) {
        if (row.version == version) {
            return row;
        }
    }
    Bad(field, "version is not A, B, C or D");
}

std::string Tr31Header::text(std::size_t blockLength) const
{
    char lengthText[8];
    // The length comes from the argument, not from the length member; 80 is written as "0080".
    std::snprintf(lengthText, sizeof lengthText, "%04zu", blockLength % 10000);
    char count[4];
    std::snprintf(count, sizeof count, "%02zu", optional.size() % 100);
    std::string out = std::string(1, version) + lengthText + usage + algorithm + modeOfUse + keyVersion +
        exportability + count + reserved;
    for (const Tr31OptionalBlock& block : optional) {
        char size[4];
        // The size counts the id and its own two digits as well as the data: 10 characters of data
        // give 14, written "0E".
        std::snprintf(size, sizeof size, "%02zX", (block.data.size() + 4) % 256);
        out += block.id + size + block.data;
    }
    return out;
}

Tr31Header ParseTr31Header(std::string_view text, std::string_view field, std::size_t* consumed)
{
    if (text.size() < 16) {
        Bad(field, "shorter than 16 characters");
    }
    if (!Printable(text.substr(0, 16))) {
        Bad(field, "not printable characters");
    }
    Tr31Header header;
    header.version = text[0];
    // Called only for its check: an unknown version throws here, and the row is not needed yet.
    Tr31Version(header.version, field);
    header.length = Decimal(text.substr(1, 4), field, "the block length");
    header.usage = std::string(text.substr(5, 2));
    header.algorithm = text[7];
    if (header.algorithm != 'T' && header.algorithm != 'A' && header.algorithm != 'D') {
        Bad(field, "algorithm is not T, A or D");
    }
    header.modeOfUse = text[8];
    header.keyVersion = std::string(text.substr(9, 2));
    header.exportability = text[11];
    const std::size_t count = Decimal(text.substr(12, 2), field, "the number of optional blocks");
    header.reserved = std::string(text.substr(14, 2));
    // The other fields taken as text need only be printable, which was checked above.
    if (!Alphanumeric(header.usage) || !Alphanumeric(header.keyVersion)) {
        Bad(field, "key usage or key version is not letters and digits");
    }
    std::size_t at = 16;
    for (std::size_t i = 0; i < count; ++i) {
        // at never passes text.size(), so this subtraction cannot wrap.
        if (text.size() - at < 4) {
            Bad(field, "optional block " + std::to_string(i + 1) + " is cut short");
        }
        const int high = HexValue(text[at + 2]);
        const int low = HexValue(text[at + 3]);
        if (high < 0 || low < 0) {
            Bad(field, "optional block " + std::to_string(i + 1) + " has a length that is not hex");
        }
        const std::size_t size = static_cast<std::size_t>(high * 16 + low);
        // A size of exactly 4 is a block with empty data. Anything less would make size - 4 wrap
        // below.
        if (size < 4 || size > text.size() - at) {
            Bad(field, "optional block " + std::to_string(i + 1) + " has a length beyond the block");
        }
        Tr31OptionalBlock block{std::string(text.substr(at, 2)), std::string(text.substr(at + 4, size - 4))};
        if (!Printable(block.id) || !Printable(block.data)) {
            Bad(field, "optional block " + std::to_string(i + 1) + " is not printable");
        }
        header.optional.push_back(std::move(block));
        at += size;
    }
    // Written only on success: a throw leaves the caller's value untouched.
    if (consumed != nullptr) {
        *consumed = at;
    }
    return header;
}

Tr31Parts ParseTr31(std::string_view block, std::string_view field)
{
    std::size_t consumed = 0;
    Tr31Parts parts;
    parts.header = ParseTr31Header(block, field, &consumed);
    if (parts.header.length != block.size()) {
        throw Error(std::string(field), Problem::BlockLengthLies,
                    std::to_string(parts.header.length) + " in the header, " + std::to_string(block.size()) + " given");
    }
    parts.headerText = std::string(block.substr(0, consumed));
    const Tr31VersionRow& version = Tr31Version(parts.header.version, field);
    const std::string_view rest = block.substr(consumed);
    // Two hex digits a byte: version B's 8-byte MAC takes the last 16 characters.
    const std::size_t macHex = version.macBytes * 2;
    // Requires at least one cipher block of key field, so the subtraction below cannot wrap.
    // Version B needs 16 + 16 = 32 characters here, D needs 64.
    if (rest.size() < macHex + 2 * version.blockSize) {
        Bad(field, "no room for the key field and the MAC");
    }
    parts.keyField = FromHex(rest.substr(0, rest.size() - macHex), field);
    parts.mac = FromHex(rest.substr(rest.size() - macHex), field);
    // For version D, a 24-byte key field passes the size check above but is refused here, with 16
    // as the detail.
    if (parts.keyField.size() % version.blockSize != 0) {
        throw Error(std::string(field), Problem::NotBlockMultiple, std::to_string(version.blockSize));
    }
    return parts;
}

} // namespace paycrypto
