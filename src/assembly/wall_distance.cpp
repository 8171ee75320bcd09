// Wall distance and gap width from the length-scale field.
#include "assembly/wall_distance.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/cell_gradients.hpp"
#include "assembly/grid_directions.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "control/auxiliary_indices.hpp"
#include "control/env/trace.hpp"
#include "control/setup_switches.hpp"
#include "util/messages/stop.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// Wall-face codes.
constexpr float NO_WALL = 0.0f, LOW_WALL = 1.0f, HIGH_WALL = 2.0f, BOTH_WALLS = 3.0f;

// Marks add to what is there: an unmarked cell becomes LOW_WALL, a HIGH_WALL cell becomes
// BOTH_WALLS, and repeating the call changes nothing. A wall patch and a solid neighbour can
// therefore mark the same face.
void mark_low(float& c) {
  if (c == NO_WALL) c = LOW_WALL;
  if (c == HIGH_WALL) c = BOTH_WALLS;
}
void mark_high(float& c) {
  if (c == NO_WALL) c = HIGH_WALL;
  if (c == LOW_WALL) c = BOTH_WALLS;
}

// The routine-name word while a routine runs (its name in capitals) and after it (lower case),
// with the entry and exit traces under FLAG.
class Running {
 public:
  Running(std::string_view upper, std::string_view lower, bool trace)
      : lower_(lower), trace_(trace && FLAG) {
    NAMSUB = upper;
    if (trace_) BANNER(1, lower_, 0);
  }
  // Runs on every return from the routine and leaves the lower-case name behind, so a caller that
  // goes on working has to set NAMSUB again, as GCY1Y does.
  ~Running() {
    NAMSUB = lower_;
    if (trace_) BANNER(2, lower_, 0);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  std::string_view lower_;
  bool trace_;
};

[[noreturn]] void missing(std::string_view routine, std::string_view what) {
  WRTX40(std::string(routine) + ": " + std::string(what));
  WRTX40("is not stored. Run stopped.");
  error_stop(1);
}

// The current-slab location of a stored variable; 0 when the variable is not stored.
int32_t stored_slab(int32_t n) { return n > 0 && LSTORD(n) ? L0F(n) : 0; }

// Indexed by grid direction 1 to 3; entry 0 is null and must not be used. Each pointer stands at
// the store's location itself, so cell I, counted from 1, is c[d][I].
struct CodeStores {
  float* c[4];
};
CodeStores code_stores(int32_t kx, int32_t ky, int32_t kz) {
  return {{nullptr, &F[kx], &F[ky], &F[kz]}};
}

// Checks that each store has a full slab of NXNY words inside the work array, because GCSLWL fills
// them without further tests. It returns true or ends the run.
bool code_stores_present(std::string_view routine, int32_t kx, int32_t ky, int32_t kz) {
  if (kx > 0 && ky > 0 && kz > 0 && words_in_work_array(kx, NXNY) &&
      words_in_work_array(ky, NXNY) && words_in_work_array(kz, NXNY)) {
    return true;
  }
  missing(routine, "KD1, KD2 or KD3");
}

// The S - G and 2S of a cell, from its |L| and the gradient magnitude G.
void distance_and_gap(float lc, float g, float& wdis, float& wgap) {
  // For a field L = y (H - y) / 2 between walls H apart, G is the size of H / 2 - y and S comes
  // out as H / 2, so S - G is the distance to the nearer wall and 2S the gap. With H = 4 and y =
  // 1: L = 1.5, G = 1, S = 2, distance 1, gap 4.
  const float s = std::sqrt(g * g + 2.0f * lc);
  // Where L is small beside G squared, S - G would subtract two nearly equal numbers and lose
  // digits; L / G is the leading term of the same expression and then agrees within about half a
  // percent. This branch implies G above 0, and when L and G are both 0 the other one gives 0.
  wdis = 100.0f * lc < g * g ? lc / g : s - g;
  wgap = 2.0f * s;
}

float square(float v) { return v * v; }

// Distance from the centre of cell (ix, iy, iz) of a body-fitted grid to the centre of its low
// (high = false) or high face in direction d.
float centre_to_face(int32_t d, int32_t ix, int32_t iy, int32_t iz, bool high) {
  const int32_t fx = ix + (high && d == 1), fy = iy + (high && d == 2), fz = iz + (high && d == 3);
  const int32_t base[4] = {0, geometry_location(XCORNR), geometry_location(YCORNR), geometry_location(ZCORNR)};
  float s = 0.0f;
  for (int32_t c = 1; c <= 3; ++c) {
    s += square(FACMID(d, fx, fy, fz, base[c]) - CELCRN(ix, iy, iz, c));
  }
  return std::sqrt(s + TINY);
}

// The derivative of one direction from its low and high parts: 0.0 with walls on both faces.
float derivative(float code, float a, float b) {
  return code == BOTH_WALLS ? 0.0f : 0.5f * (a + b);
}

}  // namespace

