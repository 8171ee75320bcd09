// The cut-cell record PBCREC and the per-domain register that indexes it.
//
// Each cut cell of a domain has a record of PBRLEN = 97 words (reals; integers kept as reals),
// whose word k is F(PBIDX(d, n) + k):
//   1-3 IX IY IZ; 4-6 solid-part centroid; 7-9 fluid-part centroid; 10 cut-plane area;
//   11, 12 normal distances from the cut plane to the solid and fluid centroids;
//   13-18 fluid area of faces 1-6; 19-21 cut-plane area vector; 22 fluid volume;
//   23-25 cut-plane centroid; 26-31 / 32-37 distances from the fluid / solid centroid to the
//   face centres; 38-43 solid area of faces 1-6; 44 solid volume; 45-64 working words of the
//   cut-cell coefficients (57 fluid, 58 solid temperature); 65 the cutting object's patch;
//   66-68 working words; 69-97 unused.
// Per domain d: pbcl (at L0PBCL[d], one word per cell: the cut-cell number, 0 when not cut),
// ctcl (at L0CTCL[d], by cut-cell number: the record's offset from PBBASE), vrtc (at L0VRTC[d],
// bit PBCCUT marks a cut cell), NCUTC the cut cells and PBFRST the first record's location.
#pragma once

#include <cstdint>

#include "finegrid/domain_tables.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"

namespace braxo {

inline constexpr int32_t PBRLEN_WORDS = 97;
inline constexpr int32_t PBCCUT = 9;  // bit of the vrtc word of a cut cell

// Words of a cut-cell record by name: word w of the record at location l is F(l + w).
namespace pbrec {
inline constexpr int32_t FLUID_CENTROID = 7;  // 7-9: x, y, z
inline constexpr int32_t CUT_AREA = 10;
inline constexpr int32_t FLUID_DISTANCE = 12;  // from the cut plane to the fluid centroid
inline constexpr int32_t FLUID_VOLUME = 22;
inline constexpr int32_t SOLID_VOLUME = 44;
inline constexpr int32_t OBJECT_PATCH = 65;
// The fluid area of face k (1-6).
inline constexpr int32_t fluid_area(int32_t k) { return 12 + k; }
// The fluid area of the face across face k (1, 3 or 5): face k + 1 of the neighbour's record.
inline constexpr int32_t fluid_area_across(int32_t k) { return fluid_area(k + 1); }
}  // namespace pbrec

inline int32_t L0PBCL[MAX_DOMAINS + 1];
inline int32_t L0CTCL[MAX_DOMAINS + 1];
inline int32_t L0VRTC[MAX_DOMAINS + 1];
inline int32_t NCUTC[MAX_DOMAINS + 1];
inline int32_t PBFRST[MAX_DOMAINS + 1];
inline int32_t PBRLEN[MAX_DOMAINS + 1];
inline int32_t PBBASE = 0;

// Location of record n of domain d.
inline int32_t PBIDX(int32_t d, int32_t n) {
  return PBBASE + word_nint(int64_t{L0CTCL[d]} + n);
}
// Cell c of domain d is cut.
bool cell_is_cut(int32_t d, int32_t c);
// Location of the record of cell c of domain d; 0 for a cell that is not cut (there is no
// record number 0).
int32_t PBIDX2(int32_t d, int32_t c);

// Fills the record after location l of a cut cell of domain id (see the word list above); the
// first record of the domain is remembered in PBFRST.
void SETPBS(int32_t l, int32_t id, int32_t i, int32_t j, int32_t k, const float* sc,
            const float* fc, float acut, float ds, float df, const float* fa, const float* av,
            float vf, const float* cc, const float* dff, const float* dsf, const float* sa,
            float vs, int32_t nobj);

// Word readers of record n / of the record of cell c.
void PBIJK(int32_t id, int32_t n, int32_t& i, int32_t& j, int32_t& k);
void PBCXYZ(int32_t id, int32_t n, float* xyz);
float PBFARE(int32_t id, int32_t n, int32_t k);
float PBFVOL(int32_t id, int32_t c);
float PBSVOL(int32_t id, int32_t c);
int32_t PBOBJN(int32_t id, int32_t c);
// Fluid area of face k (1, 3 or 5) of cell c, cn the neighbour across it: from c's record when c
// is cut, else from the opposite face of cn's record; the full face area when neither is cut.
float PBFACA(int32_t id, int32_t k, int32_t c, int32_t cn);

// Values of pbcl.dat for cell (ix, iy, iz) of domain id, when it is cut: a the cut-plane
// centroid, d its unit normal, p the fluid-part centroid, m the cutting object's material index
// (0 when the object has no setting of it). Returns whether the cell is cut.
bool PBCOUT(int32_t id, int32_t ix, int32_t iy, int32_t iz, float* a, float* d, float* p,
            int32_t& m);
// Writes pbcl.dat: five lines per cut cell of every domain; no file without cut cells.
void FGPBDM();

// Gives the last n words of F back, filling them with RDAT(60).
void FREETP(int32_t n);
// The points lie closer than 1.0E-5; the difference is left in pt_difference / ptv_difference.
bool PTSAME(float x1, float y1, float z1, float x2, float y2, float z2);
bool PTSAMV(const float* a, const float* b);
inline float pt_difference[3];
inline float ptv_difference[3];
inline const PerRun cut_cell_register_per_run{
    L0PBCL, L0CTCL, L0VRTC, NCUTC, PBFRST, PBRLEN, PBBASE, pt_difference, ptv_difference};

// Cell c (whole-field number in the current domain IDMN) is a cut cell: bit PBCCUT of its word
// in the domain's vrtc store (the object masks' test DMSKB9); none without the store.
inline bool DMSKB9(int32_t c) {
  const int32_t l0 = IDMN >= 1 && IDMN <= MAX_DOMAINS ? L0VRTC[IDMN] : 0;
  return l0 != 0 && ((static_cast<uint32_t>(word_int(int64_t{l0} + c)) >> PBCCUT) & 1u) != 0;
}

void clear_cut_cell_register();

}  // namespace braxo
