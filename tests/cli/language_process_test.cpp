// The programs as processes speak the language their locale asks for, in
// every kind of message: an option refused, the help, an outcome on
// standard error and the JSON message beside its machine names. LC_ALL
// wins over LANG; no locale at all is English.
#include <filesystem>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "command_line_words.h"
#include "loopback_peer.h"
#include "program_run.h"
#include "result_messages.h"

namespace vaultcheck {
namespace {

struct LocaleCase {
    const char* name;
    const char* environment; // assignments before the program
    Language expected;
};

const LocaleCase kLocales[] = {
    {"lang_zh", "LANG=zh_CN.UTF-8", Language::Chinese},
    {"lc_all_zh_over_lang_en", "LC_ALL=zh_CN.UTF-8 LANG=en_US.UTF-8", Language::Chinese},
    {"lc_all_en_over_lang_zh", "LC_ALL=en_US.UTF-8 LANG=zh_CN.UTF-8", Language::English},
    {"lang_en", "LANG=en_US.UTF-8", Language::English},
    {"no_locale", "", Language::English},
};

struct ProbeCase {
    const char* name;
    const char* program;
    std::string arguments; // %port: a loopback port nobody listens on
    bool json;             // the text is the JSON object's message
    Bilingual expected;    // how the first line of what it writes (or the message) begins
};

// A refused connect names the target after the words.
constexpr Bilingual kRefusedAt{"连接加密机失败！（127.0.0.1:", "cannot connect to the HSM at 127.0.0.1:"};

const ProbeCase kProbes[] = {
    {"cli_option_refused", VAULTCHECK_CLI, "--timeout abc 127.0.0.1", false,
     {"--timeout：不是秒数，也不是带 ms、s、m 或 h 的时长：abc", "--timeout: not a number of seconds, nor one with ms, s, m or h: abc"}},
    {"cli_address_missing", VAULTCHECK_CLI, "--type racal", false, {"缺少 ADDRESS", "ADDRESS is missing"}},
    {"cli_help", VAULTCHECK_CLI, "--help", false,
     {"vaultcheck-cli：向支付加密机发送一个请求并显示它的应答。",
      "vaultcheck-cli: send one request to a payment HSM and print its reply."}},
    {"cli_connect_refused", VAULTCHECK_CLI, "-p %port 127.0.0.1 0102", false, kRefusedAt},
    {"cli_json_message", VAULTCHECK_CLI, "--format json -p %port 127.0.0.1 0102", true, kRefusedAt},
    {"run_help", VAULTCHECK_CLI, "run --help", false,
     {"vaultcheck-cli run：对一台加密机依次运行测试集的各个步骤，每一步检查是否合乎预期；",
      "vaultcheck-cli run: run the steps of a suite against one HSM, each checked against what"}},
    {"run_option_refused", VAULTCHECK_CLI, "run steps.txt --expect-error 1", false,
     {"--expect-error：错误码是两个字符：1", "--expect-error: an error code is two characters: 1"}},
    {"hsmsim_option_refused", HSMSIM, "--trx48-port 99999", false,
     {"--trx48-port：不在-1到65535之间：99999", "--trx48-port: not from -1 to 65535: 99999"}},
    {"hsmsim_help", HSMSIM, "--help", false,
     {"hsmsim：模拟的支付加密机，支持 TRX48、RACAL 和 CPCC 报文格式。",
      "hsmsim: a stand-in payment HSM speaking TRX48, RACAL and CPCC framings."}},
};

struct LanguageCase {
    LocaleCase locale;
    ProbeCase probe;
};

class ProgramLanguage : public testing::TestWithParam<std::tuple<LocaleCase, ProbeCase>> { };

TEST_P(ProgramLanguage, FollowsTheLocale)
{
    const auto& [locale, probe] = GetParam();
    std::string arguments = probe.arguments;
    if (const auto at = arguments.find("%port"); at != std::string::npos) {
        arguments.replace(at, 5, std::to_string(testsupport::unusedPort()));
    }
    // The test's own environment is left out: only what the case sets.
    const testsupport::ProgramRun run = testsupport::runProgram(
        probe.program, arguments + " 2>&1",
        "unset LC_ALL LC_MESSAGES LANG LANGUAGE; " + std::string(locale.environment) + " exec ");
    std::string said = run.out.substr(0, run.out.find('\n'));
    if (probe.json) {
        const auto object = nlohmann::json::parse(said);
        // The machine names stay whatever the language.
        EXPECT_EQ(object.at("outcome"), "connect_failed");
        said = object.at("message").get<std::string>();
    }
    // A message on standard error starts with the program's name; a help
    // or a JSON object on standard output does not.
    const std::string program = std::filesystem::path(probe.program).filename().string();
    const std::string expected =
        (run.status != 0 && !probe.json ? program + ": " : std::string()) + std::string(In(locale.expected, probe.expected));
    // Each probe's words are whole lines but for the refused connect, whose
    // line goes on with the port.
    if (expected.ends_with(In(locale.expected, kRefusedAt))) {
        EXPECT_EQ(said.substr(0, expected.size()), expected) << run.out;
    } else {
        EXPECT_EQ(said, expected) << run.out;
    }
    // A refusal ends in the same language.
    if (run.status == 1) {
        EXPECT_NE(run.out.find(In(locale.expected, kRunWithHelp)), std::string::npos) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramLanguage, testing::Combine(testing::ValuesIn(kLocales), testing::ValuesIn(kProbes)),
                         [](const testing::TestParamInfo<std::tuple<LocaleCase, ProbeCase>>& p) {
                             return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
                         });

} // namespace
} // namespace vaultcheck