// Mean of the four corners of the face across direction D on the low side of a cell, for the
// coordinate whose corner store is at KC; 0.0 for an index out of range. NCRNY and NCRNXY must be
// set first, which GCY1Y does on a body-fitted grid and UNY1Y does itself.
float FACMID(int32_t d, int32_t ix, int32_t iy, int32_t iz, int32_t kc) {
  if (kc <= 0 || d < 1 || d > 3 || ix < 1 || ix > NX + 1 || iy < 1 || iy > NY + 1 || iz < 1 ||
      iz > NZ + 1) {
    return 0.0f;
  }
  const int64_t ny1 = NCRNY, plane = NCRNXY;
  // Corner (i, j, k), counted from 0, of the cell's low corner and the face's two spans.
  const int64_t c0 = kc + int64_t{iz - 1} * plane + int64_t{ix - 1} * ny1 + iy;
  int64_t s1, s2;
  // Corners are stored with Y fastest, then X, then Z, so the steps are 1, NCRNY and NCRNXY; the
  // face spans the two directions other than D.
  if (d == 1) {
    s1 = 1;
    s2 = plane;
  } else if (d == 2) {
    s1 = ny1;
    s2 = plane;
  } else {
    s1 = 1;
    s2 = ny1;
  }
  // Only the index along D may reach one past the cells: with NX = 4, D = 1 and IX = 5 is the east
  // face of cell 4, while D = 2 with IX = 5 is no face.
  if ((d != 1 && ix > NX) || (d != 2 && iy > NY) || (d != 3 && iz > NZ)) return 0.0f;
  return 0.25f * (F[c0] + F[c0 + s1] + F[c0 + s2] + F[c0 + s1 + s2]);
}

// Treats G1, G2, G3 as the components of one gradient along three grid directions that need not be
// perpendicular, solves for the vector and returns its length. When the corners are missing, the
// cell is degenerate or the result is not finite, it returns the plain root of the sum of squares.
float GRDMAG(int32_t ix, int32_t iy, int32_t iz, float g1, float g2, float g3) {
  const float euclid = std::sqrt(g1 * g1 + g2 * g2 + g3 * g3);
  if (geometry_location(XCORNR) <= 0 || geometry_location(YCORNR) <= 0 || geometry_location(ZCORNR) <= 0 || ix < 1 || ix > NX || iy < 1 || iy > NY ||
      iz < 1 || iz > NZ) {
    return euclid;
  }
  CELVEC(ix, iy, iz);
  float u[3][3];
  for (int32_t c = 0; c < 3; ++c) {
    const float* p = &CELCOR[8 * c];
    // Each row of U is the mean of the four cell edges along one grid direction: high-side corners
    // less low-side corners.
    u[0][c] = 0.25f * (p[3] + p[4] + p[7] + p[8] - p[1] - p[2] - p[5] - p[6]);
    u[1][c] = 0.25f * (p[2] + p[3] + p[6] + p[7] - p[1] - p[4] - p[5] - p[8]);
    u[2][c] = 0.25f * (p[5] + p[6] + p[7] + p[8] - p[1] - p[2] - p[3] - p[4]);
  }
  // An edge that is nothing beside the others (rounding of equal corners) counts as zero.
  float len[3], scale = 0.0f;
  for (int32_t m = 0; m < 3; ++m) {
    len[m] = std::sqrt(u[m][0] * u[m][0] + u[m][1] * u[m][1] + u[m][2] * u[m][2]);
    scale += len[m];
  }
  for (int32_t m = 0; m < 3; ++m) {
    // The negated comparison turns away a NaN length too.
    if (!(len[m] > 1.0e-6f * scale) || !std::isfinite(len[m])) return euclid;
    for (float& x : u[m]) x /= len[m];
  }
  auto cross = [](const float* a, const float* b, float* r) {
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
  };
  float c23[3], c31[3], c12[3];
  cross(u[1], u[2], c23);
  cross(u[2], u[0], c31);
  cross(u[0], u[1], c12);
  // Triple product of the unit directions: 1 in size when they are perpendicular, 0 when they lie
  // in one plane.
  const float det = u[0][0] * c23[0] + u[0][1] * c23[1] + u[0][2] * c23[2];
  // Dependent grid directions leave the system without a sound solution.
  if (!(std::fabs(det) > 1.0e-6f)) return euclid;
  float vv = 0.0f;
  // Take two directions 60 degrees apart, the third normal to both, and a true gradient of 1 along
  // the first. Then G = (1, 0.5, 0): the plain root would be 1.118, while this solution gives 1.
  for (int32_t c = 0; c < 3; ++c) vv += square((g1 * c23[c] + g2 * c31[c] + g3 * c12[c]) / det);
  const float v = std::sqrt(vv);
  return std::isfinite(v) ? v : euclid;
}

