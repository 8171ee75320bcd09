// STRANU, STRANV and STRANW: the x and y face coefficients DIFP of the displacement equations.
//
// Face by face each pair of neighbouring staggered cells is coupled by the fluid's coefficient
// (both fluid, or both inside one solid), by the stiffness of the solid half of the face only,
// or not at all; a fluid cell cut off from a displacement cell sees the solid as a wall at rest.
// The pass NDIREC (3 east-west, 1 north-south) says which face DIFP is: the east face (KAE) or
// the north face (KAN) of the staggered cell.
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/coefficient_assembly_call.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "models/solid_stress/displacement_cells.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

namespace ss = solid_stress;
using ss::solid_above;
using ss::wall_link;

constexpr int32_t EAST_WEST = 3;

// Cell i + s with the cyclic rule over the slab.
inline int32_t wrapped(int32_t i, int32_t s) { return i + s <= NXNY ? i + s : i + s - NXNY; }

// The stores a pass works on.
struct Pass {
  bool east_west = NDIREC == EAST_WEST;
  float* d = F + (NDIREC == EAST_WEST ? KAE : KAN);
  float* ap = F + KAP;
  float* su = F + KSU;
  float* d6 = F + KD6;
  const float* phi = F + MVAR;
  float totsor = 0.0f;  // wall-link source magnitudes, for the debug print-out
  float flo = 0.0f;     // link coefficients entered

  void link(int32_t i, float v) {
    wall_link(ap, su, phi, i, v);
    totsor += std::fabs(v * phi[i]);
    flo += v;
  }
};

// The label of the solid cells around a cross face: the first and second cells of the one
// staggered cell (SW, SE for U; own, east for V) and of the other (NW, NE; north, north-east).
const char* case_label(bool a, bool b, bool c, bool d) {
  static const char* const labels[16] = {
      "case 1 or 2", "case 7",  "case 10", "case 3",  "case 8",  "case 6",  "case 16", "case 13",
      "case 9",      "case 15", "case 5",  "case 12", "case 4",  "case 14", "case 11", "case 1 or 2"};
  return labels[a | b << 1 | c << 2 | d << 3];
}

bool in_print_window(int32_t i) {
  const int32_t ix = (i - 1) / NY + 1, iy = (i - 1) % NY + 1;
  return ix >= IXPRF && ix <= IXPRL && iy >= IYPRF && iy <= IYPRL;
}

void entry_print(Pass& p, bool dbg, const char* routine, const char* su_title, bool in_line) {
  if (FLAG || dbg) BANNER(1, routine, INDVAR);
  if (!dbg) return;
  WRNI1("ndirec", NDIREC);
  PRSLB4(p.east_west ? KAE : KAN, "difp", KSU, su_title, KAP, "ap", KD6, "apdv");
  WRNL1("inline", in_line);
}

void exit_print(Pass& p, bool dbg, const char* routine, const char* su_title) {
  if (dbg) {
    WRTX40("after the loop");
    WRNR3("totflo", TOTFLO(INDVAR), "totsor", p.totsor, "flo", p.flo);
    PRSLB4(p.east_west ? KAE : KAN, "difp", KSU, su_title, KAP, "ap", KD6, "apdv");
  }
  if (FLAG || dbg) BANNER(2, routine, INDVAR);
}

// The cross face between staggered cells P = (p1, p2) and Q = (q1, q2). The face's first half
// lies between p1 and q1 with coefficient d_first, its second half between p2 and q2 with
// d_second (both as the grid gave them). Returns the new coefficient of the face.
float cross_face(Pass& p, int32_t at_p, int32_t at_q, bool p1, bool p2, bool q1, bool q2,
                 float d_first, float d_second) {
  const float v = 0.5f * (d_first + d_second);
  const bool p_solid = p1 || p2, q_solid = q1 || q2;
  const int32_t solids = p1 + p2 + q1 + q2;
  if (solids == 0 || solids == 4) return v;
  if (!p_solid) {
    p.link(at_p, v);
    return 0.0f;
  }
  if (!q_solid) {
    p.link(at_q, v);
    return 0.0f;
  }
  if (p1 && q1) return 0.5f * d_first;
  if (p2 && q2) return 0.5f * d_second;
  return 0.0f;  // the two diagonal pairs
}

