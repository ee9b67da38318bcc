/*
 * Writes a suite run as a JUnit XML document held in one string. JunitReport makes a single
 * testsuite with a testcase for each step, and a failure element for a step that did not pass.
 * Names, messages and exchanged data go through XmlEscaped, so bytes from a reply cannot break the
 * markup.
 */
#include "junit_report.h"

#include <cstdio>

#include "suite_messages.h"
#include "terminal_text.h"

namespace vaultcheck::cli {

// The result fits both attribute values and element text, as quotes are escaped too. Apply it
// once: a second pass would turn "&amp;" into "&amp;amp;".
std::string XmlEscaped(const std::string& text)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            // Continues the for loop, not the switch, so the general handling below is skipped.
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
        // XML 1.0 has no way to carry the other control characters, not even as references. Byte
        // 0x1B therefore becomes the four characters \x1B.
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || length == 0) {
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0xF];
        } else {
            out.append(text, i, length);
            // The loop's own increment adds the last step: a three-byte character moves i by 2
            // here and by 1 there.
            i += length - 1;
        }
    }
    return out;
}

namespace {

// Six decimals keep every microsecond: 1500 gives "0.001500".
std::string seconds(std::chrono::microseconds latency)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(latency.count()) / 1e6);
    return text;
}

} // namespace

std::string JunitReport(const std::string& suiteName, const SuiteRun& run, const CommandTable* table)
{
    // The suite's time is the sum of the step latencies, not the time that passed from start to
    // end.
    std::chrono::microseconds total{0};
    for (const StepResult& step : run.steps) {
        total += step.latency;
    }
    const std::string name = XmlEscaped(suiteName);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<testsuites tests=\"" + std::to_string(run.steps.size()) + "\" failures=\"" +
        std::to_string(run.failed()) + "\">\n";
    xml += "  <testsuite name=\"" + name + "\" tests=\"" + std::to_string(run.steps.size()) + "\" failures=\"" +
        std::to_string(run.failed()) + "\" errors=\"0\" time=\"" + seconds(total) + "\">\n";
    for (const StepResult& step : run.steps) {
        xml += "    <testcase classname=\"" + name + "\" name=\"" + XmlEscaped(step.name) + "\" time=\"" +
            seconds(step.latency) + "\"";
        if (step.verdict == StepVerdict::Passed) {
            xml += "/>\n";
            continue;
        }
        // Escaped once here, then used both as the attribute and as the element's text.
        const std::string message = XmlEscaped(StepFailureMessage(step, table));
        xml += ">\n      <failure message=\"" + message + "\" type=\"" +
            (step.verdict == StepVerdict::NotRun ? "not_run" : "failed") + "\">" + message;
        // Request and reply are added only if the step was sent and its outcome carries a reply;
        // other failures have the message alone.
        if (step.sent && CarriesReply(step.exchange.outcome)) {
            xml += "\nrequest: " + XmlEscaped(step.request) + "\nreply: " + XmlEscaped(step.exchange.replyText);
        }
        xml += "</failure>\n    </testcase>\n";
    }
    xml += "  </testsuite>\n</testsuites>\n";
    return xml;
}

} // namespace vaultcheck::cli
