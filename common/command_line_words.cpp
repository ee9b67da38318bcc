#include "command_line_words.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

#include "display_width.h"
#include "field_rules.h"
#include "version_text.h"

namespace vaultcheck {

namespace {

// CLI11's wordings, most particular first: a row whose pattern is a wider
// form of another's comes after it.
constexpr std::array kWordings{
    ParserWording{"A subcommand is required", {"缺少子命令", "A subcommand is missing"}},
    ParserWording{"%1 is required", {"缺少 %1", "%1 is missing"}},
    ParserWording{"%1 requires %2", {"%1 需要同时给出 %2", "%1 needs %2 as well"}},
    ParserWording{"%1 excludes %2", {"%1 不能和 %2 一起给出", "%1 cannot go with %2"}},
    ParserWording{"The following argument was not expected: %1", {"多余的参数：%1", "not an option or argument this command takes: %1"}},
    ParserWording{"The following arguments were not expected: %1",
                  {"多余的参数：%1", "not options or arguments this command takes: %1"}},
    ParserWording{"Could not convert: %1 = %2", {"%1：无法读取“%2”", "%1: could not read \"%2\""}},
    ParserWording{"The value %1 is not an allowed value for %2", {"%2：不允许的值“%1”", "%2: not an allowed value: %1"}},
    ParserWording{"%1: too many inputs for a flag", {"%1：开关不带值", "%1: a flag takes no value"}},
    ParserWording{"%1: Should be true/false or a number", {"%1：应为 true、false 或数字", "%1: should be true, false or a number"}},
    ParserWording{"%1: %2 required %3 missing", {"%1：缺少值（%3）", "%1: its value (%3) is missing"}},
    ParserWording{"%1: At least %2 required but received %3", {"%1：至少要%2个值，只给了%3个", "%1: at least %2 values needed, %3 given"}},
    ParserWording{"%1: At Most %2 required but received %3", {"%1：最多%2个值，给了%3个", "%1: at most %2 values, %3 given"}},
    ParserWording{"Expected exactly %1 arguments to %2, got %3", {"%2 要%1个值，给了%3个", "%2 takes exactly %1 values, %3 given"}},
    ParserWording{"%1 was given a disallowed flag override", {"%1 不能这样给值", "%1 takes no value"}},
    // Our own checks' refusals come worded already: the option and ours.
    ParserWording{"%1: %2", kOptionRefused},
};

constexpr std::array kLabels{
    HelpLabel{"Usage", {"用法", "Usage"}},
    HelpLabel{"OPTIONS", {"选项", "OPTIONS"}},
    HelpLabel{"Positionals", {"位置参数", "Positionals"}},
    HelpLabel{"REQUIRED", {"必需", "REQUIRED"}},
    HelpLabel{"Needs", {"需要", "Needs"}},
    HelpLabel{"Excludes", {"不能同时给出", "Excludes"}},
    HelpLabel{"INT", {"整数", "INT"}},
    HelpLabel{"UINT", {"整数", "UINT"}},
    HelpLabel{"FLOAT", {"数", "FLOAT"}},
    HelpLabel{"TEXT", {"文本", "TEXT"}},
    HelpLabel{"DURATION", {"时长", "DURATION"}},
    HelpLabel{"FILE", {"文件", "FILE"}},
    HelpLabel{"Subcommands", {"子命令", "Subcommands"}},
    HelpLabel{"SUBCOMMAND", {"子命令", "SUBCOMMAND"}},
};

// The particulars of text if it fits pattern, its %N standing for any
// text (at least one character); the last piece of literal text is found
// last in text so a particular may hold the pattern's words.
std::optional<std::vector<std::string>> particulars(std::string_view pattern, std::string_view text)
{
    // Collected as met, placed by number at the end. For "%1 requires %2" and "--a requires --b",
    // the literal " requires " is found at 3, giving (0, "--a"), and the rest from 13 gives (1,
    // "--b").
    std::vector<std::pair<std::size_t, std::string>> found; // (N, text)
    std::size_t at = 0;
    std::size_t p = 0;
    std::optional<std::size_t> open; // the %N waiting for its end
    while (p < pattern.size()) {
        if (pattern[p] == '%' && p + 1 < pattern.size() && pattern[p + 1] >= '1' && pattern[p + 1] <= '9') {
            open = static_cast<std::size_t>(pattern[p + 1] - '1');
            p += 2;
            continue;
        }
        const std::size_t next = pattern.find('%', p);
        const std::string_view literal = pattern.substr(p, next == std::string_view::npos ? next : next - p);
        p += literal.size();
        const bool last = p >= pattern.size();
        if (!open) {
            if (text.substr(at, literal.size()) != literal) {
                return std::nullopt;
            }
            at += literal.size();
            continue;
        }
        // Starting at at + 1, or testing end <= at after rfind, keeps a particular from being
        // empty. A middle piece splits at its first occurrence: under "%1: %2", "--n: not an
        // integer: x" gives "--n" and "not an integer: x".
        const std::size_t end = last ? text.rfind(literal) : text.find(literal, at + 1);
        if (end == std::string_view::npos || end <= at || (last && end + literal.size() != text.size())) {
            return std::nullopt;
        }
        found.emplace_back(*open, std::string(text.substr(at, end - at)));
        open.reset();
        at = end + literal.size();
    }
    // A closing %N takes all that is left, at least one character; a pattern closing with literal
    // text must have used the text up.
    if (open) {
        if (at >= text.size()) {
            return std::nullopt;
        }
        found.emplace_back(*open, std::string(text.substr(at)));
    } else if (at != text.size()) {
        return std::nullopt;
    }
    std::vector<std::string> values(found.size());
    for (auto& [index, value] : found) {
        // Numbers must run from %1 without a gap: a lone %2 has index 1 with one value found, so
        // the row does not fit.
        if (index >= values.size()) {
            return std::nullopt;
        }
        values[index] = std::move(value);
    }
    return values;
}

std::string filled(std::string_view pattern, const std::vector<std::string>& values)
{
    switch (values.size()) {
    case 1:
        return vaultcheck::FillPlaceholders(pattern, {values[0]});
    case 2:
        return vaultcheck::FillPlaceholders(pattern, {values[0], values[1]});
    case 3:
        return vaultcheck::FillPlaceholders(pattern, {values[0], values[1], values[2]});
    default:
        return std::string(pattern);
    }
}

// CLI11's layout, padded by the columns text takes rather than its bytes,
// so Chinese labels keep the descriptions in line.
class Formatter final : public CLI::Formatter {
public:
    Formatter()
    {
        for (const HelpLabel& label : kLabels) {
            this->label(std::string(label.key), std::string(Say(label.words)));
        }
    }

