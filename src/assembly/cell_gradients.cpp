// Cell-centre gradients, the direction tables and the body-fitted metrics.
#include "assembly/cell_gradients.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "assembly/grid_directions.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "control/setup_switches.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

constexpr int32_t NORTH = 1, SOUTH = 2, EAST = 3, WEST = 4, HIGH = 5, LOW = 6;
constexpr int32_t OPPOSITE[7] = {0, SOUTH, NORTH, WEST, EAST, LOW, HIGH};

// A required store or table that is missing: the message names it and the run stops.
[[noreturn]] void missing(std::string_view routine, std::string_view what) {
  WRTX40(std::string(routine) + ": " + std::string(what));
  WRTX40("is not stored. Run stopped.");
  error_stop(1);
}

// The bit of flag-word position `pos` (none for a position outside the word).
uint32_t bit(int32_t pos) { return pos >= 0 && pos < 32 ? uint32_t{1} << pos : 0u; }
uint32_t flag_word(int32_t i) { return static_cast<uint32_t>(word_int(int64_t{L0FACZ} + i)); }

// The cell and face tests of one gradient call: LFLAG false leaves out solid cells and closes a
// face by its face or blocked-side bit, true leaves out vacant and porous cells and closes a face
// by its blocked-side bit only.
struct CellTests {
  uint32_t excluded;
  uint32_t closed[7];
  explicit CellTests(bool lflag) {
    excluded = lflag ? bit(14) | bit(15) : bit(13);
    closed[0] = 0;
    for (int32_t k = 1; k <= 6; ++k) closed[k] = bit(IBO[k]) | (lflag ? 0u : bit(k));
  }
};

// The difference of the face values across a cell: phi_c, phi_m, phi_p the cell's and its minus
// and plus neighbours' values, h the half sizes. A closed face takes the value extrapolated with
// the slope of the open side; both closed give 0.0. Neighbour values are read only across an
// open face.
template <class Minus, class Plus>
float face_difference(float pc, Minus pm, Plus pp, float hm, float hc, float hp, bool cm, bool cp) {
  if (cm && cp) return 0.0f;
  const float wm = cm ? 0.0f : safe_ratio(1.0f, hm + hc);
  const float wp = cp ? 0.0f : safe_ratio(1.0f, hc + hp);
  const float vm = cm ? 0.0f : pm();
  const float vp = cp ? 0.0f : pp();
  const float phim = cm ? pc - (vp - pc) * hc * wp : (hm * pc + hc * vm) * wm;
  const float phip = cp ? pc - (vm - pc) * hc * wm : (hp * pc + hc * vp) * wp;
  return phip - phim;
}

bool check_slab(std::string_view routine, int32_t lin, int32_t lout, int32_t iz) {
  if (iz < 1 || iz > NZ || NXNY <= 0 || L0FACZ <= 0 || !words_in_work_array(lout, NXNY) ||
      !words_in_work_array(lin, NXNY)) {
    WRTX40(std::string(routine) + ": slab or stores");
    WRTX40("outside the grid or F. Run stopped.");
    WRNI1("IZ", iz);
    error_stop(1);
  }
  return true;
}

// ---- Cartesian and polar grids ---------------------------------------------------------------

// 1/s as safe_ratio(1, s) gives it (0.0 where the quotient is not finite, so also for s = 0),
// in a form the vectoriser takes.
inline float reciprocal(float s) {
  const float q = 1.0f / s;
  return std::fabs(q) <= std::numeric_limits<float>::max() ? q : 0.0f;
}

// The gradient of the cells i = first..last, each with both faces open and both neighbours in
// the grid (tm, tp the storage steps to them): the formula of face_difference for two open
// faces, divided by the cell size.
void open_face_run(const float* in, float* out, const float* dx, int32_t first, int32_t last,
                   int32_t tm, int32_t tp, float tiny) {
  for (int32_t i = first; i <= last; ++i) {
    const float hc = 0.5f * dx[i];
    const float hm = 0.5f * dx[i + tm];
    const float hp = 0.5f * dx[i + tp];
    const float wm = reciprocal(hm + hc);
    const float wp = reciprocal(hc + hp);
    const float phim = (hm * in[i] + hc * in[i + tm]) * wm;
    const float phip = (hp * in[i] + hc * in[i + tp]) * wp;
    out[i] = (phip - phim) / (tiny + dx[i]);
  }
}

