// CELCRN, FACIDX, FACCNT, CENFLD, GEOFLD, UNIVC1, UNIVFL, BFCVEC, FCDIST, FCDSTN.
#include "bfc/cell_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/volumes.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

// An item code that GEOFLD answers by computing cell centres instead of copying a record.
constexpr int32_t CENTRES_ITEM = 999;

// Private slabs of the routines of this file: centres of two slabs, a distance slab and a
// vector slab, sized per call (no allocation per cell).
struct Scratch {
  std::vector<float> v;
  // Slots 0 to 11 are shared by routines that call one another, so a new use must avoid the
  // callee's slots. Centres take 0 to 2, unit_vector_slab 0 to 6, UNIVC1 7, grid_direction_slab 8
  // to 10, and face_distance_pair 3 and 11.
  float* slab(int32_t k) { return v.data() + static_cast<size_t>(k) * NXNYST; }
  void prepare() { v.resize(static_cast<size_t>(12) * std::max(NXNYST, 1)); }
};
Scratch scratch;
const PerRun per_run{scratch};

// Returns the word before the slab's first cell, or -1 when there is no store or the slab does not
// lie in F. With L0WF = 100 and NFM = 50, slab 3 gives 200 and its first cell is F[201].
int64_t whole_field_slab(int32_t n, int32_t iz) {
  const int32_t l = L0WF(n);
  if (l <= 0 || !words_in_work_array(l + int64_t{iz - 1} * NFM, NXNYST)) return -1;
  return l + int64_t{iz - 1} * NFM;
}

// The corner of face `face` of cell (ix, iy, iz), k-th in FACIDX order.
void face_corner(int32_t ix, int32_t iy, int32_t iz, int32_t face, int32_t k, int32_t& i,
                 int32_t& j, int32_t& l) {
  // Together with late = 0, 0, 1, 1 this walks round the face, so consecutive corners share an
  // edge: (0,0), (0,1), (1,1), (1,0) in the order (late, B).
  static constexpr int32_t B[4] = {0, 1, 1, 0};
  const int32_t late = k >= 2 ? 1 : 0;
  switch (face) {
    case 1: case 2:  // north/south: x and z vary
      i = ix + late;
      j = iy + (face == 1 ? 1 : 0);
      l = iz + B[k];
      break;
    case 3: case 4:
      i = ix + (face == 3 ? 1 : 0);
      j = iy + B[k];
      l = iz + late;
      break;
    default:
      i = ix + late;
      j = iy + B[k];
      l = iz + (face == 5 ? 1 : 0);
      break;
  }
}

[[noreturn]] void resolve_error(const char* routine) {
  WRTX40(std::string("error in ") + routine);
  error_stop(1);
}

// The distance item of a direction code and the lower cell's pair for (ix, iy, iz).
int32_t distance_item(int32_t idir) { return idir <= 2 ? DYGPN : idir <= 4 ? DXGPE : DZGPH; }

// Along the grid lines of axis a (0 x, 1 y, 2 z): the mean length of the two edges of that
// direction of the face whose first corner is (ix, iy, iz) and which lies across axis b.
float edge_length(int32_t a, int32_t b, int32_t ix, int32_t iy, int32_t iz) {
  // The three axis numbers add up to 3, so this is the remaining axis: a = 0 and b = 2 give c = 1.
  // It needs a and b to differ, which wall_curvature ensures by returning early when they are
  // equal.
  const int32_t c = 3 - a - b;
  int32_t step_a[3] = {0, 0, 0}, step_c[3] = {0, 0, 0};
  step_a[a] = 1, step_c[c] = 1;
  float sum = 0.0f;
  // The second edge starts one step along c from the first, on the other side of the same face.
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t x = ix + k * step_c[0], y = iy + k * step_c[1], z = iz + k * step_c[2];
    float x0, y0, z0, x1, y1, z1;
    CORXYZ(x, y, z, x0, y0, z0);
    CORXYZ(x + step_a[0], y + step_a[1], z + step_a[2], x1, y1, z1);
    sum += std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
  }
  return 0.5f * sum;
}

}  // namespace

