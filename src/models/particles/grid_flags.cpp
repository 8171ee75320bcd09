// FNDAXI: grid flags and the axis detection of body-fitted grids.
#include "models/particles/grid_flags.hpp"

#include <cmath>

#include "control/env/trace.hpp"
#include "models/particles/cell_geometry.hpp"
#include "models/particles/tracker_common.hpp"
#include "rundata/blocks.hpp"

namespace braxo {
namespace {

// Corners in TRKCOM.CORNER: A (w,s,h), B (e,s,h), C (e,n,h), D (w,n,h), E (w,n,l), F (e,n,l),
// G (e,s,l), H (w,s,l).
constexpr int A = 0, B = 1, D = 3, E = 4, F_ = 5, G = 6, H = 7;

// Component c of the vector from corner q to corner p. Converting to double before the subtraction
// keeps the small differences that the thresholds below are compared with.
double difference(int p, int q, int c) {
  return static_cast<double>(TRKCOM.CORNER[p][c]) - TRKCOM.CORNER[q][c];
}

// The face p1 p2 p3 p4 has collapsed: the cross product of its diagonals is (almost) zero.
bool collapsed(const int (&f)[4]) {
  // The corners must be listed in order round the face, so that 0-2 and 1-3 are its diagonals.
  const double d1[3] = {difference(f[2], f[0], 0), difference(f[2], f[0], 1),
                        difference(f[2], f[0], 2)};
  const double d2[3] = {difference(f[3], f[1], 0), difference(f[3], f[1], 1),
                        difference(f[3], f[1], 2)};
  const double n[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                       d1[0] * d2[1] - d1[1] * d2[0]};
  // The length is twice the area of a flat face: a unit square gives 2, a face folded onto one
  // edge has parallel diagonals and gives 0. The limit is absolute, in squared grid units.
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) < 1.0e-6;
}

double edge_length(int p, int q) {
  const double dx = difference(p, q, 0), dy = difference(p, q, 1), dz = difference(p, q, 2);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Two faces of the cell that share the edge edge_from to edge_to, each with the flag it sets when
// it collapses.
struct AxisTest {
  int first[4];
  int second[4];
  int edge_from, edge_to;
  bool TrackerCommon::*first_flag;
  bool TrackerCommon::*second_flag;
};

void body_fitted_axes() {
  TrackerCommon& t = TRKCOM;
  static constexpr AxisTest TESTS[3] = {
      {{H, G, B, A}, {H, G, F_, E}, H, G, &TrackerCommon::AXXS, &TrackerCommon::AXXL},
      {{H, E, D, A}, {H, E, F_, G}, H, E, &TrackerCommon::AXYW, &TrackerCommon::AXYL},
      {{H, A, D, E}, {H, A, B, G}, H, A, &TrackerCommon::AXZW, &TrackerCommon::AXZS},
  };
  const int32_t before[3] = {t.IAXIS[0], t.IAXIS[1], t.IAXIS[2]};
  bool direction_flagged[3] = {};
  for (int d = 0; d < 3; ++d) {
    const AxisTest& test = TESTS[d];
    // Repeated for each direction because the pass before may have moved an axis index.
    FACECH(t.IAXIS[0], t.IAXIS[1], t.IAXIS[2]);
    const bool c1 = collapsed(test.first);
    const bool c2 = collapsed(test.second);
    if (!c1 && !c2) continue;
    if (edge_length(test.edge_from, test.edge_to) <= 1.0e-5) {
      t.IAXIS[d] += 1;
    } else {
      if (c1) t.*test.first_flag = true;
      if (c2) t.*test.second_flag = true;
      direction_flagged[d] = true;
    }
  }
  // Only the first direction that moved keeps its step: if x went from 1 to 2, y and z return to
  // their old indices.
  if (t.IAXIS[0] != before[0]) t.IAXIS[1] = before[1];
  if (t.IAXIS[0] != before[0] || t.IAXIS[1] != before[1]) t.IAXIS[2] = before[2];
  // Counts directions, not flags: AXXS and AXXL together count once and are kept.
  const int flagged = direction_flagged[0] + direction_flagged[1] + direction_flagged[2];
  const bool all_moved = t.IAXIS[0] > 1 && t.IAXIS[1] > 1 && t.IAXIS[2] > 1;
  if (flagged > 1 || all_moved) {
    t.AXXS = t.AXXL = t.AXYW = t.AXYL = t.AXZW = t.AXZS = false;
  }
  const bool any = t.AXXS || t.AXXL || t.AXYW || t.AXYL || t.AXZW || t.AXZS;
  t.AXISYM = any && (NX < 2 || NY < 2 || NZ < 2);
}

}  // namespace

void FNDAXI() {
  TrackerCommon& t = TRKCOM;
  const bool trace = FLAG || t.DBGON;
  if (trace) BANNER(1, "fndaxi", 0);
  // The indices must be reset first, as body_fitted_axes starts from them and increments them.
  t.IAXIS[0] = t.IAXIS[1] = t.IAXIS[2] = 1;
  t.AXXS = t.AXXL = t.AXYW = t.AXYL = t.AXZW = t.AXZS = false;
  if (BFC) {
    body_fitted_axes();
  } else if (!CARTES) {
    t.GPOLAR = true;
    t.AXZS = true;
    t.AXISYM = NX < 2;
  } else {
    t.CARGRD = true;
  }
  if (trace) BANNER(2, "fndaxi", 0);
}

}  // namespace braxo