// Coordinate C of the volume-weighted centre of the cells linked across face K of cell I. Far
// cells of volume 1 and 3 at 2 and 4 give (2 + 12) / 4 = 3.5. Without a link, or with no far cell
// that passes CELLOK, the result is 0.0.
float LNKCEN(int32_t k, int32_t i, int32_t c) {
  if (!CSTATP(k, i)) return 0.0f;
  int32_t a = 0, b = 0;
  LNKAB(k, i, a, b);
  float sw = 0.0f, swx = 0.0f;
  for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t j) {
    if (!CELLOK(x, y, z)) return;
    const float w = CELVOL(x, y, z, j);
    sw += w;
    swx += w * CELCRN(x, y, z, c);
  });
  return swx / (TINY + sw);
}

// Builds the wall codes of the current slab in layers: all cleared, then the wall patches, then
// the faces against solid cells, which UNSLWL marks when there are several blocks. TSTSLD must be
// set before the call, as GCY1Y does.
void GCSLWL() {
  const Running running("GCSLWL", "gcslwl", true);
  if (!code_stores_present("GCSLWL", KD1, KD2, KD3)) return;
  CodeStores codes = code_stores(KD1, KD2, KD3);
  // The marks below are only added, so codes left from another slab would stay without this reset.
  for (int32_t d = 1; d <= 3; ++d) std::fill(codes.c[d] + 1, codes.c[d] + NXNY + 1, NO_WALL);

  // Wall patches whose slab range holds the slab; their time limits are not consulted.
  for (int32_t k = 1; k <= NMWALL; ++k) {
    // The patch number is kept as a float; its sign is ignored, it is rounded to the nearest whole
    // number, and a number outside the patch table is passed over.
    const int32_t ip = static_cast<int32_t>(std::lround(std::fabs(F[int64_t{IRWALL} + k])));
    if (ip < 1 || ip > NUMPAT) continue;
    if (IZSTEP < patch_extent(ip, 7) || IZSTEP > patch_extent(ip, 8)) continue;
    const int32_t type = patch_type(ip);
    if (!is_wall_type(type)) continue;
    // Depends on the numeric order of the type codes: the X walls up to TYPE_WWALL, the Y walls
    // next up to TYPE_SWALL, the Z walls after them.
    const int32_t d = type <= TYPE_WWALL ? 1 : type <= TYPE_SWALL ? 2 : 3;
    const bool high = type == TYPE_EWALL || type == TYPE_NWALL || type == TYPE_HWALL;
    // The ranges land in the shared IXF, IXL, IYF and IYL, which is why GCY1Y puts the whole-slab
    // range back at its end.
    PATRNX(ip, IXF, IXL);
    PATRNY(ip, IYF, IYL);
    for (int32_t ix = std::max(IXF, 1); ix <= std::min(IXL, NX); ++ix) {
      for (int32_t iy = std::max(IYF, 1); iy <= std::min(IYL, NY); ++iy) {
        float& c = codes.c[d][iy + (ix - 1) * NY];
        high ? mark_high(c) : mark_low(c);
      }
    }
  }

  if (NUMBLK >= 2) {
    UNSLWL(KD1, KD2, KD3);
    return;
  }
  if (!TSTSLD) return;
  // Faces against solid neighbours; the neighbours beyond the grid's ends are never read, and no
  // cyclic neighbour is consulted.
  const int32_t lp = L0F(IPRPS);
  const float* p = &F[lp];
  const float solid = SOLPRP;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (p[i] >= solid) continue;
      if (NX > 1) {
        // Neighbours lie NY words apart in X, 1 in Y and NFM in Z.
        if (ix > 1 && p[i - NY] >= solid) mark_low(codes.c[1][i]);
        if (ix < NX && p[i + NY] >= solid) mark_high(codes.c[1][i]);
      }
      if (NY > 1) {
        if (iy > 1 && p[i - 1] >= solid) mark_low(codes.c[2][i]);
        if (iy < NY && p[i + 1] >= solid) mark_high(codes.c[2][i]);
      }
      if (NZ > 1) {
        if (IZSTEP > 1 && p[i - NFM] >= solid) mark_low(codes.c[3][i]);
        if (IZSTEP < NZ && p[i + NFM] >= solid) mark_high(codes.c[3][i]);
      }
    }
  }
}

