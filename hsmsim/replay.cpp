#include "replay.h"

#include <algorithm>

#include "framing.h"

namespace hsmsim {

namespace {

namespace framing = vaultcheck::framing;

} // namespace

const std::string* ReplayBook::replyTo(std::string_view body) const
{
    // The map's transparent comparison takes the view as it is, so a lookup builds no string.
    const auto found = replies_.find(body);
    return found == replies_.end() ? nullptr : &found->second;
}

std::optional<std::string_view> ReplayKeyOf(const FramingConfig& config, std::span<const unsigned char> request)
{
    const std::string_view frame(reinterpret_cast<const char*>(request.data()), request.size());
    switch (config.framing) {
    case CommandType::Trx48:
        return frame;
    case CommandType::Cpcc:
        // A frame shorter than the prefix gives an empty key; without the bound, substr would
        // throw.
        return frame.substr(std::min(frame.size(), framing::kPrefixBytes));
    case CommandType::Racal:
        if (const auto parts = framing::SliceRacal(frame, {static_cast<std::size_t>(config.headerLength),
                                                           static_cast<std::size_t>(config.trailerLength)})) {
            return parts->body;
        }
        break;
    }
    return std::nullopt;
}

bool answerFromBook(const FramingConfig& config, const ReplayBook& book, std::span<const unsigned char> request,
                    Bytes& out)
{
    const auto key = ReplayKeyOf(config, request);
    const std::string* reply = key ? book.replyTo(*key) : nullptr;
    if (reply == nullptr) {
        return false;
    }
    const std::size_t start = out.size();
    if (HasLengthPrefix(config.framing)) {
        out.resize(start + framing::kPrefixBytes);
    }
    const std::size_t body = out.size();
    out.insert(out.end(), reply->begin(), reply->end());
    if (config.framing == CommandType::Racal) {
        // The header and the trailer go back as this request carried them,
        // as the HSM sends them back; a recording keeps neither.
        const std::size_t h = std::min({static_cast<std::size_t>(config.headerLength), reply->size(),
                                        request.size() - framing::kPrefixBytes});
        std::copy_n(request.begin() + framing::kPrefixBytes, h, out.begin() + static_cast<std::ptrdiff_t>(body));
        const std::size_t t = static_cast<std::size_t>(config.trailerLength);
        out.insert(out.end(), request.end() - static_cast<std::ptrdiff_t>(t), request.end());
    }
    if (HasLengthPrefix(config.framing)) {
        framing::WritePrefix(out.data() + start, std::min(out.size() - body, framing::kLargestBody));
    }
    return true;
}

void answerMiss(const FramingConfig& config, std::span<const unsigned char> request, Bytes& out)
{
    FramingConfig missed = config;
    missed.errorCode = config.replayMiss;
    answerInto(missed, request, out);
}

} // namespace hsmsim
