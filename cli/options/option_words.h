// An option's help line in the process's language, said only when the
// help is printed: a run that parses its command line and goes on to an
// exchange builds no help text.
#ifndef VAULTCHECK_CLI_OPTION_WORDS_H
#define VAULTCHECK_CLI_OPTION_WORDS_H

#include <string>
#include <string_view>

#include "language.h"

namespace vaultcheck::cli {

// Whether the command line asks for the help: -h or --help before any lone
// "--" (after which every word is an argument).
inline bool HelpAsked(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            break;
        }
        if (word == "-h" || word == "--help") {
            return true;
        }
    }
    return false;
}

class OptionWords {
public:
    explicit OptionWords(bool helpAsked) : helpAsked_(helpAsked) { }

    std::string operator()(const Bilingual& text) const { return helpAsked_ ? std::string(Say(text)) : std::string(); }
    bool helpAsked() const { return helpAsked_; }

private:
    bool helpAsked_;
};

} // namespace vaultcheck::cli

#endif
