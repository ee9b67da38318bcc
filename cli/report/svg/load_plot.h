// One picture of a load run as SVG, drawn here without a plotting library,
// under a legend of its marks: replies per second over the run (drawn over
// the requested rate's band, seconds whose requests failed shaded red);
// the latency by percentile on a log scale from 50% to 99.99%, where a tail
// shows at a glance, with the maximum as a point; and the p50 and p99
// latency of the requests sent in each second, where a stall shows when it
// happened.
#ifndef VAULTCHECK_CLI_LOAD_PLOT_H
#define VAULTCHECK_CLI_LOAD_PLOT_H

#include <string>

#include "report/load_setup.h"
#include "load_run.h"

namespace vaultcheck {

std::string LoadPlotSvg(const LoadReport& report, const LoadSetup& setup);

} // namespace vaultcheck

#endif
