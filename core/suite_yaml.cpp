/*
 * Builds a suite, or a target alone, from YAML text. The text passes a size limit and an expansion
 * check before it is loaded; then small readers walk the node tree, one for each kind of map, and
 * fill the structs. A reader that meets a bad value throws Refused with the problem and its place,
 * and the two Parse functions at the end turn that, or the parser's own exception, into a returned
 * SuiteError. One PatternBudget is passed through all the steps, so the patterns of a suite are
 * weighed together.
 */
#include "suite_yaml.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string_view>

#include "expectations.h"
#include "cryptolink.h"
#include "field_check.h"
#include "field_rules.h"
#include "hex_digits.h"
#include "language.h"
#include "suite_expansion.h"
#include "suite_size.h"
#include "suite_texts.h"
#include "tls_version.h"
#include "wire_limits.h"
#include "yaml_words.h"

namespace vaultcheck {

namespace {

// Thrown inside the loader only; the caller gets it as a value.
struct Refused {
    SuiteError error;
};

FilePlace placeOf(const YAML::Node& node)
{
    const YAML::Mark mark = node.Mark();
    const bool known = mark.line >= 0 && !mark.is_null();
    return known ? FilePlace{mark.line + 1, mark.column + 1} : FilePlace{};
}

// Leaves by throwing, so the readers can use a value right after its check without another branch.
// It must run inside the try block of a Parse function, which is where Refused is caught.
[[noreturn]] void refuse(SuiteProblem problem, std::string detail, const YAML::Node& at)
{
    const FilePlace place = placeOf(at);
    throw Refused{SuiteError{problem, std::move(detail), place.line, place.column}};
}

// The key only names the map in the error; it is not looked up in the node.
void requireMap(const YAML::Node& node, const std::string& key)
{
    if (!node.IsMap()) {
        refuse(SuiteProblem::NotAMap, key, node);
    }
}

// A key given twice would leave one of its values unread, whichever the
// parser keeps: the suite is refused rather than run on a guess.
void once(std::set<std::string>& seen, const std::string& key, const YAML::Node& at)
{
    if (!seen.insert(key).second) {
        refuse(SuiteProblem::DuplicateKey, key, at);
    }
}

// Walks the map's entries as written, which a lookup by key cannot do, so repeated and unknown
// keys are both seen. Each reader calls it before its lookups: a misspelt key would otherwise look
// like one left out, and its default would be used without a word.
void onlyKeys(const YAML::Node& map, std::initializer_list<std::string_view> allowed)
{
    std::set<std::string> seen;
    for (const auto& entry : map) {
        if (!entry.first.IsScalar()) {
            refuse(SuiteProblem::KeyNotText, {}, entry.first);
        }
        const std::string key = entry.first.Scalar();
        once(seen, key, entry.first);
        bool known = false;
        for (const std::string_view name : allowed) {
            known = known || key == name;
        }
        if (!known) {
            refuse(SuiteProblem::UnknownKey, key, entry.first);
        }
    }
}

// Gives the scalar as it is spelt, with no conversion, so an unquoted 00 stays "00" and does not
// become a number. A key with nothing after it is a null node, not a scalar, and is refused as the
// wrong type.
std::string text(const YAML::Node& node, const std::string& key)
{
    if (!node.IsScalar()) {
        refuse(SuiteProblem::WrongType, key, node);
    }
    return node.Scalar();
}

// Both bounds are allowed values. Text that does not convert to T is a wrong type, while a number
// outside the bounds is a bad value.
template <typename T> T number(const YAML::Node& node, const std::string& key, T least, T most)
{
    T value{};
    if (!node.IsScalar() || !YAML::convert<T>::decode(node, value)) {
        refuse(SuiteProblem::WrongType, key, node);
    }
    // A NaN compares false with both bounds and would pass the range check below, so .nan has to
    // be refused here.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            refuse(SuiteProblem::BadValue, key + ": " + node.Scalar(), node);
        }
    }
    if (value < least || value > most) {
        refuse(SuiteProblem::BadValue, key + ": " + node.Scalar(), node);
    }
    return value;
}