// The in-line face of staggered cell i towards the next one (i + s): a closed face (bit of the
// face of cell i + s, else of cell i) between a fluid cell and the solid.
void in_line_face(Pass& p, int32_t i, bool closed_next, bool closed_own) {
  if (closed_next) {
    if (!LZSLD(i)) {
      p.link(i, p.d[i]);
      p.d[i] = 0.0f;
    }
  } else if (closed_own) {
    p.d6[i] = ss::DILATATION_CELL;
    if (LZSLD(i)) {
      p.ap[i] += p.d[i];
      p.d[i] = 0.0f;
    }
  }
}

void mark_solid_dilatation(Pass& p, int32_t i) {
  if (LSG57 && LZSLD(i)) p.d6[i] = ss::DILATATION_CELL;
}

// NUSTRA divides by the stored stiffness: fetching its slab stops a run that has none.
void refresh_stiffness() {
  if (NUSTRA) (void)L0F(IDRH1);
}

}  // namespace

void STRANU(bool dbg) {
  NAMSUB = "STRANU";
  Pass p;
  entry_print(p, dbg, "stranu", "suew", p.east_west);
  refresh_stiffness();
  const int32_t last_column = XCYCLE ? NX : NX - 1;
  float* ky1d = F + KY1D;
  if (!p.east_west && XCYCLE)
    for (int32_t iy = 1; iy <= NY; ++iy) ky1d[iy] = p.d[iy];
  for (int32_t ix = 1; ix <= last_column; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      const int32_t e = wrapped(i, NY);
      if (!p.east_west) {
        if (iy == NY) continue;  // the north boundary face stays as the grid gave it
        const bool sw = LZSLD(i), se = LZSLD(e), nw = LZSLD(i + 1), ne = LZSLD(e + 1);
        // The last column of an X-cyclic grid reads the first column as it was.
        const float d_east = ix == NX ? ky1d[iy] : p.d[e];
        if (dbg && in_print_window(i)) WRTX40(case_label(sw, se, nw, ne));
        p.d[i] = cross_face(p, i, i + 1, sw, se, nw, ne, p.d[i], d_east);
      } else if (XCYCLE || ix != NX - 1) {
        const int32_t e2 = wrapped(e, NY);
        const bool fluid = !LZSLD(i) && !LZSLD(e);
        const bool fluid_next = !LZSLD(e) && !LZSLD(e2);
        if (!(fluid && fluid_next)) in_line_face(p, i, LZEF(e), LZEF(i));
      } else {
        continue;
      }
      mark_solid_dilatation(p, i);
    }
  exit_print(p, dbg, "stranu", "suew");
}

void STRANV(bool dbg) {
  NAMSUB = "STRANV";
  Pass p;
  entry_print(p, dbg, "stranv", "suns", !p.east_west);
  refresh_stiffness();
  float first_row = 0.0f;  // running sum of the first-row additions of the in-line pass
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY - 1; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (dbg) WRNI2("ix", ix, "iy", iy);
      if (p.east_west) {
        if (ix == NX && !XCYCLE) continue;  // the east boundary face stays as the grid gave it
        const int32_t e = wrapped(i, NY);
        const bool own = LZSLD(i), east = LZSLD(e), north = LZSLD(i + 1), ne = LZSLD(e + 1);
        if (dbg) {
          WRNL4("sldi", own, "sldie", east, "sldin", north, "sldine", ne);
          if (in_print_window(i)) WRTX40(case_label(own, east, north, ne));
        }
        p.d[i] = cross_face(p, i, e, own, north, east, ne, p.d[i], p.d[i + 1]);
      } else if (iy != NY - 1) {
        const bool fluid = !LZSLD(i) && !LZSLD(i + 1);
        const bool fluid_next = !LZSLD(i + 1) && !LZSLD(i + 2);
        if (!(fluid && fluid_next)) {
          const bool closed_next = LZNF(i + 1), closed_own = LZNF(i);
          in_line_face(p, i, closed_next, closed_own);
          if (!closed_next && !closed_own && iy == 1) {
            p.ap[i] += p.d[i];
            first_row += p.d[i];
          }
        }
      }
      mark_solid_dilatation(p, i);
      TOTFLO(INDVAR) += p.d[i] + first_row;
    }
  exit_print(p, dbg, "stranv", "suns");
}

