// The plot requests of a run: the monitor plots of spot values and residuals against the sweep
// or iteration, the contour and profile plots of the plot patches, and the histories that point
// profiles need.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// |NGO| 2 stores the spot values of sweep (iteration) |ITER|, 3 its residuals, 4 prints the
// monitor plots, 5 the plots of the plot patches, 6 records the histories of point profile
// patches. NGO < 0 limits the patch plots to the patch chosen in the steering menu.
void SETPLT(int32_t NGO, int32_t ITER);

// Line-by-line profile of variable N: L = 0 over the box IXF..IXL by IYF..IYL by IZF..IZL of
// its stores, L > 0 the IZL history values F(L+1).. numbered from IZF - NTZPRF + 1 in steps of
// NTZPRF.
void PRFBOX(int32_t N, int32_t L, int32_t IXF, int32_t IXL, int32_t IYF, int32_t IYL,
            int32_t IZF, int32_t IZL, float YMIN, float& YMAX);

// The slot count of the monitor plot and the step and slab of its last reset.
struct PlotState {
  int32_t slots = 0;
  int32_t reset_step = 0;
  int32_t reset_slab = 0;
};
inline PlotState plot_state;
inline const PerRun patch_plots_per_run{plot_state};

}  // namespace braxo