// Adds the solid-neighbour marks for a run of several blocks to codes that GCSLWL has already
// cleared and given their patch walls. Without the field at MB_PRPS it changes nothing.
void UNSLWL(int32_t kx, int32_t ky, int32_t kz) {
  const Running running("UNSLWL", "unslwl", false);
  if (!code_stores_present("UNSLWL", kx, ky, kz)) return;
  if (mb_prps <= 0) return;
  CodeStores codes = code_stores(kx, ky, kz);
  const int32_t iz = IZSTEP;
  // CELLOK is asked before the field is read, so the loop below can pass indices 0 and N + 1
  // without end tests of its own.
  auto solid_at = [&](int32_t x, int32_t y, int32_t z) {
    return CELLOK(x, y, z) &&
           F[int64_t{mb_prps} + int64_t{z - 1} * NFM + (x - 1) * NY + y] >= SOLPRP;
  };
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (solid_at(ix, iy, iz)) continue;
      if (NX > 1) {
        if (solid_at(ix - 1, iy, iz)) mark_low(codes.c[1][i]);
        if (solid_at(ix + 1, iy, iz)) mark_high(codes.c[1][i]);
      }
      if (NY > 1) {
        if (solid_at(ix, iy - 1, iz)) mark_low(codes.c[2][i]);
        if (solid_at(ix, iy + 1, iz)) mark_high(codes.c[2][i]);
      }
      if (NZ > 1) {
        if (solid_at(ix, iy, iz - 1)) mark_low(codes.c[3][i]);
        if (solid_at(ix, iy, iz + 1)) mark_high(codes.c[3][i]);
      }
    }
  }
}

