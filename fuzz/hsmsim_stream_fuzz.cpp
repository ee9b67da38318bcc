// hsmsim's request handling over any byte stream cut into any reads: no
// crash, bounded buffering, and every answer's length prefix true.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 4) {
        return 0;
    }
    hsmsim::FramingConfig config;
    config.framing = static_cast<vaultcheck::CommandType>(data[0] % 3);
    config.headerLength = data[1] % 100;
    config.trailerLength = data[2] % 100;
    // From 1 to 64 bytes, never zero, so the loop below always moves forward.
    const std::size_t readSize = 1 + data[3] % 64;
    hsmsim::RequestAssembler assembler(config);

    for (std::size_t at = 4; at < size; at += readSize) {
        const std::size_t chunk = std::min(readSize, size - at);
        assembler.feed(data + at, chunk);
        hsmsim::Bytes request;
        // One read can complete several requests, so the assembler is drained until it asks for
        // more before the next read is fed.
        for (;;) {
            const auto status = assembler.next(request);
            if (status == hsmsim::RequestAssembler::Status::Malformed) {
                return 0; // the connection would end here
            }
            if (status == hsmsim::RequestAssembler::Status::NeedMore) {
                break;
            }
            if (request.size() > hsmsim::kMaxRequest) {
                std::abort();
            }
            const hsmsim::Bytes reply = hsmsim::answer(config, request);
            // The first two bytes, high byte first, count what follows them: a prefix of 00 03
            // belongs to a reply of 5 bytes. Trx48 answers are not held to this.
            if (config.framing != vaultcheck::CommandType::Trx48 &&
                (reply.size() < 2 || (static_cast<std::size_t>(reply[0]) << 8 | reply[1]) + 2 != reply.size())) {
                std::abort();
            }
        }
        // Checked after draining, when what is still held may be at most one request of the
        // largest size plus one read.
        if (assembler.pending() > hsmsim::kMaxRequest + readSize) {
            std::abort();
        }
    }
    return 0;
}
