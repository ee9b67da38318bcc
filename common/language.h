// The language vaultcheck-cli and hsmsim speak: Chinese under a zh locale,
// English otherwise. Every message they print comes as a pair, one text
// per language, so no message can exist in one language only. The dialog
// speaks Chinese whatever the locale and never asks.
#ifndef VAULTCHECK_LANGUAGE_H
#define VAULTCHECK_LANGUAGE_H

#include <string_view>

namespace vaultcheck {

enum class Language { Chinese, English };

// One message in both languages (UTF-8).
struct Bilingual {
    std::string_view zh;
    std::string_view en;
};

// The language a locale name asks for: Chinese for "zh" and "zh_*"
// (any territory, codeset or modifier), English for anything else.
Language LanguageOfLocale(std::string_view localeName);

// The language of this process's messages, as the environment names it:
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty;
// English when none is. Read once and kept.
Language ProcessLanguage();

// Forces the process's language, for a front end whose own rule differs
// and for tests.
void SetProcessLanguage(Language language);

constexpr std::string_view In(Language language, const Bilingual& text)
{
    return language == Language::Chinese ? text.zh : text.en;
}

// text in the process's language.
inline std::string_view Say(const Bilingual& text)
{
    return In(ProcessLanguage(), text);
}

} // namespace vaultcheck

#endif
