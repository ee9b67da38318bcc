// Reading a recorded suite, where yaml-cpp can be had.
#include "replay.h"

#include <yaml-cpp/yaml.h>

#include <optional>
#include <utility>
#include <variant>

#include "field_rules.h"
#include "framing.h"
#include "hex_digits.h"
#include "hsmsim_texts.h"
#include "regular_file.h"
#include "suite_size.h"
#include "system_error_text.h"
#include "wire_limits.h"
#include "yaml_words.h"

namespace hsmsim {

namespace {

namespace framing = vaultcheck::framing;
using vaultcheck::SayFilled;

// Where in the file a node sits, 1-based, as an editor counts; the file
// alone when the parser knows no place (an empty file).
std::string at(const std::string& path, const YAML::Mark& mark)
{
    return mark.is_null() ? path : path + ":" + std::to_string(mark.line + 1) + ":" + std::to_string(mark.column + 1);
}

// Only a regular file is read: a directory cannot be, and a pipe or a
// device could keep hsmsim waiting before it serves, or for ever.
std::optional<std::string> readRecording(const std::string& path, std::string& text)
{
    using vaultcheck::FileRefusal;
    auto read = vaultcheck::ReadRegularFile(path, vaultcheck::kMaxSuiteBytes);
    if (const auto* refused = std::get_if<FileRefusal>(&read)) {
        switch (refused->kind) {
        case FileRefusal::Kind::NotRegular:
            return SayFilled(texts::kNotARegularFile);
        case FileRefusal::Kind::TooLarge:
            return SayFilled(texts::kRecordingTooLarge, {std::to_string(vaultcheck::kMaxSuiteBytes / (1024 * 1024))});
        case FileRefusal::Kind::Unreadable:
            break;
        }
        return SayFilled(texts::kRecordingUnreadable, {vaultcheck::SystemErrorText(refused->systemError)});
    }
    text = std::move(std::get<std::string>(read));
    return std::nullopt;
}

// Thrown where a node is not what a recording needs, and caught in Load, which turns it into the
// message returned. It never leaves Load.
struct BadNode {
    YAML::Mark mark;
    std::string what;
};

// The bytes the hex scalar parent[name] spells (blanks allowed between
// digits); a missing one is placed at its parent.
std::string bytesOf(const YAML::Node& parent, const char* name)
{
    const YAML::Node node = parent[name];
    if (!node || !node.IsScalar()) {
        throw BadNode{node ? node.Mark() : parent.Mark(), SayFilled(texts::kHexMissing, {name})};
    }
    vaultcheck::HexFault fault = vaultcheck::HexFault::NotADigit;
    std::optional<std::string> bytes = vaultcheck::BytesOfHexDigits(node.Scalar(), &fault);
    if (!bytes) {
        throw BadNode{node.Mark(),
                      SayFilled(fault == vaultcheck::HexFault::OddDigits ? texts::kOddHexDigits : texts::kNotHexDigit, {name})};
    }
    return std::move(*bytes);
}

// The bytes of the frame a recorded request or reply goes on the wire in:
// its prefix, and for RACAL the header and trailer the request carries
// (the reply's header is among its recorded bytes).
std::size_t frameBytes(const ReplayBook& book, std::size_t recorded, bool request)
{
    std::size_t frame = recorded;
    if (HasLengthPrefix(book.framing())) {
        frame += framing::kPrefixBytes;
    }
    if (book.framing() == CommandType::Racal) {
        frame += static_cast<std::size_t>(book.trailer().value_or(0));
        if (request) {
            frame += static_cast<std::size_t>(book.header().value_or(0));
        }
    }
    return frame;
}

std::optional<int> lengthOf(const YAML::Node& node, const char* name)
{
    if (!node) {
        return std::nullopt;
    }
    int value = -1;
    if (!node.IsScalar() || !YAML::convert<int>::decode(node, value) || value < vaultcheck::kFrameLengthLeast ||
        value > vaultcheck::kFrameLengthMost) {
        throw BadNode{node.Mark(), SayFilled(texts::kNotALength, {name})};
    }
    return value;
}

} // namespace

std::variant<ReplayBook, std::string> ReplayBook::Load(const std::string& path)
{
    std::string text;
    if (const auto unread = readRecording(path, text)) {
        return path + ": " + *unread;
    }
    YAML::Node root;
    try {
        root = YAML::Load(text);
    } catch (const YAML::Exception& error) {
        return at(path, error.mark) + ": " + vaultcheck::YamlWords(error.msg);
    }
    ReplayBook book;
    try {
        if (!root.IsMap()) {
            throw BadNode{root.Mark(), SayFilled(texts::kNotARecording)};
        }
        const YAML::Node target = root["target"];
        if (!target || !target.IsMap()) {
            throw BadNode{target ? target.Mark() : root.Mark(), SayFilled(texts::kTargetNotMap)};
        }
        const YAML::Node type = target["type"];
        const auto named = type && type.IsScalar() ? vaultcheck::CommandTypeNamed(type.Scalar()) : std::nullopt;
        if (!named) {
            throw BadNode{type ? type.Mark() : target.Mark(), SayFilled(texts::kTargetType)};
        }
        book.framing_ = *named;
        book.header_ = lengthOf(target["header"], "header");
        book.trailer_ = lengthOf(target["trailer"], "trailer");
        const YAML::Node steps = root["steps"];
        if (!steps || !steps.IsSequence()) {
            throw BadNode{steps ? steps.Mark() : root.Mark(), SayFilled(texts::kStepsNotList)};
        }
        std::size_t reached = 0;
        for (const YAML::Node& step : steps) {
            if (!step.IsMap()) {
                throw BadNode{step.Mark(), SayFilled(texts::kStepNotMap)};
            }
            // A step the run did not record (it was never sent) has nothing to play.
            const YAML::Node recorded = step["recorded"];
            if (!recorded) {
                continue;
            }
            if (!recorded.IsMap()) {
                throw BadNode{recorded.Mark(), SayFilled(texts::kRecordedNotMap)};
            }
            std::string request = bytesOf(recorded, "request_hex");
            if (const std::size_t frame = frameBytes(book, request.size(), true); frame > kMaxRequest) {
                throw BadNode{recorded["request_hex"].Mark(),
                              SayFilled(texts::kRequestPastLimit, {std::to_string(frame), std::to_string(kMaxRequest)})};
            }
            std::string reply = bytesOf(recorded, "reply_hex");
            if (const std::size_t frame = frameBytes(book, reply.size(), false); frame > kReplyArea) {
                throw BadNode{recorded["reply_hex"].Mark(),
                              SayFilled(texts::kReplyPastReplyArea, {std::to_string(frame), std::to_string(kReplyArea)})};
            }
            // An alias is as many bytes again as the node it names.
            reached += request.size() + reply.size();
            if (reached > kMostBookBytes) {
                throw BadNode{step.Mark(),
                              SayFilled(texts::kBookTooLarge, {std::to_string(kMostBookBytes / (1024 * 1024))})};
            }
            book.replies_.emplace(std::move(request), std::move(reply));
        }
        if (book.replies_.empty()) {
            throw BadNode{steps.Mark(), SayFilled(texts::kNothingRecorded)};
        }
    } catch (const BadNode& bad) {
        return at(path, bad.mark) + ": " + bad.what;
    } catch (const YAML::Exception& error) {
        return at(path, error.mark) + ": " + vaultcheck::YamlWords(error.msg);
    }
    return book;
}

} // namespace hsmsim