// Gradient along x or y of a Cartesian or polar slab: `size` the cell-size store, plus/minus
// codes of the direction. The inner cells of the direction take the open-face formula in one
// plain loop; the cells at the grid's ends in it, and those whose flag word excludes them or
// closes one of the two faces, are then done cell by cell (lateral_two_pass).
void lateral_gradient(std::string_view routine, int32_t lin, int32_t lout, int32_t iz, bool lflag,
                      int32_t size, int32_t plus, int32_t minus) {
  if (!check_slab(routine, lin, lout, iz)) return;
  const CellTests tests(lflag);
  const float* in = &F[lin];
  float* out = &F[lout];
  const float* dx = &F[size];
  const bool along_x = plus == EAST;
  const bool cyclic = along_x && x_cyclic_slab(iz);
  const float tiny = TINY;
  auto cell = [&](int32_t ix, int32_t iy) {
    const int32_t i = (ix - 1) * NY + iy;
    const uint32_t w = flag_word(i);
    if (w & tests.excluded) {
      out[i] = 0.0f;
      return;
    }
    const int32_t tm = IOFFNB[minus], tp = IOFFNB[plus];
    const bool minus_edge = along_x ? ix == 1 && !cyclic : iy == 1;
    const bool plus_edge = along_x ? ix == NX && !cyclic : iy == NY;
    const bool cm = minus_edge || (w & tests.closed[minus]);
    const bool cp = plus_edge || (w & tests.closed[plus]);
    const float hc = 0.5f * dx[i];
    const float hm = cm ? hc : 0.5f * dx[i + tm];
    const float hp = cp ? hc : 0.5f * dx[i + tp];
    const float d = face_difference(
        in[i], [&] { return in[i + tm]; }, [&] { return in[i + tp]; }, hm, hc, hp, cm, cp);
    out[i] = d / (tiny + dx[i]);
  };
  const int32_t tm = IOFFNB[minus], tp = IOFFNB[plus];
  lateral_two_pass(
      along_x, cyclic, lin == lout, tests.excluded | tests.closed[minus] | tests.closed[plus],
      [&](int32_t first, int32_t last) { open_face_run(in, out, dx, first, last, tm, tp, tiny); },
      cell);
}

void cartesian_z_gradient(int32_t lin, int32_t lout, int32_t iz, bool lflag) {
  if (!check_slab("GRADZ", lin, lout, iz)) return;
  if (KZDZ <= 0) {
    missing("GRADZ", "KZDZ");
  }
  const CellTests tests(lflag);
  const float* in = &F[lin];
  float* out = &F[lout];
  const float dzc = F[int64_t{KZDZ} + iz];
  const float hc = 0.5f * dzc;
  // The slabs beyond the grid are never read: their faces count as closed.
  const bool low_edge = iz == 1, high_edge = iz == NZ;
  const float hl = low_edge ? hc : 0.5f * F[int64_t{KZDZ} + iz - 1];
  const float hh = high_edge ? hc : 0.5f * F[int64_t{KZDZ} + iz + 1];
  const int64_t nfm = NFM;
  const float r = TINY + dzc;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const uint32_t w = flag_word(i);
    if (w & tests.excluded) {
      out[i] = 0.0f;
      continue;
    }
    const bool cm = low_edge || (w & tests.closed[LOW]);
    const bool cp = high_edge || (w & tests.closed[HIGH]);
    const float d = face_difference(
        in[i], [&] { return in[i - nfm]; }, [&] { return in[i + nfm]; }, hl, hc, hh, cm, cp);
    out[i] = d / r;
  }
}

// ---- Body-fitted grids ------------------------------------------------------------------------

std::vector<float> own_work[7];
std::vector<float> low_slab_high, high_slab_low;
const PerRun per_run{own_work, low_slab_high, high_slab_low};

