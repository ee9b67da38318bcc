// What the decoder knows of RACAL host commands and their error codes, read
// at run time from a JSON file that ships with the programs (and that an
// operator may replace), so it can follow the HSM's firmware.
#ifndef VAULTCHECK_COMMAND_TABLE_H
#define VAULTCHECK_COMMAND_TABLE_H

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vaultcheck {

struct ReplyField {
    std::string name;
    std::optional<std::size_t> length; // none: the rest of the reply
};

struct HostCommand {
    std::string code;
    std::string name;
    std::string response;
    // Known layout of the reply after its error code; none: one "data"
    // field of whatever follows.
    std::optional<std::vector<ReplyField>> fields;
};

struct ErrorMeaning {
    std::string en;
    std::string zh;
};

// Why a commands file could not be used: a syntax error names its line, a
// missing or wrong entry names the command and field.
struct TableError {
    std::string message;
};

// Commands files are a few KiB; a larger one is refused unread.
inline constexpr std::size_t kMaxCommandsFileBytes = 4 * 1024 * 1024;

class CommandTable {
public:
    static std::variant<CommandTable, TableError> Parse(const std::string& text);
    static std::variant<CommandTable, TableError> Load(const std::string& path);

    const HostCommand* command(const std::string& code) const;
    const ErrorMeaning* error(const std::string& code) const;

private:
    std::map<std::string, HostCommand> commands_;
    std::map<std::string, ErrorMeaning> errors_;
};

// The shipped file: share/vaultcheck/commands.json beside the program's
// bin/ folder, else commands.json beside the program (an unpacked zip).
std::string DefaultCommandsPath();

} // namespace vaultcheck

#endif
