// What the geometry driver BGEOM shares with the kernels of its two passes: the slab corner
// references, the dimension flags, the slab's debug switch and the passes' work slabs.
//
// Slab corner references: for each of the eight corners of a cell (WSL, ESL, WNL, ENL, WSH, ESH,
// WNH, ENH; W/E low/high IX, S/N low/high IY, L/H low/high plane) the F reference of its x, y and z
// coordinates. With D = (NX+1)*(NY+1) and B = location(item) + (IZ-1)*D: WSL = B, WNL = B+1,
// ESL = B+NY+1, ENL = B+NY+2, and the H corners D further. Cell I (1-based, I = IY+(IX-1)*NY)
// reads its corner at F(ref + I + IX-1): one corner is skipped per column.
#pragma once

#include <cstdint>
#include <vector>

#include "bfc/slab_vectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"

namespace braxo {

enum CellCorner : int32_t { WSL = 0, ESL, WNL, ENL, WSH, ESH, WNH, ENH };

struct SlabCornerRefs {
  int32_t ref[8][3] = {};  // [corner][component 0 x, 1 y, 2 z]
};
inline SlabCornerRefs slab_corners;

// Set on every slab of the first pass from NX, NY, NZ.
struct DimensionFlags {
  bool three_d = false, xy = false, xz = false, yz = false;
};
inline DimensionFlags bfc_dimensions;
// The pass's debug switch: DBGEOM, within IZDB1..IZDB2 inside the slab loops.
inline bool bfc_pass_debug = false;

// Sets the corner references of slab iz from the corner items (as the driver's advance by D).
void set_slab_corners(int32_t iz);
// Sets the dimension flags.
void set_dimension_flags();

// Component c (0..2) of corner k of 1-based cell i in column ix.
inline float corner_value(int32_t k, int32_t c, int32_t i, int32_t ix) {
  return F[slab_corners.ref[k][c] + i + ix - 1];
}
inline void corner_point(int32_t k, int32_t i, int32_t ix, float p[3]) {
  for (int32_t c = 0; c < 3; ++c) p[c] = corner_value(k, c, i, ix);
}

// Vector area 0.5*(C2 - C4) x (C1 - C3) of the face with corners C1..C4 (CellCorner) at every cell
// of the slab, from the corners whatever the cell counts.
void face_vector_area(int32_t c1, int32_t c2, int32_t c3, int32_t c4, VecSlab a);

// The passes' work slabs, NXNYST values each, kept for the process and sized per call of the
// driver (no allocation inside the slab loops).
class PassWork {
 public:
  // Makes room for `slabs` slabs of n values.
  void prepare(int32_t slabs, int32_t n);
  float* slab(int32_t k) { return store_.data() + static_cast<size_t>(k) * n_; }
  VecSlab vec(int32_t k) { return {slab(k), slab(k + 1), slab(k + 2)}; }
  int32_t cells() const { return n_; }

 private:
  std::vector<float> store_;
  int32_t n_ = 0;
};
inline PassWork pass_work;
inline const PerRun pass_state_per_run{slab_corners, bfc_dimensions, bfc_pass_debug, pass_work};

// Slots of the work slabs (a vector takes three consecutive slots).
namespace work {
inline constexpr int32_t P = 0;          // cell centres of the slab
inline constexpr int32_t H = 3;          // cell centres of the slab above
inline constexpr int32_t UE = 6;         // unit vectors P to E, P to N, P to H
inline constexpr int32_t UN = 9;
inline constexpr int32_t UH = 12;
inline constexpr int32_t DE = 15;        // distances P to E, N, H
inline constexpr int32_t DN = 16;
inline constexpr int32_t DH = 17;
inline constexpr int32_t AREA = 18;      // a face's vector area
inline constexpr int32_t NORMAL = 21;    // a face's mean unit normal
inline constexpr int32_t BEYOND = 24;    // images beyond the east or west boundary
inline constexpr int32_t S1 = 27;        // scalar scratch
inline constexpr int32_t S2 = 28;
inline constexpr int32_t E1 = 29;        // unit vectors e1, e2, e3 of the slab
inline constexpr int32_t E2 = 32;
inline constexpr int32_t E3 = 35;
inline constexpr int32_t R1 = 38;        // reciprocal basis e1*, e2*, e3*
inline constexpr int32_t R2 = 41;
inline constexpr int32_t R3 = 44;
inline constexpr int32_t PE1 = 47;       // the previous slab's e1, e2, e3
inline constexpr int32_t PE2 = 50;
inline constexpr int32_t PE3 = 53;
inline constexpr int32_t PR1 = 56;       // the previous slab's reciprocal basis
inline constexpr int32_t PR2 = 59;
inline constexpr int32_t PR3 = 62;
inline constexpr int32_t LINK = 65;      // the three link slabs
inline constexpr int32_t M1 = 68;        // a mixed triple's reciprocal basis
inline constexpr int32_t M2 = 71;
inline constexpr int32_t M3 = 74;
inline constexpr int32_t T1 = 77;        // a triple of scratch vectors
inline constexpr int32_t T2 = 80;
inline constexpr int32_t S3 = 83;
inline constexpr int32_t BVEC = 84;      // a link's neighbour vector along the link direction
inline constexpr int32_t VDIR = 87;      // the direction of their difference
inline constexpr int32_t CHORD = 90;     // the signed chord of the two
inline constexpr int32_t COUNT = 91;
}  // namespace work

}  // namespace braxo
