// The process's language for the life of a test: tests that compare texts
// say which language they expect rather than take the environment's.
#ifndef VAULTCHECK_TESTS_SCOPED_LANGUAGE_H
#define VAULTCHECK_TESTS_SCOPED_LANGUAGE_H

#include "language.h"

namespace vaultcheck {

class ScopedLanguage {
public:
    explicit ScopedLanguage(Language language) : before_(ProcessLanguage()) { SetProcessLanguage(language); }
    ~ScopedLanguage() { SetProcessLanguage(before_); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    Language before_;
};

} // namespace vaultcheck

#endif
