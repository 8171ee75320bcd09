// The second names under which parts of the multigrid library call some of its routines: each
// routine is defined once, under the name its own contract gives it, and aliased here.
#pragma once

#include "amg/dilu_setup.hpp"
#include "amg/equation_scaling.hpp"
#include "amg/gmres.hpp"
#include "amg/grid_levels.hpp"
#include "amg/grid_topology.hpp"
#include "amg/multigrid_cycle.hpp"
#include "amg/operator_print.hpp"
#include "amg/residuals.hpp"

namespace braxo {

inline constexpr auto& LEVDIM = NCOARS;
inline constexpr auto& MAXLEV = NLEVMX;
inline constexpr auto& NCOEFA = NCBLK;
inline constexpr auto& CRSDIR = GRPAIR;

inline constexpr auto& SMSET0 = DILUF0;
inline constexpr auto& SMSET1 = DILUF1;
inline constexpr auto& SMSET2 = DILUF2;
inline constexpr auto& SMSET3 = DILUF3;
inline constexpr auto& SMSET4 = DILUF4;
inline constexpr auto& SMSET5 = DILUF5;

inline constexpr auto& MGRES0 = RESID0;
inline constexpr auto& MGRES1 = RESID1;
inline constexpr auto& MGRES2 = RESID2;
inline constexpr auto& MGRES3 = RESID3;
inline constexpr auto& MGRES4 = RESID4;
inline constexpr auto& MGRES5 = RESID5;

inline constexpr auto& RHSSC1 = MULDG1;
inline constexpr auto& RHSSC2 = MULDG2;
inline constexpr auto& RHSSC3 = MULDG3;
inline constexpr auto& RHSSC4 = MULDG4;
inline constexpr auto& RHSSC5 = MULDG5;

inline constexpr auto& MGGMRS = GMRESF;
inline constexpr auto& MGHOOK = CYCHK;
inline constexpr auto& PRTOPR = OPPRNT;

}  // namespace braxo