bool flag(const YAML::Node& node, const std::string& key)
{
    bool value = false;
    if (!node.IsScalar() || !YAML::convert<bool>::decode(node, value)) {
        refuse(SuiteProblem::WrongType, key, node);
    }
    return value;
}

// Thousands of patterns in one suite, or one reached through thousands of
// aliases, could fill the memory though each is within its own bounds, so a
// suite's patterns together weigh at most this: twice the largest suite,
// which patterns without counted repeats never reach.
constexpr std::uint64_t kMostSuitePatternWeight = 2 * kMaxSuiteBytes;

// What the suite's patterns compiled so far weigh (PatternWeight).
struct PatternBudget {
    std::uint64_t spent = 0;
};

// Each call compiles the source and charges its weight, so a pattern reached through ten aliases
// is charged ten times. The budget belongs to the caller and must be the same object for the whole
// suite.
ReplyPattern pattern(const YAML::Node& node, const std::string& key, PatternBudget& budget)
{
    const std::string source = text(node, key);
    std::string why;
    auto compiled = CompilePattern(source, &why);
    // Checked after the pattern's own bounds, so that one past them is
    // named for what it is; the suite then holds at most one pattern more.
    budget.spent += PatternWeight(source);
    if (compiled && budget.spent > kMostSuitePatternWeight) {
        why = Say(texts::suite::kPatternsTooHeavy);
        compiled.reset();
    }
    // Both refusals end here: why holds either the compiler's reason or the budget's.
    if (!compiled) {
        refuse(SuiteProblem::BadPattern, vaultcheck::SayFilled(texts::suite::kPatternRefused, {PatternQuoted(source), why}), node);
    }
    return std::move(*compiled);
}

// A key left out keeps the default of TlsSettings. The files are only named here; none is opened.
TlsSettings tlsOf(const YAML::Node& node)
{
    requireMap(node, "tls");
    onlyKeys(node, {"ca_file", "cert", "key", "key_pass_file", "server_name", "min", "insecure"});
    TlsSettings tls;
    if (node["ca_file"]) {
        tls.caFile = text(node["ca_file"], "ca_file");
    }
    if (node["cert"]) {
        tls.certFile = text(node["cert"], "cert");
    }
    if (node["key"]) {
        tls.keyFile = text(node["key"], "key");
    }
    if (node["key_pass_file"]) {
        tls.keyPassFile = text(node["key_pass_file"], "key_pass_file");
    }
    if (node["server_name"]) {
        tls.serverName = text(node["server_name"], "server_name");
    }
    if (node["min"]) {
        const std::string version = text(node["min"], "min");
        const std::optional<TlsVersion> named = TlsVersionNamed(version);
        if (!named) {
            refuse(SuiteProblem::BadValue, "min: " + version, node["min"]);
        }
        tls.minVersion = *named;
    }
    if (node["insecure"]) {
        // The key says the opposite of the field: insecure: true sets verify to false. With no
        // such key, verify keeps its default.
        tls.verify = !flag(node["insecure"], "insecure");
    }
    return tls;
}