float wall_curvature(int32_t axis, int32_t face, int32_t IX, int32_t IY, int32_t IZ, float width) {
  static constexpr int32_t FACE_AXIS[7] = {0, 1, 1, 0, 0, 2, 2};
  const int32_t across = FACE_AXIS[std::clamp(face, 1, 6)];
  if (across == axis || width <= 0.0f) return 0.0f;
  // The first corners of the wall face and of the face opposite it.
  int32_t wall[3] = {IX, IY, IZ}, opposite[3] = {IX, IY, IZ};
  // Odd face codes lie on the upper side of the cell. For the east face of a cell with IX = 4 the
  // wall corners start at 5 and the opposite ones at 4; for the west face it is the reverse.
  if (face % 2 == 1) {
    wall[across] += 1;
  } else {
    opposite[across] += 1;
  }
  const float own = edge_length(axis, across, wall[0], wall[1], wall[2]);
  const float far = edge_length(axis, across, opposite[0], opposite[1], opposite[2]);
  if (own <= 0.0f) return 0.0f;
  // Edges equal within the rounding of their corners (a few 1E-5 of an edge on a turned grid of
  // 64 cells a unit): a straight wall.
  const float stretch = far / own - 1.0f;
  // On a polar grid with an inner wall of radius 1 and width 0.1 the far edge is 1.1 times the
  // wall edge, so the result is 0.1 / 0.1 = 1, which is 1/R. At the outer wall of radius 1.1 it is
  // (1/1.1 - 1) / 0.1 = -0.909, negative because that wall is hollow towards the cell.
  return std::fabs(stretch) > 1.0e-4f ? stretch / width : 0.0f;
}

float CELCRN(int32_t IX, int32_t IY, int32_t IZ, int32_t ICOMP) {
  // Kept between calls so that an ICOMP outside 1..3 can reuse the last corners; before the first
  // fetch they are zero.
  static float kept[8] = {};
  static const PerRun kept_per_run{kept};
  if (ICOMP >= 1 && ICOMP <= 3) {
    int32_t k = 0;
    for (int32_t dz = 0; dz <= 1; ++dz) {
      // The corners are added in another order than in slab_centres, so the two results for one
      // cell can differ in the last bits.
      for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        const int32_t x = IX + dx, y = IY + dy, z = IZ + dz;
        kept[k++] = ICOMP == 1 ? CORNX(x, y, z) : ICOMP == 2 ? CORNY(x, y, z) : CORNZ(x, y, z);
      }
    }
  }
  float s = 0.0f;
  for (const float v : kept) s += v;
  return 0.125f * s;
}

void FACIDX(int32_t IX, int32_t IY, int32_t IZ, int32_t IFACE, int32_t I[4], int32_t J[4],
            int32_t K[4]) {
  for (int32_t k = 0; k < 4; ++k) face_corner(IX, IY, IZ, IFACE, k, I[k], J[k], K[k]);
}

float FACCNT(int32_t IX, int32_t IY, int32_t IZ, int32_t ICOMP, int32_t IFACE) {
  int32_t i[4], j[4], k[4];
  FACIDX(IX, IY, IZ, IFACE, i, j, k);
  float s = 0.0f;
  for (int32_t m = 0; m < 4; ++m) {
    s += ICOMP == 1 ? CORNX(i[m], j[m], k[m]) : ICOMP == 2 ? CORNY(i[m], j[m], k[m])
                                                          : CORNZ(i[m], j[m], k[m]);
  }
  return 0.25f * s;
}

void slab_centres(int32_t iz, VecSlab out) {
  const int32_t item[3] = {XCORNR, YCORNR, ZCORNR};
  float* o[3] = {out.x, out.y, out.z};
  // Corner columns hold NY + 1 values and cell columns NY, so the two need separate strides.
  const int64_t ny1 = NY + 1, plane = int64_t{NX + 1} * ny1;
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t base = corner_location(item[c]);
    // A component without a corner store ends the routine: this one and the later ones keep what
    // out held before.
    if (base <= 0) return;
    const float* low = &F[base + int64_t{iz - 1} * plane + 1];
    const float* high = low + plane;
    for (int32_t ix = 0; ix < NX; ++ix) {
      const float* l0 = low + ix * ny1;
      const float* h0 = high + ix * ny1;
      float* to = o[c] + static_cast<int64_t>(ix) * NY;
      for (int32_t iy = 0; iy < NY; ++iy) {
        // With NY = 4, the cell at zero-based ix = 1, iy = 2 averages low[7], low[8], low[12],
        // low[13] and the same four of the high plane, and goes to element 6.
        to[iy] = 0.125f * (l0[iy] + l0[iy + 1] + l0[iy + ny1] + l0[iy + ny1 + 1] + h0[iy] +
                           h0[iy + 1] + h0[iy + ny1] + h0[iy + ny1 + 1]);
      }
    }
  }
}

