// SPHERF, BOXFN, FACETF, ALLOBJ and their point tests SPHPNT, BOXPNT, BOXROT, OBJBIT.
#include "formula/object_shapes.hpp"

#include <bit>
#include <cmath>
#include <vector>

#include "bfc/cell_geometry.hpp"
#include "formula/cell_loop.hpp"
#include "formula/operand_table.hpp"
#include "formula/sphere_porosities.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_words.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_masks.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

// The cell being visited and its column offset.
int32_t cell_ix = 0, cell_iy = 0;
int64_t cell_offset() { return int64_t{cell_ix - 1} * NY + cell_iy; }

// The position kinds whose switch is on, in the order K = 1..4.
bool kind_switched(int32_t k) {
  switch (k) {
    case 1: return ZOBTGU;
    case 2: return ZOBTGV;
    case 3: return ZOBTGW;
    default: return ZOBTGO;
  }
}

// Rotation of the box, row by row.
float rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Cell centres of the body-fitted slab last asked for (one memory for the run's shapes).
int32_t centre_slab = 0;
std::vector<float> centre_x, centre_y, centre_z;
const PerRun per_run{cell_ix, cell_iy, rotation, centre_slab, centre_x, centre_y, centre_z};

float stored(int32_t pointer, int64_t k) { return pointer > 0 ? F[pointer + k] : 0.0f; }

// The reference point of kind k of the visited cell: the grid's own coordinates, or through the
// polar and body-fitted rules when `converted`.
void reference_point(int32_t k, bool converted, float p[3]) {
  const int64_t c = cell_offset();
  if (converted && BFC) {
    if (centre_slab != IZSTEP) {
      const auto n = static_cast<std::size_t>(NXNY > 0 ? NXNY : 0);
      centre_x.resize(n);
      centre_y.resize(n);
      centre_z.resize(n);
      slab_centres(IZSTEP, {centre_x.data(), centre_y.data(), centre_z.data()});
      centre_slab = IZSTEP;
    }
    const auto i = static_cast<std::size_t>(c - 1);
    p[0] = centre_x[i];
    p[1] = centre_y[i];
    p[2] = centre_z[i];
    return;
  }
  p[0] = stored(k == 1 ? KXYXU : KXYXG, c);
  p[1] = stored(k == 2 ? KXYYV : KXYYG, c);
  p[2] = stored(k == 3 ? KZZW : KZZG, IZSTEP);
  if (converted && !CARTES) {
    const float r0 = RINNER + YVLAST;
    const float theta = p[0], r = RINNER + p[1];
    p[0] = r0 + r * std::sin(theta);
    p[1] = r0 + r * std::cos(theta);
  }
}

// An argument of a shape function: a constant read once, or a field read at each cell.
struct Argument {
  float value = 0.0f;
  int64_t store = 0;  // pointer of the field, 0 for a constant
  float at(int64_t c) const { return store != 0 ? F[store + c] : value; }
};
Argument argument(int32_t k) {
  Argument a;
  if (KTYPE[k] == KIND_FIELD) {
    a.store = L0[k] >= 0 ? L0[k] : L0F(L0[k]);
  } else {
    a.value = KTYPE[k] == KIND_INTEGER ? static_cast<float>(IVAL[k]) : RVAL[k];
  }
  return a;
}

// visit() for every selected cell of the patch range of slab IZSTEP.
template <class Visit>
void selected_cells(Visit visit) {
  const formula::Selection s = formula::selection(false);
  formula::each_cell([&](int64_t c, int32_t iy) {
    if (formula::selected(s, c, iy)) {
      cell_ix = static_cast<int32_t>(c / NY) + 1;
      cell_iy = iy;
      visit(c);
    }
    return true;
  });
}

// The displacement of a moving object's joint.
void joint_displacement(float d[3]) {
  d[0] = d[1] = d[2] = 0.0f;
  if (LKINEV) XFMPNT(ZOBJMT, ZOBREF, d);
}

}  // namespace

void OBJBIT(int32_t k) {
  const uint32_t m = formula::bit_mask(4 * (ZOBNUM - 1) + k);
  const int64_t w = formula::bit_field_slab(ZOBMSK, IZSTEP) + cell_offset();
  const uint32_t bits = formula::bits_of(F[w]);
  F[w] = std::bit_cast<float>(CMPLFL ? (bits & ~m) : (bits | m));
}