float length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// Centre of face k of the cell in CELCOR, coordinate c (0 x, 1 y, 2 z).
constexpr int32_t FACE_CORNERS[7][4] = {{0, 0, 0, 0}, {2, 3, 6, 7}, {1, 4, 5, 8}, {3, 4, 7, 8},
                                        {1, 2, 5, 6}, {5, 6, 7, 8}, {1, 2, 3, 4}};
float face_centre(int32_t k, int32_t c) {
  const float* p = &CELCOR[8 * c];
  return 0.25f * (p[FACE_CORNERS[k][0]] + p[FACE_CORNERS[k][1]] + p[FACE_CORNERS[k][2]] +
                  p[FACE_CORNERS[k][3]]);
}
float cell_centre(int32_t c) {
  const float* p = &CELCOR[8 * c];
  return 0.125f * (p[1] + p[2] + p[3] + p[4] + p[5] + p[6] + p[7] + p[8]);
}
// Distance from the centre of the cell in CELCOR to the centre of its face k.
float centre_to_face(int32_t k) {
  return length(face_centre(k, 0) - cell_centre(0), face_centre(k, 1) - cell_centre(1),
                face_centre(k, 2) - cell_centre(2));
}

// The item location word of face k's distances.
int32_t face_item(int32_t k) {
  switch (k) {
    case NORTH: return geometry_location(CC2FCN);
    case SOUTH: return geometry_location(CC2FCS);
    case EAST: return geometry_location(CC2FCE);
    case WEST: return geometry_location(CC2FCW);
    case HIGH: return geometry_location(CC2FCH);
    default: return geometry_location(CC2FCL);
  }
}

bool items_cover_active_directions() {
  for (int32_t k = 1; k <= 6; ++k) {
    if (direction_active(k) && face_item(k) <= 0) return false;
  }
  return true;
}

// Slab IZ of the centre-distance item of direction d at whole-field cell j.
float centre_distance(int32_t item, int64_t j) { return item > 0 ? F[item + j] : 0.0f; }

}  // namespace

bool x_cyclic_slab(int32_t iz) {
  return KZXCY > 0 && iz >= 1 && iz <= NZ && F[int64_t{KZXCY} + iz] != 0.0f;
}

SeamColumn::SeamColumn() {
  for (int32_t k = 0; k <= 6; ++k) {
    t_[k] = IOFFNB[k];
    d_[k] = IOFFWF[k];
    sx_[k] = NBSTPX[k];
  }
}
SeamColumn::~SeamColumn() { restore(); }
void SeamColumn::restore() {
  for (int32_t k = 0; k <= 6; ++k) {
    IOFFNB[k] = t_[k];
    IOFFWF[k] = d_[k];
    NBSTPX[k] = sx_[k];
  }
}
void SeamColumn::enter(int32_t ix, bool cyclic) {
  restore();
  if (!cyclic) return;
  if (ix == 1) {
    IOFFNB[WEST] = IOFFWF[WEST] = NXM1NY;
    NBSTPX[WEST] = NX - 1;
  }
  if (ix == NX) {
    IOFFNB[EAST] = IOFFWF[EAST] = -NXM1NY;
    NBSTPX[EAST] = 1 - NX;
  }
}

float FaceDistances::across(int32_t k, int32_t i) const {
  return across_base[k][shifted[k] ? i + IOFFWF[k] : i];
}