// A key left out leaves the member of SuiteTarget as it was constructed. The numbers are checked
// against their limits here, so a bad one is reported with its line and column.
SuiteTarget targetOf(const YAML::Node& node)
{
    requireMap(node, "target");
    onlyKeys(node, {"address", "port", "type", "header", "trailer", "header_text", "trailer_text", "header_seq",
                    "timeout", "connect_timeout", "tls"});
    SuiteTarget target;
    if (node["address"]) {
        target.address = text(node["address"], "address");
    }
    if (node["port"]) {
        target.port = number<std::int32_t>(node["port"], "port", kPortLeast, kPortMost);
    }
    if (node["type"]) {
        const std::string name = text(node["type"], "type");
        target.type = CommandTypeNamed(name);
        if (!target.type) {
            refuse(SuiteProblem::BadValue, "type: " + name, node["type"]);
        }
    }
    if (node["header"]) {
        target.header = number<std::int32_t>(node["header"], "header", kFrameLengthLeast, kFrameLengthMost);
    }
    if (node["trailer"]) {
        target.trailer = number<std::int32_t>(node["trailer"], "trailer", kFrameLengthLeast, kFrameLengthMost);
    }
    if (node["header_text"]) {
        target.headerText = text(node["header_text"], "header_text");
    }
    if (node["trailer_text"]) {
        target.trailerText = text(node["trailer_text"], "trailer_text");
    }
    if (node["header_seq"]) {
        target.headerSeq = flag(node["header_seq"], "header_seq");
    }
    if (node["timeout"]) {
        // The least value is 0, so a zero limit is accepted here and a negative one is refused.
        target.timeoutSeconds = number<double>(node["timeout"], "timeout", 0, kTimeLimitMostSeconds);
    }
    if (node["connect_timeout"]) {
        target.connectTimeoutSeconds =
            number<double>(node["connect_timeout"], "connect_timeout", 0, kTimeLimitMostSeconds);
    }
    if (node["tls"]) {
        target.tls = tlsOf(node["tls"]);
    }
    return target;
}

// The bytes a hex value spells, at most most of them.
std::string bytes(const YAML::Node& node, const std::string& key, std::size_t most)
{
    const std::optional<std::string> spelt = BytesOfHexDigits(text(node, key));
    if (!spelt) {
        refuse(SuiteProblem::NotHex, key, node);
    }
    // The limit counts bytes, not digits: "AABBCC" has six digits but measures 3. The error is
    // built here and not by refuse, because it also carries the limit.
    if (spelt->size() > most) {
        const FilePlace place = placeOf(node);
        throw Refused{SuiteError{SuiteProblem::TooLong, key, place.line, place.column, std::to_string(most)}};
    }
    return *spelt;
}

// One of two keys that say one thing, in text or in bytes.
void eitherOf(const YAML::Node& node, const char* first, const char* second)
{
    // The error is placed at the second name given to this function, whichever of the two keys
    // comes first in the document.
    if (node[first] && node[second]) {
        refuse(SuiteProblem::EitherKey, std::string(first) + ", " + second, node[second]);
    }
}

// Takes a YAML list or one text with commas. An empty list gives no codes, but an empty text gives
// one empty code, which the length check refuses.
std::vector<std::string> errorCodes(const YAML::Node& node)
{
    std::vector<std::string> codes;
    if (node.IsSequence()) {
        for (const auto& item : node) {
            codes.push_back(text(item, "error"));
        }
    } else {
        // "00" or "00,01"
        const std::string list = text(node, "error");
        // The <= lets a piece that starts at the very end be taken. "00,01" gives "00" and "01",
        // then from is 6 and the loop stops. "00," gives "00" and an empty piece, so the stray
        // comma is refused below. Spaces are kept: in "00, 01" the second piece is " 01", three
        // characters long, and is refused.
        for (std::size_t from = 0; from <= list.size();) {
            std::size_t end = list.find(',', from);
            end = end == std::string::npos ? list.size() : end;
            codes.push_back(list.substr(from, end - from));
            from = end + 1;
        }
    }
    for (const auto& code : codes) {
        if (code.size() != 2) {
            refuse(SuiteProblem::BadValue, "error: " + code, node);
        }
    }
    return codes;
}

