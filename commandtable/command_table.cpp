/*
 * Reads the host command table from JSON into lookups by command code and by error code. Load
 * reads the file within a size limit and hands its text to Parse, which checks the document from
 * the top and stops at the first flaw. Helpers report a flaw as a message with a path of keys and
 * indexes, and placed turns that path into a line and column of the text. A caller gets either a
 * whole table or one TableError, never a partly filled table.
 */
#include "command_table.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "command_table_texts.h"
#include "field_rules.h"
#include "json_places.h"
#include "program_path.h"
#include "table_fields.h"
#include "regular_file.h"
#include "system_error_text.h"

namespace vaultcheck {

namespace {

using nlohmann::json;
namespace words = texts::commands;

using vaultcheck::SayFilled;

TableError refusal(const Bilingual& rule, std::initializer_list<std::string_view> particulars)
{
    return TableError{SayFilled(rule, particulars)};
}

// A member that must be a string of text.
std::optional<std::string> stringAt(const json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// Lines count from 1, as the newlines before byte plus one: in "a\nb", byte 2 has one newline
// before it and gives "2". A byte past the end is cut to the text's size.
std::string lineOf(const std::string& text, std::size_t byte)
{
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(byte, text.size()));
    return std::to_string(std::count(text.begin(), end, '\n') + 1);
}

// Needs the same text the document was parsed from, since the parsed JSON holds no positions and
// the path is looked up in the text again.
TableError placed(const std::string& text, const tablefields::Flaw& flaw)
{
    const jsonplaces::Place at = jsonplaces::PlaceOf(text, flaw.path);
    return TableError{SayFilled(words::kAtPlace, {std::to_string(at.line), std::to_string(at.column), flaw.message})};
}

std::variant<HostCommand, tablefields::Flaw> commandFrom(const json& entry, std::size_t index)
{
    // The path takes the index from 0, as the array does, while the message counts from 1: index 0
    // is shown as command 1.
    const jsonplaces::Path path{std::string("commands"), index};
    const std::string where = SayFilled(words::kCommand, {std::to_string(index + 1)});
    if (!entry.is_object()) {
        return tablefields::Flaw{SayFilled(words::kNotObject, {where}), path};
    }
    HostCommand command;
    // "code" is read first so that a later complaint about "name" or "response" can show it; until
    // then the entry is known by its number alone.
    for (const auto& [key, target] : {std::pair{"code", &command.code}, std::pair{"name", &command.name},
                                      std::pair{"response", &command.response}}) {
        const auto value = stringAt(entry, key);
        // Code and response must be exactly two bytes, as size() counts bytes and not characters.
        // A name may have any length, even none, but must be a string.
        if (!value || (std::string_view(key) != "name" && value->size() != 2)) {
            const std::string shown = command.code.empty() ? where : SayFilled(words::kCoded, {where, command.code});
            auto member = path;
            // A missing member has no place in the text, so the flaw then points at the entry. For
            // a "name" of 5 the member is there, and the flaw points at it.
            if (entry.contains(key)) {
                member.emplace_back(std::string(key));
            }
            return tablefields::Flaw{
                SayFilled(std::string_view(key) == "name" ? words::kMustBeText : words::kMustBeTwoCharacters, {shown, key}),
                member};
        }
        *target = *value;
    }
    const std::string named = SayFilled(words::kCoded, {where, command.code});
    // Both "request" and "fields" may be left out, and the command then keeps its default layouts.
    // One that is present must read without a flaw, or the whole table is refused.
    if (const auto request = entry.find("request"); request != entry.end()) {
        auto read = tablefields::RequestLayout(*request, named, {std::string("commands"), index, std::string("request")});
        if (auto* flaw = std::get_if<tablefields::Flaw>(&read)) {
            return *flaw;
        }
        command.request = std::get<std::vector<LayoutItem>>(std::move(read));
    }
    if (const auto fields = entry.find("fields"); fields != entry.end()) {
        auto read = tablefields::ReplyLayout(*fields, named, {std::string("commands"), index, std::string("fields")});
        if (auto* flaw = std::get_if<tablefields::Flaw>(&read)) {
            return *flaw;
        }
        command.fields = std::get<std::vector<ReplyField>>(std::move(read));
    }
    return command;
}

// Where token first stands in text outside a JSON string, if it does.
std::size_t outsideStrings(const std::string& text, std::string_view token)
{
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (inString) {
            if (text[i] == '\\') {
                ++i;
            } else if (text[i] == '"') {
                inString = false;
            }
        } else if (text[i] == '"') {
            inString = true;
        } else if (std::string_view(text).substr(i).starts_with(token)) {
            return i;
        }
    }
    return std::string::npos;
}

// " on line N" for the first text in quotes within what, where text has
// it as a value (the same text inside a string is not the value).
std::string placeOfQuoted(const std::string& text, std::string_view what)
{
    const auto open = what.find('\'');
    const auto close = open == std::string_view::npos ? open : what.find('\'', open + 1);
    // Without a closed pair of quotes, or with nothing between them, there is no value to look
    // for: an empty token would match at the first character outside a string.
    if (close == std::string_view::npos || close == open + 1) {
        return {};
    }
    const auto at = outsideStrings(text, what.substr(open + 1, close - open - 1));
    return at == std::string::npos ? std::string() : SayFilled(words::kOnLine, {lineOf(text, at + 1)});
}

// The parser's own words about what it met, without its exception's name
// and the place, which the message gives once, as a line.
std::string parserWords(std::string_view what)
{
    if (what.starts_with('[')) {
        const auto close = what.find("] ");
        what.remove_prefix(close == std::string_view::npos ? 0 : close + 2);
    }
    if (what.starts_with("parse error")) {
        const auto colon = what.find(": ");
        what.remove_prefix(colon == std::string_view::npos ? 0 : colon + 2);
    }
    const auto dash = what.find(" - ");
    what.remove_prefix(dash == std::string_view::npos ? 0 : dash + 3);
    return std::string(what);
}

} // namespace

