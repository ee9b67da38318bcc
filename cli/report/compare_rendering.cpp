#include "report/compare_rendering.h"

#include "report/json/compare_json.h"
#include "report/text/compare_table.h"

namespace vaultcheck::cli {

namespace {

constexpr Renderer<CompareRendering> kCompareRenderings[] = {
    // The table: its head, a step's lines as it is compared, the summary.
    {OutputFormat::Text,
     {CompareTableHead, CompareStepLines,
      [](const CompareFacts& facts, const CompareRun& run, const CommandTable*, int) {
          return CompareSummaryLine(facts, run);
      }}},
    // One object at the end, every step in it.
    {OutputFormat::Json,
     {[](const CompareFacts&) { return std::string(); },
      [](const CompareFacts&, const ComparedStep&, const CommandTable*) { return std::string(); }, CompareJson}},
};

} // namespace

CompareRendering CompareRenderingFor(OutputFormat format)
{
    return RendererFor(kCompareRenderings, format);
}

} // namespace vaultcheck::cli