FaceDistances face_distances(int32_t iz) {
  FaceDistances fd;
  const int64_t slab = int64_t{iz - 1} * NXNYST;
  if (items_cover_active_directions()) {
    for (int32_t k = 1; k <= 6; ++k) {
      if (!direction_active(k)) continue;
      fd.own_base[k] = &F[face_item(k) + slab];
      fd.across_base[k] = &F[face_item(OPPOSITE[k]) + slab];
      fd.shifted[k] = true;
    }
    return fd;
  }
  const auto n = static_cast<std::size_t>(NXNY + 1);
  for (int32_t k = 1; k <= 6; ++k) own_work[k].assign(n, 0.0f);
  low_slab_high.assign(n, 0.0f);
  high_slab_low.assign(n, 0.0f);
  const bool z = direction_active(HIGH);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      CELVEC(ix, iy, iz);
      for (int32_t k = 1; k <= 6; ++k) own_work[k][i] = centre_to_face(k);
      if (z && iz > 1) {
        CELVEC(ix, iy, iz - 1);
        low_slab_high[i] = centre_to_face(HIGH);
      }
      if (z && iz < NZ) {
        CELVEC(ix, iy, iz + 1);
        high_slab_low[i] = centre_to_face(LOW);
      }
    }
  }
  for (int32_t k = 1; k <= 6; ++k) {
    fd.own_base[k] = own_work[k].data();
    fd.across_base[k] = own_work[OPPOSITE[k]].data();
    fd.shifted[k] = k <= WEST;
  }
  fd.across_base[HIGH] = high_slab_low.data();
  fd.across_base[LOW] = low_slab_high.data();
  return fd;
}

void CELVEC(int32_t ix, int32_t iy, int32_t iz) {
  if (geometry_location(XCORNR) <= 0 || geometry_location(YCORNR) <= 0 || geometry_location(ZCORNR) <= 0) {
    missing("CELVEC", "XCORNR, YCORNR or ZCORNR");
  }
  if (ix < 1 || ix > NX || iy < 1 || iy > NY || iz < 1 || iz > NZ) {
    WRTX40("CELVEC: cell outside the grid");
    WRNI1("IX", ix);
    WRNI1("IY", iy);
    WRNI1("IZ", iz);
    error_stop(1);
  }
  const int64_t c = int64_t{iz - 1} * NCRNXY + int64_t{ix - 1} * NCRNY + iy;
  const int64_t at[9] = {0,
                         c,
                         c + 1,
                         c + NCRNY + 1,
                         c + NCRNY,
                         c + NCRNXY,
                         c + NCRNXY + 1,
                         c + NCRNXY + NCRNY + 1,
                         c + NCRNXY + NCRNY};
  const int32_t base[3] = {geometry_location(XCORNR), geometry_location(YCORNR), geometry_location(ZCORNR)};
  for (int32_t m = 0; m < 3; ++m) {
    for (int32_t k = 1; k <= 8; ++k) CELCOR[8 * m + k] = F[base[m] + at[k]];
  }
}

void GRDSET(int32_t iz) {
  auto& m = L0MTRC[IDMN];
  for (int32_t c = 1; c <= 3; ++c) {
    for (int32_t g = 1; g <= 3; ++g) {
      if (m[c][g] <= 0) return;
    }
  }
  if (iz < 1 || iz > NZ) return;
  if (KDSTAG <= 0) {
    missing("GRDSET", "KDSTAG");
  }
  const bool volumes = item_stored(VOLUME);
  if (volumes) REDNUM(VOLUME, iz, KDSTAG, NXNY);
  const int64_t slab = int64_t{iz - 1} * NXNYST;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      CELVEC(ix, iy, iz);
      float e[4][3];
      for (int32_t c = 0; c < 3; ++c) {
        const float* p = &CELCOR[8 * c];
        e[1][c] = 0.25f * (p[3] + p[4] + p[7] + p[8] - p[1] - p[2] - p[5] - p[6]);
        e[2][c] = 0.25f * (p[2] + p[3] + p[6] + p[7] - p[1] - p[4] - p[5] - p[8]);
        e[3][c] = 0.25f * (p[5] + p[6] + p[7] + p[8] - p[1] - p[2] - p[3] - p[4]);
      }
      auto cross = [&](int32_t a, int32_t b, float v[3]) {
        v[0] = e[a][1] * e[b][2] - e[a][2] * e[b][1];
        v[1] = e[a][2] * e[b][0] - e[a][0] * e[b][2];
        v[2] = e[a][0] * e[b][1] - e[a][1] * e[b][0];
      };
      float rows[4][3];
      cross(2, 3, rows[1]);
      cross(3, 1, rows[2]);
      cross(1, 2, rows[3]);
      // Without a stored volume the cell's parallelepiped stands in for it.
      const float vol = volumes ? F[int64_t{KDSTAG} + i]
                                : e[1][0] * rows[1][0] + e[1][1] * rows[1][1] +
                                      e[1][2] * rows[1][2];
      // A cell without volume has no metric: its gradient is 0.0.
      const float r = vol != 0.0f ? safe_ratio(1.0f, TINY + vol) : 0.0f;
      for (int32_t g = 1; g <= 3; ++g) {
        for (int32_t c = 1; c <= 3; ++c) {
          const float v = rows[g][c - 1] * r;
          F[m[c][g] + slab + i] = std::isfinite(v) ? v : 0.0f;
        }
      }
    }
  }
}

