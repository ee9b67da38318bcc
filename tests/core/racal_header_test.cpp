// RACAL headers and trailers that carry something: the bytes given for
// them, the numbered headers of --header-seq and their wrap, the echo a
// reply must carry in a single exchange and in load mode (a kept
// connection matching pipelined replies by header), and the reply bytes a
// text leaves out after a zero byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "exchange.h"
#include "header_sequence.h"
#include "language.h"
#include "load_run.h"
#include "loopback_peer.h"
#include "prompts.h"
#include "stand_in_hsm.h"
#include "stand_in_inputs.h"

namespace {

using vaultcheck::Language;
using vaultcheck::Outcome;
using vaultcheck::RacalFill;
using vaultcheck::RequestFrame;
using vaultcheck::SequenceHeader;

constexpr auto kRacal = vaultcheck::CommandType::Racal;

// One row of the table: the header that must come back for the given count at the given width.
// Rows sit below, at and past the wrap, and at both ends of the width range.
struct SequenceCase {
    // Also becomes the suffix of the generated test's name, so it must be unique within the table
    // and hold only letters, digits and underscores.
    const char* name;
    std::uint64_t count;
    std::size_t width;
    std::string header;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it, the struct would be dumped as raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderSequence : public testing::TestWithParam<SequenceCase> { };

// The header is the count modulo ten to the width, padded with zeros on the left: 123456 at width
// 2 leaves 56, and 10000 at width 4 leaves 0000 and not a fifth digit.
TEST_P(HeaderSequence, IsTheCountZeroPaddedAndWrappedAtItsWidth)
{
    const SequenceCase& c = GetParam();
    EXPECT_EQ(SequenceHeader(c.count, c.width), c.header);
}

// The largest count has 20 digits, so 19 is the widest header that can still wrap, dropping the
// leading 1. From 20 digits on the whole count fits, and ten to the 20th would not even fit in 64
// bits, so those widths need rows of their own.
constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

// clang-format off
const SequenceCase kSequence[] = {
    {"First", 1, 4, "0001"},
    {"LastBeforeTheWrap", 9999, 4, "9999"},
    {"WrapsToZero", 10000, 4, "0000"},
    {"GoesOnAfterTheWrap", 10001, 4, "0001"},
    {"WrapsMoreThanOnce", 123456, 2, "56"},
    {"OneDigitWraps", 10, 1, "0"},
    {"WidthZeroIsEmpty", 12345, 0, ""},
    {"WideHeaderPadsTheWholeCount", 7, 8, "00000007"},
    {"TwentyDigitsHoldEveryCount", kMost, 20, "18446744073709551615"},
    {"WiderStillPads", kMost, 22, "0018446744073709551615"},
    {"NineteenDigitsWrapTheLargest", kMost, 19, "8446744073709551615"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, HeaderSequence, testing::ValuesIn(kSequence),
                         [](const testing::TestParamInfo<SequenceCase>& p) { return p.param.name; });

// A row describes either a frame or a refusal: an empty prompt means the fill must be taken and
// frame is compared, otherwise the two prompts are. The h and t fields are the header and trailer
// lengths asked for, which the given texts must match exactly unless they are empty.
struct FillCase {
    const char* name;
    std::int32_t h;
    std::int32_t t;
    std::string header;
    std::string trailer;
    std::string frame;  // as framed, when taken
    std::string prompt; // English, when refused
    std::string promptZh;
};

void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.name;
}

class RacalFillFrames : public testing::TestWithParam<FillCase> {
protected:
    // The language is set for the whole process, so it is put back after each case, even when an
    // ASSERT leaves the test body early; otherwise later tests could see Chinese prompts.
    void TearDown() override { vaultcheck::SetProcessLanguage(Language::English); }
};

// Each row runs once per language. A refusal must change its wording with the language, while an
// accepted frame must have the same bytes in both.
TEST_P(RacalFillFrames, CarryTheBytesGivenOrRefuseTheirLength)
{
    const FillCase& c = GetParam();
    for (const Language language : {Language::English, Language::Chinese}) {
        vaultcheck::SetProcessLanguage(language);
        RequestFrame frame;
        const auto refusal =
            vaultcheck::BuildRequestFrame(kRacal, "NC", c.h, c.t, frame, RacalFill{c.header, c.trailer});
        if (c.prompt.empty()) {
            // The streamed prompt is evaluated only when the assertion fails, that is, when a
            // refusal exists to be dereferenced.
            ASSERT_FALSE(refusal.has_value()) << refusal->prompt;
            // The string is built from pointer and length because a frame starts with a zero byte
            // and may hold more; read as a C string it would be empty. For BothGiven, header 2,
            // command 2 and trailer 1 give the prefix 00 05 and seven bytes in all.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.bytes.data()),
                                  static_cast<std::size_t>(frame.length)),
                      c.frame);
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->prompt, language == Language::English ? c.prompt : c.promptZh);
        }
    }
}

