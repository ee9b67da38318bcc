/*
 * Checks how a locale name selects Chinese or English, and that a language forced by a
 * ScopedLanguage decides which half of a Bilingual text Say returns.
 */
#include "language.h"
#include "scoped_language.h"

#include <gtest/gtest.h>

#include <string>

namespace vaultcheck {
namespace {

struct LocaleCase {
    const char* name;
    const char* locale;
    Language expected;
};

class LocaleLanguage : public ::testing::TestWithParam<LocaleCase> { };

TEST_P(LocaleLanguage, FollowsTheLocaleName)
{
    EXPECT_EQ(LanguageOfLocale(GetParam().locale), GetParam().expected);
}

// The letters "zh" count only as a complete language code: the name may end there or go on with
// "_", "." or "@". In "zha_CN" another letter follows, so it is English, as are "C" and the empty
// name.
INSTANTIATE_TEST_SUITE_P(
    Names, LocaleLanguage,
    ::testing::Values(LocaleCase{"bare_zh", "zh", Language::Chinese},
                      LocaleCase{"china_utf8", "zh_CN.UTF-8", Language::Chinese},
                      LocaleCase{"taiwan", "zh_TW", Language::Chinese},
                      LocaleCase{"codeset_only", "zh.GB18030", Language::Chinese},
                      LocaleCase{"modifier", "zh@pinyin", Language::Chinese},
                      LocaleCase{"english", "en_US.UTF-8", Language::English},
                      LocaleCase{"posix", "C", Language::English}, LocaleCase{"c_utf8", "C.UTF-8", Language::English},
                      // A language code that only starts with the letters.
                      LocaleCase{"zha", "zha_CN", Language::English}, LocaleCase{"empty", "", Language::English}),
    [](const ::testing::TestParamInfo<LocaleCase>& named) { return std::string(named.param.name); });

TEST(ProcessLanguage, AForcedLanguageHoldsAndPicksItsText)
{
    const Bilingual text{"应答", "reply"};
    {
        // The inner block ends this object's life before the Chinese one is made, so the two never
        // overlap. Both halves are checked, so a Say that ignored the language would fail one of
        // them.
        const ScopedLanguage english(Language::English);
        EXPECT_EQ(Say(text), "reply");
    }
    const ScopedLanguage chinese(Language::Chinese);
    EXPECT_EQ(Say(text), "应答");
}

} // namespace
} // namespace vaultcheck