void STRANW(bool dbg) {
  NAMSUB = "STRANW";
  Pass p;
  entry_print(p, dbg, "stranw", "suns", false);
  const int32_t n = NXNY;
  const int32_t s = p.east_west ? NY : 1;
  // The boundary faces (the last row's north face, the east face of the last column of a grid
  // that is not X-cyclic) stay as the grid gave them.
  auto boundary = [&](int32_t i) {
    return p.east_west ? !XCYCLE && i > n - NY : (i - 1) % NY + 1 == NY;
  };
  if (SOLIDM)
    for (int32_t i = 1; i <= n; ++i) {
      if (boundary(i)) continue;
      const int32_t j = wrapped(i, s);
      const bool si = LZSLD(i), sj = LZSLD(j);
      if (si == sj) continue;
      p.link(si ? j : i, p.d[i]);
      p.d[i] = 0.0f;
    }
  if (SOLIDN)
    for (int32_t i = 1; i <= n; ++i) {
      if (boundary(i)) continue;
      if (solid_above(i, 1) != solid_above(wrapped(i, s), 1)) p.d[i] = 0.0f;
    }
  // The hoop terms of a polar grid belong to the radial (north-south) pass.
  float links = 0.0f;
  if (!CARTES && !p.east_west && NY > 1 && (SOLIDM || SOLIDN)) {
    const float* vol = F + IVOL;
    const float* r = F + KXYR;
    const float* dyg = F + KXYDYG;
    const float* drh1 = NUSTRA ? F + KDRH1 : nullptr;
    const float* phi = p.phi;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = iy + (ix - 1) * NY;
        if (!(LZSLD(i) || solid_above(i, 1))) continue;
        const float g = vol[i] / r[i];
        const float d = dyg[i];
        if (iy == 1) {
          float c = 2.0f / (d + dyg[i + 1]);
          p.d6[i] += g * c;
          if (drh1) c /= drh1[i];
          p.ap[i] += g * c;
          p.su[i] += g * c * (phi[i + 1] - phi[i]);
          links += std::fabs(g * c);
          continue;
        }
        const bool solid_over_fluid = (LZSLD(i) && !LZSLD(i - 1)) ||
                                      (solid_above(i, 1) && !solid_above(i - 1, 1));
        const bool solid_pair = iy < NY && ((LZSLD(i) && LZSLD(i + 1)) ||
                                            (solid_above(i, 1) && solid_above(i + 1, 1)));
        float slope;
        if (iy < NY && solid_over_fluid) {
          slope = 2.0f * (phi[i + 1] - phi[i]) / (d + dyg[i + 1]);
        } else if (solid_pair) {
          const float north = (dyg[i + 1] * phi[i] + d * phi[i + 1]) / (dyg[i + 1] + d);
          const float south = (dyg[i - 1] * phi[i] + d * phi[i - 1]) / (dyg[i - 1] + d);
          slope = (north - south) / d;
        } else {
          // Also the last row: its north neighbour by index is the next column's first cell.
          slope = 2.0f * (phi[i] - phi[i - 1]) / (d + dyg[i - 1]);
        }
        p.su[i] += g * slope;
      }
  }
  TOTFLO(INDVAR) += links;
  exit_print(p, dbg, "stranw", "suns");
}

}  // namespace braxo