namespace {

// The body-fitted gradient along Cartesian direction c.
void body_fitted_gradient(std::string_view routine, int32_t c, int32_t lin, int32_t lout,
                          int32_t iz, bool lflag) {
  if (!check_slab(routine, lin, lout, iz)) return;
  const auto& m = L0MTRC[IDMN];
  if (m[c][1] <= 0 || m[c][2] <= 0 || m[c][3] <= 0) {
    missing(routine, "the inverse metric");
  }
  const FaceDistances fd = face_distances(iz);
  const CellTests tests(lflag);
  const int64_t slab = int64_t{iz - 1} * NXNYST;
  const bool cyclic = x_cyclic_slab(iz);
  const int32_t plus[4] = {0, EAST, NORTH, HIGH};
  const int32_t centre_item[4] = {0, geometry_location(DXGPE), geometry_location(DYGPN), geometry_location(DZGPH)};
  bool active[4];
  for (int32_t g = 1; g <= 3; ++g) active[g] = direction_active(plus[g]);
  const float* in = &F[lin];
  float* out = &F[lout];
  SeamColumn seam;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    seam.enter(ix, cyclic);
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      const uint32_t w = flag_word(i);
      if (w & tests.excluded) {
        out[i] = 0.0f;
        continue;
      }
      const int32_t at[4] = {0, ix, iy, iz};
      const int32_t last[4] = {0, NX, NY, NZ};
      float sum = 0.0f;
      for (int32_t g = 1; g <= 3; ++g) {
        if (!active[g]) continue;
        const int32_t p = plus[g], mm = OPPOSITE[p];
        const bool wraps = g == 1 && cyclic;
        const bool cm = (at[g] == 1 && !wraps) || (w & tests.closed[mm]);
        const bool cp = (at[g] == last[g] && !wraps) || (w & tests.closed[p]);
        if (cm && cp) continue;
        const float pc = in[i];
        const float dm = fd.own(mm, i), dp = fd.own(p, i);
        const float vm = cm ? 0.0f : in[i + IOFFNB[mm]];
        const float vp = cp ? 0.0f : in[i + IOFFNB[p]];
        float phim, phip;
        if (cm) {
          phim = pc - (vp - pc) * safe_ratio(dm, centre_distance(centre_item[g], slab + i));
        } else {
          const float nm = fd.across(mm, i);
          phim = safe_ratio(nm * pc + dm * vm, nm + dm);
        }
        if (cp) {
          const int64_t j = slab + i + IOFFWF[mm];
          phip = pc - (vm - pc) * safe_ratio(dp, centre_distance(centre_item[g], j));
        } else {
          const float np = fd.across(p, i);
          phip = safe_ratio(np * pc + dp * vp, np + dp);
        }
        sum += (phip - phim) * F[m[c][g] + slab + i];
      }
      out[i] = std::isfinite(sum) ? sum : 0.0f;
    }
  }
}

}  // namespace

void GRADX(int32_t lin, int32_t lout, int32_t iz, bool lflag) {
  if (BFC) {
    body_fitted_gradient("GRADX", 1, lin, lout, iz, lflag);
  } else if (KXYDX <= 0) {
    missing("GRADX", "KXYDX");
  } else {
    lateral_gradient("GRADX", lin, lout, iz, lflag, KXYDX, EAST, WEST);
  }
}

