// One picture of a load run as SVG, drawn here without a plotting library:
// replies per second over the run (the requested rate as a dashed line,
// seconds with failures shaded red) above the latency by percentile on a
// log scale from 50% to 99.99%, where a tail shows at a glance.
#ifndef VAULTCHECK_CLI_LOAD_PLOT_H
#define VAULTCHECK_CLI_LOAD_PLOT_H

#include <string>

#include "load_report.h"
#include "load_run.h"

namespace vaultcheck {

std::string LoadPlotSvg(const LoadReport& report, const LoadSetup& setup);

} // namespace vaultcheck

#endif
