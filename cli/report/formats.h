// The output formats, each named once: the words --format and --report
// take (and their help lists), and the value that picks a renderer under
// report/<format>/. A format goes to one place, which decides the option
// that names it; --plot and --histogram take a file alone, their format
// being the only one there.
#ifndef VAULTCHECK_CLI_REPORT_FORMATS_H
#define VAULTCHECK_CLI_REPORT_FORMATS_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vaultcheck::cli {

enum class OutputFormat { Text, Json, Junit, Svg, Hdr };

// Where a format's output goes.
enum class FormatOutlet { StandardOutput, Report, Plot, Histogram };

struct FormatRow {
    OutputFormat format;
    std::string_view name;
    FormatOutlet outlet;
};

inline constexpr FormatRow kFormats[] = {
    {OutputFormat::Text, "text", FormatOutlet::StandardOutput},
    {OutputFormat::Json, "json", FormatOutlet::StandardOutput},
    {OutputFormat::Junit, "junit", FormatOutlet::Report},
    {OutputFormat::Svg, "svg", FormatOutlet::Plot},
    {OutputFormat::Hdr, "hdr", FormatOutlet::Histogram},
};

constexpr std::string_view FormatName(OutputFormat format)
{
    for (const FormatRow& row : kFormats) {
        if (row.format == format) {
            return row.name;
        }
    }
    return {};
}

// The format of that name going to outlet, exactly as written.
constexpr std::optional<OutputFormat> FormatNamed(std::string_view name, FormatOutlet outlet)
{
    for (const FormatRow& row : kFormats) {
        if (row.outlet == outlet && row.name == name) {
            return row.format;
        }
    }
    return std::nullopt;
}

// The names of outlet's formats, in the table's order, between separators:
// "text|json".
inline std::string FormatNamesJoined(FormatOutlet outlet, std::string_view separator = "|")
{
    std::string joined;
    for (const FormatRow& row : kFormats) {
        if (row.outlet == outlet) {
            joined += (joined.empty() ? "" : std::string(separator)) + std::string(row.name);
        }
    }
    return joined;
}

// A result's renderers, a row per format it is printed in: the format
// asked for picks its row, so that a command names no format of its own.
template <typename Render> struct Renderer {
    OutputFormat format;
    Render render;
};

// The row of format; the first row's (the default format's) for one the
// result has no renderer for, which the options never let through.
template <typename Render, std::size_t N>
constexpr Render RendererFor(const Renderer<Render> (&renderers)[N], OutputFormat format)
{
    for (const Renderer<Render>& row : renderers) {
        if (row.format == format) {
            return row.render;
        }
    }
    return renderers[0].render;
}

} // namespace vaultcheck::cli

#endif
