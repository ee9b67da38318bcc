#include "report/junit/junit_report.h"

#include <cstdio>

#include "byte_escape.h"
#include "console/terminal_text.h"
#include "run/suite_messages.h"

namespace vaultcheck::cli {

std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '\'':
            out += "&apos;";
            continue;
        default:
            break;
        }
        // The document says UTF-8: a byte that is no part of a whole
        // character (a reply's own bytes need not be text) is escaped.
        const std::size_t length = byte >= 0x80 ? PrintableUtf8At(text, i) : 1;
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || length == 0) {
            AppendByteEscape(out, byte, HexCase::Upper);
        } else {
            out.append(text, i, length);
            i += length - 1;
        }
    }
    return out;
}

namespace {

std::string seconds(std::chrono::microseconds latency)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(latency.count()) / 1e6);
    return text;
}

} // namespace

namespace {

// A step's failure: what its first failed run met, and for a repeated step
// which run that was and how many of its runs failed.
std::string failureOf(const StepTally& step, const CommandTable* table)
{
    const StepResult& first = *step.firstFailure;
    std::string message = StepFailureMessage(first, table);
    if (step.counted) {
        message = first.name + ": " + message;
    }
    std::string xml = "      <failure message=\"" + XmlEscaped(message) + "\" type=\"failed\">" + XmlEscaped(message);
    if (step.counted) {
        xml += "\n" + XmlEscaped(RunsFailedLine(step.failed(), step.runs));
    }
    if (first.sent && CarriesReply(first.exchange.outcome)) {
        xml += "\nrequest: " + XmlEscaped(first.request) + "\nreply: " + XmlEscaped(first.exchange.replyText);
    }
    return xml + "</failure>\n";
}

} // namespace

std::string JunitReport(const std::string& suiteName, const SuiteRun& run, const CommandTable* table)
{
    std::chrono::microseconds total{0};
    std::size_t failures = 0;
    std::size_t skipped = 0;
    for (const StepTally& step : run.steps) {
        const bool notRun = !NotRunReason(run, step, table).empty();
        total += step.latency;
        failures += !notRun && step.failed() > 0 ? 1 : 0;
        skipped += notRun ? 1 : 0;
    }
    const std::string name = XmlEscaped(suiteName);
    const std::string counts = " tests=\"" + std::to_string(run.steps.size()) + "\" failures=\"" +
        std::to_string(failures) + "\" skipped=\"" + std::to_string(skipped) + "\"";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<testsuites" + counts + ">\n";
    xml += "  <testsuite name=\"" + name + "\"" + counts + " errors=\"0\" time=\"" + seconds(total) + "\">\n";
    // One testcase a step, its repeats folded into it with their counts,
    // so that the report's size does not grow with repeat.
    for (const StepTally& step : run.steps) {
        xml += "    <testcase classname=\"" + name + "\" name=\"" + XmlEscaped(step.name) + "\" time=\"" +
            seconds(step.latency) + "\"";
        // CI shows a skipped testcase as neither passed nor failed, with why.
        if (const std::string why = NotRunReason(run, step, table); !why.empty()) {
            xml += ">\n      <skipped message=\"" + XmlEscaped(why) + "\"/>\n    </testcase>\n";
            continue;
        }
        if (step.failed() == 0 && !step.counted) {
            xml += "/>\n";
            continue;
        }
        xml += ">\n";
        if (step.failed() > 0) {
            xml += failureOf(step, table);
        }
        if (step.counted) {
            xml += "      <system-out>" + XmlEscaped(RunsLine(run, step)) + "</system-out>\n";
        }
        xml += "    </testcase>\n";
    }
    xml += "  </testsuite>\n</testsuites>\n";
    return xml;
}

} // namespace vaultcheck::cli
