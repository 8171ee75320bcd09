// GEOPRM: the geometric stores of the Cartesian-velocity option, filled once per run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "gbfc/cartesian_velocity.hpp"
#include "gbfc/cartesian_velocity_kernels.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// Face codes of the directions x, y, z.
constexpr int32_t FACE_CODE[3] = {3, 1, 5};

// The whole-field store l0 (0: not made) set to zero.
void zero_store(int32_t l0, int32_t n) {
  if (l0 > 0) std::fill(&F[l0 + 1], &F[l0 + 1] + n, 0.0f);
}
// The origin of slab k of a whole-field store of the option (0 stays 0).
int32_t slab_of(int32_t l0, int32_t k) { return l0 > 0 ? l0 + (k - 1) * ccv.slab_length : 0; }

// Slab k of the stored factor n (EPRP, NPRP, HPRP) multiplied into the slab of store l0.
void times_factor(int32_t l0, int32_t n, int32_t k) {
  if (l0 <= 0 || n <= 0 || !LSTORD(n)) return;
  const float* f = F + L0WFZ(n, k);
  float* to = F + l0;
  for (int32_t c = 1; c <= ccv.slab_length; ++c) to[c] *= f[c];
}

// Step 2.2 on grids that are not body-fitted: the face area of the component's own direction.
void face_areas(int32_t j, int32_t k) {
  const CcvComponentStores& c = ccv.store.component[j];
  if (c.CAR <= 0) return;
  float* to = F + slab_of(c.CAR, k);
  const float dz = F[KZDZ + k];
  const float* dx = F + KXYDX;
  const float* dy = F + KXYDY;
  for (int32_t i = 1; i <= ccv.slab_length; ++i)
    to[i] = j == CCV_X ? dz * dy[i] : j == CCV_Y ? dz * dx[i] : dx[i] * dy[i];
  times_factor(slab_of(c.CAR, k), ccv.area_factor[j], k);
}

// Step 4: interpolation weights on grids that are not body-fitted. The last column (row) has no
// east (north) neighbour: it takes the weight of the last interior face rather than reading past
// the slab.
void cartesian_weights(int32_t k) {
  const CcvStores& s = ccv.store;
  const ScopedWord<int32_t> keep_ixf(IXF, 1), keep_ixl(IXL, NX), keep_iyf(IYF, 1),
      keep_iyl(IYL, NY);
  if (s.weight[CCV_X] > 0) {
    const int32_t fe = slab_of(s.weight[CCV_X], k);
    IXL = NX - 1;
    FNUS2(-fe, -KXYDX, -(KXYDX + NY));
    IXL = NX;
    std::copy(&F[fe + (NX - 2) * NY + 1], &F[fe + (NX - 1) * NY + 1], &F[fe + (NX - 1) * NY + 1]);
  }
  if (s.weight[CCV_Y] > 0) {
    const int32_t fn = slab_of(s.weight[CCV_Y], k);
    IYL = NY - 1;
    FNUS2(-fn, -KXYDY, -(KXYDY + 1));
    IYL = NY;
    for (int32_t ix = 1; ix <= NX; ++ix) F[fn + (ix - 1) * NY + NY] = F[fn + (ix - 1) * NY + NY - 1];
  }
  if (s.weight[CCV_Z] > 0 && k < NZ) {
    const float a = F[KZDZ + k], b = F[KZDZ + k + 1];
    float* fh = F + slab_of(s.weight[CCV_Z], k);
    std::fill(fh + 1, fh + 1 + ccv.slab_length, a / (a + b));
  }
}

// The corner slabs of plane `plane` (x, y, z locations, corner (IX, IY) at c + IX-1) shifted to
// the corner (IX+di, IY+dj).
void corner_slabs(int32_t plane, int32_t di, int32_t dj, int32_t (&loc)[3]) {
  const int32_t items[3] = {XCORNR, YCORNR, ZCORNR};
  const int32_t shift = (NY + 1) * (NX + 1) * (plane - 1) + di * (NY + 1) + dj;
  for (int32_t c = 0; c < 3; ++c) loc[c] = corner_location(items[c]) + shift;
}

