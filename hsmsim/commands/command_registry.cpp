/*
 * Maps a command code to the function that answers it, through a fixed table built at compile
 * time. HostCommands::answerBody looks up the first two characters of a body here before it parses
 * the rest, so a code without a row is answered 68 whatever follows it. The rows are grouped by
 * family for the reader only: the search runs from the top and does not rely on their order.
 */
#include "command_registry.h"

#include <array>

#include "card_commands.h"
#include "diagnostics_commands.h"
#include "key_commands.h"
#include "mac_commands.h"
#include "pin_commands.h"

namespace hsmsim::commands {

namespace {

// Codes must stay distinct: the search stops at the first match, so a second row with the same
// code would not be reached.
constexpr std::array kCommands{
    // diagnostics
    CommandRow{"NC", PerformDiagnostics},
    CommandRow{"NO", ReportStatus},
    CommandRow{"B2", Echo},
    // keys
    CommandRow{"BU", KeyCheckValueByType},
    CommandRow{"KA", KeyCheckValueOlder},
    CommandRow{"A0", GenerateKey},
    CommandRow{"A4", FormKeyFromComponents},
    CommandRow{"GG", FormZmkFromComponents},
    CommandRow{"A6", ImportKey},
    CommandRow{"A8", ExportKey},
    CommandRow{"FA", ZpkFromZmkToLmk},
    CommandRow{"GC", ZpkFromLmkToZmk},
    CommandRow{"FC", TerminalKeyFromZmkToLmk},
    CommandRow{"AE", TerminalKeyFromLmkToTmk},
    // PINs
    CommandRow{"CA", TranslatePinTpkToZpk},
    CommandRow{"CC", TranslatePinZpkToZpk},
    CommandRow{"DC", VerifyTerminalPinByPvv},
    CommandRow{"EC", VerifyInterchangePinByPvv},
    CommandRow{"DA", VerifyTerminalPinByOffset},
    CommandRow{"EA", VerifyInterchangePinByOffset},
    CommandRow{"DG", GeneratePvv},
    CommandRow{"JC", TranslatePinTpkToLmk},
    CommandRow{"JE", TranslatePinZpkToLmk},
    CommandRow{"JG", TranslatePinLmkToZpk},
    // cards
    CommandRow{"CW", GenerateCvv},
    CommandRow{"CY", VerifyCvv},
    // MACs
    CommandRow{"M6", GenerateMac},
    CommandRow{"M8", VerifyMac},
    CommandRow{"MA", GenerateMacOlder},
    CommandRow{"MC", VerifyMacOlder},
};

} // namespace

std::span<const CommandRow> AnsweredCommands()
{
    return kCommands;
}

const CommandRow* AnsweredCommand(std::string_view code)
{
    for (const CommandRow& row : kCommands) {
        if (row.code == code) {
            // The address outlives the call because kCommands has static storage.
            return &row;
        }
    }
    return nullptr;
}

} // namespace hsmsim::commands