void GRADY(int32_t lin, int32_t lout, int32_t iz, bool lflag) {
  if (BFC) {
    body_fitted_gradient("GRADY", 2, lin, lout, iz, lflag);
  } else if (KXYDY <= 0) {
    missing("GRADY", "KXYDY");
  } else {
    lateral_gradient("GRADY", lin, lout, iz, lflag, KXYDY, NORTH, SOUTH);
  }
}

void GRADZ(int32_t lin, int32_t lout, int32_t iz, bool lflag) {
  if (BFC) {
    body_fitted_gradient("GRADZ", 3, lin, lout, iz, lflag);
  } else {
    cartesian_z_gradient(lin, lout, iz, lflag);
  }
}

// ---- Set-up -----------------------------------------------------------------------------------

void set_direction_tables(bool slab_offsets) {
  XEXIST = !NOXDIR;
  YEXIST = !NOYDIR;
  ZEXIST = !NOZDIR;
  NCRNY = NY + 1;
  NCRNXY = (NX + 1) * (NY + 1);
  const int32_t d[7] = {0, 1, -1, NY, -NY, NXNYST, -NXNYST};
  const int32_t sx[7] = {0, 0, 0, 1, -1, 0, 0};
  const int32_t sy[7] = {0, 1, -1, 0, 0, 0, 0};
  const int32_t sz[7] = {0, 0, 0, 0, 0, 1, -1};
  for (int32_t k = 0; k <= 6; ++k) {
    IOFFWF[k] = d[k];
    NBSTPX[k] = sx[k];
    NBSTPY[k] = sy[k];
    NBSTPZ[k] = sz[k];
  }
  if (slab_offsets) {
    const int32_t t[7] = {0, 1, -1, NY, -NY, NFM, -NFM};
    for (int32_t k = 0; k <= 6; ++k) IOFFNB[k] = t[k];
  }
}

int GRDBFC(int32_t mode) {
  if (mode == 0) {
    const ScopedWord block(NXNY, NXYZDM[IDMN]);
    auto& m = L0MTRC[IDMN];
    ALLOC3(m[1][1], m[2][1], m[3][1], BFC);
    ALLOC3(m[1][2], m[2][2], m[3][2], BFC);
    ALLOC3(m[1][3], m[2][3], m[3][3], BFC);
  } else if (mode == 1) {
    set_direction_tables(false);
    for (auto& pair : L0DFDD) pair[1] = pair[2] = 0;
    const bool asked = DUDX || DVDX || DWDX || DUDY || DVDY || DWDY || DUDZ || DVDZ || DWDZ ||
                       GENK || (RSTM && !(CCM || BFC || CCV));
    if (asked) {
      const ScopedWord block(NXNY, NX * NY);
      const bool z = ZEXIST;
      const bool x_pair = XEXIST && LSTORD(stdvar::U1);
      const bool y_pair = YEXIST && LSTORD(stdvar::V1);
      const bool z_pair = z && LSTORD(stdvar::W1);
      ALLOC1(L0DFDD[1][1], x_pair);
      ALLOC1(L0DFDD[1][2], x_pair && z);
      ALLOC1(L0DFDD[2][1], y_pair);
      ALLOC1(L0DFDD[2][2], y_pair && z);
      ALLOC1(L0DFDD[3][1], z_pair);
      ALLOC1(L0DFDD[3][2], z_pair);
    }
  } else if (mode == 2) {
    const int32_t t[7] = {0, 1, -1, NY, -NY, NFM, -NFM};
    for (int32_t k = 0; k <= 6; ++k) IOFFNB[k] = t[k];
    if (BFC) {
      face_distances_from_corners = geometry_location(CC2FCN) <= 0 && geometry_location(CC2FCS) <= 0 && geometry_location(CC2FCE) <= 0 && geometry_location(CC2FCW) <= 0 &&
                                    geometry_location(CC2FCH) <= 0 && geometry_location(CC2FCL) <= 0;
      for (int32_t iz = 1; iz <= NZ; ++iz) GRDSET(iz);
    }
  }
  return 0;
}

}  // namespace braxo