// A cell's mid-lines span a volume below this part of the product of their lengths: a cell of no
// volume (a column, row or slab collapsed to a face), whose handedness the rounding of its corners
// would decide.
constexpr double FLAT_CELL = 1.0E-5;

// The signed volume of the mid-lines of cell (ix, iy, k) (the differences of the means of the four
// corners on the high and on the low side of each direction), and whether it is too small to have
// a sign of its own.
struct MidLineVolume {
  double volume = 0.0;
  bool flat = true;
};
MidLineVolume mid_line_volume(int32_t ix, int32_t iy, int32_t k) {
  auto corner = [](int32_t i, int32_t j, int32_t l, int32_t c) {
    return c == 0 ? CORNX(i, j, l) : c == 1 ? CORNY(i, j, l) : CORNZ(i, j, l);
  };
  double line[3][3] = {};
  for (int32_t q = 0; q < 8; ++q) {
    const int32_t o[3] = {q & 1, (q >> 1) & 1, (q >> 2) & 1};
    for (int32_t c = 0; c < 3; ++c) {
      const double x = corner(ix + o[0], iy + o[1], k + o[2], c);
      for (int32_t d = 0; d < 3; ++d) line[d][c] += o[d] ? 0.25 * x : -0.25 * x;
    }
  }
  const double* e = line[0];
  const double* n = line[1];
  const double* h = line[2];
  MidLineVolume m;
  m.volume = e[0] * (n[1] * h[2] - n[2] * h[1]) + e[1] * (n[2] * h[0] - n[0] * h[2]) +
             e[2] * (n[0] * h[1] - n[1] * h[0]);
  auto length = [](const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
  m.flat = !(std::fabs(m.volume) > FLAT_CELL * length(e) * length(n) * length(h));
  return m;
}

// The handedness of the grid: +1 or -1 when every cell with a volume has that one, 0 when its
// cells have both (a folded grid) or none has a volume. Only a cell of no volume needs it, so it
// is worked out over the whole grid at the first such cell, once.
class GridHandedness {
 public:
  int32_t operator()() {
    if (!known_) {
      value_ = whole_grid();
      known_ = true;
    }
    return value_;
  }

 private:
  static int32_t whole_grid() {
    bool right = false, left = false;
    for (int32_t k = 1; k <= NZ; ++k)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const MidLineVolume m = mid_line_volume(ix, iy, k);
          if (m.flat) continue;
          (m.volume > 0.0 ? right : left) = true;
        }
    return right == left ? 0 : right ? 1 : -1;
  }
  bool known_ = false;
  int32_t value_ = 0;
};

// The handedness of each cell of slab k (element c): +1 where its grid directions east, north,
// high form a right-handed set, -1 where they form a left-handed one (a mirrored grid). The corner
// cross products give every face and mid-section vector of a left-handed cell against its grid
// direction; turned by this sign they point along it, so that a mirrored grid gives the mirrored
// flow. A cell of no volume takes the handedness of its grid (`grid`); in a grid of both, or of
// none, the run stops naming it.
void cell_handedness(int32_t k, GridHandedness& grid, std::vector<float>& sign) {
  sign.assign(static_cast<size_t>(ccv.slab_length) + 1, 1.0f);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const MidLineVolume m = mid_line_volume(ix, iy, k);
      int32_t hand = m.volume < 0.0 ? -1 : 1;
      if (m.flat) {
        hand = grid();
        if (hand == 0)
          gbfs_stop({"GEOPRM: a cell of no volume in a grid whose cells are not all of one "
                     "handedness,",
                     gbfs_cell_text(ix, iy, k) + " (GEOPRM): degenerate or left-handed cell."});
      }
      if (hand < 0) sign[static_cast<size_t>((ix - 1) * NY + iy)] = -1.0f;
    }
}

// The slab store l0 (0: not made) turned by the cells' handedness.
void times_handedness(int32_t l0, const std::vector<float>& sign) {
  if (l0 <= 0) return;
  float* to = F + l0;
  for (int32_t c = 1; c <= ccv.slab_length; ++c) to[c] *= sign[static_cast<size_t>(c)];
}

