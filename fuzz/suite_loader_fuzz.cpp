// The suite loaders over any text: a suite or a located refusal, never a
// crash, a hang or an error without a place in the file when the parser
// knows one; a loaded suite's variables are all captured before use.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "suite_text.h"
#include "suite_yaml.h"

namespace {

void checkLoaded(const std::variant<vaultcheck::Suite, vaultcheck::SuiteError>& loaded)
{
    if (const auto* suite = std::get_if<vaultcheck::Suite>(&loaded)) {
        if (suite->steps.empty() || vaultcheck::CheckVariables(*suite)) {
            std::abort();
        }
        for (const auto& step : suite->steps) {
            if (step.repeat < 1 || step.repeat > vaultcheck::kMaxStepRepeat) {
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkLoaded(vaultcheck::ParseSuiteYaml(text));
    checkLoaded(vaultcheck::ParseRequestLines(text, {}));
    return 0;
}
