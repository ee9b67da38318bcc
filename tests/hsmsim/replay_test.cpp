// Recorded suites played back by the stand-in: the recordings read from a
// hand-written file, a recorded reply given with the request's header, a
// request without a recording answered with the miss code, and a file that
// cannot be used refused with where it goes wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <variant>

#include "captured_log.h"
#include "language.h"
#include "raw_client.h"
#include "replay.h"
#include "server.h"
#include "suite_size.h"

#ifdef HSMSIM_REPLAY

namespace {

using hsmsim::Bytes;
using hsmsim::FramingConfig;
using hsmsim::ReplayBook;
using vaultcheck::CommandType;

// The fixture most tests here load: a RACAL recording with a 4-character header, no trailer and
// two recorded steps. The expected lengths and headers below depend on its contents, so a change
// there must be matched here.
const std::string kSuite = std::string(HSMSIM_TEST_DATA) + "/recorded_suite.yaml";

// Load gives either a book or an error message. An error is recorded as a non-fatal failure, and
// kSuite is loaded in its place so that there is still a book to return. If kSuite itself fails to
// load, std::get throws and ends the test.
ReplayBook loaded(const std::string& path)
{
    auto book = ReplayBook::Load(path);
    if (const auto* error = std::get_if<std::string>(&book)) {
        ADD_FAILURE() << *error;
        return std::get<ReplayBook>(ReplayBook::Load(kSuite));
    }
    // Taken by move, so the book leaves the variant without a copy of its recordings.
    return std::get<ReplayBook>(std::move(book));
}

// The range constructor keeps NUL bytes, which the frame prefixes and one of the headers contain.
Bytes bytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(ReplayBook, ReadsTheTargetAndEveryRecordedStep)
{
    const ReplayBook book = loaded(kSuite);
    EXPECT_EQ(book.framing(), CommandType::Racal);
    EXPECT_EQ(book.header(), 4);
    EXPECT_EQ(book.trailer(), 0);
    EXPECT_EQ(book.size(), 2u);
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(book.replyTo("B2ABCD"), nullptr);
    // The key is the request without its header, while the stored reply still starts with the
    // header it was recorded with, here 0008. The answer tests below show that header giving way
    // to the one in the request.
    EXPECT_EQ(*book.replyTo("B2ABCD"), "0008B300ABCD");
    // A request without a recording gives a null pointer, so callers must check before they
    // dereference.
    EXPECT_EQ(book.replyTo("A0"), nullptr);
}

// One request frame and the exact frame expected back. Both are std::string built from literals
// with the s suffix, as a plain literal would end at the first NUL, which is the first byte of
// each prefix.
struct AnswerCase {
    const char* name;
    std::string request; // a whole frame, header 4
    // False means the lookup must fail, and reply is then what answerMiss builds.
    bool recorded;
    std::string reply;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is printed by its name
// and not as a dump of the struct's bytes.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplayAnswers : public testing::TestWithParam<AnswerCase> { };

// Takes the two steps a caller has to take: look the request up, and build the miss reply only if
// that fails. For ABCDNC the reply's prefix is 0x20, or 32: 4 header characters, ND00 and 24 of
// data. A miss on 0001A0 gives prefix 8: the header 0001, the response code A1 and the error code
// 68.
TEST_P(ReplayAnswers, GiveTheRecordedReplyWithTheRequestsHeader)
{
    const AnswerCase& c = GetParam();
    const ReplayBook book = loaded(kSuite);
    FramingConfig config{CommandType::Racal, 4, 0, {}};
    // The error code a miss carries after its response code; it has no part in a recorded reply.
    config.replayMiss = "68";
    Bytes out;
    const bool found = hsmsim::answerFromBook(config, book, bytes(c.request), out);
    EXPECT_EQ(found, c.recorded);
    if (!found) {
        hsmsim::answerMiss(config, bytes(c.request), out);
    }
    EXPECT_EQ(text(out), c.reply);
}

using namespace std::string_literals;

// clang-format off
const AnswerCase kAnswers[] = {
    {"RecordedHeaderReplacedByTheRequests", "\x00\x06" "ABCDNC"s, true,
     "\x00\x20" "ABCDND00123456789ABCDEF0007-0002"s},
    {"NulHeaderEchoedAsNul", "\x00\x06\0\0\0\0NC"s, true,
     "\x00\x20\0\0\0\0ND00123456789ABCDEF0007-0002"s},
    {"AnotherStep", "\x00\x0A" "0042B2ABCD"s, true, "\x00\x0C" "0042B300ABCD"s},
    {"NotRecordedGetsTheMissCode", "\x00\x06" "0001A0"s, false, "\x00\x08" "0001A168"s},
    {"SameCommandOtherDataIsAMiss", "\x00\x0A" "0001B2ABCE"s, false, "\x00\x08" "0001B368"s},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ReplayAnswers, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<AnswerCase>& p) { return p.param.name; });

// CPCC has no header to set aside, so all the bytes after the 2-byte prefix are the key. The
// second request differs from the recorded one only in its last byte and must miss.
TEST(ReplayAnswers, CpccIsMatchedOnItsWholeBody)
{
    const auto path = std::filesystem::temp_directory_path() / "hsmsim_replay_cpcc.yaml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(path) << "target: {type: cpcc}\nsteps:\n  - recorded: {request_hex: 0A0B, reply_hex: 0C0D0E}\n";
    const ReplayBook book = loaded(path.string());
    // Removed before any lookup, so the answers below come from a book whose file is already gone.
    std::filesystem::remove(path);
    const FramingConfig config{CommandType::Cpcc, 0, 0, {}};
    Bytes out;
    ASSERT_TRUE(hsmsim::answerFromBook(config, book, Bytes{0x00, 0x02, 0x0A, 0x0B}, out));
    EXPECT_EQ(out, (Bytes{0x00, 0x03, 0x0C, 0x0D, 0x0E}));
    // Emptied so that the last check shows what the miss itself wrote, which must be nothing.
    out.clear();
    EXPECT_FALSE(hsmsim::answerFromBook(config, book, Bytes{0x00, 0x02, 0x0A, 0x0C}, out));
    EXPECT_TRUE(out.empty());
}

// A RACAL reply goes back with the trailer the request carried, as the
// header is: a recording keeps neither, so a suite recorded against an HSM
// with a trailer passes against its own replay.
TEST(ReplayAnswers, RacalSendsTheRequestsTrailerBack)
{
    const auto path = std::filesystem::temp_directory_path() / "hsmsim_replay_trailer.yaml";
    // The hex spells the request NC and the reply 00ND00, whose first two characters are the
    // recorded header.
    std::ofstream(path) << "target: {type: racal, header: 2, trailer: 3}\n"
                           "steps:\n  - recorded: {request_hex: 4E43, reply_hex: 30304E443030}\n";
    const ReplayBook book = loaded(path.string());
    std::filesystem::remove(path);
    const FramingConfig config{CommandType::Racal, 2, 3, {}};
    Bytes out;
    // The request's prefix is 7: header 01, command NC, trailer xyz. The reply's is 9: the
    // recorded 00 is replaced by 01, ND00 follows, and xyz is put at the end.
    ASSERT_TRUE(hsmsim::answerFromBook(config, book, bytes("\x00\x07" "01NCxyz"s), out));
    EXPECT_EQ(text(out), "\x00\x09" "01ND00xyz"s);
}

// A miss is the replay's, not the HSM's: each is logged with the request
// that had no recording, numbered, and counted for the end of the run.
TEST(ReplayMisses, AreLoggedWithTheRequestAndCounted)
{
    // Declared before the server so that it is destroyed after it, since the server holds a sink
    // that writes here.
    testsupport::CapturedLog log;
    FramingConfig framing{CommandType::Racal, 4, 0, {}};
    // The book is shared and const, so copies of this framing can refer to the same one. It and
    // the miss code must be set before the framing is copied into the listeners below.
    framing.replay = std::make_shared<const ReplayBook>(loaded(kSuite));
    framing.replayMiss = "68";
    hsmsim::ServerConfig config;
    // Port 0 lets the system choose a free port; server.port(0) then asks for the one given to the
    // first listener.
    config.listeners = {{framing, "127.0.0.1", 0}};
    config.log = log.sink();
    hsmsim::Server server(config);
    testsupport::RawClient client(server.port(0));
    // Each request with the length of its reply: the miss code's, or the recorded one.
    const std::pair<std::string, std::size_t> exchanges[] = {
        {"\x00\x06" "0001A0"s, 10}, {"\x00\x06" "0002NC"s, 34}, {"\x00\x07" "0003A\x1B["s, 10}};
    // Each reply is read before the next request goes out, which keeps the order of the misses
    // fixed. A miss takes 10 bytes: prefix 2, header 4, response code 2, error code 2. The
    // recorded NC reply takes 34, its prefix and 32 more.
    for (const auto& [request, replyBytes] : exchanges) {
        ASSERT_TRUE(client.send(bytes(request)));
        EXPECT_EQ(client.read(replyBytes).size(), replyBytes);
    }
    const std::uint64_t misses = server.stats().replayMisses;
    // Stopped before the log text is taken, so the search below does not run while requests are
    // still being served.
    server.stop();
    EXPECT_EQ(misses, 2u);
    const std::string logged = log.text();
    // The whole frame is logged in hex, prefix included: 0006, then 0001A0 as 303030314130.
    EXPECT_NE(logged.find(" no recording for this request (miss 1), answered with error 68: 0006303030314130\n"),
              std::string::npos)
        << logged;
    // The recorded NC request in between uses up no number, so the third request is miss 2. Its
    // escape character appears as the hex digits 1B and not as a raw control byte.
    EXPECT_NE(logged.find(" no recording for this request (miss 2), answered with error 68: 000730303033411B5B\n"),
              std::string::npos)
        << logged;
}

// A recording that must be refused, with the exact message in both languages. Line and column
// count from 1 and point at the offending value, so iso in "target: {type: iso}" is at 1:16. For a
// missing key they point at the map that lacks it.
struct BadFileCase {
    const char* name;
    std::string text;
    std::string message; // after the path
    std::string zh;      // the same under a zh locale
};

void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both tests below run over the same table, so a new case needs its message in each language.
class ReplayRefusals : public testing::TestWithParam<BadFileCase> { };

TEST_P(ReplayRefusals, NameTheFileLineAndColumn)
{
    const BadFileCase& c = GetParam();
    // The case's name is part of the file name, so cases run at the same time do not overwrite
    // each other's files.
    const auto path = std::filesystem::temp_directory_path() / (std::string("hsmsim_replay_") + c.name + ".yaml");
    // Even the case with no text creates a file here, so it tests an empty recording and not an
    // absent one.
    std::ofstream(path, std::ios::binary) << c.text;
    const auto book = ReplayBook::Load(path.string());
    std::filesystem::remove(path);
    // Stops the test if a book was loaded after all; std::get would otherwise throw on the next
    // line.
    ASSERT_TRUE(std::holds_alternative<std::string>(book));
    EXPECT_EQ(std::get<std::string>(book), path.string() + c.message);
}

TEST_P(ReplayRefusals, SpeakTheProcesssLanguage)
{
    const BadFileCase& c = GetParam();
    const auto path = std::filesystem::temp_directory_path() / (std::string("hsmsim_replay_zh_") + c.name + ".yaml");
    std::ofstream(path, std::ios::binary) << c.text;
    // The language is a setting of the whole process, so Chinese is on only around Load. It is put
    // back before the assertions, because a failed ASSERT returns at once and would leave later
    // tests in Chinese. The message is already a finished string by then.
    vaultcheck::SetProcessLanguage(vaultcheck::Language::Chinese);
    const auto book = ReplayBook::Load(path.string());
    vaultcheck::SetProcessLanguage(vaultcheck::Language::English);
    std::filesystem::remove(path);
    ASSERT_TRUE(std::holds_alternative<std::string>(book));
    EXPECT_EQ(std::get<std::string>(book), path.string() + c.zh);
}

// clang-format off
const BadFileCase kBadFiles[] = {
    {"UnclosedFlowMap", "target: {type: racal\nsteps: []\n", ":2:6: end of map flow not found",
     ":2:6: 找不到 { } 映射的结尾"},
    {"Empty", "", ": not a recorded suite: a map with target and steps",
     ": 不是录制的套件：应是含 target 和 steps 的映射"},
    {"TooDeep", std::string(2000, '[') + std::string(2000, ']'), ":1:1: nested too deeply", ":1:1: 嵌套太深"},
    {"NotAMap", "- one\n- two\n", ":1:1: not a recorded suite: a map with target and steps",
     ":1:1: 不是录制的套件：应是含 target 和 steps 的映射"},
    {"NoTarget", "steps: []\n", ":1:1: target is missing or not a map",
     ":1:1: target 缺失或不是映射"},
    {"UnknownType", "target: {type: iso}\nsteps: []\n", ":1:16: target.type is not trx48, racal or cpcc",
     ":1:16: target.type 不是 trx48、racal 或 cpcc"},
    {"HeaderTooLong", "target: {type: racal, header: 100}\nsteps: []\n",
     ":1:31: target.header is not a length from 0 to 99",
     ":1:31: target.header 不是 0 到 99 的长度"},
    {"NoSteps", "target: {type: racal}\n", ":1:1: steps is missing or not a list",
     ":1:1: steps 缺失或不是列表"},
    {"OddHex", "target: {type: racal}\nsteps:\n  - recorded: {request_hex: 4E4, reply_hex: 00}\n",
     ":3:29: request_hex has an odd number of hex digits",
     ":3:29: request_hex 的十六进制数字个数是奇数"},
    {"NotHex", "target: {type: racal}\nsteps:\n  - recorded:\n      request_hex: 4E43\n      reply_hex: 4G\n",
     ":5:18: reply_hex holds a character that is not a hex digit",
     ":5:18: reply_hex 含有不是十六进制数字的字符"},
    {"NoReply", "target: {type: racal}\nsteps:\n  - recorded: {request_hex: 4E43}\n",
     ":3:15: reply_hex is missing or not a string",
     ":3:15: reply_hex 缺失或不是字符串"},
    {"NothingRecorded", "target: {type: racal}\nsteps: []\n", ":2:8: no step holds a recording: nothing to replay",
     ":2:8: 没有一个步骤有录制内容：无可回放"},
    {"NoStepWasSent", "target: {type: racal}\nsteps:\n  - {name: a, request: NC}\n",
     ":3:3: no step holds a recording: nothing to replay", ":3:3: 没有一个步骤有录制内容：无可回放"},
    {"Trx48ReplyPastTheReplyArea",
     "target: {type: trx48}\nsteps:\n  - recorded: {request_hex: 01, reply_hex: " + std::string(2 * 4097, 'A') + "}\n",
     ":3:44: reply_hex makes a reply frame of 4097 bytes, more than the reply area's 4096",
     ":3:44: reply_hex 组成 4097 字节的应答报文，超过应答区的 4096 字节"},
    // Its prefix and the trailer sent back with it make 4097.
    {"RacalReplyAndTrailerPastTheReplyArea",
     "target: {type: racal, trailer: 2}\nsteps:\n  - recorded: {request_hex: 01, reply_hex: " +
         std::string(2 * 4093, 'A') + "}\n",
     ":3:44: reply_hex makes a reply frame of 4097 bytes, more than the reply area's 4096",
     ":3:44: reply_hex 组成 4097 字节的应答报文，超过应答区的 4096 字节"},
    {"CpccReplyPastTheReplyArea",
     "target: {type: cpcc}\nsteps:\n  - recorded: {request_hex: 01, reply_hex: " + std::string(2 * 4095, 'A') + "}\n",
     ":3:44: reply_hex makes a reply frame of 4097 bytes, more than the reply area's 4096",
     ":3:44: reply_hex 组成 4097 字节的应答报文，超过应答区的 4096 字节"},
    {"RequestPastWhatIsTaken",
     "target: {type: cpcc}\nsteps:\n  - recorded: {request_hex: " + std::string(2 * 4095, 'A') + ", reply_hex: 01}\n",
     ":3:29: request_hex makes a request frame of 4097 bytes, more than the 4096 hsmsim takes",
     ":3:29: request_hex 组成 4097 字节的请求报文，超过 hsmsim 接受的 4096 字节"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ReplayRefusals, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFileCase>& p) { return p.param.name; });

// No line or column follows the path, as nothing was parsed. The system's reason in brackets is
// translated too, not just the text around it.
TEST(ReplayRefusals, AFileThatCannotBeRead)
{
    const auto book = ReplayBook::Load("/nonexistent/suite.yaml");
    ASSERT_TRUE(std::holds_alternative<std::string>(book));
    EXPECT_EQ(std::get<std::string>(book), "/nonexistent/suite.yaml: cannot be read (No such file or directory)");
    vaultcheck::SetProcessLanguage(vaultcheck::Language::Chinese);
    const auto said = ReplayBook::Load("/nonexistent/suite.yaml");
    vaultcheck::SetProcessLanguage(vaultcheck::Language::English);
    EXPECT_EQ(std::get<std::string>(said), "/nonexistent/suite.yaml: 无法读取（没有那个文件或目录）");
}

// A directory, a device or a pipe is refused unread: reading one could
// fail outright or keep hsmsim from ever starting.
TEST(ReplayRefusals, WhatIsNotARegularFileIsRefusedUnread)
{
    const std::filesystem::path pipe = std::filesystem::temp_directory_path() / "hsmsim_replay_pipe.yaml";
    // A pipe left behind by an interrupted run would make mkfifo fail.
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe that has no writer blocks, and /dev/zero never ends, so a Load that tried to
    // read either would hang this test instead of failing it.
    for (const std::string& path : {std::filesystem::temp_directory_path().string(), std::string("/dev/zero"),
                                   pipe.string()}) {
        const auto book = ReplayBook::Load(path);
        ASSERT_TRUE(std::holds_alternative<std::string>(book)) << path;
        EXPECT_EQ(std::get<std::string>(book), path + ": not a regular file");
    }
    std::filesystem::remove(pipe);
}

// A recording is a suite, and no larger than one may be: a file of any
// size would be read whole into memory before the parser saw it.
TEST(ReplayRefusals, ARecordingLargerThanASuiteIsRefusedUnparsed)
{
    const std::filesystem::path big = std::filesystem::temp_directory_path() / "hsmsim_replay_big.yaml";
    std::filesystem::remove(big);
    // One byte past the limit, and all of it a single YAML comment. Had it been parsed, the
    // complaint would be about a missing map, so the message about size shows which check came
    // first.
    std::ofstream(big) << std::string(vaultcheck::kMaxSuiteBytes + 1, '#');
    const auto book = ReplayBook::Load(big.string());
    std::filesystem::remove(big);
    ASSERT_TRUE(std::holds_alternative<std::string>(book));
    EXPECT_EQ(std::get<std::string>(book), big.string() + ": larger than 1 MiB, more than a suite may be");
}

// One reply anchored once and aliased by step after step, each with a
// request of its own: the book would hold a copy per step. What the steps
// reach is bounded as the parser meets them, aliases counted each time,
// and refused at the step that goes past it.
TEST(ReplayRefusals, AliasesCannotGrowTheBookPastItsBound)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "hsmsim_replay_aliases.yaml";
    // The anchored reply is 8,000 hex digits, or 4,000 bytes, and is written out only in this
    // first step.
    std::string yaml = "target: {type: trx48}\nsteps:\n  - recorded: {request_hex: FFFF, reply_hex: &r " +
        std::string(2 * 4000, '4') + "}\n";
    // Enough steps to pass the bound on replies alone, with ten to spare; the request bytes make
    // the crossing come sooner still.
    const std::size_t steps = hsmsim::kMostBookBytes / 4000 + 10;
    for (std::size_t i = 0; i < steps; ++i) {
        char request[16];
        // Eight hex digits make a 4-byte request, different for each i and longer than the first
        // step's FFFF, so no two steps share a key.
        std::snprintf(request, sizeof request, "%08zX", i);
        yaml += std::string("  - recorded: {request_hex: ") + request + ", reply_hex: *r}\n";
    }
    // The file must stay under the limit on a suite's size, or Load would refuse it for that and
    // the bound on aliases would go untested.
    ASSERT_LT(yaml.size(), vaultcheck::kMaxSuiteBytes);
    std::ofstream(path, std::ios::binary) << yaml;
    const auto book = ReplayBook::Load(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(std::holds_alternative<std::string>(book));
    // The first step (line 3) reaches 4,002 bytes, each alias 4,004 more.
    std::size_t line = 3;
    for (std::size_t reached = 4002; reached <= hsmsim::kMostBookBytes; reached += 4004) {
        ++line;
    }
    EXPECT_EQ(std::get<std::string>(book),
              path.string() + ":" + std::to_string(line) +
                  ":5: the recorded requests and replies reach past 1 MiB (each alias counted again)");
}

} // namespace

#else

// Takes the place of all the tests above when HSMSIM_REPLAY is not defined, so the run reports a
// skip instead of silently leaving replay out.
TEST(ReplayBook, NotBuiltWithoutYamlCpp)
{
    GTEST_SKIP() << "hsmsim was built without yaml-cpp: no --replay";
}

#endif
