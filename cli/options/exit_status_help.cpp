/*
 * Builds the help's table of exit statuses. Meanings are first gathered in a map keyed by status,
 * which sorts them and lets outcomes share an entry; each entry is then laid out with its number
 * in a fixed left column.
 */
#include "options/exit_status_help.h"

#include <map>
#include <vector>

#include "exit_status.h"
#include "language.h"
#include "options/cli_help_texts.h"
#include "outcome.h"

namespace vaultcheck::cli {

std::string ExitStatusHelp()
{
    std::map<int, std::vector<std::string>> meanings;
    const auto say = [](const Bilingual& text) { return std::string(Say(text)); };
    meanings[kBadArguments].push_back(say(help::kExitBadArguments));
    for (const auto& info : kOutcomes) {
        meanings[info.exitStatus].push_back(say(help::OutcomeHelp(info.outcome)));
    }
    meanings[kLoadHadFailures].push_back(say(help::kExitLoadFailures));
    meanings[kOutputNotWritten].push_back(say(help::kExitNotWritten));
    meanings[kRateBelowMinimum].push_back(say(help::kExitRateBelow));
    // 128 plus the signal number, as shells report a process ended by a signal: 130 for SIGINT,
    // 143 for SIGTERM.
    meanings[128 + 2].push_back(say(help::kExitSigint));
    meanings[128 + 15].push_back(say(help::kExitSigterm));
    constexpr std::size_t kColumns = 92;
    const std::string indent(7, ' ');
    // Chinese has no blanks to wrap at: its lines are left whole.
    const bool wrapped = ProcessLanguage() == Language::English;
    std::string text = say(help::kExitStatus);
    for (const auto& [status, said] : meanings) {
        std::string line = "  " + std::to_string(status);
        // Pads the number to seven columns, so the words after 2 and after 130 start at the same
        // place.
        line.resize(indent.size(), ' ');
        std::string words;
        for (std::size_t i = 0; i < said.size(); ++i) {
            words += (i == 0 ? std::string() : say(help::kExitMeaningsJoined)) + said[i];
        }
        if (!wrapped) {
            text += line + words + "\n";
            continue;
        }
        // Wrapped at a blank, the rest under the first word.
        for (std::size_t from = 0; from < words.size();) {
            std::size_t end = words.size();
            if (line.size() + end - from > kColumns) {
                // With seven columns taken, 85 are left: the last blank at or before from + 85
                // ends the line.
                end = words.rfind(' ', from + kColumns - line.size());
            }
            text += line + words.substr(from, end - from) + "\n";
            // Steps over the blank itself; after the last piece this passes the end and stops the
            // loop.
            from = end + 1;
            line = indent;
        }
    }
    return text;
}

} // namespace vaultcheck::cli