namespace {

// The one-block cell loop of GCY1Y.
void one_block_fields() {
  const int32_t iz = IZSTEP;
  const bool bfc = BFC;
  const bool cyclic = XCYCLE && !bfc;
  const int32_t ll = L0F(ILTLS);
  const float* l = &F[ll];
  const int32_t lwdis = stored_slab(LBWDIS), lwgap = stored_slab(LBWGAP);
  const int32_t ldlds = stored_slab(IVARNM("DLDS")), ldldx = stored_slab(IVARNM("DLDX")),
                ldldy = stored_slab(IVARNM("DLDY"));
  const float wdis_max = LBWDIS > 0 ? VARMAX[LBWDIS] : BOUND_OFF;
  const float wgap_max = LBWGAP > 0 ? VARMAX[LBWGAP] : BOUND_OFF;
  const bool x = NX > 1, y = NY > 1, z = NZ > 1;
  if (!bfc) {
    if (x && (KXYDX <= 0 || KXYDXG <= 0)) return missing("GCY1Y", "KXYDX or KXYDXG");
    if (y && (KXYDY <= 0 || KXYDYG <= 0)) return missing("GCY1Y", "KXYDY or KXYDYG");
    if (z && (KZDZ <= 0 || KZZG <= 0)) return missing("GCY1Y", "KZDZ or KZZG");
  } else {
    if (geometry_location(XCORNR) <= 0 || geometry_location(YCORNR) <= 0 || geometry_location(ZCORNR) <= 0) return missing("GCY1Y", "XCORNR");
    if ((x && geometry_location(DXGPE) <= 0) || (y && geometry_location(DYGPN) <= 0) || (z && geometry_location(DZGPH) <= 0)) {
      return missing("GCY1Y", "DXGPE, DYGPN or DZGPH");
    }
  }
  const float* cx = &F[KD1];
  const float* cy = &F[KD2];
  const float* cz = &F[KD3];
  const int64_t slab = int64_t{iz - 1} * NXNY;
  const bool nonorthogonal = NONORT || mb_lsg[4];
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      // A solid cell gets distance and gap 0.0; its derivative stores are left untouched.
      if (LZSLD(i)) {
        if (lwdis > 0) F[lwdis + i] = 0.0f;
        if (lwgap > 0) F[lwgap + i] = 0.0f;
        continue;
      }
      const float lc = std::fabs(l[i]);
      float g[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      if (x) {
        // At the first and last columns the index wraps to the other end. The wrapped value is
        // read only on a cyclic grid, because the end tests guard the reads below.
        const int32_t west = ix > 1 ? i - NY : i + NXM1NY, east = ix < NX ? i + NY : i - NXM1NY;
        const bool low_end = ix == 1 && !cyclic, high_end = ix == NX && !cyclic;
        float hl, hh, dl = 0.0f, dh = 0.0f;
        if (bfc) {
          hl = centre_to_face(1, ix, iy, iz, false);
          hh = centre_to_face(1, ix, iy, iz, true);
          // Centre distances are stored with the lower cell of each pair, so the low side reads
          // the west cell's entry and the high side this cell's own.
          if (!low_end) dl = F[geometry_location(DXGPE) + slab + west];
          if (!high_end) dh = F[geometry_location(DXGPE) + slab + i];
        } else {
          hl = hh = 0.5f * F[KXYDX + i];
          if (!low_end) dl = F[KXYDXG + west];
          if (!high_end) dh = F[KXYDXG + i];
        }
        const float c = cx[i];
        // L counts as 0 at a wall, so the slope there is L over the distance to the face: rising
        // from a low wall and falling towards a high one, hence the minus sign in B. With LC 1.5,
        // HL 1, a low wall and an east value of 1.5, A is 1.5, B is 0 and the derivative 0.75.
        const float a = c == LOW_WALL || c == BOTH_WALLS ? safe_ratio(lc, hl)
                        : low_end                        ? 0.0f
                                                         : safe_ratio(lc - l[west], dl);
        const float b = c == HIGH_WALL || c == BOTH_WALLS ? -safe_ratio(lc, hh)
                        : high_end                         ? 0.0f
                                                           : safe_ratio(l[east] - lc, dh);
        g[1] = derivative(c, a, b);
      }
      if (y) {
        const bool low_end = iy == 1, high_end = iy == NY;
        float hl, hh, dl = 0.0f, dh = 0.0f;
        if (bfc) {
          hl = centre_to_face(2, ix, iy, iz, false);
          hh = centre_to_face(2, ix, iy, iz, true);
          if (!low_end) dl = F[geometry_location(DYGPN) + slab + i - 1];
          if (!high_end) dh = F[geometry_location(DYGPN) + slab + i];
        } else {
          hl = hh = 0.5f * F[KXYDY + i];
          if (!low_end) dl = F[KXYDYG + i - 1];
          if (!high_end) dh = F[KXYDYG + i];
        }
        const float c = cy[i];
        const float a = c == LOW_WALL || c == BOTH_WALLS ? safe_ratio(lc, hl)
                        : low_end                        ? 0.0f
                                                         : safe_ratio(lc - l[i - 1], dl);
        const float b = c == HIGH_WALL || c == BOTH_WALLS ? -safe_ratio(lc, hh)
                        : high_end                         ? 0.0f
                                                           : safe_ratio(l[i + 1] - lc, dh);
        g[2] = derivative(c, a, b);
      }
      if (z) {
        const bool low_end = iz == 1, high_end = iz == NZ;
        float hl, hh, dl = 0.0f, dh = 0.0f;
        if (bfc) {
          hl = centre_to_face(3, ix, iy, iz, false);
          hh = centre_to_face(3, ix, iy, iz, true);
          if (!low_end) dl = F[geometry_location(DZGPH) + slab - NXNY + i];
          if (!high_end) dh = F[geometry_location(DZGPH) + slab + i];
        } else {
          hl = hh = 0.5f * F[int64_t{KZDZ} + iz];
          // KZZG is differenced here to get the distance between neighbouring slabs, whereas the X
          // and Y stores already hold distances.
          if (!low_end) dl = F[int64_t{KZZG} + iz] - F[int64_t{KZZG} + iz - 1];
          if (!high_end) dh = F[int64_t{KZZG} + iz + 1] - F[int64_t{KZZG} + iz];
        }
        const float c = cz[i];
        const float a = c == LOW_WALL || c == BOTH_WALLS ? safe_ratio(lc, hl)
                        : low_end                        ? 0.0f
                                                         : safe_ratio(lc - l[i - NFM], dl);
        const float b = c == HIGH_WALL || c == BOTH_WALLS ? -safe_ratio(lc, hh)
                        : high_end                         ? 0.0f
                                                           : safe_ratio(l[i + NFM] - lc, dh);
        g[3] = derivative(c, a, b);
      }
      const float gm = nonorthogonal ? GRDMAG(ix, iy, iz, g[1], g[2], g[3])
                                     : std::sqrt(g[1] * g[1] + g[2] * g[2] + g[3] * g[3]);
      if (ldlds > 0) F[ldlds + i] = gm;
      if (ldldx > 0) F[ldldx + i] = g[1];
      if (ldldy > 0) F[ldldy + i] = g[2];
      float wdis, wgap;
      distance_and_gap(lc, gm, wdis, wgap);
      if (lwdis > 0) F[lwdis + i] = std::min(wdis, wdis_max);
      if (lwgap > 0) F[lwgap + i] = std::min(wgap, wgap_max);
    }
  }
}

