#include "report/text/reply_text.h"

#include <algorithm>

#include "console/console.h"
#include "decoded_reply_messages.h"
#include "console/terminal_text.h"
#include "display_width.h"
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
        auto lines = DescribeDecodedReply(*decoded, inputs.request, inputs.headerLength, ProcessLanguage());
        std::size_t width = 0;
        for (auto& line : lines) {
            line.first = forOutput(line.first);
            width = std::max(width, DisplayWidth(line.first));
        }
        for (const auto& [label, value] : lines) {
            out += "  " + label + ":" + std::string(width - DisplayWidth(label) + 1, ' ') + forOutput(value) + "\n";
        }
    }
    return out;
}

} // namespace vaultcheck::cli
