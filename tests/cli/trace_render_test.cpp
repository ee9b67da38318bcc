// The trace as -v writes it: byte strings into exact dump lines, whole
// messages into the notes their framing gives, and a recorded trace into
// lines behind their time stamps, the timings last.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "language.h"
#include "report/text/trace_render.h"

namespace {

using vaultcheck::CommandType;
using vaultcheck::ExchangeTimings;
using vaultcheck::ExchangeTrace;
using vaultcheck::Language;
using vaultcheck::TraceEvent;
using vaultcheck::cli::Direction;
using vaultcheck::cli::DumpLines;
using vaultcheck::cli::FramingNotes;
using vaultcheck::cli::RenderTrace;
using vaultcheck::cli::TimingLine;
using vaultcheck::cli::TraceFraming;
using Lines = std::vector<std::string>;

// Builds messages that contain zero bytes, at which a string made from a plain literal would stop.
// Values from 0x80 up are kept as the same eight bits, whether or not char is signed.
std::string bytes(std::initializer_list<unsigned char> values)
{
    return {values.begin(), values.end()};
}

struct DumpCase {
    const char* name;
    std::string bytes;
    // Where the first byte stands in the whole message. The count in front of each line starts
    // from it and is not rounded down to a multiple of 16: two bytes at 0x13 give one line that
    // starts with 0013.
    std::size_t firstOffset;
    Lines lines;
};

void PrintTo(const DumpCase& c, std::ostream* os)
{
    *os << c.name;
}

class TraceDump : public testing::TestWithParam<DumpCase> { };

// A line holds up to 16 bytes, and a short one is padded so that the text column stays in place: 6
// characters of offset, 47 of hex and 2 blanks put the text at column 55, counted from 0. Bytes
// 0x20 to 0x7e are shown as themselves and the others as dots, so a blank in the text column can
// be a real 0x20. No bytes give no lines, not an empty one.
TEST_P(TraceDump, GivesTheseLines)
{
    EXPECT_EQ(DumpLines(GetParam().bytes, GetParam().firstOffset), GetParam().lines);
}

// clang-format off
const DumpCase kDumps[] = {
    {"Nothing", "", 0, {}},
    {"OneByte", bytes({0x41}), 0,
     {"0000: 41                                               A"}},
    {"UnprintableAsDots", bytes({0x00, 0x1f, 0x20, 0x7e, 0x7f, 0x80, 0xff}), 0,
     {"0000: 00 1f 20 7e 7f 80 ff                             .. ~..."}},
    {"ExactlyOneLine", "0123456789ABCDEF", 0,
     {"0000: 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46  0123456789ABCDEF"}},
    {"SeventeenBytesTakeTwoLines", "0123456789ABCDEFG", 0,
     {"0000: 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46  0123456789ABCDEF",
      "0010: 47                                               G"}},
    {"RacalRequest", bytes({0x00, 0x0a, 0, 0, 0, 0, 0, 0, 0, 0, 'N', 'C'}), 0,
     {"0000: 00 0a 00 00 00 00 00 00 00 00 4e 43              ..........NC"}},
    {"LaterPartCountsOnFromItsOffset", "XY", 0x13,
     {"0013: 58 59                                            XY"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, TraceDump, testing::ValuesIn(kDumps),
                         [](const testing::TestParamInfo<DumpCase>& p) { return p.param.name; });

struct NotesCase {
    const char* name;
    CommandType type;
    // Header length, then trailer length, both in bytes and both inside what the length prefix
    // declares. The cases for other command types leave it empty.
    vaultcheck::framing::RacalLayout layout;
    // Decides how the start of a RACAL body is read: a sent one begins with a command, a received
    // one with a response code and then an error code.
    Direction direction;
    std::string message;
    Lines notes;
};

void PrintTo(const NotesCase& c, std::ostream* os)
{
    *os << c.name;
}

// The words are checked in English; the language the process had is put
// back after.
class InEnglish {
protected:
    // The member saved_ is initialised before this body runs, so it holds the language from before
    // the switch to English.
    InEnglish() { vaultcheck::SetProcessLanguage(Language::English); }
    ~InEnglish() { vaultcheck::SetProcessLanguage(saved_); }
    // A copy would put the language back a second time, at the end of its own life, possibly in
    // the middle of another test.
    InEnglish(const InEnglish&) = delete;
    InEnglish& operator=(const InEnglish&) = delete;

private:
    const Language saved_ = vaultcheck::ProcessLanguage();
};

// GoogleTest builds a new fixture for each test, so the switch to English and the way back happen
// around every case, even when one fails.
class TraceFramingNotes : public testing::TestWithParam<NotesCase>, protected InEnglish { };

TEST_P(TraceFramingNotes, SayWhatTheFramingMakesOfTheMessage)
{
    const NotesCase& c = GetParam();
    // Offsets count from the start of the message, the two prefix bytes included: with an 8-byte
    // header the body starts at 2 + 8 = 10, written 000a. The body is what the prefix declares
    // less header and trailer. With 9 declared and the layout {2, 3} that leaves 4 bytes, the
    // response code at 4 and the error code at 6. If fewer bytes came than prefix, header and
    // trailer need, one note gives both sizes in place of the parts: 4 bytes against 2 + 8 = 10.
    EXPECT_EQ(FramingNotes(c.message, TraceFraming{c.type, c.layout}, c.direction), c.notes);
}

// Made with a count because a literal of zero bytes would give an empty string. It has to stand
// before the table that uses it, as objects in one source file are initialised in the order they
// are defined.
const std::string kHeader8(8, '\0');

// clang-format off
const NotesCase kNotes[] = {
    {"Trx48HasNone", CommandType::Trx48, {}, Direction::Sent, bytes({1, 2}),
     {"TRX48 has no length prefix: the bytes as they are"}},
    {"RacalRequest", CommandType::Racal, {8, 0}, Direction::Sent, bytes({0x00, 0x0a}) + kHeader8 + "NC",
     {"length prefix 000a: declares 10 bytes, 10 follow", "header, 8 bytes: 0000000000000000", "body, 2 bytes",
      "command NC (offset 000a)"}},
    {"RacalReplyWithErrorCode", CommandType::Racal, {8, 0}, Direction::Received,
     bytes({0x00, 0x0c}) + "HEADER12" + "ND15",
     {"length prefix 000c: declares 12 bytes, 12 follow", "header, 8 bytes: 4845414445523132", "body, 4 bytes",
      "response code ND (offset 000a)", "error code 15 (offset 000c)"}},
    {"RacalReplyWithTrailer", CommandType::Racal, {2, 3}, Direction::Received,
     bytes({0x00, 0x09}) + "hh" + "CB27" + "ttt",
     {"length prefix 0009: declares 9 bytes, 9 follow", "header, 2 bytes: 6868", "body, 4 bytes",
      "response code CB (offset 0004)", "error code 27 (offset 0006)", "trailer, 3 bytes: 747474"}},
    {"RacalReplyWithoutErrorCode", CommandType::Racal, {0, 0}, Direction::Received, bytes({0x00, 0x03}) + "ND1",
     {"length prefix 0003: declares 3 bytes, 3 follow", "body, 3 bytes", "response code ND (offset 0002)",
      "no error code: the body is shorter than 4 characters"}},
    // Bytes past what the prefix declares belong to no trailer.
    {"RacalReplyLongerThanDeclared", CommandType::Racal, {0, 1}, Direction::Received,
     bytes({0x00, 0x05}) + "ND00t" + "extra",
     {"length prefix 0005: declares 5 bytes, 10 follow", "body, 4 bytes", "response code ND (offset 0002)",
      "error code 00 (offset 0004)", "trailer, 1 bytes: 74"}},
    {"RacalReplyShorterThanItsFraming", CommandType::Racal, {8, 0}, Direction::Received, bytes({0x00, 0x25, 0, 0}),
     {"length prefix 0025: declares 37 bytes, 2 follow", "shorter than its framing: 4 bytes, the framing needs 10"}},
    {"OneByteHasNoPrefix", CommandType::Cpcc, {}, Direction::Received, bytes({0x00}),
     {"shorter than its framing: 1 bytes, the framing needs 2"}},
    {"CpccReply", CommandType::Cpcc, {}, Direction::Received, bytes({0x00, 0x03, 0x0a, 0x0b, 0x0c}),
     {"length prefix 0003: declares 3 bytes, 3 follow", "body, 3 bytes"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, TraceFramingNotes, testing::ValuesIn(kNotes),
                         [](const testing::TestParamInfo<NotesCase>& p) { return p.param.name; });

class TraceRendering : public testing::Test, protected InEnglish { };

// Every line carries a time stamp; the words after it are checked whole.
Lines withoutStamps(const Lines& lines)
{
    // The stamps differ from run to run, so they are checked for their opening bracket and then
    // cut off.
    Lines words;
    for (const std::string& line : lines) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one. Searching backwards from position 0 can match at the start of
        // the line alone.
        EXPECT_EQ(line.rfind('[', 0), 0u) << line;
        // Cuts at the first "] ", the end of the stamp, so a bracket later in the line, for
        // instance in a dump's text column, stays in the words.
        words.push_back(line.substr(line.find("] ") + 2));
    }
    return words;
}

TEST_F(TraceRendering, ShowsEachStepWithItsBytesAndEndsWithTheTimings)
{
    // The trace is filled by hand in the order of a real exchange, without a socket, so the bytes
    // and the way they are split are known exactly.
    ExchangeTrace trace;
    trace.addressChosen("127.0.0.1:6667");
    trace.connected();
    const std::string request = bytes({0x00, 0x04}) + "ABNC";
    trace.sent(reinterpret_cast<const unsigned char*>(request.data()), request.size());
    // One reply arrives in two reads. The prefix declares 6 bytes: the 2 of the header, which come
    // with it, and the 4 of "ND27". Each read gets its own dump, the second counting on from 0004,
    // but the framing notes appear once, after the last read, since they need the whole reply.
    const std::string first = bytes({0x00, 0x06}) + "AB";
    const std::string second = "ND27";
    trace.received(reinterpret_cast<const unsigned char*>(first.data()), first.size());
    trace.received(reinterpret_cast<const unsigned char*>(second.data()), second.size());
    trace.finished();

    const Lines lines = RenderTrace(trace, TraceFraming{CommandType::Racal, {2, 0}});
    ASSERT_FALSE(lines.empty());
    const Lines words = withoutStamps(lines);
    const Lines want = {
        "address 127.0.0.1:6667",
        "connected",
        "sent 6 bytes",
        "0000: 00 04 41 42 4e 43                                ..ABNC",
        "length prefix 0004: declares 4 bytes, 4 follow",
        "header, 2 bytes: 4142",
        "body, 2 bytes",
        "command NC (offset 0004)",
        "received 4 bytes",
        "0000: 00 06 41 42                                      ..AB",
        "received 4 bytes",
        "0004: 4e 44 32 37                                      ND27",
        "length prefix 0006: declares 6 bytes, 6 follow",
        "header, 2 bytes: 4142",
        "body, 4 bytes",
        "response code ND (offset 0004)",
        "error code 27 (offset 0006)",
    };
    // Has to stop the test on failure: the lines below step back from end() and call back(), which
    // need at least one element. The extra line is the timing line.
    ASSERT_EQ(words.size(), want.size() + 1);
    EXPECT_EQ(Lines(words.begin(), words.end() - 1), want);
    // The durations cannot be known beforehand, so the line is compared with one made from the
    // same finished trace; the two checks after it pin the fixed words.
    EXPECT_EQ(words.back(), TimingLine(trace.timings()));
    EXPECT_EQ(words.back().rfind("timing: connect ", 0), 0u) << words.back();
    // No TLS session was recorded, so its time is a dash and not zero.
    EXPECT_NE(words.back().find(", TLS -, first byte "), std::string::npos) << words.back();
}

TEST_F(TraceRendering, NamesTheTlsSessionAndAClosedConnection)
{
    ExchangeTrace trace;
    trace.addressChosen("127.0.0.1:6666");
    trace.connected();
    trace.tlsEstablished({.version = "TLSv1.3",
                          .cipher = "TLS_AES_128_GCM_SHA256",
                          .peerSubject = "CN=hsm.test",
                          .peerIssuer = "CN=ca",
                          .peerNotAfter = "2030-01-02T03:04:05Z"});
    // A read of no bytes stands for the peer closing the connection. It leaves nothing to dump or
    // to explain, so no framing note follows, not even the one that TRX48 bytes would get.
    trace.received(nullptr, 0);
    trace.finished();
    const Lines words = withoutStamps(RenderTrace(trace, TraceFraming{CommandType::Trx48, {}}));
    const Lines want = {"address 127.0.0.1:6666",
                        "connected",
                        "TLS TLSv1.3, cipher TLS_AES_128_GCM_SHA256",
                        "peer certificate subject: CN=hsm.test",
                        "peer certificate issuer: CN=ca",
                        "peer certificate expires: 2030-01-02T03:04:05Z",
                        "closed by the peer, no bytes received"};
    ASSERT_EQ(words.size(), want.size() + 1);
    EXPECT_EQ(Lines(words.begin(), words.end() - 1), want);
    // Nothing came, so there is no first byte.
    EXPECT_NE(words.back().find("first byte -, total "), std::string::npos) << words.back();
}

TEST_F(TraceRendering, SpeaksChineseUnderAChineseLocale)
{
    // Overrides the English set by the fixture, whose destructor still restores the language from
    // before the test.
    vaultcheck::SetProcessLanguage(Language::Chinese);
    EXPECT_EQ(FramingNotes(bytes({0x00, 0x01, 0x07}), TraceFraming{CommandType::Cpcc, {}}, Direction::Received),
              (Lines{"长度前缀 0001：声明 1 字节，其后有 1 字节", "报文体 1 字节"}));
    // In timings with nothing recorded, the steps that may be missing are dashes, while the total
    // is always a number and shows 0.000 ms.
    EXPECT_EQ(TimingLine(ExchangeTimings{}), "用时：连接 -，TLS -，首字节 -，总计 0.000 ms");
}

// Compares moments and not words, so it does without the language fixture.
TEST(TraceTimings, AreTheMomentsOfTheStepsSinceTheTraceBegan)
{
    ExchangeTrace trace;
    trace.addressChosen("127.0.0.1:1");
    trace.connected();
    trace.received(nullptr, 0); // a read without bytes is no first byte
    const unsigned char one = 0x41;
    trace.received(&one, 1);
    trace.finished();
    const auto& events = trace.events();
    // Stops here if the count is off, as the events are indexed below: 0 is the address, 1 the
    // connection, 2 the empty read, 3 the one byte and 4 the end.
    ASSERT_EQ(events.size(), 5u);
    const ExchangeTimings timings = trace.timings();
    ASSERT_TRUE(timings.connect.has_value());
    // Measured against the event's own stamp, so the equality is exact and does not depend on how
    // fast the test runs.
    EXPECT_EQ(*timings.connect, events[1].at - trace.begun());
    EXPECT_FALSE(timings.tlsHandshake.has_value());
    ASSERT_TRUE(timings.firstByte.has_value());
    // Event 3 and not event 2: the empty read is recorded as an event but does not count as the
    // first byte.
    EXPECT_EQ(*timings.firstByte, events[3].at - trace.begun());
    EXPECT_EQ(timings.total, events[4].at - trace.begun());
    EXPECT_EQ(trace.address(), "127.0.0.1:1");
}

} // namespace