// Keys left out leave their expectation unset. The reply can be given as a pattern or as exact
// bytes but not as both, and only the patterns are charged to the budget.
Expectations expectationsOf(const YAML::Node& node, PatternBudget& budget)
{
    requireMap(node, "expect");
    onlyKeys(node, {"error", "response", "reply", "reply_hex", "fields", "max_ms"});
    eitherOf(node, "reply", "reply_hex");
    Expectations expect;
    if (node["error"]) {
        expect.errorCodes = errorCodes(node["error"]);
    }
    if (node["response"]) {
        expect.responseCode = text(node["response"], "response");
    }
    if (node["reply"]) {
        expect.reply = pattern(node["reply"], "reply", budget);
    }
    // Bounded by what a reply can be: the reply area holds no more.
    if (node["reply_hex"]) {
        expect.replyBytes = bytes(node["reply_hex"], "reply_hex", CRYPTOLINK_REPLY_MAX);
    }
    // A missing key gives a node that tests false, so the block is skipped.
    if (const YAML::Node fields = node["fields"]) {
        requireMap(fields, "fields");
        std::set<std::string> seen;
        for (const auto& entry : fields) {
            const std::string name = text(entry.first, "fields");
            once(seen, name, entry.first);
            // Appended in document order; once has already refused a second entry with the same
            // spelling.
            expect.fields.emplace_back(name, pattern(entry.second, name, budget));
        }
    }
    if (node["max_ms"]) {
        expect.maxLatency = std::chrono::milliseconds(number<std::int64_t>(node["max_ms"], "max_ms", 0, 86400000));
    }
    return expect;
}

// Each entry maps a variable to its source: either the name of a reply field or a pattern.
std::vector<Capture> capturesOf(const YAML::Node& node, PatternBudget& budget)
{
    requireMap(node, "capture");
    std::vector<Capture> captures;
    std::set<std::string> seen;
    for (const auto& entry : node) {
        Capture capture;
        capture.variable = text(entry.first, "capture");
        once(seen, capture.variable, entry.first);
        // The name itself is refused here, so the error points at the key and not at its value.
        if (capture.variable.empty() || capture.variable == "i" ||
            capture.variable.find_first_of("${}") != std::string::npos) {
            refuse(SuiteProblem::BadValue, "capture: " + capture.variable, entry.first);
        }
        const std::string source = text(entry.second, capture.variable);
        constexpr std::string_view kField = "field:";
        // "field:MAC" is stored as the field MAC and is neither compiled nor charged to the
        // budget. Other text is taken as a pattern, so a pattern that begins with these six
        // characters cannot be written that way.
        if (source.compare(0, kField.size(), kField) == 0) {
            capture.field = source.substr(kField.size());
        } else {
            capture.pattern = pattern(entry.second, capture.variable, budget);
        }
        captures.push_back(std::move(capture));
    }
    return captures;
}

// A request given as a command and its fields, in place of request: text.
void fieldsOf(const YAML::Node& node, SuiteStep& step)
{
    // The command and its fields make up the request, so a request beside them would leave two
    // answers to what the step sends.
    if (node["request"]) {
        refuse(SuiteProblem::BadValue, "request: with command", node["request"]);
    }
    if (node["request_hex"]) {
        refuse(SuiteProblem::BadValue, "request_hex: with command", node["request_hex"]);
    }
    step.command = text(node["command"], "command");
    step.requestAt = placeOf(node["command"]);
    if (const YAML::Node fields = node["fields"]) {
        requireMap(fields, "fields");
        std::set<std::string> seen;
        for (const auto& entry : fields) {
            const std::string name = text(entry.first, "fields");
            once(seen, name, entry.first);
            step.fields.emplace_back(name, text(entry.second, name));
            // fieldsAt grows together with fields: the same index in both must mean the same
            // field, or an error would point at another one's value.
            step.fieldsAt.push_back(placeOf(entry.second));
        }
    }
}