// Step 5 for slab k of a body-fitted grid whose handedness is `grid`.
void body_fitted_slab(int32_t k, GridHandedness& grid) {
  const CcvStores& s = ccv.store;
  for (int32_t d = 0; d < 3; ++d)
    if (s.weight[d] > 0) FRCSLB(-slab_of(s.weight[d], k), FACE_CODE[d], k);
  // The corners A..H of every cell: A (IX, IY, k), B (IX, IY+1, k), C (IX+1, IY, k),
  // D (IX+1, IY+1, k), and E..H the same at plane k+1.
  int32_t A[3], B[3], C[3], D[3], E[3], Fc[3], G[3], H[3];
  corner_slabs(k, 0, 0, A), corner_slabs(k, 0, 1, B), corner_slabs(k, 1, 0, C);
  corner_slabs(k, 1, 1, D);
  corner_slabs(k + 1, 0, 0, E), corner_slabs(k + 1, 0, 1, Fc), corner_slabs(k + 1, 1, 0, G);
  corner_slabs(k + 1, 1, 1, H);
  auto out = [&](const std::array<int32_t, 3>& stores, int32_t i) { return slab_of(stores[i], k); };
  auto mid = [&](int32_t j, int32_t i) { return slab_of(s.mid_section[i][j], k); };
  // Each direction's face (east C G H D, north D H F B, high H G E F) and its mid-section, the
  // corners paired with those one step back along the direction.
  struct Face {
    const int32_t (&a)[3];
    const int32_t (&b)[3];
    const int32_t (&c)[3];
    const int32_t (&d)[3];
    int32_t back;
  };
  const Face faces[3] = {{C, G, H, D, NY + 1}, {D, H, Fc, B, 1}, {H, G, E, Fc, (NX + 1) * (NY + 1)}};
  std::vector<float> handedness;
  cell_handedness(k, grid, handedness);
  for (int32_t j = 0; j < 3; ++j) {
    if (!LSOLVD(ccv.velocity[j])) continue;
    const Face& f = faces[j];
    FCAREA(out(s.face_vector[j], 0), out(s.face_vector[j], 1), out(s.face_vector[j], 2), f.a,
           f.b, f.c, f.d);
    for (int32_t i = 0; i < 3; ++i) times_handedness(out(s.face_vector[j], i), handedness);
    if (s.mid_section[0][j] <= 0) continue;
    MDAREA(mid(j, 0), mid(j, 1), mid(j, 2), f.a, f.b, f.c, f.d, f.back);
    for (int32_t i = 0; i < 3; ++i) {
      times_handedness(mid(j, i), handedness);
      times_factor(mid(j, i), ccv.area_factor[j], k);
    }
  }
  if (ccv_sccdif_patches) {
    for (const int32_t j : {CCV_Y, CCV_X, CCV_Z}) {
      if (!ccv.active[j]) continue;
      const std::array<int32_t, 3>& v = s.unit_vector[j];
      BFCVEC(-out(v, 0), -out(v, 1), -out(v, 2), FACE_CODE[j], k);
    }
  }
}

}  // namespace

void GEOPRM() {
  NAMSUB = "GEOPRM";
  const CcvStores& s = ccv.store;
  const int32_t whole = ccv.field_length;
  for (const int32_t l0 : s.weight) zero_store(l0, whole);
  const bool bfc = BFC;
  for (int32_t j = 0; j < 3; ++j) {
    if (!LSOLVD(ccv.velocity[j])) continue;
    const CcvComponentStores& c = s.component[j];
    zero_store(c.PGC, whole);
    zero_store(c.H, whole);
    if (bfc) continue;
    if (ccv.SMS) zero_store(c.S, whole);
    for (int32_t k = 1; k <= NZ; ++k) face_areas(j, k);
  }
  if (UDIFF) {
    zero_store(s.DIFF, whole);
    zero_store(s.DIFL, ccv.slab_length);
  }
  if (!bfc) {
    for (int32_t k = 1; k <= NZ; ++k) cartesian_weights(k);
  } else {
    for (const int32_t l0 : s.pressure_difference) zero_store(l0, whole);
    GridHandedness grid;
    for (int32_t k = 1; k <= NZ; ++k) body_fitted_slab(k, grid);
  }
  NAMSUB = "geoprm";
}

}  // namespace braxo
