#include "suite_record.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>

#include "exchange.h"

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
    out << YAML::Key << "min" << YAML::Value << YAML::DoubleQuoted
        << (tls.minVersion == TlsVersion::V1_3 ? "1.3" : "1.2");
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

// The exact reply as a pattern over its text where one can be (its text
// shows all its bytes and the pattern is within a pattern's bounds), else
// as its bytes.
void emitExactReply(YAML::Emitter& out, const StepResult& step, CommandType type, std::int32_t headerLength,
                    std::int32_t trailerLength)
{
    if (step.exchange.hiddenBytes == 0) {
        const std::string anchored = AnchoredPattern(step.exchange.replyText);
        if (CompilePattern(anchored)) {
            out << YAML::Key << "reply" << YAML::Value << YAML::DoubleQuoted << anchored;
            return;
        }
    }
    out << YAML::Key << "reply_hex" << YAML::Value << YAML::DoubleQuoted
        << HexText(ReplyBytesOf(type, step.exchange.raw, headerLength, trailerLength));
}

void emitStep(YAML::Emitter& out, const StepResult& step, CommandType type, std::int32_t headerLength,
              std::int32_t trailerLength)
{
    const std::string& reply = step.exchange.replyText;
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
    if (!step.headerText.empty()) {
        out << YAML::Key << "header_text" << YAML::Value << YAML::DoubleQuoted << step.headerText;
    }
    out << YAML::Key << "expect" << YAML::Value << YAML::BeginMap;
    if (type == CommandType::Racal) {
        // A list, whose items are taken whole: a code "00,01" reads as two.
        if (const std::string code = ErrorCodeOf(reply); !code.empty()) {
            out << YAML::Key << "error" << YAML::Value << YAML::Flow << YAML::BeginSeq << YAML::DoubleQuoted << code
                << YAML::EndSeq;
        }
        if (const std::string code = ResponseCodeOf(reply); !code.empty()) {
            out << YAML::Key << "response" << YAML::Value << YAML::DoubleQuoted << code;
        }
    }
    emitExactReply(out, step, type, headerLength, trailerLength);
    out << YAML::EndMap;
    out << YAML::Key << "recorded" << YAML::Value << YAML::BeginMap;
    out << YAML::Key << "request_hex" << YAML::Value << YAML::DoubleQuoted << HexText(RequestBody(type, step.request));
    out << YAML::Key << "reply_hex" << YAML::Value << YAML::DoubleQuoted
        << HexText(ReplyBody(type, step.exchange.raw, trailerLength));
    out << YAML::EndMap;
    out << YAML::EndMap;
}

} // namespace

struct SuiteRecorder::Emitter {
    YAML::Emitter yaml;
};

SuiteRecorder::SuiteRecorder(const SuiteTarget& target, CommandType type, std::int32_t headerLength,
                             std::int32_t trailerLength)
    : out_(std::make_unique<Emitter>()), type_(type), headerLength_(headerLength), trailerLength_(trailerLength)
{
    YAML::Emitter& out = out_->yaml;
    out << YAML::BeginMap;
    emitTarget(out, target);
    out << YAML::Key << "steps" << YAML::Value << YAML::BeginSeq;
}

SuiteRecorder::~SuiteRecorder() = default;

void SuiteRecorder::add(const StepResult& step)
{
    if (tooLarge_ || !step.sent || step.exchange.outcome != Outcome::Reply) {
        return;
    }
    emitStep(out_->yaml, step, type_, headerLength_, trailerLength_);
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