using namespace std::string_literals;

// clang-format off
const FillCase kFills[] = {
    {"NulBytesWhenNoneGiven", 4, 2, "", "", "\x00\x08\0\0\0\0NC\0\0"s, "", ""},
    {"HeaderGiven", 4, 0, "AB12", "", "\x00\x06" "AB12NC"s, "", ""},
    {"TrailerGiven", 0, 3, "", "END", "\x00\x05" "NCEND"s, "", ""},
    {"BothGiven", 2, 1, "H1", "T", "\x00\x05" "H1NCT"s, "", ""},
    {"HeaderTooShort", 4, 0, "AB", "", "",
     "“Enter exactly 4 characters for the header (--header-text has 2).”",
     "“请填入恰好4个字符的报文头（--header-text 有2个）。”"},
    {"HeaderTooLong", 2, 0, "ABC", "", "",
     "“Enter exactly 2 characters for the header (--header-text has 3).”",
     "“请填入恰好2个字符的报文头（--header-text 有3个）。”"},
    {"HeaderWithoutAHeaderLength", 0, 0, "A", "", "",
     "“Enter exactly 0 characters for the header (--header-text has 1).”",
     "“请填入恰好0个字符的报文头（--header-text 有1个）。”"},
    {"TrailerTooShort", 0, 4, "", "E", "",
     "“Enter exactly 4 characters for the trailer (--trailer-text has 1).”",
     "“请填入恰好4个字符的报文尾（--trailer-text 有1个）。”"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, RacalFillFrames, testing::ValuesIn(kFills),
                         [](const testing::TestParamInfo<FillCase>& p) { return p.param.name; });

// The hidden field counts the body bytes from the first zero byte to the end, with that zero
// included.
struct HiddenCase {
    const char* name;
    std::string reply; // prefix, header of 2, body
    std::string text;
    std::size_t hidden;
};

void PrintTo(const HiddenCase& c, std::ostream* os)
{
    *os << c.name;
}

class RacalReplyText : public testing::TestWithParam<HiddenCase> { };

// Zero bytes in the header must neither end the text nor be counted. In ErrorCodeBehindAZero the
// body after the two header bytes is NC, two zeros and ZZ15, so the text is NC and 6 bytes are
// hidden.
TEST_P(RacalReplyText, EndsAtAZeroByteAndCountsWhatItLeavesOut)
{
    const HiddenCase& c = GetParam();
    const auto text = vaultcheck::BuildReplyText(kRacal, reinterpret_cast<const unsigned char*>(c.reply.data()),
                                                 static_cast<std::int32_t>(c.reply.size()), 2, 0);
    EXPECT_EQ(text.text, c.text);
    EXPECT_EQ(text.hidden, c.hidden);
}

// clang-format off
const HiddenCase kHidden[] = {
    {"NoZeroByte", "\x00\x06HHND00"s, "ND00", 0},
    {"ZeroInTheHeaderOnly", "\x00\x06\0\0ND00"s, "ND00", 0},
    {"ErrorCodeBehindAZero", "\x00\x0A\0\0NC\0\0ZZ15"s, "NC", 6},
    {"TrailingZero", "\x00\x07HHND00\0"s, "ND00", 1},
    {"ZeroFirst", "\x00\x05HH\0ND"s, "", 3},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, RacalReplyText, testing::ValuesIn(kHidden),
                         [](const testing::TestParamInfo<HiddenCase>& p) { return p.param.name; });

// The stand-in echoes the header; under --fault wrong-header it does not.
TEST(HeaderEcho, ASingleExchangeSendsTheFirstNumberAndChecksItsEcho)
{
    for (const hsmsim::Fault fault : {hsmsim::Fault::None, hsmsim::Fault::WrongHeader}) {
        hsmsim::Server server(testsupport::threeListeners(fault, 4));
        auto in = testsupport::inputsFor(server, 1);
        in.headerLength = 4;
        in.headerSequence = true;
        const auto result = vaultcheck::RunTestExchange(in);
        // Checked under both faults: a header that is not echoed changes the outcome, but the
        // reply's text is still reported.
        EXPECT_EQ(result.replyText, "ND007B4D1C9E2F6A80350007-0001");
        if (fault == hsmsim::Fault::None) {
            EXPECT_EQ(result.outcome, Outcome::Reply);
            // Skips the two-byte length prefix to reach the four header bytes.
            EXPECT_EQ(result.raw.substr(2, 4), "0001");
        } else {
            EXPECT_EQ(result.outcome, Outcome::HeaderNotEchoed);
            EXPECT_EQ(result.sentHeader, "0001");
            EXPECT_EQ(result.replyHeader, "1112");
        }
    }
}

TEST(HeaderEcho, WithoutNumberingNoEchoIsChecked)
{
    hsmsim::Server server(testsupport::threeListeners(hsmsim::Fault::WrongHeader, 4));
    auto in = testsupport::inputsFor(server, 1);
    in.headerLength = 4;
    in.headerText = "ABCD";
    EXPECT_EQ(vaultcheck::RunTestExchange(in).outcome, Outcome::Reply);
}

// The replies and notEchoed fields split the 40 exchanges of the run between them.
struct LoadEchoCase {
    const char* name;
    hsmsim::Fault fault;
    vaultcheck::Connection connection;
    unsigned pipeline;
    std::uint64_t replies;
    std::uint64_t notEchoed;
};

void PrintTo(const LoadEchoCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadHeaderEcho : public testing::TestWithParam<LoadEchoCase> { };

// Both ways of using connections must reach the same totals. An unmatched reply still completes an
// exchange, so exchanges stays at 40 even when not one header is echoed.
TEST_P(LoadHeaderEcho, CountsRepliesThatDoNotEchoTheirHeader)
{
    const LoadEchoCase& c = GetParam();
    hsmsim::Server server(testsupport::threeListeners(c.fault, 3));
    auto in = testsupport::inputsFor(server, 1);
    // Three digits give 1000 different headers, well above the 40 requests sent, so the wrap plays
    // no part here.
    in.headerLength = 3;
    in.headerSequence = true;
    vaultcheck::LoadOptions options;
    options.repeat = 40;
    options.connection = c.connection;
    options.pipeline = c.pipeline;
    // The 40 repeats are the total for the run, not for each of the two workers.
    options.concurrency = 2;
    auto ran = vaultcheck::RunLoad(in, options);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::LoadReport>(ran));
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    EXPECT_EQ(report.exchanges, 40u);
    EXPECT_EQ(report.count(Outcome::Reply), c.replies);
    EXPECT_EQ(report.count(Outcome::HeaderNotEchoed), c.notEchoed);
}

// clang-format off
const LoadEchoCase kLoadEcho[] = {
    {"NewEchoed", hsmsim::Fault::None, vaultcheck::Connection::New, 1, 40, 0},
    {"NewNotEchoed", hsmsim::Fault::WrongHeader, vaultcheck::Connection::New, 1, 0, 40},
    {"PipelinedEchoed", hsmsim::Fault::None, vaultcheck::Connection::Keep, 8, 40, 0},
    {"PipelinedNotEchoed", hsmsim::Fault::WrongHeader, vaultcheck::Connection::Keep, 8, 0, 40},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadHeaderEcho, testing::ValuesIn(kLoadEcho),
                         [](const testing::TestParamInfo<LoadEchoCase>& p) { return p.param.name; });

// A RACAL peer (header 4) that takes count requests on one connection, then
// answers them in the order order gives (indexes into the requests), each
// reply carrying the header of the request it names; the requests' headers
// are kept for the test to look at.
class ReorderingPeer {
public:
    // The listener is opened before the thread starts, so the port is known once the constructor
    // returns and a client may connect before the thread reaches its accept.
    ReorderingPeer(std::size_t count, std::vector<std::size_t> order) : count_(count), order_(std::move(order))
    {
        listener_ = testsupport::listenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    // The thread accepts on the listener, so it is joined before that socket is closed.
    ~ReorderingPeer()
    {
        finish();
        testsupport::CloseSocket(listener_);
    }
    // The running thread holds a pointer to this object, so it must stay where it was built;
    // deleting the copies also rules out moves.
    ReorderingPeer(const ReorderingPeer&) = delete;
    ReorderingPeer& operator=(const ReorderingPeer&) = delete;

    std::uint16_t port() const { return port_; }
    // The headers of the requests taken, once the peer is done.
    const std::vector<std::string>& finish()
    {
        // The check lets the test call this first and the destructor again later. The join also
        // orders the thread's writes to the headers before the caller reads them.
        if (thread_.joinable()) {
            thread_.join();
        }
        return headers_;
    }

private:
    void serve()
    {
        const testsupport::Socket fd = testsupport::AcceptFrom(listener_);
        if (fd == testsupport::kNoSocket) {
            return;
        }
        std::string held;
        char chunk[512];
        // Each request: prefix 00 06, a header of 4, NC.
        while (held.size() < count_ * 8) {
            // One read may bring part of a request or several at once, so bytes are gathered until
            // all requests are in. Nothing is answered before that, which forces the client to
            // have them all in flight together.
            const auto n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                break;
            }
            held.append(chunk, static_cast<std::size_t>(n));
        }
        // Takes only complete requests of 8 bytes, so a connection that ended early yields fewer
        // headers and no partial one. The offset of 2 steps over the prefix.
        for (std::size_t i = 0; i * 8 + 8 <= held.size(); ++i) {
            headers_.push_back(held.substr(i * 8 + 2, 4));
        }
        std::string replies;
        for (const std::size_t which : order_) {
            // The prefix's length is given explicitly because it starts with a zero byte; its 8
            // covers the header of 4 and ND00. An index past the requests taken, such as 9 in
            // AHeaderNeverSent, is answered with a header that no numbered request can carry.
            replies += std::string("\x00\x08", 2) + (which < headers_.size() ? headers_[which] : "????") + "ND00";
        }
        std::size_t sent = 0;
        while (sent < replies.size()) {
            // A send may take only part of the data, so it goes on from the first unsent byte.
            const auto n = ::send(fd, replies.data() + sent, static_cast<int>(replies.size() - sent),
                                  testsupport::kNoSigpipe);
            if (n <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        testsupport::CloseSocket(fd);
    }

    std::size_t count_;
    std::vector<std::size_t> order_;
    testsupport::Socket listener_ = testsupport::kNoSocket;
    std::uint16_t port_ = 0;
    // Written by the serving thread alone and read by the test only after the join in finish,
    // which is why there is no lock.
    std::vector<std::string> headers_;
    std::thread thread_;
};

struct ReorderCase {
    const char* name;
    std::vector<std::size_t> order;
    std::uint64_t replies;
    std::uint64_t notEchoed;
    std::uint64_t strays;
};

void PrintTo(const ReorderCase& c, std::ostream* os)
{
    *os << c.name;
}

class PipelinedReplies : public testing::TestWithParam<ReorderCase> { };

TEST_P(PipelinedReplies, AreMatchedToTheirRequestsByHeader)
{
    const ReorderCase& c = GetParam();
    constexpr std::size_t kInFlight = 4;
    ReorderingPeer peer(kInFlight, c.order);
    vaultcheck::LoadReport report;
    {
        vaultcheck::ExchangeInputs in;
        in.octets = {127, 0, 0, 1};
        in.port = peer.port();
        in.type = kRacal;
        in.headerLength = 4;
        in.headerSequence = true;
        in.request = "NC";
        in.limits = {std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)};
        vaultcheck::LoadOptions options;
        options.repeat = kInFlight;
        options.connection = vaultcheck::Connection::Keep;
        options.pipeline = kInFlight;
        auto ran = vaultcheck::RunLoad(in, options);
        ASSERT_TRUE(std::holds_alternative<vaultcheck::LoadReport>(ran));
        report = std::get<vaultcheck::LoadReport>(ran);
    }
    EXPECT_EQ(peer.finish(), (std::vector<std::string>{"0001", "0002", "0003", "0004"}));
    EXPECT_EQ(report.count(Outcome::Reply), c.replies);
    EXPECT_EQ(report.count(Outcome::HeaderNotEchoed), c.notEchoed);
    EXPECT_EQ(report.strayReplies, c.strays);
    EXPECT_EQ(report.exchanges, kInFlight);
}

// clang-format off
const ReorderCase kReorder[] = {
    {"InOrder", {0, 1, 2, 3}, 4, 0, 0},
    // Matched by order alone, every reply here would answer the wrong request.
    {"Reversed", {3, 2, 1, 0}, 4, 0, 0},
    {"Shuffled", {2, 0, 3, 1}, 4, 0, 0},
    // The first request answered twice and the second never: the second
    // answer to the first is a stray, dropped, and the second request
    // fails when the peer closes without its reply.
    {"OneAnsweredTwiceOneNever", {0, 0, 2, 3}, 3, 0, 1},
    // A header never sent: a stray taken as the oldest's reply.
    {"AHeaderNeverSent", {0, 1, 2, 9}, 3, 1, 1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, PipelinedReplies, testing::ValuesIn(kReorder),
                         [](const testing::TestParamInfo<ReorderCase>& p) { return p.param.name; });

} // namespace
