/*
 * Encodes, encrypts, decrypts and translates PIN blocks in five formats. Blocks are built and read
 * as nibbles, one per byte, so that digits, fill and the account number can be set or XORed one by
 * one before FromNibbles packs them. The format's row in kFormats picks the cipher, and the cipher
 * fixes the block size. The DES formats pass through a clear 8-byte block and one ECB encryption,
 * while format 4 encrypts twice with the PAN field XORed in between. Decoding runs the same steps
 * backwards and throws Error at the first nibble that does not fit the format.
 */
#include "pinblock.h"

#include <array>
#include <string>

#include "problems.h"

namespace paycrypto {

namespace {

// The cipher column decides both which key RequireCipher accepts and how long a PinBlock must be.
// The first row doubles as RowOf's fallback, so its position matters.
constexpr std::array kFormats{
    PinFormatRow{PinBlockFormat::Iso0, "01", "ISO 9564 format 0", true, KeyAlgorithm::Des},
    PinFormatRow{PinBlockFormat::PaddedF, "03", "PIN padded with F", false, KeyAlgorithm::Des},
    PinFormatRow{PinBlockFormat::Iso1, "05", "ISO 9564 format 1", false, KeyAlgorithm::Des},
    PinFormatRow{PinBlockFormat::Iso3, "47", "ISO 9564 format 3", true, KeyAlgorithm::Des},
    PinFormatRow{PinBlockFormat::Iso4, "48", "ISO 9564 format 4", true, KeyAlgorithm::Aes},
};

// Nibbles of a block, each in a byte of its own.
using Nibbles = SecretBytes;

// The high nibble comes first: the byte 0x4C becomes 4, then 0xC.
Nibbles ToNibbles(const unsigned char* bytes, std::size_t size)
{
    Nibbles nibbles(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        nibbles[2 * i] = bytes[i] >> 4;
        nibbles[2 * i + 1] = bytes[i] & 0x0F;
    }
    return nibbles;
}

// Each entry must be at most 15, or a low nibble would spill into the high one beside it.
SecretBytes FromNibbles(const Nibbles& nibbles)
{
    SecretBytes bytes(nibbles.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(nibbles[2 * i] << 4 | nibbles[2 * i + 1]);
    }
    return bytes;
}

// A random nibble in [low, 15].
unsigned char RandomNibble(unsigned char low)
{
    const unsigned span = 16u - low;
    for (;;) {
        unsigned char byte = 0;
        FillRandom(&byte, 1, "PIN block fill");
        // Bytes past the last whole multiple of span are drawn again, so that each nibble is
        // equally likely. With low 10, span is 6 and 256 % 6 is 4, so 252 to 255 are rejected;
        // with low 0, span 16 divides 256 and nothing is.
        if (byte < 256 - 256 % span) {
            return static_cast<unsigned char>(low + byte % span);
        }
    }
}

// The PIN field: control nibble, length, digits, fill from fillLow (16: fixed F; 10: A-F random; 0: 0-F random).
Nibbles PinField(unsigned char control, std::string_view pin, unsigned char fillLow, unsigned char fixedFill)
{
    // The caller must have run CheckPin, since pin.size() is used as a nibble and as an index
    // here. PIN 1234 with control 0 and fixed fill F gives 0 4 1 2 3 4 and ten F's.
    Nibbles field(16);
    field[0] = control;
    field[1] = static_cast<unsigned char>(pin.size());
    for (std::size_t i = 0; i < pin.size(); ++i) {
        field[2 + i] = static_cast<unsigned char>(pin[i] - '0');
    }
    for (std::size_t i = 2 + pin.size(); i < 16; ++i) {
        field[i] = fillLow == 16 ? fixedFill : RandomNibble(fillLow);
    }
    return field;
}

// 0000 and the account number field, as 16 nibbles.
Nibbles AccountField(const Pan& pan)
{
    // Entries 0 to 3 stay zero, so the XOR leaves the control nibble, the length and the first two
    // PIN digits as they were.
    Nibbles field(16);
    const std::string account = pan.accountNumber();
    for (std::size_t i = 0; i < 12; ++i) {
        field[4 + i] = static_cast<unsigned char>(account[i] - '0');
    }
    return field;
}

// XOR undoes itself, so the same call binds the account number when encoding and removes it when
// decoding.
void Xor(Nibbles& into, const Nibbles& with)
{
    for (std::size_t i = 0; i < into.size() && i < with.size(); ++i) {
        into[i] ^= with[i];
    }
}

[[noreturn]] void Invalid(std::string_view why)
{
    throw Error("PIN block", Problem::PinBlockInvalid, std::string(why));
}

// The PIN of a PIN field: control, length and digits checked, and the fill
// from fillLow to fillHigh.
SecretText ReadPinField(const Nibbles& field, unsigned char control, unsigned char fillLow, unsigned char fillHigh)
{
    // In formats 0 and 3 a wrong PAN alters entries 4 onwards only, so it can show up in the digit
    // and fill checks but not in this one or the length check.
    if (field[0] != control) {
        Invalid("control digit");
    }
    const std::size_t length = field[1];
    // Checked before length serves as an index: at 12 the last digit is field[13], which leaves
    // two fill nibbles.
    if (length < 4 || length > 12) {
        Invalid("PIN length");
    }
    std::string pin;
    for (std::size_t i = 0; i < length; ++i) {
        if (field[2 + i] > 9) {
            Invalid("PIN digit");
        }
        pin.push_back(static_cast<char>('0' + field[2 + i]));
    }
    // Equal bounds demand one fixed fill value, while 0 to 0xF accepts any nibble, as format 1
    // needs.
    for (std::size_t i = 2 + length; i < 16; ++i) {
        if (field[i] < fillLow || field[i] > fillHigh) {
            Invalid("fill");
        }
    }
    return SecretText(std::move(pin));
}

// This format stores no length, so the PIN ends at the first nibble above 9. Sixteen digits in a
// row give length 16 and are refused.
SecretText ReadPaddedF(const Nibbles& field)
{
    std::size_t length = 0;
    while (length < 16 && field[length] <= 9) {
        ++length;
    }
    if (length < 4 || length > 12) {
        Invalid("PIN length");
    }
    // The nibble that ended the PIN may be A to E, so the check starts with that one.
    for (std::size_t i = length; i < 16; ++i) {
        if (field[i] != 0xF) {
            Invalid("fill");
        }
    }
    std::string pin;
    for (std::size_t i = 0; i < length; ++i) {
        pin.push_back(static_cast<char>('0' + field[i]));
    }
    return SecretText(std::move(pin));
}

// Runs before any ECB call, because the 8 or 16 bytes passed there follow from the format and not
// from the key.
void RequireCipher(PinBlockFormat format, const BlockCipher& key)
{
    if (key.algorithm() != RowOf(format).cipher) {
        throw Error("key", Problem::WrongLength,
                    format == PinBlockFormat::Iso4 ? "an AES key for format 48" : "a DES key for this format");
    }
}

// Format 4's PAN field: (PAN length - 12), the PAN, 0 fill to 32 nibbles.
Nibbles Iso4PanField(const Pan& pan)
{
    Nibbles field(32);
    const std::string& digits = pan.digits();
    // A 16-digit PAN puts 4 here and its digits in entries 1 to 16; the rest stay 0.
    field[0] = static_cast<unsigned char>(digits.size() - 12);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        field[1 + i] = static_cast<unsigned char>(digits[i] - '0');
    }
    return field;
}

} // namespace

