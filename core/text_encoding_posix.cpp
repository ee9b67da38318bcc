/*
 * Converts text with iconv: encoding stops at the first character that fails and names it, while
 * decoding marks bad bytes and carries on. Each call opens its own descriptor and closes it on
 * return, so no conversion state passes between calls. A character set iconv does not know gives
 * an empty converter, which each direction handles in its own way.
 */
#include "text_encoding.h"

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <memory>

namespace vaultcheck {

namespace {

struct IconvCloser {
    void operator()(iconv_t* cd) const
    {
        iconv_close(*cd);
        delete cd;
    }
};

using Converter = std::unique_ptr<iconv_t, IconvCloser>;

Converter open(const std::string& to, const std::string& from)
{
    const iconv_t cd = iconv_open(to.c_str(), from.c_str());
    // iconv_open reports failure as -1, not null; an empty pointer lets callers test for it and
    // keeps iconv_close off an invalid descriptor.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return nullptr;
    }
    return Converter(new iconv_t(cd));
}

// Length of the UTF-8 character that starts with lead.
std::size_t utf8Length(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

} // namespace

std::string LocaleCharset()
{
    // A program starts in the C locale; without this call nl_langinfo would describe that one, not
    // the user's environment.
    std::setlocale(LC_CTYPE, "");
    return nl_langinfo(CODESET);
}

std::variant<std::string, Unencodable> EncodeText(std::string_view utf8, const std::string& charset)
{
    const Converter cd = open(charset, "UTF-8");
    std::string out;
    if (!cd) {
        // Nothing can be converted, so the first character is named; empty text is refused too,
        // with an empty character.
        return Unencodable{1, std::string(utf8.substr(0, utf8.empty() ? 0 : utf8Length(utf8[0])))};
    }
    // Counts characters, not bytes: in "éé€" the euro sign starts at byte offset 4 but is position
    // 3.
    std::size_t position = 1;
    std::size_t at = 0;
    while (at < utf8.size()) {
        // A character at a time, so the one that fails can be named.
        const std::size_t length = std::min(utf8Length(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
        std::string piece(utf8.substr(at, length));
        char buffer[16];
        char* in = piece.data();
        std::size_t inLeft = piece.size();
        char* outAt = buffer;
        std::size_t outLeft = sizeof buffer;
        if (iconv(*cd, &in, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
            return Unencodable{position, piece};
        }
        out.append(buffer, static_cast<std::size_t>(outAt - buffer));
        at += length;
        ++position;
    }
    return out;
}

std::string DecodeText(std::string_view bytes, const std::string& charset)
{
    const Converter cd = open("UTF-8", charset);
    if (!cd) {
        return std::string(bytes);
    }
    std::string input(bytes);
    std::string out;
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char buffer[4096];
        char* outAt = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(*cd, &in, &inLeft, &outAt, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outAt - buffer));
        // E2BIG only means the buffer is full, and the next round continues with an empty one. Any
        // other error skips one byte, so the loop always advances.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += "\xEF\xBF\xBD"; // U+FFFD for what does not decode
            ++in;
            --inLeft;
        }
    }
    return out;
}

} // namespace vaultcheck
