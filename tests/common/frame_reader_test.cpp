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

// What a reply read by its declared length still lacks: the single
// exchange reads on while it is more than 0.
struct RestCase {
    const char* name;
    CommandType type;
    Bytes held;
    std::size_t rest;
};

class DeclaredRest : public ::testing::TestWithParam<RestCase> { };

TEST_P(DeclaredRest, IsWhatThePrefixDeclaresBeyondWhatIsHeld)
{
    // A reader that takes frames of at most 16 bytes, prefix included.
    FrameReader reader(GetParam().type, 16);
    reader.append(GetParam().held.data(), GetParam().held.size());
    EXPECT_EQ(reader.declaredRest(), GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeclaredRest,
    ::testing::Values(RestCase{"nothing_held", CommandType::Cpcc, {}, 0},
                      RestCase{"half_a_prefix", CommandType::Cpcc, {0}, 0},
                      RestCase{"prefix_alone", CommandType::Cpcc, {0, 5}, 5},
                      RestCase{"part_of_the_body", CommandType::Racal, {0, 5, 'N', 'D', '0'}, 2},
                      RestCase{"whole", CommandType::Cpcc, {0, 2, 1, 2}, 0},
                      RestCase{"more_than_the_frame", CommandType::Cpcc, {0, 1, 1, 2, 3}, 0},
                      RestCase{"longer_than_the_largest", CommandType::Racal, {1, 0, 'N', 'D'}, 12},
                      RestCase{"trx48_declares_nothing", CommandType::Trx48, {0, 9, 1}, 0}),
    [](const ::testing::TestParamInfo<RestCase>& named) { return std::string(named.param.name); });

} // namespace
} // namespace vaultcheck::framing