void CENFLD(int32_t IVAR, int32_t ICOMP, int32_t IZ) {
  // All three components are computed even though one is copied out, because slab_centres fills
  // them together.
  scratch.prepare();
  const VecSlab c{scratch.slab(0), scratch.slab(1), scratch.slab(2)};
  slab_centres(IZ, c);
  const float* from = ICOMP == 1 ? c.x : ICOMP == 2 ? c.y : c.z;
  const int64_t l = L0F(IVAR);
  for (int32_t i = 0; i < NXST * NYST; ++i) F[l + 1 + i] = from[i];
}

void GEOFLD(int32_t ITEM, std::string_view NAME) {
  const int32_t n = IVARNM(NAME);
  if (n == 0) return;
  if (ITEM == CENTRES_ITEM) {
    // A name that is not of the form ?CEN is left alone without a message; the stop below is for a
    // ?CEN name whose first letter is no co-ordinate.
    if (NAME.size() < 4 || NAME.substr(1, 3) != "CEN") return;
    const int32_t c = NAME[0] == 'X' ? 1 : NAME[0] == 'Y' ? 2 : NAME[0] == 'Z' ? 3 : 0;
    if (c == 0) {
      WRTX40("GEOFLD: centre store " + std::string(NAME.substr(0, 4)));
      WRTX40("names no co-ordinate (XCEN, YCEN, ZCEN)");
      error_stop(1);
    }
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      const int64_t l = whole_field_slab(n, iz);
      if (l < 0) return;
      // CENFLD takes a positive argument as a variable number, so the F location has to be
      // negated. REDNUM below takes the location as it is.
      CENFLD(-static_cast<int32_t>(l), c, iz);
    }
    return;
  }
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    const int64_t l = whole_field_slab(n, iz);
    if (l < 0) return;
    REDNUM(ITEM, iz, static_cast<int32_t>(l), NXNY);
  }
}

void unit_vector_slab(VecSlab out, int32_t idir, int32_t iz) {
  const int32_t item = distance_item(idir);
  if (!item_stored(item)) return resolve_error("univc1");
  scratch.prepare();
  const int32_t n = NXNYST;
  const VecSlab lower{scratch.slab(0), scratch.slab(1), scratch.slab(2)};
  const VecSlab upper{scratch.slab(3), scratch.slab(4), scratch.slab(5)};
  float* buffer = scratch.slab(6);
  // Odd codes pair the cell with its upper neighbour, even codes with its lower one. The
  // difference is upper minus lower in both cases, so south, west and low vectors also point in
  // the positive grid direction.
  const bool forward = idir % 2 == 1;
  if (idir >= 5) {
    // The pair of slabs across the high or low face, shifted inward at the grid's ends.
    int32_t lo = forward ? iz : iz - 1;
    // With NZ = 10 the high face of slab 10 gives 10, shifted to 9, and the low face of slab 1
    // gives 0, shifted to 1. The end slabs thus reuse the vector of the nearest interior face.
    lo = std::clamp(lo, 1, std::max(NZ - 1, 1));
    slab_centres(lo, lower);
    slab_centres(lo + 1, upper);
    // The distance is read from the record of the lower slab of the pair, not from that of iz, so
    // it must follow the shifted lo.
    const float* d = item_slab(item, lo, buffer);
    if (d == nullptr) return;
    for (int32_t i = 0; i < n; ++i) {
      // TINY keeps the quotient finite where two centres coincide.
      const float q = d[i] + TINY;
      out.x[i] = (upper.x[i] - lower.x[i]) / q;
      out.y[i] = (upper.y[i] - lower.y[i]) / q;
      out.z[i] = (upper.z[i] - lower.z[i]) / q;
    }
    return;
  }
  slab_centres(iz, lower);
  const float* d = item_slab(item, iz, buffer);
  if (d == nullptr) return;
  const bool north = idir <= 2;
  const int32_t count = north ? NY : NX;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t at = north ? iy : ix;
      int32_t lo = forward ? at : at - 1;
      lo = std::clamp(lo, 1, std::max(count - 1, 1));
      // a is the lower cell of the pair and b the next row or column. With NY = 4, the north face
      // of cell (2, 4) has lo = 3, so a = 6 and b = 7, the same pair as for iy = 3.
      const int32_t a = north ? (lo - 1) + (ix - 1) * NY : (iy - 1) + (lo - 1) * NY;
      const int32_t b = north ? a + 1 : a + NY;
      const int32_t i = (iy - 1) + (ix - 1) * NY;
      const float q = d[a] + TINY;
      out.x[i] = (lower.x[b] - lower.x[a]) / q;
      out.y[i] = (lower.y[b] - lower.y[a]) / q;
      out.z[i] = (lower.z[b] - lower.z[a]) / q;
    }
  }
}

