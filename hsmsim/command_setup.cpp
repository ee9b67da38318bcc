/*
 * Turns the command-line options into what the listener answers with: an answerer that owns the
 * LMK and the commands table, or a null one for echo, and the notice to show at start. The LMK is
 * read before the table, so when both are unusable only the LMK is reported. Either failure prints
 * its reason and gives no setup at all, not an echo in its place.
 */
#include "command_setup.h"

#include <iostream>

#include "field_rules.h"
#include "hsmsim_texts.h"
#include "language.h"
#ifdef HSMSIM_COMMANDS
#include "command_table.h"
#include "host_commands.h"
#include "lmk_file.h"
#include "problems.h"
#endif

namespace hsmsim {

std::optional<CommandSetup> SetUpCommands([[maybe_unused]] const Options& options)
{
#ifdef HSMSIM_COMMANDS
    // Decided before a file is opened, so echoing works even when the LMK or commands file is
    // unusable.
    if (options.echo) {
        return CommandSetup{nullptr, std::string(vaultcheck::Say(texts::kEchoing))};
    }
    const std::string lmkFile = options.lmkFile.empty() ? paycrypto::DefaultLmkPath() : options.lmkFile;
    // Optional so that the set can be filled inside the try and still be there after it.
    std::optional<paycrypto::LmkSet> lmk;
    try {
        lmk.emplace(paycrypto::ReadLmkFile(lmkFile));
    } catch (const paycrypto::Error& error) {
        std::cerr << vaultcheck::SayFilled(texts::kLmkUnusable, {paycrypto::Explained(error, vaultcheck::ProcessLanguage())})
                  << "\n";
        return std::nullopt;
    }
    const std::string tablePath = vaultcheck::DefaultCommandsPath();
    auto table = vaultcheck::CommandTable::Load(tablePath);
    if (const auto* error = std::get_if<vaultcheck::TableError>(&table)) {
        std::cerr << vaultcheck::SayFilled(texts::kCommandsUnusable, {tablePath, error->message}) << "\n";
        return std::nullopt;
    }
    const paycrypto::ParityRule parity =
        options.noParityCheck ? paycrypto::ParityRule::Ignore : paycrypto::ParityRule::Check;
    auto commands = std::make_shared<const commands::HostCommands>(std::get<vaultcheck::CommandTable>(std::move(table)),
                                                                   std::move(*lmk), parity);
    // Built while commands still holds the answerer: the return below moves it away.
    std::string notice = vaultcheck::SayFilled(texts::kLmkHeld, {commands->lmkCheckValue(), lmkFile});
    return CommandSetup{std::move(commands), std::move(notice)};
#else
    return CommandSetup{nullptr, std::string(vaultcheck::Say(texts::kNoCryptography))};
#endif
}

} // namespace hsmsim