    std::string make_option(const CLI::Option* opt, bool is_positional) const override
    {
        const std::size_t column = get_column_width();
        const std::string name = "  " + make_option_name(opt, is_positional) + make_option_opts(opt);
        const std::string description = make_option_desc(opt);
        const std::string pad(column, ' ');
        std::string out = name;
        const std::size_t width = DisplayWidth(name);
        if (!description.empty()) {
            out += width >= column ? "\n" + pad : std::string(column - width, ' ');
            for (const char c : description) {
                out += c;
                if (c == '\n') {
                    out += pad;
                }
            }
        }
        return out + "\n";
    }
};

std::optional<long double> numberIn(const std::string& text, bool integer)
{
    // The conversions leave end at the start of an empty string, which is also its end, so the
    // test below would accept it as 0.
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const long double value = integer ? static_cast<long double>(std::strtoll(text.c_str(), &end, 10))
                                      : std::strtold(text.c_str(), &end);
    // Leftover text, as in "12x", leaves end short. ERANGE means the value does not fit; the
    // conversions set errno but do not clear it, hence the reset. strtold also reads "inf" and
    // "nan", which isfinite turns away.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

CLI::Validator rangeCheck(bool integer, long double least, long double most, std::string shownLeast,
                          std::string shownMost)
{
    return CLI::Validator(
        [=](const std::string& text) -> std::string {
            const auto value = numberIn(text, integer);
            if (!value) {
                return vaultcheck::SayFilled(integer ? kNotInteger : kNotNumber, {text});
            }
            // A number is held as a double, as are its bounds: compared at
            // that precision, a bound written as the help shows it is in.
            const long double held = integer ? *value : static_cast<long double>(static_cast<double>(*value));
            if (held < least || held > most) {
                return vaultcheck::SayFilled(kNotInRange, {shownLeast, shownMost, text});
            }
            return {};
        },
        "[" + shownLeast + " - " + shownMost + "]");
}

// 15 significant digits show 0.1 as "0.1"; 17 would show 0.10000000000000001.
std::string shown(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

} // namespace

std::span<const ParserWording> ParserWordings()
{
    return kWordings;
}

std::span<const HelpLabel> HelpLabels()
{
    return kLabels;
}

std::string WordParserError(std::string_view parserText, Language language)
{
    for (const ParserWording& wording : kWordings) {
        if (const auto values = particulars(wording.parser, parserText)) {
            return filled(In(language, wording.ours), *values);
        }
    }
    return vaultcheck::FillPlaceholders(In(language, kBadCommandLine), {parserText});
}

void SpeakProcessLanguage(CLI::App& app, std::string_view program)
{
    app.formatter(std::make_shared<Formatter>());
    app.option_defaults()->group(std::string(Say(kOptionsGroup)));
    app.set_help_flag("-h,--help", std::string(Say(kHelpFlag)));
    app.set_version_flag("--version", VersionText(program), std::string(Say(kVersionFlag)));
    // A refusal starts with the program's name, as every other message of
    // the program on standard error does.
    app.failure_message([program = std::string(program)](const CLI::App*, const CLI::Error& error) {
        return program + ": " + WordParserError(error.what(), ProcessLanguage()) + "\n" +
            std::string(Say(kRunWithHelp)) + "\n";
    });
}

CLI::Validator IntegerIn(long long least, long long most)
{
    return rangeCheck(true, static_cast<long double>(least), static_cast<long double>(most), std::to_string(least),
                      std::to_string(most));
}

CLI::Validator NumberIn(double least, double most)
{
    return rangeCheck(false, least, most, shown(least), shown(most));
}

CLI::Validator OneOf(std::vector<std::string> names)
{
    std::string listed;
    for (const std::string& name : names) {
        listed += (listed.empty() ? "" : ",") + name;
    }
    return CLI::Validator(
        [names = std::move(names), listed](const std::string& text) -> std::string {
            for (const std::string& name : names) {
                if (name == text) {
                    return {};
                }
            }
            return vaultcheck::SayFilled(kNotOneOf, {listed, text});
        },
        "{" + listed + "}");
}

CLI::Validator ExistingFile()
{
    return CLI::Validator(
        [](const std::string& path) -> std::string {
            struct stat status{};
            if (::stat(path.c_str(), &status) != 0 || (status.st_mode & S_IFMT) == S_IFDIR) {
                return vaultcheck::SayFilled(kNoSuchFile, {path});
            }
            return {};
        },
        "FILE");
}

CLI::Validator FileName()
{
    return CLI::Validator(
        [](const std::string& path) { return path.empty() ? std::string(Say(kEmptyFileName)) : std::string(); }, "");
}

} // namespace vaultcheck
