// An option's help line in the process's language, said only when the
// help is printed: a run that parses its command line and goes on to an
// exchange builds no help text.
#ifndef VAULTCHECK_CLI_OPTION_WORDS_H
#define VAULTCHECK_CLI_OPTION_WORDS_H

#include <string>

#include "language.h"

namespace vaultcheck::cli {

class OptionWords {
public:
    explicit OptionWords(bool helpAsked) : helpAsked_(helpAsked) {}

    std::string operator()(const Bilingual& text) const { return helpAsked_ ? std::string(Say(text)) : std::string(); }
    bool helpAsked() const { return helpAsked_; }

private:
    bool helpAsked_;
};

} // namespace vaultcheck::cli

#endif