float UNIVC1(int32_t ICOMP, int32_t IDIR, int32_t IX, int32_t IY, int32_t IZ) {
  const int32_t item = distance_item(IDIR);
  if (!item_stored(item)) {
    resolve_error("univc1");
  }
  // The component check also matters to CELCRN below: an ICOMP outside 1..3 would make both calls
  // return the same kept sum and the difference zero.
  if (ICOMP < 1 || ICOMP > 3 || IX < 1 || IX > NX || IY < 1 || IY > NY || IZ < 1 || IZ > NZ) {
    WRTX40("error in univc1: cell or component out");
    WRNI4("ICOMP", ICOMP, "IX", IX, "IY", IY, "IZ", IZ);
    error_stop(1);
  }
  const bool forward = IDIR % 2 == 1;
  int32_t lx = IX, ly = IY, lz = IZ, ux = IX, uy = IY, uz = IZ;
  // The same choice and inward shift of the pair as in unit_vector_slab, so both forms use the
  // same cells and the same distance.
  auto pair = [&](int32_t at, int32_t count, int32_t& lo, int32_t& hi) {
    lo = std::clamp(forward ? at : at - 1, 1, std::max(count - 1, 1));
    hi = lo + 1;
  };
  if (IDIR <= 2) pair(IY, NY, ly, uy);
  else if (IDIR <= 4) pair(IX, NX, lx, ux);
  else pair(IZ, NZ, lz, uz);
  scratch.prepare();
  const float* d = item_slab(item, lz, scratch.slab(7));
  if (d == nullptr) return 0.0f;
  const float dist = d[(ly - 1) + (lx - 1) * NY];
  return (CELCRN(ux, uy, uz, ICOMP) - CELCRN(lx, ly, lz, ICOMP)) / (dist + TINY);
}

void UNIVFL(int32_t IVAR, int32_t ICOMP, int32_t IDIR, int32_t IZ) {
  // The result has storage of its own because unit_vector_slab overwrites scratch slabs 0 to 6
  // while it fills out.
  static std::vector<float> v;
  v.resize(static_cast<size_t>(3) * std::max(NXNYST, 1));
  const int32_t n = NXNYST;
  const VecSlab out{v.data(), v.data() + n, v.data() + 2 * n};
  unit_vector_slab(out, IDIR, IZ);
  const float* from = ICOMP == 1 ? out.x : ICOMP == 2 ? out.y : out.z;
  const int64_t l = L0F(IVAR);
  for (int32_t i = 0; i < n; ++i) F[l + 1 + i] = from[i];
}

void grid_direction_slab(VecSlab out, int32_t idir, int32_t iz) {
  unit_vector_slab(out, idir, iz);
  // Away from the seam the plain vectors stand. The seam column received the inward-shifted pair
  // above and is replaced below, so the general fill must come first.
  if (!XCYCLE || (idir != 3 && idir != 4) || NX < 1) return;
  scratch.prepare();
  const VecSlab c{scratch.slab(8), scratch.slab(9), scratch.slab(10)};
  slab_centres(iz, c);
  for (int32_t iy = 1; iy <= NY; ++iy) {
    const int32_t first = iy - 1, last = iy - 1 + (NX - 1) * NY;
    float d[3];
    if (idir == 3) {
      const float p[3] = {c.x[first], c.y[first], c.z[first]};
      float e[3];
      // The first column's centre is carried to column NX + 1, where it acts as the east neighbour
      // of the last column.
      cyclic_image(p, 1, NX + 1, iy, iz, e);
      d[0] = e[0] - c.x[last], d[1] = e[1] - c.y[last], d[2] = e[2] - c.z[last];
    } else {
      const float p[3] = {c.x[last], c.y[last], c.z[last]};
      float w[3];
      // Here the last column's centre is carried to the low side of column 1. The vector runs from
      // that image to the first centre, which keeps the positive x orientation.
      cyclic_image(p, NX + 1, 1, iy, iz, w);
      d[0] = c.x[first] - w[0], d[1] = c.y[first] - w[1], d[2] = c.z[first] - w[2];
    }
    // The length comes from the difference itself, not from the distance item, so the seam vector
    // is normalised with the distance across the seam.
    const float q = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + TINY;
    const int32_t at = idir == 3 ? last : first;
    out.x[at] = d[0] / q, out.y[at] = d[1] / q, out.z[at] = d[2] / q;
  }
}

