// Small routines of the patch sources for particular kinds of patch: the inter-phase connection
// stores, the value across the patch face, link patches, mask patches, coefficient and value
// files, and the reciprocal difference added to a neighbour coefficient. All work over the
// current patch range IXF..IXL, IYF..IYL of the current slab.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// Connection store |K|: filled with 1.0 over the slab when FLAG is clear, then FLAG set; C
// (unless 1.0) over the patch range. K = 0 stops the program.
void SETG1(Logical& flag, int32_t k, float c);
// Store L := the variable's slab P in the cell across the face of patch type ITYPE (the cell
// itself for types without a face). L and P are locations.
void VALOPP(int32_t l, int32_t p, int32_t itype);
// The offsets DX, DY, DZ of the cell linked to the patch's first cell by the whole-field shift N
// (moved with the time step by a name "T<direction>...").
void LNKSHF(int32_t n, int32_t& dx, int32_t& dy, int32_t& dz, const Text8& name);
// Values of a link patch from the linked cells (offsets DX, DY, DZ of LNKSHF, cyclic in x and y)
// into VAL (KD11), or for a phase fraction the linked pressure into VMAS (KD8) with the stored
// R2 of the patch's cells marked fixed (minus the linked R2); for a staggered velocity across
// its own face a penalty source into the stores of KSU, KAP and KAPDV (locations; KAPDV 0 for
// none) at the cell before the patch cell or its partner; W at a high or low patch clears CO
// (KD8) where the link would act with the flow. A is added to the values.
void LNKVAL(const Text8& name, int32_t dx, int32_t dy, int32_t dz, int32_t ksu, int32_t kap,
            int32_t kapdv, float a);
// GEOM := (mask of the patch) * GEOM in the work store KD7 (locations).
void MSKGEO(int32_t kd7, int32_t& geom, float coef, int32_t izf, int32_t izl);
// Coefficient (MODE 1) or value (MODE 2) field of variable MPHI over the patch range from the
// patch's file into the store at location TARGET.
void RDPFIL(int32_t mphi, int32_t mode, int32_t target, int32_t ixf, int32_t ixl, int32_t iyf,
            int32_t iyl, int32_t izf, int32_t izl, int32_t izstep);
// Y := Y + (X2 - X1)/(X1*X2 + TINY) over the patch range (storage numbers).
void FNRSDF(int32_t y, int32_t x1, int32_t x2);

}  // namespace braxo
