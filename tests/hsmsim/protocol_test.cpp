/*
 * Checks hsmsim's framing and reply functions directly on byte vectors, with no socket or server.
 * Bytes enter a RequestAssembler through feed in pieces of any size and leave through next one
 * request at a time, until it reports NeedMore or Malformed. A whole request goes to answer, or to
 * answerInto, which appends to a buffer that may already hold replies. lengthenTail and
 * misechoHeader then alter the reply that begins at a given offset, and the bytes ahead of it must
 * stay unchanged.
 */
#include <gtest/gtest.h>
#include <string>

#include "protocol.h"

namespace {

using hsmsim::answer;
using hsmsim::Bytes;
using hsmsim::FramingConfig;
using hsmsim::RequestAssembler;
using vaultcheck::CommandType;
using Status = RequestAssembler::Status;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Takes requests until next returns something other than Request and leaves that status in last,
// so a caller can tell input that ran out (NeedMore) from input that was refused (Malformed).
std::vector<Bytes> requestsOf(RequestAssembler& assembler, Status& last)
{
    std::vector<Bytes> out;
    Bytes request;
    while ((last = assembler.next(request)) == Status::Request) {
        out.push_back(request);
    }
    return out;
}

TEST(RequestAssembler, PrefixedFramesComeWholeWhateverTheReads)
{
    RequestAssembler assembler({CommandType::Cpcc, 0, 0});
    // Frames of 4, 2 and 3 bytes, then 3 bytes of a fourth whose prefix 00 03 asks for 5 in all. A
    // prefix counts only the body, so 00 00 is a whole request by itself.
    const Bytes stream = {0x00, 0x02, 0xAA, 0xBB, 0x00, 0x00, 0x00, 0x01, 0xCC, 0x00, 0x03, 0x01};
    // Two whole frames and a part of the third in one read.
    assembler.feed(stream.data(), stream.size());
    Status last{};
    const auto first = requestsOf(assembler, last);
    EXPECT_EQ(last, Status::NeedMore);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], (Bytes{0x00, 0x02, 0xAA, 0xBB}));
    EXPECT_EQ(first[1], (Bytes{0x00, 0x00}));
    EXPECT_EQ(first[2], (Bytes{0x00, 0x01, 0xCC}));
    EXPECT_EQ(assembler.pending(), 3u);
    // The rest one byte at a time.
    const Bytes rest = {0x02, 0x03};
    for (const unsigned char& b : rest) {
        assembler.feed(&b, 1);
    }
    const auto second = requestsOf(assembler, last);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], (Bytes{0x00, 0x03, 0x01, 0x02, 0x03}));
}

TEST(RequestAssembler, OversizedPrefixIsMalformed)
{
    RequestAssembler assembler({CommandType::Racal, 8, 0});
    // The prefix declares 65535 bytes and one has come. Malformed rather than NeedMore means the
    // limit is applied to the prefix, without waiting for the body.
    const Bytes garbage = {0xFF, 0xFF, 'x'};
    assembler.feed(garbage.data(), garbage.size());
    Bytes request;
    EXPECT_EQ(assembler.next(request), Status::Malformed);

    RequestAssembler largest({CommandType::Cpcc, 0, 0});
    const Bytes prefix = {0x0F, 0xFE}; // 4094 + 2 = 4096: still taken
    largest.feed(prefix.data(), prefix.size());
    EXPECT_EQ(largest.next(request), Status::NeedMore);
}

TEST(RequestAssembler, Trx48TakesEachReadAsOneRequest)
{
    RequestAssembler assembler({CommandType::Trx48, 0, 0});
    Bytes request;
    EXPECT_EQ(assembler.next(request), Status::NeedMore);
    const Bytes read = {0x01, 0x02, 0x03};
    assembler.feed(read.data(), read.size());
    EXPECT_EQ(assembler.next(request), Status::Request);
    EXPECT_EQ(request, read);
    EXPECT_EQ(assembler.next(request), Status::NeedMore);
    // With no prefix to judge by, the size of the read itself decides.
    const Bytes huge(hsmsim::kMaxRequest + 1, 0x55);
    assembler.feed(huge.data(), huge.size());
    EXPECT_EQ(assembler.next(request), Status::Malformed);
}

