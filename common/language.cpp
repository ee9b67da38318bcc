/*
 * Settles which language the process speaks and keeps it in one atomic int. ProcessLanguage reads
 * the environment while nothing is stored and reuses the value afterwards; SetProcessLanguage
 * stores a choice directly.
 */
#include "language.h"

#include <atomic>
#include <cstdlib>

namespace vaultcheck {

namespace {

// -1: not read yet.
std::atomic<int> chosen{-1};

Language FromEnvironment()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return LanguageOfLocale(value);
        }
    }
    return Language::English;
}

} // namespace

Language LanguageOfLocale(std::string_view localeName)
{
    if (localeName.substr(0, 2) != "zh") {
        return Language::English;
    }
    const std::string_view rest = localeName.substr(2);
    // What follows "zh" must end the language code: zh_TW and zh.UTF-8 are Chinese, while "zho"
    // leaves an "o" and is English.
    return rest.empty() || rest.front() == '_' || rest.front() == '.' || rest.front() == '@' ? Language::Chinese
                                                                                             : Language::English;
}

Language ProcessLanguage()
{
    // Relaxed order is enough, as no other data is published through this value.
    int value = chosen.load(std::memory_order_relaxed);
    if (value < 0) {
        value = static_cast<int>(FromEnvironment());
        chosen.store(value, std::memory_order_relaxed);
    }
    return static_cast<Language>(value);
}

void SetProcessLanguage(Language language)
{
    chosen.store(static_cast<int>(language), std::memory_order_relaxed);
}

} // namespace vaultcheck
