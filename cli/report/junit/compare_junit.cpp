#include "report/junit/compare_junit.h"

#include "compare/compare_texts.h"
#include "field_rules.h"
#include "report/junit/junit_report.h"
#include "report/text/compare_table.h"
#include "run/suite_messages.h"

namespace vaultcheck::cli {

namespace {

using vaultcheck::SayFilled;
namespace words = compare;

} // namespace

std::string CompareJunit(const CompareFacts& facts, const CompareRun& run, const CommandTable* table)
{
    std::size_t failures = 0;
    std::size_t skipped = 0;
    for (const ComparedStep& step : run.steps) {
        skipped += step.runs == 0 ? 1 : 0;
        failures += step.runs > 0 && (!step.same() || TooSlow(facts, step.latencyA, step.latencyB)) ? 1 : 0;
    }
    const std::string name = XmlEscaped(facts.suite);
    const std::string counts = " tests=\"" + std::to_string(run.steps.size()) + "\" failures=\"" +
        std::to_string(failures) + "\" skipped=\"" + std::to_string(skipped) + "\"";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + counts + ">\n";
    xml += "  <testsuite name=\"" + name + "\"" + counts + " errors=\"0\">\n";
    xml += "    <properties>\n      <property name=\"a\" value=\"" + XmlEscaped(facts.targetA) +
        "\"/>\n      <property name=\"b\" value=\"" + XmlEscaped(facts.targetB) + "\"/>\n    </properties>\n";
    for (const ComparedStep& step : run.steps) {
        xml += "    <testcase classname=\"" + name + "\" name=\"" + XmlEscaped(step.name) + "\"";
        const bool slow = TooSlow(facts, step.latencyA, step.latencyB);
        if (step.runs > 0 && step.same() && !slow) {
            xml += "/>\n";
            continue;
        }
        xml += ">\n";
        if (step.runs == 0) {
            xml += "      <skipped message=\"" + XmlEscaped(SayFilled(words::kNotCompared)) + "\"/>\n";
        } else {
            const std::string message = SayFilled(step.same() ? words::kJunitSlower : words::kJunitDiffers);
            // The lines the table prints under the step say how.
            std::string detail = CompareStepLines(facts, step, table);
            xml += "      <failure message=\"" + XmlEscaped(message) + "\" type=\"" + (step.same() ? "slower" : "differs") +
                "\">" + XmlEscaped(detail) + "</failure>\n";
        }
        xml += "    </testcase>\n";
    }
    return xml + "  </testsuite>\n</testsuites>\n";
}

} // namespace vaultcheck::cli