// Puts the patch range back to the whole slab when GCY1Y ends, however it ends.
struct WholeSlabRange {
  ~WholeSlabRange() {
    IXF = 1;
    IXL = NX;
    IYF = 1;
    IYL = NY;
  }
};

}  // namespace

// Works on the slab IZSTEP: sets the solid switch and the corner strides, has GCSLWL build the
// face codes, then hands over to UNY1Y for several blocks or to the one-block loop. The order
// matters, as both loops read the codes and FACMID uses the strides.
void GCY1Y() {
  const WholeSlabRange range;
  const Running running("GCY1Y", "gcy1y", true);
  if (LBWDIS > 0 && LSTORD(LBWDIS)) LITER[LBWDIS] = 1;
  if (LBWGAP > 0 && LSTORD(LBWGAP)) LITER[LBWGAP] = 1;
  TSTSLD = IPRPS != 0;
  if (BFC) {
    NCRNY = NY + 1;
    NCRNXY = (NX + 1) * (NY + 1);
  }
  GCSLWL();
  // GCSLWL has left its lower-case name in NAMSUB.
  NAMSUB = "GCY1Y";
  if (NUMBLK >= 2) {
    UNY1Y();
    NAMSUB = "GCY1Y";
  } else {
    one_block_fields();
  }
}