void BFCVEC(int32_t IVX, int32_t IVY, int32_t IVZ, int32_t IDIR, int32_t IZ) {
  static std::vector<float> v;
  v.resize(static_cast<size_t>(3) * std::max(NXNYST, 1));
  const int32_t n = NXNYST;
  const VecSlab out{v.data(), v.data() + n, v.data() + 2 * n};
  grid_direction_slab(out, IDIR, IZ);
  const int64_t lx = L0F(IVX), ly = L0F(IVY), lz = L0F(IVZ);
  for (int32_t i = 0; i < n; ++i) {
    F[lx + 1 + i] = out.x[i];
    F[ly + 1 + i] = out.y[i];
    F[lz + 1 + i] = out.z[i];
  }
}

// iface should be the odd code of a direction, so that a gets the distance to the upper face and b
// that to the face opposite it.
void face_distances(float* a, float* b, int32_t iface, int32_t iz) {
  scratch.prepare();
  const VecSlab c{scratch.slab(0), scratch.slab(1), scratch.slab(2)};
  slab_centres(iz, c);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = (iy - 1) + (ix - 1) * NY;
      const float p[3] = {c.x[i], c.y[i], c.z[i]};
      for (int32_t f = 0; f < 2; ++f) {
        float s = 0.0f;
        for (int32_t m = 1; m <= 3; ++m) {
          const float d = FACCNT(ix, iy, iz, m, iface + f) - p[m - 1];
          s += d * d;
        }
        (f == 0 ? a : b)[i] = std::sqrt(s);
      }
    }
  }
}

void FCDIST(int32_t L1, int32_t L2, int32_t IFACE, int32_t IZ) {
  face_distances(&F[int64_t{L1} + 1], &F[int64_t{L2} + 1], IFACE, IZ);
}

void face_distance_pair(float* la, float* lb, float* lc, float* ld, int32_t iz, int32_t idir) {
  const int32_t n = NXNYST;
  const bool y = idir == 1, x = idir == 3;
  // The code after each upper item is read as the matching lower item, so the two must stay
  // consecutive for every direction.
  const int32_t upper_item = y ? CC2FCN : x ? CC2FCE : CC2FCH;
  if (!item_stored(upper_item)) {
    face_distances(lc, ld, y ? 1 : x ? 3 : 5, iz);
  } else {
    read_item(upper_item, iz, lc, n);
    read_item(upper_item + 1, iz, ld, n);
  }
  // The neighbour's distance from the shared face to its centre.
  scratch.prepare();
  float* next_low = scratch.slab(11);
  // Along z the neighbour lies in slab iz + 1, so its low-face distance has to be fetched
  // separately; in the slab directions it is already in ld.
  if (!y && !x && iz < NZ) {
    // Slot 3 takes the unwanted high-face distance, since face_distances keeps its centres in
    // slots 0 to 2 and would overwrite them there.
    float* ignored = scratch.slab(3);
    if (!item_stored(CC2FCH)) {
      face_distances(ignored, next_low, 5, iz + 1);
    } else {
      read_item(CC2FCL, iz + 1, next_low, n);
    }
  }
  const bool cyclic = x && KZXCY > 0 && F[int64_t{KZXCY} + iz] != 0.0f;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = (iy - 1) + (ix - 1) * NY;
      la[i] = lc[i];
      int32_t q = -1;
      bool last = false;
      if (y) {
        last = iy == NY;
        q = i + 1;
      } else if (x) {
        last = ix == NX && !cyclic;
        // The last column wraps to the first one. On a slab that is not cyclic this index goes
        // unused, because last is then true.
        q = ix == NX ? iy - 1 : i + NY;
      } else {
        last = iz == NZ;
        q = i;
      }
      // Without a usable neighbour the far side mirrors the cell's own distance, so lb equals la.
      float value = lc[i];
      if (!last) {
        // The neighbour's one-based whole-field number, one slab up for z. With 20 cells a slab,
        // iz = 2 and q = 4, the z direction gives 2 * 20 + 4 + 1 = 45, the fifth cell of slab 3.
        const int32_t whole = (iz - 1 + (!y && !x ? 1 : 0)) * NXNYST + q + 1;
        // The flags are consulted only when L0FACE is set; otherwise every neighbour counts as
        // open.
        const bool blocked = L0FACE > 0 && (LWVAC(whole) || LWPOR(whole));
        // ld is read at another cell than the one being written, and at a cyclic seam at a column
        // already passed, so lb must not share storage with ld.
        if (!blocked) value = (!y && !x) ? next_low[q] : ld[q];
      }
      lb[i] = value;
    }
  }
}

void FCDSTN(int32_t LA, int32_t LB, int32_t LC, int32_t LD, int32_t IZ, int32_t IDIR) {
  face_distance_pair(&F[int64_t{LA} + 1], &F[int64_t{LB} + 1], &F[int64_t{LC} + 1],
                     &F[int64_t{LD} + 1], IZ, IDIR);
}

}  // namespace braxo