void SPHPNT(float x0, float y0, float z0, float rs, int32_t k) {
  float p[3];
  reference_point(k, true, p);
  const float dx = p[0] - x0, dy = p[1] - y0, dz = p[2] - z0;
  if (dx * dx + dy * dy + dz * dz <= rs * rs + 1.0e-20f) OBJBIT(k);
}

void BOXROT(float a1, float a2, float a3) {
  const float c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
  const float c3 = std::cos(a3), s3 = std::sin(a3);
  rotation[0][0] = c1 * c2;
  rotation[0][1] = c1 * s2 * s3 - s1 * c3;
  rotation[0][2] = c1 * s2 * c3 + s1 * s3;
  rotation[1][0] = s1 * c2;
  rotation[1][1] = s1 * s2 * s3 + c1 * c3;
  rotation[1][2] = s1 * s2 * c3 - c1 * s3;
  rotation[2][0] = -s2;
  rotation[2][1] = c2 * s3;
  rotation[2][2] = c2 * c3;
}

void BOXPNT(float x0, float y0, float z0, float lx, float ly, float lz, int32_t k) {
  float p[3];
  reference_point(k, true, p);
  const float d[3] = {p[0] - x0, p[1] - y0, p[2] - z0};
  const float l[3] = {lx, ly, lz};
  for (int i = 0; i < 3; ++i) {
    const float u = rotation[i][0] * d[0] + rotation[i][1] * d[1] + rotation[i][2] * d[2];
    if (!(u >= 0.0f && u <= l[i])) return;
  }
  OBJBIT(k);
}

void SPHERF(int32_t k0) {
  float d[3];
  joint_displacement(d);
  int32_t le = 0, ln = 0, lh = 0, lv = 0, lz = 0;
  if (LKINEV) {
    lz = static_cast<int32_t>(formula::bit_field_slab(ZOBMSK, IZSTEP));
    auto porosity_store = [](int32_t v) {
      return v > 0 ? static_cast<int32_t>(int64_t{L0F(v)} + int64_t{IZSTEP - 1} * NFM) : 0;
    };
    le = porosity_store(EPOR);
    ln = porosity_store(NPOR);
    lh = porosity_store(HPOR);
    lv = porosity_store(VPOR);
  }
  const Argument x = argument(k0), y = argument(k0 + 1), z = argument(k0 + 2);
  const Argument r = argument(k0 + 3);
  selected_cells([&](int64_t c) {
    const float x0 = x.at(c) + d[0], y0 = y.at(c) + d[1], z0 = z.at(c) + d[2], rs = r.at(c);
    for (int32_t k = 1; k <= 4; ++k) {
      if (kind_switched(k)) SPHPNT(x0, y0, z0, rs, k);
    }
    if (LKINEV) SPHVOL(x0, y0, z0, rs, le, ln, lh, lv, lz, cell_ix, cell_iy);
  });
}

void BOXFN(int32_t k0) {
  float d[3];
  joint_displacement(d);
  Argument a[9];
  for (int32_t i = 0; i < 9; ++i) a[i] = argument(k0 + i);
  selected_cells([&](int64_t c) {
    BOXROT(a[6].at(c), a[7].at(c), a[8].at(c));
    const float x0 = a[0].at(c) + d[0], y0 = a[1].at(c) + d[1], z0 = a[2].at(c) + d[2];
    for (int32_t k = 1; k <= 4; ++k) {
      if (kind_switched(k)) BOXPNT(x0, y0, z0, a[3].at(c), a[4].at(c), a[5].at(c), k);
    }
  });
}

void FACETF(int32_t k0) {
  if (NFACOB <= 0) {
    WRTX40("No storage is provided for facetted");
    WRTX40("objects.");
    FRMERR();
  }
  const int32_t m =
      KTYPE[k0] == KIND_INTEGER ? IVAL[k0] : static_cast<int32_t>(std::trunc(RVAL[k0]));
  if (m < 1 || m > NFACOB) {
    formula_list_line({"Invalid number of facetted object: ", m});
    FRMERR();
  }
  // Only the cells of the patch range: the selection bits elsewhere are other statements'.
  selected_cells([&](int64_t) {
    for (int32_t k = 1; k <= 4; ++k) {
      if (!kind_switched(k)) continue;
      float p[3];
      reference_point(k, false, p);
      if (PINMOB(m, p) == m) OBJBIT(k);
    }
  });
}

void ALLOBJ() {
  selected_cells([](int64_t) {
    for (int32_t k = 1; k <= 4; ++k) {
      if (kind_switched(k)) OBJBIT(k);
    }
  });
}

}  // namespace braxo