// volatile: a list of reply fields' names, each once (by NormalFieldName).
void volatileOf(const YAML::Node& node, SuiteStep& step)
{
    if (!node.IsSequence()) {
        refuse(SuiteProblem::WrongType, "volatile", node);
    }
    std::set<std::string> seen;
    for (const auto& item : node) {
        const std::string name = text(item, "volatile");
        // The normal form is used only to find repeats; the name is stored as written. Whether the
        // reply has such a field is not settled here, since that takes the command table:
        // CheckVolatileFields does it.
        if (!seen.insert(NormalFieldName(name)).second) {
            refuse(SuiteProblem::DuplicateKey, name, item);
        }
        step.volatileFields.push_back(name);
        // Must stay in step with volatileFields, because CheckVolatileFields looks up a name's
        // place by the name's index.
        step.volatileAt.push_back(placeOf(item));
    }
}

// Reads one step. The budget and recordedStep belong to the whole suite and are passed on from
// step to step; the index only serves the default name.
SuiteStep stepOf(const YAML::Node& node, std::size_t index, PatternBudget& budget, bool& recordedStep)
{
    requireMap(node, "steps");
    onlyKeys(node, {"name", "request", "request_hex", "command", "fields", "header_text", "expect", "capture", "volatile",
                    "repeat", "recorded"});
    eitherOf(node, "request", "request_hex");
    SuiteStep step;
    step.line = node.Mark().line + 1;
    // The index counts from 0 and the name from 1, so the first unnamed step is "step 1".
    step.name = node["name"] ? text(node["name"], "name") : "step " + std::to_string(index + 1);
    // Command is tried first, and fieldsOf itself refuses a request beside it. Testing the request
    // keys first would let a command next to them go unread.
    if (node["command"]) {
        fieldsOf(node, step);
    } else if (node["request_hex"]) {
        step.request = bytes(node["request_hex"], "request_hex", kMaxSuiteBytes);
        // Marks the request as decoded bytes, which the string alone cannot show.
        step.requestBytes = true;
        step.requestAt = placeOf(node["request_hex"]);
    } else if (node["request"]) {
        step.request = text(node["request"], "request");
        step.requestAt = placeOf(node["request"]);
    } else {
        refuse(SuiteProblem::MissingKey, "request", node);
    }
    if (node["header_text"]) {
        step.headerText = text(node["header_text"], "header_text");
        step.headerTextAt = placeOf(node["header_text"]);
    }
    if (node["expect"]) {
        step.expect = expectationsOf(node["expect"], budget);
    }
    if (node["capture"]) {
        step.captures = capturesOf(node["capture"], budget);
    }
    if (node["volatile"]) {
        volatileOf(node["volatile"], step);
    }
    // What a recording saw, for hsmsim --replay; a run checks its shape only.
    if (const YAML::Node recorded = node["recorded"]) {
        requireMap(recorded, "recorded");
        // Set but never cleared here, so one recorded step is enough to mark the suite.
        recordedStep = true;
        onlyKeys(recorded, {"request_hex", "reply_hex"});
        for (const char* key : {"request_hex", "reply_hex"}) {
            if (recorded[key]) {
                // The result is dropped on purpose: the call is there to refuse a value that is
                // not a scalar. The hex digits are not decoded.
                text(recorded[key], key);
            }
        }
        if (recorded["reply_hex"]) {
            step.recordedReplyHex = text(recorded["reply_hex"], "reply_hex");
        }
    }
    if (node["repeat"]) {
        step.repeat = number<std::uint32_t>(node["repeat"], "repeat", 1, kMaxStepRepeat);
        // Tells a written repeat: 1 from a step with no repeat key, which the number alone may not
        // show.
        step.counted = true;
    }
    return step;
}

