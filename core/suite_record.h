// A suite written from a run: each step that got a complete reply, with
// the request as sent, the expectations, captures and volatile fields of
// the suite's step it is a run of, and one more expectation: what the HSM
// answered (the error and response codes, and the reply field by field
// where the commands file knows its fields, each value exact unless the
// field is volatile, else the exact reply as an anchored pattern), and
// under recorded: the request's and reply's bytes in hex, which hsmsim
// --replay answers from. Run again, it passes against the same HSM. The
// recorded bytes are the truth: a request or reply the text forms cannot
// carry (bytes that are no UTF-8, a reply longer than a pattern may be) is
// written as its bytes (request_hex, reply_hex), which load back as they are.
#ifndef VAULTCHECK_SUITE_RECORD_H
#define VAULTCHECK_SUITE_RECORD_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "suite.h"
#include "suite_runner.h"

namespace vaultcheck {

// Built as the run goes, one run at a time, so that a recording never holds
// more than a suite may be: past that it stops taking steps and says so.
class SuiteRecorder {
public:
    // target: the target the run used, written as the new suite's.
    // headerLength, trailerLength: RACAL, to cut the reply's framing off.
    // table: the reply layouts, for replies recorded field by field (none:
    // each reply whole). volatileFields: fields volatile in every step
    // whose reply has them, besides the step's own.
    SuiteRecorder(const SuiteTarget& target, CommandType type, std::int32_t headerLength, std::int32_t trailerLength,
                  const CommandTable* table = nullptr, std::vector<std::string> volatileFields = {});
    ~SuiteRecorder();
    SuiteRecorder(const SuiteRecorder&) = delete;
    SuiteRecorder& operator=(const SuiteRecorder&) = delete;

    // A run of source: recorded when it was sent and got a complete reply.
    void add(const SuiteStep& source, const StepResult& step);

    std::size_t steps() const { return steps_; }
    // Each recorded step's request as sent, to check the document against.
    const std::vector<std::string>& requests() const { return requests_; }
    // Larger than kMaxSuiteBytes: it could not be read back as a suite.
    bool tooLarge() const { return tooLarge_; }

    // The suite document; once only, after the last add.
    std::string finish();

private:
    struct Emitter;
    std::unique_ptr<Emitter> out_;
    CommandType type_;
    std::int32_t headerLength_;
    std::int32_t trailerLength_;
    const CommandTable* table_;
    std::vector<std::string> volatileFields_;
    std::size_t steps_ = 0;
    std::vector<std::string> requests_;
    bool tooLarge_ = false;
};

} // namespace vaultcheck

#endif
