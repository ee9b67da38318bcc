#include "suite_record.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>

#include "exchange.h"
#include "field_check.h"
#include "hex_text.h"
#include "suite_volatile.h"
#include "tls_version.h"

namespace vaultcheck {

namespace {

void emitTls(YAML::Emitter& out, const TlsSettings& tls)
{
    out << YAML::Key << "tls" << YAML::Value << YAML::BeginMap;
    const std::pair<const char*, const std::string*> files[] = {{"ca_file", &tls.caFile},
                                                                {"cert", &tls.certFile},
                                                                {"key", &tls.keyFile},
                                                                {"key_pass_file", &tls.keyPassFile},
                                                                {"server_name", &tls.serverName}};
    for (const auto& [key, value] : files) {
        if (!value->empty()) {
            out << YAML::Key << key << YAML::Value << YAML::DoubleQuoted << *value;
        }
    }
    out << YAML::Key << "min" << YAML::Value << YAML::DoubleQuoted << std::string(FactsOf(tls.minVersion).name);
    out << YAML::Key << "insecure" << YAML::Value << !tls.verify;
    out << YAML::EndMap;
}

void emitTarget(YAML::Emitter& out, const SuiteTarget& target)
{
    out << YAML::Key << "target" << YAML::Value << YAML::BeginMap;
    if (target.address) {
        out << YAML::Key << "address" << YAML::Value << *target.address;
    }
    if (target.port) {
        out << YAML::Key << "port" << YAML::Value << *target.port;
    }
    if (target.type) {
        out << YAML::Key << "type" << YAML::Value << std::string(NameOf(*target.type));
    }
    if (target.header) {
        out << YAML::Key << "header" << YAML::Value << *target.header;
    }
    if (target.trailer) {
        out << YAML::Key << "trailer" << YAML::Value << *target.trailer;
    }
    if (target.headerSeq) {
        out << YAML::Key << "header_seq" << YAML::Value << *target.headerSeq;
    }
    if (target.headerText) {
        out << YAML::Key << "header_text" << YAML::Value << YAML::DoubleQuoted << *target.headerText;
    }
    if (target.trailerText) {
        out << YAML::Key << "trailer_text" << YAML::Value << YAML::DoubleQuoted << *target.trailerText;
    }
    if (target.timeoutSeconds) {
        out << YAML::Key << "timeout" << YAML::Value << *target.timeoutSeconds;
    }
    if (target.connectTimeoutSeconds) {
        out << YAML::Key << "connect_timeout" << YAML::Value << *target.connectTimeoutSeconds;
    }
    if (target.tls) {
        emitTls(out, *target.tls);
    }
    out << YAML::EndMap;
}

// Whether YAML text carries bytes as they are: the emitter writes what is
// no UTF-8 as U+FFFD, so what it writes is read back and compared.
bool textCarries(const std::string& bytes)
{
    YAML::Emitter probe;
    probe << YAML::DoubleQuoted << bytes;
    try {
        const YAML::Node node = YAML::Load(probe.c_str());
        return node.IsScalar() && node.Scalar() == bytes;
    } catch (const YAML::Exception&) {
        return false;
    }
}

// A step built from fields is written as its command and fields when the
// text form carries each of them (a captured value may hold bytes that are
// no UTF-8); else as the request it built.
bool keepsFields(const StepResult& step)
{
    if (step.command.empty() || !textCarries(step.command)) {
        return false;
    }
    return std::all_of(step.fields.begin(), step.fields.end(),
                       [](const auto& field) { return textCarries(field.first) && textCarries(field.second); });
}

// What a recorded step is written from besides the run of it.
struct Recording {
    CommandType type;
    std::int32_t headerLength;
    std::int32_t trailerLength;
    const CommandTable* table;
    const std::vector<std::string>& volatileFields;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// The exact reply as a pattern over its text where one can be (its text
// shows all its bytes and the pattern is within a pattern's bounds), else
// as its bytes.
void emitExactReply(YAML::Emitter& out, const StepResult& step, const Recording& how)
{
    if (step.exchange.hiddenBytes == 0) {
        const std::string anchored = AnchoredPattern(step.exchange.replyText);
        if (CompilePattern(anchored)) {
            out << YAML::Key << "reply" << YAML::Value << YAML::DoubleQuoted << anchored;
            return;
        }
    }
    out << YAML::Key << "reply_hex" << YAML::Value << YAML::DoubleQuoted
        << HexText(ReplyBytesOf(how.type, step.exchange.raw, how.headerLength, how.trailerLength));
}

// The reply's fields when the reply can be written field by field: a
// whole success answering its command, whose layout the table knows, whose
// text shows all its bytes, each value within a pattern's bounds.
std::optional<Fields> replyFields(const StepResult& step, const std::vector<TableField>* layout)
{
    const std::optional<DecodedReply>& decoded = step.decoded;
    if (layout == nullptr || !decoded || !decoded->complete() || !decoded->answersCommand ||
        decoded->errorCode != "00" || step.exchange.hiddenBytes != 0) {
        return std::nullopt;
    }
    for (const auto& [name, value] : decoded->fields) {
        if (!textCarries(name) || !CompilePattern(AnchoredPattern(value))) {
            return std::nullopt;
        }
    }
    return decoded->fields;
}

// The step's own volatile fields, then those of the run its reply layout
// has, by the layout's names, each once.
std::vector<std::string> volatileOf(const SuiteStep& source, const std::vector<TableField>* layout,
                                    const std::vector<std::string>& run)
{
    std::vector<std::string> names = source.volatileFields;
    if (layout == nullptr) {
        return names;
    }
    for (const std::string& name : run) {
        const TableField* field = FieldNamed(*layout, name);
        const auto named = [&](const std::string& given) { return SameFieldName(given, name); };
        if (field != nullptr && std::none_of(names.begin(), names.end(), named)) {
            names.push_back(field->name);
        }
    }
    return names;
}

// The suite step's fields expectation as written, then each field of the
// reply it does not name, exact.
void emitFields(YAML::Emitter& out, const Expectations& source, const std::optional<Fields>& reply)
{
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& [name, pattern] : source.fields) {
        fields.emplace_back(name, pattern.source);
    }
    for (const auto& field : reply.value_or(Fields{})) {
        const auto named = [&field](const auto& kept) { return kept.first == field.first; };
        if (std::none_of(fields.begin(), fields.end(), named)) {
            fields.emplace_back(field.first, AnchoredPattern(field.second));
        }
    }
    if (fields.empty()) {
        return;
    }
    out << YAML::Key << "fields" << YAML::Value << YAML::BeginMap;
    for (const auto& [name, pattern] : fields) {
        out << YAML::Key << YAML::DoubleQuoted << name << YAML::Value << YAML::DoubleQuoted << pattern;
    }
    out << YAML::EndMap;
}

void emitExpect(YAML::Emitter& out, const SuiteStep& source, const StepResult& step, const Recording& how,
                const std::optional<Fields>& fields)
{
    const std::string& reply = step.exchange.replyText;
    const Expectations& expect = source.expect;
    out << YAML::Key << "expect" << YAML::Value << YAML::BeginMap;
    if (how.type == CommandType::Racal) {
        // A list, whose items are taken whole: a code "00,01" reads as two.
        if (const std::string code = ErrorCodeOf(reply); !code.empty()) {
            out << YAML::Key << "error" << YAML::Value << YAML::Flow << YAML::BeginSeq << YAML::DoubleQuoted << code
                << YAML::EndSeq;
        }
        if (const std::string code = ResponseCodeOf(reply); !code.empty()) {
            out << YAML::Key << "response" << YAML::Value << YAML::DoubleQuoted << code;
        }
    }
    if (fields) {
        // The exact reply is its fields: the suite's own reply expectation stands beside them.
        if (expect.reply) {
            out << YAML::Key << "reply" << YAML::Value << YAML::DoubleQuoted << expect.reply->source;
        }
        if (expect.replyBytes) {
            out << YAML::Key << "reply_hex" << YAML::Value << YAML::DoubleQuoted << HexText(*expect.replyBytes);
        }
    } else {
        // The exact reply says all that the suite's reply or reply_hex said of it.
        emitExactReply(out, step, how);
    }
    emitFields(out, expect, fields);
    if (expect.maxLatency) {
        out << YAML::Key << "max_ms" << YAML::Value << expect.maxLatency->count();
    }
    out << YAML::EndMap;
}

void emitCaptures(YAML::Emitter& out, const std::vector<Capture>& captures)
{
    if (captures.empty()) {
        return;
    }
    out << YAML::Key << "capture" << YAML::Value << YAML::BeginMap;
    for (const Capture& capture : captures) {
        const std::string source = capture.field ? "field:" + *capture.field : capture.pattern->source;
        out << YAML::Key << YAML::DoubleQuoted << capture.variable << YAML::Value << YAML::DoubleQuoted << source;
    }
    out << YAML::EndMap;
}

void emitStep(YAML::Emitter& out, const SuiteStep& source, const StepResult& step, const Recording& how)
{
    out << YAML::BeginMap;
    out << YAML::Key << "name" << YAML::Value << YAML::DoubleQuoted << step.name;
    if (keepsFields(step)) {
        // A step built from fields keeps them, so the recording reads as written.
        out << YAML::Key << "command" << YAML::Value << YAML::DoubleQuoted << step.command;
        out << YAML::Key << "fields" << YAML::Value << YAML::BeginMap;
        for (const auto& [name, value] : step.fields) {
            out << YAML::Key << YAML::DoubleQuoted << name << YAML::Value << YAML::DoubleQuoted << value;
        }
        out << YAML::EndMap;
    } else if (textCarries(step.request)) {
        out << YAML::Key << "request" << YAML::Value << YAML::DoubleQuoted << step.request;
    } else {
        // A request the text form cannot carry is written as its bytes.
        out << YAML::Key << "request_hex" << YAML::Value << YAML::DoubleQuoted << HexText(step.request);
    }
    // Only where the suite's step set one: the target's, numbered headers
    // and the run's default are the target's to say, and a header text
    // would tie the recording to one header length more.
    if (source.headerText) {
        out << YAML::Key << "header_text" << YAML::Value << YAML::DoubleQuoted << step.headerText;
    }
    const std::vector<TableField>* layout =
        how.table != nullptr && how.type == CommandType::Racal ? ReplyLayoutOf(*how.table, step.request) : nullptr;
    emitExpect(out, source, step, how, replyFields(step, layout));
    emitCaptures(out, source.captures);
    if (const std::vector<std::string> names = volatileOf(source, layout, how.volatileFields); !names.empty()) {
        out << YAML::Key << "volatile" << YAML::Value << YAML::Flow << YAML::BeginSeq;
        for (const std::string& name : names) {
            out << YAML::DoubleQuoted << name;
        }
        out << YAML::EndSeq;
    }
    out << YAML::Key << "recorded" << YAML::Value << YAML::BeginMap;
    out << YAML::Key << "request_hex" << YAML::Value << YAML::DoubleQuoted
        << HexText(RequestBody(how.type, step.request));
    out << YAML::Key << "reply_hex" << YAML::Value << YAML::DoubleQuoted
        << HexText(ReplyBody(how.type, step.exchange.raw, how.trailerLength));
    out << YAML::EndMap;
    out << YAML::EndMap;
}

} // namespace

struct SuiteRecorder::Emitter {
    YAML::Emitter yaml;
};

SuiteRecorder::SuiteRecorder(const SuiteTarget& target, CommandType type, std::int32_t headerLength,
                             std::int32_t trailerLength, const CommandTable* table,
                             std::vector<std::string> volatileFields)
    : out_(std::make_unique<Emitter>()), type_(type), headerLength_(headerLength), trailerLength_(trailerLength),
      table_(table), volatileFields_(std::move(volatileFields))
{
    YAML::Emitter& out = out_->yaml;
    out << YAML::BeginMap;
    emitTarget(out, target);
    out << YAML::Key << "steps" << YAML::Value << YAML::BeginSeq;
}

SuiteRecorder::~SuiteRecorder() = default;

void SuiteRecorder::add(const SuiteStep& source, const StepResult& step)
{
    if (tooLarge_ || !step.sent || step.exchange.outcome != Outcome::Reply) {
        return;
    }
    emitStep(out_->yaml, source, step, Recording{type_, headerLength_, trailerLength_, table_, volatileFields_});
    ++steps_;
    requests_.push_back(step.request);
    tooLarge_ = out_->yaml.size() > kMaxSuiteBytes;
}

std::string SuiteRecorder::finish()
{
    YAML::Emitter& out = out_->yaml;
    out << YAML::EndSeq << YAML::EndMap;
    return std::string(out.c_str()) + "\n";
}

} // namespace vaultcheck
