// Option routines of the k-e family: the low-Reynolds-number numbers and damping factors, the
// Yap correction ("EYAP" patches), the two-scale model ("TSKE", IENUTA 7) and the RNG term of the
// dissipation equation ("RNGM", IENUTA 1).
//
// "Location" arguments are store arguments of the field functions: a variable number, a
// storage number or a negated slab location (L0F resolves them). Slab-location words are F
// indices before a slab. Each routine keeps its name in NAMSUB while it runs.
#pragma once

#include <cstdint>

namespace braxo {

// Y := max(K^2/(E*NU + TINY), 1.0E-9) over the patch range; nothing when IXL = 0.
void GXREYT(int32_t y, int32_t k, int32_t e, int32_t nu);
// Y := sqrt(|K|)*D/(NU + TINY) over the patch range; nothing when IXL = 0.
void GXREYN(int32_t y, int32_t k, int32_t d, int32_t nu);
// The damping factors of IENUTA 3 and 4 in every slab cell; FONE and FTWO only when iflag = 1.
void GXLRDF(int32_t iflag, int32_t fmu, int32_t fone, int32_t ftwo, int32_t reyt, int32_t reyn);
// The two-layer viscosity damping F from the wall Reynolds number R, every slab cell.
void GXFMU(int32_t f, int32_t r);
// The two-layer dissipation-length factor F from R, every slab cell.
void GXFEPS(int32_t f, int32_t r);
// VAL of an "EYAP" patch call: the Yap correction of the dissipation equation. Stops the run
// when "WDIS" is not stored.
void GXEYAP();
// Two-scale k-e model: the group-13 calls of a "TSKE" patch (coefficient and value TLPX5);
// at group 1 section 3 its start-up. Only vist is used.
void GXTSKE(int32_t vist, int32_t len1, float fixflu);
void GXTSKE();  // the start-up work (constants, variables, work arrays)
// RNG term of the dissipation equation: the group-13 calls of an "RNGM" patch for EP
// (coefficient and value TLPX4); at group 1 section 3 its start-up. Only fixflu is used.
void GXRNGM(int32_t vist, int32_t len1, float fixflu);
void GXRNGM();  // the start-up work (constants, the ALF and ETA fields)

// The two-scale model's variables, which the wall functions read too (0: not in the run).
struct TwoScaleVariables {
  int32_t kp = 0, kt = 0, et = 0;
};
const TwoScaleVariables& two_scale_variables();

}  // namespace braxo
