// Auxiliary-variable index words that have no place in the settings or storage-state blocks: the
// number of the stored variable that plays a role, 0 when the run has none. Set by the first
// start-up pass from the stored variables' names; the model routines read them.
#pragma once

#include <cstdint>

#include "rundata/layout/property_selectors.hpp"
#include "util/per_run.hpp"

namespace braxo {

// The phase-1 density derivative under the name the name scan gives it.
inline int32_t& IRH1 = IDRH1;

// Wall distance, gap width, the k-e ratio, Reynolds numbers and wall-damping functions.
inline int32_t LBWDIS = 0, LBWGAP = 0, LBEPKE = 0, LBREYN = 0, LBREYT = 0;
inline int32_t LBFONE = 0, LBFTWO = 0, LBFMU = 0, LBFOMG = 0;
// Wall shear components, particle size, heat-transfer coefficient and heat flux, directions.
inline int32_t LBSHRX = 0, LBSHRY = 0, LBSHRZ = 0, LBSIZE = 0, LBHTCO = 0, LBHFLX = 0;
inline int32_t LBDIRX = 0, LBDIRY = 0, LBDIRZ = 0;
// Combustion: mixture fraction, fuel, product, oxidant.
inline int32_t LBMIXF = 0, LBFUEL = 0, LBPROD = 0, LBOXID = 0;
// Two-phase: phase-diffusion velocities, slip, Nusselt and Weber numbers, projected area,
// particle Reynolds number and drag coefficient.
inline int32_t LBPHDE = 0, LBPHDN = 0, LBPHDH = 0, LBVREL = 0, LBNUSS = 0, LBWEB = 0;
inline int32_t LBAPRJ = 0, LBREYD = 0, LBCD = 0;

// The further index words that model routines fill later: two blocks and seven single words.
inline int32_t model_index_block_a[40];
inline int32_t model_index_block_b[33];
inline int32_t model_index_words[8];
inline const PerRun auxiliary_indices_per_run{
    LBEPKE, LBREYN, LBREYT, LBWDIS, LBWGAP, LBFMU, LBFOMG, LBFONE, LBFTWO, LBHFLX, LBHTCO, LBSHRX,
    LBSHRY, LBSHRZ, LBSIZE, LBDIRX, LBDIRY, LBDIRZ, LBFUEL, LBMIXF, LBOXID, LBPROD, LBWEB, LBNUSS,
    LBPHDE, LBPHDH, LBPHDN, LBVREL, LBCD, LBAPRJ, LBREYD, model_index_block_a, model_index_block_b,
    model_index_words};

}  // namespace braxo