// One request and its exact reply, prefixes included. In RacalOtherEchoesData, with header length
// 4 and trailer length 2, the request's 0x0B is 4 + 2 + 3 + 2, and the reply's 0x0D is two more
// for the error code 00.
struct AnswerCase {
    const char* name;
    FramingConfig config;
    Bytes request;
    // A Racal request too short for a command code still gets a reply, ZZ15 after the header, and
    // a header cut short is filled up with NUL bytes.
    Bytes reply;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class Answers : public testing::TestWithParam<AnswerCase> { };

TEST_P(Answers, Reply)
{
    EXPECT_EQ(answer(GetParam().config, GetParam().request), GetParam().reply);
}

// Replies are gathered into one buffer: one appended after others is the
// same, and leaves those before it as they were.
TEST_P(Answers, AppendedAfterOtherReplies)
{
    const Bytes before = {0x00, 0x02, 0xEE, 0xEE};
    Bytes out = before;
    hsmsim::answerInto(GetParam().config, GetParam().request, out);
    EXPECT_EQ(out, concat({before, GetParam().reply}));
}

const Bytes kHeader = bytesOf("HDR1");

// clang-format off
const AnswerCase kAnswerCases[] = {
    {"Trx48", {CommandType::Trx48, 0, 0}, {0x01, 0x02}, {'A', '0', '0', 0x01, 0x02}},
    {"CpccEchoes", {CommandType::Cpcc, 0, 0}, {0x00, 0x02, 0x12, 0x34}, {0x00, 0x02, 0x12, 0x34}},
    {"RacalNC", {CommandType::Racal, 4, 0}, concat({{0x00, 0x06}, kHeader, bytesOf("NC")}),
     concat({{0x00, 0x21}, kHeader, bytesOf("ND007B4D1C9E2F6A80350007-0001")})},
    {"RacalOtherEchoesData", {CommandType::Racal, 4, 2}, concat({{0x00, 0x0B}, kHeader, bytesOf("A0XYZ"), bytesOf("TT")}),
     concat({{0x00, 0x0D}, kHeader, bytesOf("A100XYZ"), bytesOf("TT")})},
    {"RacalNoCommandCode", {CommandType::Racal, 4, 0}, concat({{0x00, 0x05}, kHeader, bytesOf("N")}),
     concat({{0x00, 0x08}, kHeader, bytesOf("ZZ15")})},
    {"RacalShorterThanHeader", {CommandType::Racal, 4, 0}, {0x00, 0x02, 'H', 'D'},
     concat({{0x00, 0x08}, {'H', 'D', 0, 0}, bytesOf("ZZ15")})},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, Answers, testing::ValuesIn(kAnswerCases),
                         [](const testing::TestParamInfo<AnswerCase>& p) { return p.param.name; });

TEST(Lengthened, TheTailOfAGatheredBufferAlone)
{
    Bytes out = {0x00, 0x01, 0x11, 0x00, 0x01, 0xAB};
    // The tail starts at offset 3 and is to be 6000 bytes in all, so the buffer ends at 6003 and
    // the prefix becomes 6000 - 2 = 5998.
    hsmsim::lengthenTail({CommandType::Cpcc, 0, 0}, out, 3, 6000);
    ASSERT_EQ(out.size(), 6003u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{0x00, 0x01, 0x11}));
    EXPECT_EQ((out[3] << 8) | out[4], 5998);
    EXPECT_EQ(out[5], 0xAB);
    EXPECT_EQ(out.back(), 0x5A);
}

TEST(Lengthened, KeepsThePrefixTrue)
{
    const Bytes reply = hsmsim::lengthened({CommandType::Cpcc, 0, 0}, {0x00, 0x01, 0xAB}, 6000);
    ASSERT_EQ(reply.size(), 6000u);
    EXPECT_EQ((reply[0] << 8) | reply[1], 5998);
    EXPECT_EQ(reply[2], 0xAB);
}

} // namespace

namespace {

TEST(RequestAssembler, UnreadInputIsBounded)
{
    RequestAssembler assembler({CommandType::Cpcc, 0, 0});
    // Frames that would be whole, had anyone taken them.
    const Bytes frame = concat({{0x0F, 0xFE}, Bytes(0x0FFE, 0x11)});
    // Each frame is 4096 bytes and nothing calls next, so the loop ends only when feed returns
    // false. held counts accepted frames alone: pending equal to it shows that a refused feed adds
    // none of its bytes.
    std::size_t held = 0;
    while (assembler.feed(frame.data(), frame.size())) {
        held += frame.size();
    }
    EXPECT_LE(assembler.pending(), hsmsim::kMaxBuffered);
    EXPECT_EQ(assembler.pending(), held);
    EXPECT_GE(held, 64u * 1024 - frame.size());
}

// The wrong-header fault changes the header of the one reply it is given,
// every byte of it, and nothing else.
TEST(WrongHeaderFault, ChangesOnlyTheHeaderOfTheReplyGiven)
{
    const FramingConfig racal{CommandType::Racal, 4, 1, {}};
    Bytes out = {0x00, 0x03, 'k', 'e', 'p', 't'};
    const Bytes request = {0x00, 0x07, '0', '0', '0', '9', 'A', '0', 'T'};
    // Taken before answerInto appends, since misechoHeader must be told where this reply begins.
    const std::size_t start = out.size();
    hsmsim::answerInto(racal, request, out);
    hsmsim::misechoHeader(racal, out, start);
    // Each header byte goes up by one, so '9' becomes ':'. The response code, the error code and
    // the trailer byte T stay, and so does the length 4 + 2 + 2 + 1 = 9.
    EXPECT_EQ(out, (Bytes{0x00, 0x03, 'k', 'e', 'p', 't', 0x00, 0x09, '1', '1', '1', ':', 'A', '1', '0', '0', 'T'}));

    const FramingConfig cpcc{CommandType::Cpcc, 0, 0, {}};
    Bytes cpccReply = answer(cpcc, {0x00, 0x02, 0x0A, 0x0B});
    const Bytes before = cpccReply;
    hsmsim::misechoHeader(cpcc, cpccReply, 0);
    EXPECT_EQ(cpccReply, before);
}

} // namespace
