// The suites' texts are English whatever the environment's locale; a test
// that expects Chinese says so with a ScopedLanguage.
#include <gtest/gtest.h>

#include "language.h"

namespace {

class EnglishUnlessSaid : public testing::Environment {
public:
    void SetUp() override { vaultcheck::SetProcessLanguage(vaultcheck::Language::English); }
};

[[maybe_unused]] testing::Environment* const kEnglish = testing::AddGlobalTestEnvironment(new EnglishUnlessSaid);

} // namespace