// Computes the same distance and gap as the one-block loop, but chooses the slope on each side of
// a cell in a fixed order: wall, link to another block, ordinary neighbour, else 0.0. The codes at
// KD1 to KD3 must already be built for this slab.
void UNY1Y() {
  const Running running("UNY1Y", "uny1y", false);
  NCRNY = NY + 1;
  NCRNXY = (NX + 1) * (NY + 1);
  if (geometry_location(XCORNR) <= 0 || geometry_location(YCORNR) <= 0 || geometry_location(ZCORNR) <= 0) return missing("UNY1Y", "XCORNR");
  const int32_t iz = IZSTEP;
  const int32_t lwf = L0WF(ILTLS);
  const int64_t slab_words = int64_t{iz - 1} * NFM;
  const int32_t lwdis = stored_slab(LBWDIS), lwgap = stored_slab(LBWGAP);
  const float* cx = &F[KD1];
  const float* cy = &F[KD2];
  const float* cz = &F[KD3];
  auto lval = [&](int32_t x, int32_t y, int32_t z) {
    return F[int64_t{lwf} + int64_t{z - 1} * NFM + (x - 1) * NY + y];
  };
  const int32_t n[4] = {0, NX, NY, NZ};
  const int32_t low_face[4] = {0, 4, 2, 6}, high_face[4] = {0, 3, 1, 5};
  const int32_t centre_item[4] = {0, geometry_location(DXGPE), geometry_location(DYGPN), geometry_location(DZGPH)};
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      // J numbers the cell through the slabs for the links and the geometry, with NXNY cells to a
      // slab, whereas the slabs of field values are spaced NFM apart.
      const int32_t j = iz > 0 ? (iz - 1) * NXNY + i : i;
      const bool solid =
          mb_links_done && mb_prps > 0 &&
          F[int64_t{mb_prps} + slab_words + i] >= SOLPRP;
      if (solid) {
        if (lwdis > 0) F[lwdis + i] = 0.0f;
        if (lwgap > 0) F[lwgap + i] = 0.0f;
        continue;
      }
      const float lc = std::fabs(F[int64_t{lwf} + slab_words + i]);
      const float centre[4] = {0.0f, CELCRN(ix, iy, iz, 1), CELCRN(ix, iy, iz, 2),
                               CELCRN(ix, iy, iz, 3)};
      float g[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      for (int32_t d = 1; d <= 3; ++d) {
        if (n[d] <= 1) continue;
        const float c = d == 1 ? cx[i] : d == 2 ? cy[i] : cz[i];
        const int32_t sx = d == 1, sy = d == 2, sz = d == 3;
        const float own_distance = centre_item[d] > 0 ? F[centre_item[d] + int64_t{j}] : 0.0f;
        float a = 0.0f, b = 0.0f;
        if (c == LOW_WALL || c == BOTH_WALLS) {
          a = safe_ratio(lc, centre_to_face(d, ix, iy, iz, false));
        } else if (CSTATP(low_face[d], j)) {
          float s = 0.0f;
          // Stored centre distances belong to the cell on the low side, which across a link is no
          // fixed step away from J, so the distance is worked out from the two centres.
          for (int32_t k = 1; k <= 3; ++k) s += square(centre[k] - LNKCEN(low_face[d], j, k));
          a = safe_ratio(lc - NBRVAL(low_face[d], j, lwf), std::sqrt(s + TINY));
        } else if (CELLOK(ix - sx, iy - sy, iz - sz)) {
          const int32_t jn = j - (sx ? NY : sy ? 1 : NXNY);
          const float dl = centre_item[d] > 0 ? F[centre_item[d] + int64_t{jn}] : 0.0f;
          a = safe_ratio(lc - lval(ix - sx, iy - sy, iz - sz), dl);
        }
        if (c == HIGH_WALL || c == BOTH_WALLS) {
          b = -safe_ratio(lc, centre_to_face(d, ix, iy, iz, true));
        } else if (CSTATP(high_face[d], j)) {
          b = safe_ratio(NBRVAL(high_face[d], j, lwf) - lc, own_distance);
        } else if (CELLOK(ix + sx, iy + sy, iz + sz)) {
          b = safe_ratio(lval(ix + sx, iy + sy, iz + sz) - lc, own_distance);
        }
        g[d] = derivative(c, a, b);
      }
      const float gm = mb_lsg[4]
                           ? GRDMAG(ix, iy, iz, g[1], g[2], g[3])
                           : std::sqrt(g[1] * g[1] + g[2] * g[2] + g[3] * g[3]);
      float wdis, wgap;
      distance_and_gap(lc, gm, wdis, wgap);
      if (lwdis > 0) F[lwdis + i] = wdis;
      if (lwgap > 0) F[lwgap + i] = wgap;
    }
  }
}

}  // namespace braxo