// Parse errors are caught ahead of json::exception, their base class, because they alone carry a
// byte position. The remaining checks run in the order version, commands, errors, so a text with
// several flaws reports the earliest of these.
std::variant<CommandTable, TableError> CommandTable::Parse(const std::string& text)
{
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& error) {
        // The parser's byte is the one after the fault, counted from 1.
        const jsonplaces::Place at = jsonplaces::PlaceAt(text, error.byte > 0 ? error.byte - 1 : 0);
        return refusal(words::kSyntaxError, {std::to_string(at.line), std::to_string(at.column), parserWords(error.what())});
    } catch (const json::exception& error) {
        // A number too large for any type (1e400) says which, not where.
        return refusal(words::kUnusableValue, {placeOfQuoted(text, error.what()), parserWords(error.what())});
    }
    if (!document.is_object() || !document.contains("commands") || !document["commands"].is_array()) {
        return refusal(words::kCommandsNotList, {});
    }
    // A table without a version is accepted. One that has it must give an integer equal to
    // kCommandsFileVersion; the type is tested first because get would throw on a string.
    if (const auto version = document.find("version"); version != document.end() &&
        (!version->is_number_integer() || version->get<long long>() != kCommandsFileVersion)) {
        return placed(text, tablefields::Flaw{SayFilled(words::kBadVersion, {version->dump(), std::to_string(kCommandsFileVersion)}),
                                              {std::string("version")}});
    }
    CommandTable table;
    const json& commands = document["commands"];
    for (std::size_t i = 0; i < commands.size(); ++i) {
        auto command = commandFrom(commands[i], i);
        if (auto* flaw = std::get_if<tablefields::Flaw>(&command)) {
            return placed(text, *flaw);
        }
        auto& made = std::get<HostCommand>(command);
        table.commands_.emplace(made.code, std::move(made));
    }
    // The list of errors is required, though it may be empty.
    const auto errors = document.find("errors");
    if (errors == document.end() || !errors->is_array()) {
        return refusal(words::kErrorsNotList, {});
    }
    for (std::size_t i = 0; i < errors->size(); ++i) {
        const json& entry = (*errors)[i];
        // The translations are looked up once there is a code, so an entry that is not an object
        // ends up with all three empty and is refused below.
        const auto code = entry.is_object() ? stringAt(entry, "code") : std::nullopt;
        const auto en = code ? stringAt(entry, "en") : std::nullopt;
        const auto zh = code ? stringAt(entry, "zh") : std::nullopt;
        // The code must be two bytes and both languages must be strings. A code of the wrong
        // length is still shown in the message, to help find the entry.
        if (!code || code->size() != 2 || !en || !zh) {
            return placed(text, tablefields::Flaw{SayFilled(words::kErrorEntry, {std::to_string(i + 1),
                                                        code ? SayFilled(words::kCodeShown, {*code}) : std::string()}),
                                                  {std::string("errors"), i}});
        }
        table.errors_.emplace(*code, ErrorMeaning{*en, *zh});
    }
    return table;
}

std::variant<CommandTable, TableError> CommandTable::Load(const std::string& path)
{
    auto read = ReadRegularFile(path, kMaxCommandsFileBytes);
    if (const auto* refused = std::get_if<FileRefusal>(&read)) {
        // A file that cannot be read leaves the switch for the return below it, where the system's
        // own error text says why; the other kinds have a message of their own.
        switch (refused->kind) {
        case FileRefusal::Kind::NotRegular:
            return refusal(words::kNotRegularFile, {path});
        case FileRefusal::Kind::TooLarge:
            return refusal(words::kTooLarge, {path, std::to_string(kMaxCommandsFileBytes / (1024 * 1024))});
        case FileRefusal::Kind::Unreadable:
            break;
        }
        return refusal(words::kCannotRead, {path, SystemErrorText(refused->systemError)});
    }
    const std::string& text = std::get<std::string>(read);
    auto table = Parse(text);
    if (auto* error = std::get_if<TableError>(&table)) {
        // Parse knows nothing of the file, so its path is added here. The refusals above already
        // name it.
        error->message = SayFilled(words::kInFile, {path, error->message});
    }
    return table;
}

// Null for an unknown code. The pointer leads into the table itself, so it must not be used after
// the table is gone.
const HostCommand* CommandTable::command(const std::string& code) const
{
    const auto found = commands_.find(code);
    return found == commands_.end() ? nullptr : &found->second;
}

const ErrorMeaning* CommandTable::error(const std::string& code) const
{
    const auto found = errors_.find(code);
    return found == errors_.end() ? nullptr : &found->second;
}

std::string DefaultCommandsPath()
{
    // With an error code passed, exists does not throw: a path that cannot be examined counts as
    // absent, and the fallback is used.
    std::error_code ignored;
    const std::filesystem::path installed = SharedDataBesideProgram("commands.json");
    if (std::filesystem::exists(installed, ignored)) {
        return installed.string();
    }
    // Returned without checking that it exists, so when neither place has the table, it is Load
    // that reports this path as unreadable.
    return (ProgramPath().parent_path() / "commands.json").string();
}

} // namespace vaultcheck
