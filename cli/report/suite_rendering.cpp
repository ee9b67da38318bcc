#include "report/suite_rendering.h"

#include "report/json/suite_json.h"
#include "report/text/suite_lines.h"
#include "run/suite_messages.h"

namespace vaultcheck::cli {

namespace {

constexpr Renderer<SuiteRendering> kSuiteRenderings[] = {
    // Lines: none before the first step, a passed step's left out by -q,
    // and the summary line at the end.
    {OutputFormat::Text,
     {[](const std::string&) { return std::string(); },
      [](const StepResult& step, const SuiteStepShown& shown) {
          return shown.quiet && step.verdict == StepVerdict::Passed ? std::string()
                                                                    : StepLine(step, shown.type, shown.table);
      },
      [](const std::string& name, const std::string& why, bool) { return NotRunLine(name, why); },
      [](const SuiteRun& run, int) { return SummaryLine(run) + "\n"; }}},
    // One object, every step in it.
    {OutputFormat::Json,
     {SuiteJsonHead,
      [](const StepResult& step, const SuiteStepShown& shown) {
          return SuiteJsonStep(step, shown.type, shown.table, shown.first, shown.traced);
      },
      SuiteJsonNotRun, SuiteJsonTail}},
};

} // namespace

SuiteRendering SuiteRenderingFor(OutputFormat format)
{
    return RendererFor(kSuiteRenderings, format);
}

} // namespace vaultcheck::cli
