// The two-temperature treatment of cut cells in the first-phase temperature equation (TEM1): a
// cut cell's fluid part and solid part each carry a temperature. While TEM1 is assembled slab by
// slab, PBCCOEF builds every cut cell's coefficient set (links of each part to its six
// neighbours, the cut-surface conductances, transient coefficients, the solid part's share of
// source and centre coefficient) into words 71-97 of the cell's record PBCREC; after the last
// slab PBCTEMP solves the part temperatures and PBCLINK folds them into the one-temperature
// equation, which therefore has to hold the coefficients of all slabs (TEM1 solved whole-field).
//
// Record words read and written here (the set-up's words are listed in cut_cell_register.hpp):
// 45/46 exchange coefficient of the fluid/solid part, 47/48 and 51/52 density and specific heat
// at the first sweep of the step, 49/50 and 53/54 density and specific heat, 55/56 previous-step
// and 57/58 current part temperatures, 66 exchange coefficient of the cell below, 67 the surface
// resistance of the object's cloth layers and air gap, 68 the cut surface's fluid-side
// temperature. Faces are 1..6 = N S E W H L; arrays indexed by face hold [0..5].
#pragma once

#include <cstdint>

#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_sizes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

// A cut cell's coefficient set, words 71-97 of its record.
struct CutCellSet {
  float af[6] = {};  // 71-76 fluid-part links
  float gf = 0.0f;   // 77 fluid-part cut-surface conductance
  float s78 = 0.0f;  // 78 fluid-part extra source
  float tf = 0.0f;   // 79 fluid-part transient coefficient
  float as[6] = {};  // 80-85 solid-part links
  float gs = 0.0f;   // 86 solid-part cut-surface conductance
  float ss = 0.0f;   // 87 solid-part source share
  float ts = 0.0f;   // 88 solid-part transient coefficient
  float bf[6] = {};  // 89-94 how the neighbour across each face sees the fluid part
  float c95 = 0.0f;  // 95 fluid-part extra centre coefficient
  float p = 0.0f;    // 96 solid share of the non-transient centre coefficient
  float t = 0.0f;    // 97 the cell's TEM1 value when the set was built
};

// Mode 1 stores the set into the record at l, mode 0 loads it; any other mode stops the run.
void PBCSAV(int32_t mode, int32_t l, CutCellSet& s);

// The neighbours of cell (i, j, k) of the current domain: ij its slab index; for the faces
// inside the grid, nbs the neighbour's slab index (H and L a slab distance NFM away) and nb3 its
// whole-field cell number; the other entries keep what the caller put there.
void PBCNBR(int32_t i, int32_t j, int32_t k, int32_t& ij, int32_t* nbs, int32_t* nb3);

// The geometry words of the record at l.
struct CutCellGeometry {
  float a, ds, df;   // cut area, solid and fluid centroid to the cut surface
  float afl[6];      // fluid areas of the faces
  float afs[6];      // solid areas
  float dfl[6];      // fluid centroid to each face's fluid part
  float dsl[6];      // solid centroid to each face's solid part
  float vf, vs;      // fluid and solid volume
};
void PBCGEO(int32_t l, CutCellGeometry& g);

// Exchange coefficient, density and specific heat of the current slab at ij into the fluid
// words (45, 49, 53; in the first sweep of a step also 47, 51); the solid values from 46, 50, 54.
void PBCPRP(int32_t l, int32_t ij, float& gf, float& gs, float& rf, float& rs, float& cf,
            float& cs);
// Face velocities of cell (i, j) of slab k from the whole-field V1, U1, W1 (0 where not stored
// or outside the grid).
void PBCVEL(int32_t ij, int32_t i, int32_t j, int32_t k, float* u);
// Record word 66 of the cut cells of slab IZ+1 := exchange coefficient of slab IZ below them.
void PBCGML(int32_t iz);
// The fluid and solid property words of the cut cells of slab iz at the run's first step.
void INIPROP(int32_t iz);
// The coefficient sets of the cut cells of slab iz of the current domain.
void PBCCOEF(int32_t iz);
// Entry from the coefficient assembly of variable var at slab iz.
void PBCVAL(int32_t var, int32_t iz);

// ---- Shared by the temperature and link passes -------------------------------------------------
// A count or index kept as a real in a record, rounded half away from zero (the values are far
// inside the integer range; the sum is formed in double so that 0.49999997 stays below one half).
inline int32_t record_integer(float v) {
  return static_cast<int32_t>(static_cast<double>(v) + (v >= 0.0f ? 0.5 : -0.5));
}
inline int32_t record_index(int32_t l, int32_t w) { return record_integer(F[l + w]); }
// The face's neighbour lies inside the current domain.
inline bool neighbour_inside(int32_t f, int32_t i, int32_t j, int32_t k) {
  const int32_t d = IDMN;
  switch (f) {
    case 0: return j < NYDOM[d];
    case 1: return j > 1;
    case 2: return i < NXDOM[d];
    case 3: return i > 1;
    case 4: return k < NZDOM[d];
    default: return k > 1;
  }
}
// The opposite of face f (0-based).
inline int32_t opposite_part_face(int32_t f) { return f ^ 1; }
// The whole-field TEM1 word of slab index ij (which may reach the next or previous slab) of
// slab k.
float& tem1_at(int32_t k, int32_t ij);
// The whole-field TEM1 and the cut-cell register of the current domain, located once for a pass
// over its cut cells.
class CutCellField {
 public:
  CutCellField();
  float& tem1(int32_t k, int32_t ij) const { return tem1_[int64_t{k - 1} * nfm_ + ij]; }
  // The record of whole-field cell c when it is a cut cell, else 0.
  int32_t record(int32_t c) const {
    const int32_t n = record_integer(pbcl_[c]);
    return n >= 1 && n <= ncut_ ? PBBASE + record_integer(ctcl_[n]) : 0;
  }

 private:
  float* tem1_;
  int32_t nfm_;
  const float* pbcl_;
  const float* ctcl_;
  int32_t ncut_;
};
// The run's first sweep of its first step, when the cut cells' properties and temperatures start.
bool first_sweep_of_run();
// The first sweep of a step.
bool first_sweep_of_step();

}  // namespace braxo