// Reads the target first, then the steps in order, so the error returned is the first one met on
// that path. Any refusal drops the whole suite; a partly read one is not handed out.
Suite suiteOf(const YAML::Node& root)
{
    requireMap(root, "suite");
    onlyKeys(root, {"target", "steps"});
    Suite suite;
    if (root["target"]) {
        suite.target = targetOf(root["target"]);
    }
    const YAML::Node steps = root["steps"];
    if (!steps) {
        refuse(SuiteProblem::MissingKey, "steps", root);
    }
    if (!steps.IsSequence()) {
        refuse(SuiteProblem::WrongType, "steps", steps);
    }
    // Tested before any step is read, so an overlong list costs no pattern compiling.
    if (steps.size() > kMaxSuiteSteps) {
        refuse(SuiteProblem::TooManySteps, std::to_string(kMaxSuiteSteps), steps);
    }
    // The sum of all repeats, held to the same limit as a single one. Two steps that each repeat
    // kMaxStepRepeat times pass on their own, and the second is refused here. The test runs after
    // each addition and the sum has 64 bits, so it cannot overflow.
    std::uint64_t exchanges = 0;
    PatternBudget budget;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Passing suite.recorded by reference lets any step set it for the suite.
        suite.steps.push_back(stepOf(steps[i], i, budget, suite.recorded));
        exchanges += suite.steps.back().repeat;
        if (exchanges > kMaxStepRepeat) {
            refuse(SuiteProblem::BadValue, "repeat: " + std::to_string(exchanges), steps[i]);
        }
    }
    if (suite.steps.empty()) {
        refuse(SuiteProblem::NoSteps, {}, steps);
    }
    return suite;
}

// The parser's place is moved from counting at 0 to counting at 1, so 0 stays free to mean that no
// place is known.
SuiteError syntaxError(const YAML::Exception& error)
{
    const bool known = !error.mark.is_null();
    return SuiteError{SuiteProblem::Syntax, YamlWords(error.msg), known ? error.mark.line + 1 : 0,
                      known ? error.mark.column + 1 : 0};
}

} // namespace

// The root may hold target and nothing else: a whole suite given here is refused because steps is
// an unknown key. There are no steps, so CheckVariables is not called.
std::variant<SuiteTarget, SuiteError> ParseTargetYaml(const std::string& text)
{
    if (text.size() > kMaxSuiteBytes) {
        return SuiteError{SuiteProblem::TooLarge, std::to_string(kMaxSuiteBytes), 0, 0};
    }
    try {
        // Must come before the load, as in ParseSuiteYaml, so that aliases are weighed first.
        if (auto error = CheckSuiteExpansion(text)) {
            return *error;
        }
        const YAML::Node root = YAML::Load(text);
        requireMap(root, "suite");
        onlyKeys(root, {"target"});
        if (!root["target"]) {
            refuse(SuiteProblem::MissingKey, "target", root);
        }
        return targetOf(root["target"]);
    } catch (const Refused& refused) {
        return refused.error;
    } catch (const YAML::Exception& error) {
        return syntaxError(error);
    }
}

// The checks run from the cheapest to the one that needs the most: size, expansion, loading,
// reading the nodes, then variables. Each relies on those before it.
std::variant<Suite, SuiteError> ParseSuiteYaml(const std::string& text)
{
    // Comes first, so the steps after it work on at most kMaxSuiteBytes bytes.
    if (text.size() > kMaxSuiteBytes) {
        return SuiteError{SuiteProblem::TooLarge, std::to_string(kMaxSuiteBytes), 0, 0};
    }
    try {
        // Weighed before the loader copies anything an alias reaches.
        if (auto error = CheckSuiteExpansion(text)) {
            return *error;
        }
        // Bad syntax makes Load throw a YAML::Exception, which the last handler turns into a
        // Syntax error.
        const YAML::Node root = YAML::Load(text);
        Suite suite = suiteOf(root);
        // Runs on the finished suite, because whether a variable is known depends on what earlier
        // steps capture.
        if (auto error = CheckVariables(suite)) {
            return *error;
        }
        return suite;
    } catch (const Refused& refused) {
        return refused.error;
    } catch (const YAML::Exception& error) {
        return syntaxError(error);
    }
}

} // namespace vaultcheck
