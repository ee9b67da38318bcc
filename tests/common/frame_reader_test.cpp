/*
 * Feeds one stream of length-prefixed frames to a FrameReader in reads of various sizes and
 * expects the same frames back, whole and in order. Each turn asks for room, copies a read into
 * it, commits it, and then takes out every frame that is complete before reading on.
 */
#include "framing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vaultcheck::framing {
namespace {

using Bytes = std::vector<unsigned char>;

// Length-prefixed frames of sizes 0 to 40, each filled with its own index,
// back to back: any byte moved to the wrong place shows in some frame.
Bytes Stream(std::vector<Bytes>& frames)
{
    Bytes stream;
    for (unsigned char index = 0; index <= 40; ++index) {
        // A two-byte length, high byte first, then that many copies of the index: 3 gives 00 03 03
        // 03 03, and 0 gives a bare prefix.
        Bytes frame{0, index};
        frame.insert(frame.end(), index, index);
        frames.push_back(frame);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

struct SplitCase {
    const char* name;
    // Each read's size, cycled over the stream.
    std::vector<std::size_t> reads;
};

class FrameReaderSplits : public ::testing::TestWithParam<SplitCase> { };

TEST_P(FrameReaderSplits, EveryFrameComesWholeAndInOrder)
{
    std::vector<Bytes> frames;
    const Bytes stream = Stream(frames);
    FrameReader reader(CommandType::Cpcc, 1024);
    std::vector<Bytes> got;
    std::size_t at = 0;
    for (std::size_t turn = 0; at < stream.size(); ++turn) {
        // The last read is cut to what remains, so a size of 100000 simply takes the whole stream.
        const std::size_t size = std::min(GetParam().reads[turn % GetParam().reads.size()], stream.size() - at);
        std::memcpy(reader.room(size), stream.data() + at, size);
        reader.commit(size);
        at += size;
        std::size_t frame = 0;
        // One read can complete several frames, so this loops until none is whole. The bytes are
        // copied out before consume gives them up.
        while (reader.next(frame) == FrameReader::Status::Frame) {
            got.emplace_back(reader.data(), reader.data() + frame);
            reader.consume(frame);
        }
    }
    EXPECT_EQ(got, frames);
    EXPECT_EQ(reader.held(), 0u);
}

// The first read of 37 in across_frames takes frames 0 to 6, 35 bytes together, and just the
// prefix of frame 7.
INSTANTIATE_TEST_SUITE_P(Reads, FrameReaderSplits,
                         ::testing::Values(SplitCase{"byte_by_byte", {1}}, SplitCase{"odd_sizes", {3, 7, 2}},
                                           SplitCase{"across_frames", {37, 5, 64}},
                                           SplitCase{"all_at_once", {100000}}),
                         [](const ::testing::TestParamInfo<SplitCase>& named) { return std::string(named.param.name); });

} // namespace
} // namespace vaultcheck::framing
