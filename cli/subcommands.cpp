/*
 * Picks the function that runs a command line by looking its first word up in one constant table,
 * and writes the help's list from the same rows. A word that matches no named row falls through to
 * the row with the empty name, so an address or an option needs no special case.
 */
#include "subcommands.h"

#include <algorithm>
#include <array>

#include "build_request/build_command.h"
#include "calc_main.h"
#include "cli_texts.h"
#include "compare/compare_command.h"
#include "exchange/exchange_command.h"
#include "run/suite_command.h"

namespace vaultcheck::cli {

namespace {

// Row order is the order of the help. One row must keep the empty name, as ChosenSubcommand relies
// on finding it.
constexpr std::array kSubcommands{
    Subcommand{"run", "run SUITE [OPTIONS]",
               {"按顺序发送一个测试套件的各步并检查每个应答", "send a suite's steps in order and check each reply"},
               RunSuiteCommand},
    Subcommand{"compare", "compare SUITE --against B [OPTIONS]",
               {"把一个测试套件发给两台加密机，逐字段比较应答和延迟", "send a suite to two HSMs and compare their replies field by field, and their latency"},
               RunCompareCommand},
    Subcommand{"build", "build CODE NAME=VALUE... | build --list",
               {"按主机命令表的字段构造一个 RACAL 请求并输出它", "build a RACAL request from the host command table's fields and print it"},
               RunBuildCommand},
    Subcommand{"calc", "calc CALCULATOR [OPTIONS]",
               {"计算测试数据：校验值、PIN 块、PVV、CVV、偏移量、MAC、LMK 和 ZMK 下的密钥、TR-31 密钥块",
                "compute test data: check values, PIN blocks, PVV, CVV, offsets, MACs, keys under the LMK "
                "or a ZMK, TR-31 key blocks"},
               RunCalcCommand},
    // The exchange, single or a load run: the top-level help is its own.
    Subcommand{"", "", {"", ""}, RunExchangeCommand},
};


} // namespace

std::span<const Subcommand> Subcommands()
{
    return kSubcommands;
}

const Subcommand* SubcommandNamed(std::string_view word)
{
    for (const Subcommand& row : kSubcommands) {
        // An empty first argument would equal the exchange's name, so that row is passed over and
        // the result is null.
        if (!row.name.empty() && row.name == word) {
            return &row;
        }
    }
    return nullptr;
}

const Subcommand& ChosenSubcommand(int argc, const char* const* argv)
{
    if (argc > 1) {
        if (const Subcommand* named = SubcommandNamed(argv[1])) {
            return *named;
        }
    }
    // Dereferenced without a check for end(), which holds as long as the table has its nameless
    // row.
    return *std::find_if(kSubcommands.begin(), kSubcommands.end(), [](const Subcommand& row) { return row.name.empty(); });
}

std::string SubcommandsHelp()
{
    std::string text(Say(texts::kSubcommandsHeading));
    for (const Subcommand& row : kSubcommands) {
        if (row.name.empty()) {
            continue; // the help's own subject
        }
        std::string line = "  vaultcheck-cli " + std::string(row.usage);
        // Summaries start at column 40, or two spaces after a longer usage: the run line has 36
        // characters and is padded to 40, the calc line has 42 and becomes 44.
        line.resize(std::max<std::size_t>(line.size() + 2, 40), ' ');
        text += line + std::string(Say(row.summary)) + "\n";
    }
    return text + "\n";
}

} // namespace vaultcheck::cli
