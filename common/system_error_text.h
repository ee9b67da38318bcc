// The system's words for an errno value, in the process's language: the
// common ones a file or a connection meets have Chinese of our own, the
// rest fall back to the system's text.
#ifndef VAULTCHECK_SYSTEM_ERROR_TEXT_H
#define VAULTCHECK_SYSTEM_ERROR_TEXT_H

#include <span>
#include <string>

#include "language.h"

namespace vaultcheck {

struct SystemErrorWords {
    int code;
    Bilingual text;
};

// The errno values with words of our own.
std::span<const SystemErrorWords> SystemErrorTable();

// code's text in language: ours where the table has it, else the system's.
std::string SystemErrorText(int code, Language language);

inline std::string SystemErrorText(int code)
{
    return SystemErrorText(code, ProcessLanguage());
}

} // namespace vaultcheck

#endif
