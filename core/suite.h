// A suite: a target and steps, each a request with what its reply must
// be, run in order against one HSM. Variables captured from one step's
// reply go into later requests as ${name}; a repeated step counts ${i}
// from 0. The loaders (suite_text.h, suite_yaml.h) build it, the runner
// (suite_runner.h) runs it; neither prints.
#ifndef VAULTCHECK_SUITE_H
#define VAULTCHECK_SUITE_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_type.h"
#include "expectations.h"
#include "suite_size.h"
#include "tls_settings.h"

namespace vaultcheck {

// What the target says; anything unset comes from the command line or
// its defaults. The command line's own options win over these.
struct SuiteTarget {
    std::optional<std::string> address;
    std::optional<std::int32_t> port;
    std::optional<CommandType> type;
    std::optional<std::int32_t> header;
    std::optional<std::int32_t> trailer;
    std::optional<std::string> headerText;
    std::optional<std::string> trailerText;
    std::optional<bool> headerSeq;
    std::optional<double> timeoutSeconds;
    std::optional<double> connectTimeoutSeconds;
    std::optional<TlsSettings> tls; // set: over TLS
};

struct Capture {
    std::string variable;
    // A decoded field's name, or else pattern, whose first group is taken.
    std::optional<std::string> field;
    std::optional<ReplyPattern> pattern;
};

// A place in a suite file, 1-based; the column counts bytes, as the YAML
// parser does.
struct FilePlace {
    int line = 0;
    int column = 0;
};

struct SuiteStep {
    std::string name;
    std::string request;                   // may hold ${name}, unless requestBytes
    // request_hex: request holds the bytes themselves, sent as they are.
    bool requestBytes = false;
    // Set: the request is built from fields by this command's layout in
    // the commands file, in place of request; their values may hold ${name}.
    std::string command;
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<FilePlace> fieldsAt; // where each field's value is
    std::optional<std::string> headerText; // may hold ${name}
    Expectations expect;
    std::vector<Capture> captures;
    // Reply fields whose value changes from run to run (a generated key, a
    // random fill): checked for their kind and length only, and a
    // comparison of two HSMs takes any such value on either side as the
    // same. Names as the commands file's, matched the forgiving way.
    std::vector<std::string> volatileFields;
    std::vector<FilePlace> volatileAt; // where each name is
    std::uint32_t repeat = 1;
    bool counted = false; // has a repeat key: ${i} is its counter
    // Where the step begins in its file, and where its request's and
    // header text's values do, for messages; 0: unknown.
    int line = 0;
    FilePlace requestAt;
    FilePlace headerTextAt;
    // A recording's recorded.reply_hex, as its digits; empty: none.
    std::string recordedReplyHex;
};

struct Suite {
    SuiteTarget target;
    std::vector<SuiteStep> steps;
    // A step holds what a run recorded: the suite was written by a run,
    // whose replies were cut at its header length.
    bool recorded = false;

    bool needsDecoding() const;
};

// Why a suite file cannot be run; nothing of it is sent then.
enum class SuiteProblem {
    Unreadable,       // detail: the system's reason
    TooLarge,         // detail: the limit in bytes
    Syntax,           // detail: the parser's message
    NotAMap,          // detail: the key whose value must be a map
    UnknownKey,       // detail: the key
    WrongType,        // detail: the key
    MissingKey,       // detail: the key
    BadValue,         // detail: the key and the value
    BadPattern,       // detail: the pattern and why
    UnknownVariable,  // detail: the variable
    NoSteps,          // detail: empty
    KeyNotText,       // detail: empty
    DuplicateKey,     // detail: the key
    ExpandsTooFar,    // detail: the bound in bytes (suite_expansion.h)
    TooManySteps,     // detail: the bound
    EitherKey,        // detail: the two keys, of which one only may be given
    NotHex,           // detail: the key
    TooLong,          // detail: the key and the bound in bytes
    UnknownField,     // detail: the field's name and the command, whose reply has no such field
};

struct SuiteError {
    SuiteProblem problem;
    std::string detail;
    int line = 0;      // 1-based; 0: the whole file
    int column = 0;    // 1-based; 0: none
    std::string limit; // the bound a value went past, where the problem has one
};

// At most this many exchanges in all steps' repeats.
inline constexpr std::uint32_t kMaxStepRepeat = 1000000;

// At most this many steps: a run keeps what each step did (its first
// failure with the request and the reply) for the report.
inline constexpr std::size_t kMaxSuiteSteps = 10000;

// The ${name} references in text, in order; ${i} among them.
std::vector<std::string> VariablesIn(const std::string& text);

// Every ${name} of a step is captured by an earlier step (or is ${i} of a
// repeated step); the first that is not, else nothing.
std::optional<SuiteError> CheckVariables(const Suite& suite);

} // namespace vaultcheck

#endif