// A value without a row gets the format 0 row instead of an error, so a new enumerator needs a row
// of its own.
const PinFormatRow& RowOf(PinBlockFormat format)
{
    for (const PinFormatRow& row : kFormats) {
        if (row.format == format) {
            return row;
        }
    }
    return kFormats.front();
}

PinBlockFormat PinBlockFormatNamed(std::string_view code, std::string_view field)
{
    for (const PinFormatRow& row : kFormats) {
        if (row.code == code) {
            return row.format;
        }
    }
    // The codes are written out by hand and must be kept in step with kFormats.
    throw Error(std::string(field), Problem::UnknownFormat, "01, 03, 05, 47, 48");
}

PinBlock::PinBlock(PinBlockFormat format, Bytes block) : format_(format), block_(std::move(block))
{
    const std::size_t size = RowOf(format).cipher == KeyAlgorithm::Aes ? 16 : 8;
    // Tests the member, because the parameter has already been moved from.
    if (block_.size() != size) {
        throw Error("PIN block", Problem::WrongLength, std::to_string(size * 2) + " hex digits");
    }
}

SecretBytes EncodeClearPinBlock(PinBlockFormat format, std::string_view pin, const Pan& pan)
{
    CheckPin(pin, "pin");
    Nibbles field;
    switch (format) {
    case PinBlockFormat::Iso0:
        field = PinField(0, pin, 16, 0xF);
        Xor(field, AccountField(pan));
        break;
    case PinBlockFormat::PaddedF:
        // The digits start at entry 0 with no control or length nibble: 123456 becomes
        // 123456FFFFFFFFFF.
        field = Nibbles(16);
        for (std::size_t i = 0; i < 16; ++i) {
            field[i] = i < pin.size() ? static_cast<unsigned char>(pin[i] - '0') : 0xF;
        }
        break;
    case PinBlockFormat::Iso1:
        field = PinField(1, pin, 0, 0);
        break;
    case PinBlockFormat::Iso3:
        field = PinField(3, pin, 10, 0);
        Xor(field, AccountField(pan));
        break;
    case PinBlockFormat::Iso4:
        // Format 4 mixes in the PAN between two encryptions, so it has no clear block that covers
        // both PIN and PAN.
        throw Error("format 48", Problem::NeedsKey, "its AES key to be encoded");
    }
    return FromNibbles(field);
}

