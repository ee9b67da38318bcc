#include "report/text/reply_text.h"

#include <algorithm>

#include "console/console.h"
#include "console/terminal_text.h"
#include "language.h"

namespace vaultcheck::cli {

namespace {

// Text from the HSM as the operator's standard output should get it: the
// bytes exactly for a pipe or file, escaped for a terminal.
std::string forOutput(const std::string& text)
{
    if (!console::IsTerminal(console::kOutput)) {
        return text;
    }
    return EscapeForTerminal(text, console::TerminalIsUtf8());
}

// Columns a label takes on a terminal: a Chinese character takes two.
std::size_t displayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        width += b < 0x80 ? 1 : (b & 0xC0) == 0xC0 ? 2 : 0;
    }
    return width;
}

} // namespace

// The reply as the dialog shows it, then the decoded items as aligned
// label: value lines.
std::string ReplyText(const ExchangeResult& result, const ExchangeInputs& inputs,
                      const std::optional<DecodedReply>& decoded)
{
    std::string out;
    if (CarriesReply(result.outcome)) {
        out = forOutput(result.replyText) + "\n";
    }
    if (decoded) {
        // Field names come from a commands file: escaped like the values.
        auto lines = DescribeDecodedReply(*decoded, inputs.request, inputs.headerLength, ProcessLanguage() == Language::Chinese);
        std::size_t width = 0;
        for (auto& line : lines) {
            line.first = forOutput(line.first);
            width = std::max(width, displayWidth(line.first));
        }
        for (const auto& [label, value] : lines) {
            out += "  " + label + ":" + std::string(width - displayWidth(label) + 1, ' ') + forOutput(value) + "\n";
        }
    }
    return out;
}

} // namespace vaultcheck::cli
