// calc's command line: a subcommand per calculator, each with its options,
// and the one way every calculator's result or refusal is printed.
#include <CLI/CLI.hpp>
#include <openssl/crypto.h>

#include <functional>
#include <iostream>

#include "calc_help_texts.h"
#include "calc_main.h"
#include "calculators.h"
#include "command_line_words.h"
#include "problems.h"
#include "report/formats.h"

namespace vaultcheck::cli::calc {

// Overwrites the PIN and key strings when the arguments go out of scope, on each way out of
// CalcMain. OPENSSL_cleanse is used because a plain memset just before destruction may be
// optimised away. value is in the list since it holds the key or the block of several subcommands.
// A new secret field must be added here by hand.
CalcArgs::~CalcArgs()
{
    for (std::string* secret : {&value, &pin, &key, &pvk, &cvk, &zmk, &kbpk}) {
        OPENSSL_cleanse(secret->data(), secret->size());
    }
}

namespace {

constexpr int kBadArguments = 1;
// Returned by Print when standard output reports a failed write.
constexpr int kOutputNotWritten = 7;

std::string S(const Bilingual& text)
{
    return std::string(Say(text));
}

// A leaf subcommand: its calculator and the options it reads.
struct Leaf {
    // Owned by the parent CLI::App, so it is valid only while the top-level app in CalcMain lives.
    CLI::App* app;
    std::function<CalcOutput(const CalcArgs&)> run;
};

// Besides creating the subcommand, this records it in leaves, the list CalcMain searches after
// parsing. One made with add_subcommand alone, such as pinblock, is a group and has nothing to
// run.
CLI::App* AddLeaf(CLI::App& parent, std::vector<Leaf>& leaves, const std::string& name, const Bilingual& help,
                  std::function<CalcOutput(const CalcArgs&)> run)
{
    CLI::App* app = parent.add_subcommand(name, S(help));
    leaves.push_back({app, std::move(run)});
    return app;
}

// The formats a result is printed in, from the command line's one table.
std::vector<std::string> printedFormats()
{
    std::vector<std::string> names;
    for (const FormatRow& row : kFormats) {
        if (row.outlet == FormatOutlet::StandardOutput) {
            names.emplace_back(row.name);
        }
    }
    return names;
}

bool namesJson(const std::string& value)
{
    // For a name that is no output format the optional is empty, and an empty optional never
    // equals Json, so the result is false.
    return FormatNamed(value, FormatOutlet::StandardOutput) == OutputFormat::Json;
}

void AddOutputFormat(CLI::App* app, CalcArgs& args)
{
    // The lambda runs during parsing and writes through a reference, so args must still be alive
    // then. Without the option, args.json keeps its initial value.
    app->add_option_function<std::string>(
           "--format", [&args](const std::string& value) { args.json = namesJson(value); }, S(kFormat))
        ->check(OneOf(printedFormats()));
}

// PIN block subcommands: --format names the PIN block format (a code) and
// may come again for the output (text or json).
void AddPinBlockFormat(CLI::App* app, CalcArgs& args)
{
    app->add_option_function<std::vector<std::string>>(
           "--format",
           [&args](const std::vector<std::string>& values) {
               // Sorts the values by what they name, so their order does not matter. With
               // "--format 01 --format json", 01 is no output format and goes to args.format,
               // while json sets args.json.
               for (const std::string& value : values) {
                   if (FormatNamed(value, FormatOutlet::StandardOutput)) {
                       args.json = namesJson(value);
                   } else {
                       args.format = value;
                   }
               }
           },
           S(kPinFormat))
        ->check(OneOf([] {
            std::vector<std::string> names{"01", "03", "05", "47", "48"};
            for (std::string& printed : printedFormats()) {
                names.push_back(std::move(printed));
            }
            return names;
        }()))
        ->required()
        ->take_all()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->expected(1, 2);
}

// The field stays empty when the flag is absent, so a calculator can tell "not given" from a
// number. The option is returned so that the caller can attach its own range check.
CLI::Option* Length(CLI::App* app, std::optional<std::size_t>& field, const std::string& flag, const Bilingual& help)
{
    return app->add_option_function<std::size_t>(
        flag, [&field](std::size_t value) { field = value; }, S(help));
}

// Declares every subcommand and binds its options to the one shared args. This is possible because
// a single leaf runs per call; a field such as value means something different in each leaf.
void Build(CLI::App& app, CalcArgs& args, std::vector<Leaf>& leaves)
{
    CLI::App* kcv = AddLeaf(app, leaves, "kcv", kKcv, RunKcv);
    kcv->add_option("KEY", args.value, S(kKeyArg))->required();
    kcv->add_flag("--aes", args.aes, S(kAes));
    Length(kcv, args.length, "--length", kKcvLength)->check(OneOf({"6", "16"}));
    kcv->add_option("--method", args.method, S(kMethod))->check(OneOf({"cmac", "ecb"}));

    CLI::App* pinblock = app.add_subcommand("pinblock", S(kPinBlock))->require_subcommand(1);
    for (const bool encode : {true, false}) {
        // encode is captured by value: the calculator runs long after this loop variable is gone.
        // The loops below capture theirs in the same way.
        CLI::App* leaf = AddLeaf(*pinblock, leaves, encode ? "encode" : "decode", encode ? kEncode : kDecode,
                                 [encode](const CalcArgs& a) { return RunPinBlock(a, encode); });
        AddPinBlockFormat(leaf, args);
        if (encode) {
            leaf->add_option("--pin", args.pin, S(kPin))->required();
        }
        leaf->add_option("--pan", args.pan, S(kPan))->required();
        // Optional for both directions, unlike the PIN or the block.
        leaf->add_option("--key", args.key, S(kPinKey));
        if (!encode) {
            leaf->add_option("BLOCK", args.value, S(kBlockArg))->required();
        }
    }

    CLI::App* pvv = AddLeaf(app, leaves, "pvv", kPvv, RunPvv);
    pvv->add_option("--pvk", args.pvk, S(kPvk))->required();
    pvv->add_option("--pan", args.pan, S(kPan))->required();
    pvv->add_option("--pin", args.pin, S(kPin))->required();
    pvv->add_option("--pvki", args.pvki, S(kPvki))->required();

    CLI::App* cvv = AddLeaf(app, leaves, "cvv", kCvv, RunCvv);
    cvv->add_option("--cvk", args.cvk, S(kCvk))->required();
    cvv->add_option("--pan", args.pan, S(kPan))->required();
    cvv->add_option("--expiry", args.expiry, S(kExpiry))->required();
    cvv->add_option("--service-code", args.serviceCode, S(kServiceCode))->required();

    // Both subcommands share RunOffset and most options. They differ in that offset requires the
    // PIN, while natural-pin takes an offset that may be left out.
    for (const bool natural : {false, true}) {
        CLI::App* leaf = AddLeaf(app, leaves, natural ? "natural-pin" : "offset", natural ? kNaturalPin : kOffset,
                                 [natural](const CalcArgs& a) { return RunOffset(a, natural); });
        leaf->add_option("--pvk", args.pvk, S(kPvk))->required();
        leaf->add_option("--pan", args.pan, S(kPan))->required();
        if (natural) {
            leaf->add_option("--offset", args.offset, S(kOffsetValue));
        } else {
            leaf->add_option("--pin", args.pin, S(kPin))->required();
        }
        leaf->add_option("--validation-data", args.validationData, S(kValidationData))->required();
        leaf->add_option("--decimalisation", args.decimalisation, S(kDecimalisation))->required();
        Length(leaf, args.checkLength, "--check-length", kCheckLength)->check(IntegerIn(4, 12));
    }

    CLI::App* mac = AddLeaf(app, leaves, "mac", kMac, RunMac);
    mac->add_option("--key", args.key, S(kMacKey))->required();
    mac->add_option("--algorithm", args.algorithm, S(kAlgorithm))->required()->check(OneOf({"1", "3", "x9.9", "cmac"}));
    mac->add_option("--padding", args.padding, S(kPadding))->check(OneOf({"0", "1", "2"}));
    mac->add_flag("--text", args.text, S(kText));
    // May be left out, as may --padding; the key, the algorithm and the data may not.
    Length(mac, args.length, "--length", kMacLength)->check(IntegerIn(8, 32));
    mac->add_option("DATA", args.value, S(kDataArg))->required();

    // The two nested loops make four leaves: lmk encrypt, lmk decrypt, zmk encrypt and zmk
    // decrypt. The outer flag chooses the wrapping key's options and the calculator, the inner one
    // the direction.
    for (const bool underLmk : {true, false}) {
        CLI::App* group =
            app.add_subcommand(underLmk ? "lmk" : "zmk", S(underLmk ? kLmk : kZmk))->require_subcommand(1);
        for (const bool encrypt : {true, false}) {
            CLI::App* leaf = AddLeaf(
                *group, leaves, encrypt ? "encrypt" : "decrypt", encrypt ? kEncrypt : kDecrypt,
                [underLmk, encrypt](const CalcArgs& a) { return underLmk ? RunLmk(a, encrypt) : RunZmk(a, encrypt); });
            if (underLmk) {
                leaf->add_option("--key-type", args.keyType, S(kKeyType))->required();
                leaf->add_option("--lmk", args.lmkFile, S(kLmkFile))->check(FileName());
            } else {
                leaf->add_option("--zmk", args.zmk, S(kZmkKey))->required();
            }
            auto* scheme =
                leaf->add_option("--scheme", args.scheme, S(kScheme))->check(OneOf({"Z", "U", "T", "X", "Y"}));
            // Encrypting has to be told which scheme to write, whereas decrypting accepts the
            // option but does not insist on it.
            if (encrypt) {
                scheme->required();
            }
            leaf->add_option("KEY", args.value, S(kWrappedArg))->required();
        }
    }

    CLI::App* tr31 = app.add_subcommand("tr31", S(kTr31))->require_subcommand(1);
    CLI::App* wrap = AddLeaf(*tr31, leaves, "wrap", kWrap, [](const CalcArgs& a) { return RunTr31(a, true); });
    wrap->add_option("--kbpk", args.kbpk, S(kKbpk))->required();
    wrap->add_option("--header", args.header, S(kHeader))->required();
    wrap->add_option("KEY", args.value, S(kKeyArg))->required();
    // Takes no --header, since a TR-31 key block carries its own header in front.
    CLI::App* unwrap = AddLeaf(*tr31, leaves, "unwrap", kUnwrap, [](const CalcArgs& a) { return RunTr31(a, false); });
    unwrap->add_option("--kbpk", args.kbpk, S(kKbpk))->required();
    unwrap->add_option("BLOCK", args.value, S(kKeyBlockArg))->required();

    // Must come after all leaves exist. The pinblock leaves already have their own --format, and
    // CLI11 throws when an option name is added twice, so they are passed over.
    for (Leaf& leaf : leaves) {
        if (leaf.app->get_option_no_throw("--format") == nullptr) {
            AddOutputFormat(leaf.app, args);
        }
    }
}

// Every subcommand's help flag in the options' group and the process's
// language, as the top level has it.
void SpeakInSubcommands(CLI::App& app)
{
    // The empty filter makes CLI11 return all subcommands. Called without an argument it would
    // return only those already parsed, which is none before parsing. The recursion reaches leaves
    // inside groups, such as tr31 wrap.
    for (CLI::App* sub : app.get_subcommands({})) {
        sub->set_help_flag("-h,--help", S(kHelpFlag));
        SpeakInSubcommands(*sub);
    }
}

// The one place a result is printed: its lines, or the JSON object.
int Print(const CalcArgs& args, CalcOutput out)
{
    if (args.json) {
        nlohmann::ordered_json object;
        // Inserted first, and ordered_json keeps insertion order, so "command" heads the object
        // and the calculator's own names follow in their order.
        object["command"] = args.command;
        for (auto& [name, value] : out.json.items()) {
            object[name] = value;
        }
        std::cout << object.dump(2) << '\n';
    } else {
        for (const std::string& line : out.lines) {
            std::cout << line << '\n';
        }
    }
    // Flushed before the stream is tested, because a write error such as a full disk may only
    // surface once the buffer is written out.
    std::cout.flush();
    return std::cout ? 0 : kOutputNotWritten;
}

// Builds the name by climbing the parents and stopping below the top-level app, the only one
// without a parent. For wrap it meets tr31 and gives "tr31 wrap"; for kcv it stops at once and
// gives "kcv".
std::string CommandOf(const CLI::App* leaf)
{
    std::string name = leaf->get_name();
    for (const CLI::App* up = leaf->get_parent(); up != nullptr && up->get_parent() != nullptr; up = up->get_parent()) {
        name = up->get_name() + " " + name;
    }
    return name;
}

} // namespace

int CalcMain(int argc, const char* const* argv)
{
    CLI::App app{S(kIntro), "vaultcheck-cli calc"};
    SpeakProcessLanguage(app, "vaultcheck-cli");
    app.require_subcommand(1);
    CalcArgs args;
    std::vector<Leaf> leaves;
    // Comes before SpeakInSubcommands, which visits only subcommands that exist, and both come
    // before parsing.
    Build(app, args, leaves);
    SpeakInSubcommands(app);
    try {
        app.parse(argc - 1, argv + 1);
    } catch (const CLI::ParseError& error) {
        // A request for help also arrives as a ParseError, with exit code 0; other CLI11 codes
        // become 1.
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }
    // Each level requires exactly one subcommand, so after a successful parse one leaf is marked
    // as parsed.
    for (const Leaf& leaf : leaves) {
        if (leaf.app->parsed()) {
            // Set before the run, since both the JSON output and the error message name the
            // command.
            args.command = CommandOf(leaf.app);
            try {
                // The calculator finishes before Print starts, so a refusal thrown by it leaves
                // standard output empty and goes to stderr alone.
                return Print(args, leaf.run(args));
            } catch (const paycrypto::Error& error) {
                std::cerr << "vaultcheck-cli calc " << args.command << ": "
                          << paycrypto::Explained(error, ProcessLanguage()) << '\n';
                return kBadArguments;
            }
        }
    }
    return kBadArguments;
}

} // namespace vaultcheck::cli::calc