SecretText DecodeClearPinBlock(PinBlockFormat format, const SecretBytes& clear, const Pan& pan)
{
    if (clear.size() != 8) {
        throw Error("PIN block", Problem::WrongLength, "16 hex digits");
    }
    Nibbles field = ToNibbles(clear.data(), clear.size());
    switch (format) {
    case PinBlockFormat::Iso0:
        Xor(field, AccountField(pan));
        return ReadPinField(field, 0, 0xF, 0xF);
    case PinBlockFormat::PaddedF:
        return ReadPaddedF(field);
    case PinBlockFormat::Iso1:
        return ReadPinField(field, 1, 0, 0xF);
    case PinBlockFormat::Iso3:
        Xor(field, AccountField(pan));
        return ReadPinField(field, 3, 0xA, 0xF);
    case PinBlockFormat::Iso4:
        break;
    }
    throw Error("format 48", Problem::NeedsKey, "its AES key to be decoded");
}

PinBlock EncryptPin(PinBlockFormat format, std::string_view pin, const Pan& pan, const BlockCipher& key)
{
    RequireCipher(format, key);
    if (format != PinBlockFormat::Iso4) {
        SecretBytes clear = EncodeClearPinBlock(format, pin, pan);
        Bytes block(8);
        key.encryptEcb(clear.data(), block.data(), 8);
        return PinBlock(format, std::move(block));
    }
    CheckPin(pin, "pin");
    Nibbles pinField(32);
    // Control 4 and fixed fill A make up the first 8 bytes. The other 8 are overwritten with
    // random bytes below, so the same PIN and PAN encrypt differently each time.
    const Nibbles head = PinField(4, pin, 16, 0xA);
    for (std::size_t i = 0; i < 16; ++i) {
        pinField[i] = head[i];
    }
    SecretBytes plain = FromNibbles(pinField);
    FillRandom(plain.data() + 8, 8, "PIN block fill");
    SecretBytes panField = FromNibbles(Iso4PanField(pan));
    key.encryptEcb(plain.data(), plain.data(), 16);
    for (std::size_t i = 0; i < 16; ++i) {
        plain[i] ^= panField[i];
    }
    Bytes block(16);
    key.encryptEcb(plain.data(), block.data(), 16);
    return PinBlock(format, std::move(block));
}

SecretText DecryptPin(const PinBlock& block, const Pan& pan, const BlockCipher& key)
{
    RequireCipher(block.format(), key);
    SecretBytes clear(block.block().size());
    key.decryptEcb(block.block().data(), clear.data(), clear.size());
    if (block.format() != PinBlockFormat::Iso4) {
        return DecodeClearPinBlock(block.format(), clear, pan);
    }
    // Reverses EncryptPin: the outer encryption is already undone, so the PAN field comes off next
    // and the inner decryption follows.
    const SecretBytes panField = FromNibbles(Iso4PanField(pan));
    for (std::size_t i = 0; i < 16; ++i) {
        clear[i] ^= panField[i];
    }
    key.decryptEcb(clear.data(), clear.data(), 16);
    // Only the first 8 bytes hold the PIN field; the random half is not examined.
    const Nibbles field = ToNibbles(clear.data(), 8);
    return ReadPinField(field, 4, 0xA, 0xA);
}

PinBlock TranslatePin(const PinBlock& block, const Pan& pan, const BlockCipher& from, PinBlockFormat toFormat,
                      const BlockCipher& to)
{
    // pin must outlive the call below, which only gets a view of it. The same PAN is used on both
    // sides, so a translation cannot move a PIN to another account.
    const SecretText pin = DecryptPin(block, pan, from);
    return EncryptPin(toFormat, pin.view(), pan, to);
}

} // namespace paycrypto
