// What vaultcheck knows of RACAL host commands: each command's request
// layout and reply layout, and the error codes replies carry, read at run
// time from a JSON file that ships with the programs (and that an operator
// may replace or extend), so it can follow the HSM's firmware. The request
// builder, the request parser and the reply decoder all read this one model.
#ifndef VAULTCHECK_COMMAND_TABLE_H
#define VAULTCHECK_COMMAND_TABLE_H

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vaultcheck {

// What a field's characters may be.
enum class FieldKind {
    Digits,    // 0-9
    Hex,       // 0-9, A-F (a-f read as the same)
    Chars,     // any printable ASCII character
    Key,       // a key in one of the key forms, its length told by its leading tag
    Delimiter, // a fixed text that separates fields; never given
    Length,    // digits that count the characters of a later field
};

// Where a field's value ends.
enum class Extent {
    Fixed,   // after `length` characters
    Rest,    // at the end, less the fixed fields after it
    UpTo,    // before `delimiter`, which the next field reads
    Counted, // after as many characters as its length field says
    ByTag,   // a key: after the characters its tag calls for
};

struct AllowedValue {
    std::string value;
    std::string meaning; // may be empty
};

// A field or group present only while an earlier field holds one of values.
struct Condition {
    std::string field; // as the table names it
    std::vector<std::string> values;
};

struct TableField {
    std::string name;
    FieldKind kind = FieldKind::Chars;
    Extent extent = Extent::Fixed;
    std::size_t length = 0;    // Fixed: its characters (a Length field's digits)
    std::size_t min = 0;       // Rest, UpTo, Counted: the fewest characters
    std::size_t max = 0;       // Rest, UpTo, Counted: the most (0: no bound)
    std::string delimiter;     // UpTo: what ends it; Delimiter: the text itself
    std::size_t untagged = 16; // Key: hex digits of a key without a tag (16 or 32)
    std::string counts;        // Length: the field it counts; Counted: the field that counts it
    int base = 10;             // Length: 10 or 16
    std::vector<AllowedValue> values; // none: any value of its kind
    std::string error = "15";         // what an HSM answers to a value that does not fit
    std::optional<std::string> byDefault;
    bool optional = false; // may be left off when nothing follows
    // A reply field: the check value of the keys the reply carries, which
    // tells two encryptions of one key apart from two keys.
    bool checkValue = false;
    std::optional<Condition> when;
    std::size_t line = 0; // where it stands in the commands file
    std::size_t column = 0;
};

// Fields sent together after the delimiter that opens them.
struct FieldGroup {
    std::string delimiter;
    std::optional<Condition> when; // none: present when any of its fields is given
    std::vector<TableField> fields;
};

using LayoutItem = std::variant<TableField, FieldGroup>;

// Kept for the reply side's readers: a reply field is a table field.
using ReplyField = TableField;

struct HostCommand {
    std::string code;
    std::string name;
    std::string response;
    // The request after its two-character code; none: the table does not
    // know it, and a request is typed whole.
    std::optional<std::vector<LayoutItem>> request;
    // Known layout of the reply after its error code; none: one "data"
    // field of whatever follows.
    std::optional<std::vector<ReplyField>> fields;
};

struct ErrorMeaning {
    std::string en;
    std::string zh;
};

// Why a commands file could not be used: a syntax error names its line, a
// missing or wrong entry its line and column, the command and field.
struct TableError {
    std::string message;
};

// Commands files are a few KiB; a larger one is refused unread.
inline constexpr std::size_t kMaxCommandsFileBytes = 4 * 1024 * 1024;
// The format of commands file this build reads; a file without a version
// is of this one.
inline constexpr int kCommandsFileVersion = 1;

class CommandTable {
public:
    static std::variant<CommandTable, TableError> Parse(const std::string& text);
    static std::variant<CommandTable, TableError> Load(const std::string& path);

    const HostCommand* command(const std::string& code) const;
    const ErrorMeaning* error(const std::string& code) const;
    // Every command, by code.
    const std::map<std::string, HostCommand>& commands() const { return commands_; }

private:
    std::map<std::string, HostCommand> commands_;
    std::map<std::string, ErrorMeaning> errors_;
};

// The shipped file: share/vaultcheck/commands.json beside the program's
// bin/ folder, else commands.json beside the program (an unpacked zip).
std::string DefaultCommandsPath();

} // namespace vaultcheck

#endif
