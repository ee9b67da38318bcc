#include "subcommands.h"

#include <array>

#include "suite_command.h"

namespace vaultcheck::cli {

namespace {

constexpr std::array kSubcommands{
    Subcommand{"run", "run SUITE [OPTIONS]",
               {"按顺序发送一个测试套件的各步并检查每个应答", "send a suite's steps in order and check each reply"},
               RunSuiteCommand},
};

constexpr Bilingual kHeading{"子命令（vaultcheck-cli 子命令 --help 查看各自的选项）：\n",
                             "Subcommands (vaultcheck-cli SUBCOMMAND --help lists its options):\n"};

} // namespace

std::span<const Subcommand> Subcommands()
{
    return kSubcommands;
}

const Subcommand* SubcommandNamed(std::string_view word)
{
    for (const Subcommand& row : kSubcommands) {
        if (row.name == word) {
            return &row;
        }
    }
    return nullptr;
}

std::string SubcommandsHelp()
{
    std::string text(Say(kHeading));
    for (const Subcommand& row : kSubcommands) {
        std::string line = "  vaultcheck-cli " + std::string(row.usage);
        line.resize(std::max<std::size_t>(line.size() + 2, 40), ' ');
        text += line + std::string(Say(row.summary)) + "\n";
    }
    return text + "\n";
}

} // namespace vaultcheck::cli
