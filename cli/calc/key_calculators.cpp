// The key calculators: MACs, keys under the LMK and a ZMK, TR-31 blocks.
#include "calc_keys.h"
#include "calculators.h"
#include "hex.h"
#include "key_input.h"
#include "lmk_file.h"
#include "mac.h"
#include "parity_kcv.h"
#include "problems.h"
#include "tr31.h"
#include "zmk.h"

namespace vaultcheck::cli::calc {

using namespace paycrypto;

namespace {

// decrypt's key: its tag names the scheme; --scheme, if given, must agree.
EncryptedKey EncryptedArgument(const CalcArgs& args)
{
    // The tag in the key's text decides the scheme, and an absent --scheme claims nothing and
    // passes. A key tagged U given with --scheme X is refused, naming --scheme.
    EncryptedKey key = EncryptedKey::Parse(args.value, "KEY");
    if (!args.scheme.empty()) {
        const KeyScheme named = SchemeNamed(args.scheme, "--scheme");
        const bool untaggedSingle = named == KeyScheme::Z && key.scheme() == KeyScheme::Z;
        if (named != key.scheme() && !untaggedSingle) {
            throw Error("--scheme", Problem::SchemeMismatch, "the key's own tag");
        }
    }
    return key;
}

// Writes the scheme as JSON for both directions. A tag of 0 means the key's text has none, so
// words are given in its place. Otherwise the char is made a string, since the JSON library would
// store a bare char as a number.
void NameScheme(CalcOutput& out, KeyScheme scheme)
{
    const SchemeRow& row = RowOf(scheme);
    out.json["scheme"] = row.tag == 0 ? std::string("none (32 hex, as X)") : std::string(1, row.tag);
}

// A key encrypted under the LMK or a ZMK: the line a request carries, its
// scheme and the clear key's check value.
CalcOutput Encrypted(CalcOutput& out, const EncryptedKey& encrypted, const ClearKey& key)
{
    // The caller has already put its own fields in out, and ordered_json keeps the order of
    // insertion, so these follow them.
    out.lines.push_back(encrypted.text());
    NameScheme(out, encrypted.scheme());
    out.json["key"] = out.lines.back();
    out.json["key_check_value"] = KeyCheckValue(key, 16);
    return out;
}

// A key decrypted from what an HSM returned: the clear key and its check
// value beside the form it came in.
CalcOutput Decrypted(CalcOutput& out, const EncryptedKey& encrypted, const ClearKey& key)
{
    // Here "key" is the encrypted form that came in and "clear_key" is the result, while in
    // Encrypted "key" is the result. A reader of the JSON has to know the direction.
    out.lines.push_back(key.hex());
    NameScheme(out, encrypted.scheme());
    out.json["key"] = encrypted.text();
    out.json["clear_key"] = out.lines.back();
    out.json["key_check_value"] = KeyCheckValue(key, 16);
    return out;
}

} // namespace

CalcOutput RunMac(const CalcArgs& args)
{
    const MacAlgorithm algorithm = MacAlgorithmNamed(args.algorithm, "--algorithm");
    // Parsed whatever the algorithm, so the padding name goes through the same check with cmac as
    // with the ISO algorithms.
    const MacPadding padding = MacPaddingNamed(args.padding, "--padding");
    // The key's algorithm follows from the MAC's, so it has to be settled before the key is read.
    const KeyAlgorithm keyAlgorithm = algorithm == MacAlgorithm::AesCmac ? KeyAlgorithm::Aes : KeyAlgorithm::Des;
    const ClearKey key = KeyOption(args.key, "--key", keyAlgorithm, Parity::Odd);
    // The same DATA gives different bytes each way: 31 is the single byte 0x31 as hex, but the two
    // bytes 0x33 0x31 with --text.
    const Bytes data = args.text ? Bytes(args.value.begin(), args.value.end()) : FromHex(args.value, "DATA");
    const Bytes mac = ComputeMac(algorithm, key, data, padding);
    const std::size_t length = args.length.value_or(8);
    // The upper limit depends on the MAC, so this follows the calculation: 8 bytes allow up to 16
    // digits, 16 bytes up to 32. An odd count would split a byte. Checking the range first also
    // keeps the substr below from returning fewer digits than asked for.
    if (length < 8 || length > mac.size() * 2 || length % 2 != 0) {
        throw Error("--length", Problem::OutOfRange, "an even count from 8 to " + std::to_string(mac.size() * 2));
    }
    CalcOutput out;
    out.lines.push_back(ToHex(mac).substr(0, length));
    out.json["algorithm"] = RowOf(algorithm).name;
    if (algorithm == MacAlgorithm::Iso9797Alg1 || algorithm == MacAlgorithm::Iso9797Alg3) {
        out.json["padding"] = args.padding;
    }
    out.json["data_bytes"] = data.size();
    out.json["key_check_value"] = KeyCheckValue(key, 6);
    out.json["mac"] = out.lines.back();
    return out;
}

// The key type and the LMK set are settled first, as both directions need them. The JSON then says
// which file and which set were used, so a result can be matched to its LMK.
CalcOutput RunLmk(const CalcArgs& args, bool encrypt)
{
    const LmkKeyType type = KeyTypeNamed(args.keyType, "--key-type");
    const std::string file = args.lmkFile.empty() ? DefaultLmkPath() : args.lmkFile;
    const LmkSet lmk = ReadLmkFile(file);
    CalcOutput out;
    out.json["key_type"] = args.keyType;
    out.json["lmk"] = file;
    out.json["lmk_check_value"] = lmk.checkValue();
    if (encrypt) {
        // A clear key has no tag to tell its scheme, so encrypt takes it from --scheme, where
        // decrypt takes it from the key.
        const KeyScheme scheme = SchemeNamed(args.scheme, "--scheme");
        const ClearKey key = KeyOption(args.value, "KEY", KeyAlgorithm::Des, Parity::Odd);
        return Encrypted(out, EncryptUnderLmk(lmk, type, scheme, key), key);
    }
    const EncryptedKey encrypted = EncryptedArgument(args);
    // The parity check helps to catch a wrong LMK or key type, which gives random-looking bytes.
    // About half of such bytes have odd parity, so 16 of them pass by chance about once in 65536.
    return Decrypted(out, encrypted, DecryptUnderLmk(lmk, type, encrypted, ParityRule::Check, "KEY"));
}

// The same two paths as RunLmk, with a ZMK given in clear in place of an LMK file, so no key type
// is needed.
CalcOutput RunZmk(const CalcArgs& args, bool encrypt)
{
    const ClearKey zmk = KeyOption(args.zmk, "--zmk", KeyAlgorithm::Des, Parity::Odd);
    CalcOutput out;
    out.json["zmk_check_value"] = KeyCheckValue(zmk, 16);
    if (encrypt) {
        const KeyScheme scheme = SchemeNamed(args.scheme, "--scheme");
        const ClearKey key = KeyOption(args.value, "KEY", KeyAlgorithm::Des, Parity::Odd);
        return Encrypted(out, EncryptUnderZmk(zmk, scheme, key), key);
    }
    const EncryptedKey encrypted = EncryptedArgument(args);
    return Decrypted(out, encrypted, DecryptUnderZmk(zmk, encrypted, ParityRule::Check, "KEY"));
}

CalcOutput RunTr31(const CalcArgs& args, bool wrap)
{
    // Both choices are strings inside args, so the view stays valid for the whole call; a
    // temporary string in either place would leave it dangling.
    const std::string_view block = wrap ? args.header : args.value;
    // The version is the first character of a header and of a whole block alike, so one test
    // serves both directions. The empty test must come first, as block[0] may not be read from an
    // empty view; empty text goes on as DES to the parsing below.
    const KeyAlgorithm kbpkAlgorithm = !block.empty() && block[0] == 'D' ? KeyAlgorithm::Aes : KeyAlgorithm::Des;
    const ClearKey kbpk = KeyOption(args.kbpk, "--kbpk", kbpkAlgorithm, Parity::Any);
    CalcOutput out;
    out.json["kbpk_check_value"] = KeyCheckValue(kbpk, 6);
    if (wrap) {
        const Tr31Header header = ParseTr31Header(args.header, "--header");
        // The wrapped key's algorithm comes from the header and is separate from the KBPK's: a
        // version D block, under an AES key, can carry a TDES key with algorithm T.
        const KeyAlgorithm keyAlgorithm = header.algorithm == 'A' ? KeyAlgorithm::Aes : KeyAlgorithm::Des;
        const ClearKey key = KeyOption(args.value, "KEY", keyAlgorithm, Parity::Any);
        out.lines.push_back(Tr31Wrap(kbpk, args.header, key));
        // The header as typed. Its length field can differ from the one in the block, where the
        // real length is filled in.
        out.json["header"] = args.header;
        out.json["key_check_value"] = KeyCheckValue(key, 6);
        out.json["block"] = out.lines.back();
        return out;
    }
    const Tr31Unwrapped opened = Tr31Unwrap(kbpk, args.value);
    const Tr31Header& h = opened.header;
    // The key must stay the first line, ahead of the header fields, as the help text promises.
    out.lines.push_back(opened.key.hex());
    // One list feeds both outputs, so the text lines and the JSON keep the same names and order.
    // The values are strings, so length appears in the JSON as "80" and not as a number.
    const std::vector<std::pair<std::string, std::string>> fields{{"version", std::string(1, h.version)},
                                                                  {"length", std::to_string(h.length)},
                                                                  {"key_usage", h.usage},
                                                                  {"algorithm", std::string(1, h.algorithm)},
                                                                  {"mode_of_use", std::string(1, h.modeOfUse)},
                                                                  {"key_version", h.keyVersion},
                                                                  {"exportability", std::string(1, h.exportability)}};
    for (const auto& [name, value] : fields) {
        out.lines.push_back(name + ": " + value);
        out.json[name] = value;
    }
    // Made before the loop so that a block without optional blocks shows an empty array and not a
    // missing field.
    out.json["optional_blocks"] = nlohmann::ordered_json::array();
    for (const Tr31OptionalBlock& optional : h.optional) {
        out.lines.push_back("optional_block: " + optional.id + " " + optional.data);
        // The JSON library reads a list of pairs that each start with a string as an object, so
        // each entry becomes an object with id and data.
        out.json["optional_blocks"].push_back({{"id", optional.id}, {"data", optional.data}});
    }
    out.json["key"] = opened.key.hex();
    out.json["key_check_value"] = KeyCheckValue(opened.key, 6);
    return out;
}

} // namespace vaultcheck::cli::calc
