// The boundaries of the model, at patches whose COVAL coefficient or value is TLPX1: UCOGND (the
// coefficient entry) and UVLGND (the value entry) with the wall functions UWALFN, the symmetry
// planes USYMPL ("SMPL" patches) and the wall damping of the pressure strain UWDAMP ("WDMP"
// patches). The fifth letter of an SMPL or WDMP name, one of EWNSHL, says where the wall or plane
// lies: E and W in x, N and S in y, H and L in z; E, N, H on the high-index side of the patch.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "assembly/assembly_words.hpp"
#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

using rsm::Field;
using rsm::at;
rsm::Words& W = rsm::words;

std::string_view patch_name() {
  return IREG >= 1 && IREG <= std::min<int32_t>(NUMPAT, MAX_NPNAM) ? NAMPAT[IREG].view()
                                                                  : std::string_view("        ");
}
bool patch_begins(std::string_view lead) { return patch_name().substr(0, lead.size()) == lead; }

// 1..6: the position of the patch name's fifth letter in "EWNSHL"; 0 when it is none of them.
int32_t side_letter() {
  const size_t p = std::string_view("EWNSHL").find(patch_name()[4]);
  return p == std::string_view::npos ? 0 : static_cast<int32_t>(p) + 1;
}


// One line of cells across an E, W, N or S wall: w the wall-adjacent cell, `count` cells from
// `first`, `step` words apart. WDPC = q*L(i)/(distance to the wall cell's centre + half its
// width), q the wall cell's half width over its length scale.
void damp_line(int32_t w, int32_t first, int32_t count, int32_t step, const float* width,
               const float* pos, const float* len, float* wdpc) {
  const float dw = 0.5f * width[w], q = dw / (len[w] + TINY);
  for (int32_t k = 0, i = first; k < count; ++k, i += step) {
    const float d = pos ? std::fabs(pos[i] - pos[w]) : 0.0f;
    wdpc[i] = q * len[i] / (d + dw);
  }
}

void lateral_damping(bool x, bool high_side, const float* len, float* wdpc) {
  const float* width = F + (x ? W.geo.dxu : W.geo.dyv);
  const int32_t centres = x ? W.geo.xg : W.geo.yg;
  const float* pos = centres != 0 ? F + centres : nullptr;
  if (x) {
    const int32_t wall = high_side ? IXL : IXF;
    for (int32_t iy = IYF; iy <= IYL; ++iy)
      damp_line((wall - 1) * NY + iy, (IXF - 1) * NY + iy, IXL - IXF + 1, NY, width, pos, len,
                wdpc);
    return;
  }
  const int32_t wall = high_side ? IYL : IYF;
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    damp_line((ix - 1) * NY + wall, (ix - 1) * NY + IYF, IYL - IYF + 1, 1, width, pos, len, wdpc);
  // Towards the axis of a polar grid the damping rises smoothly from 0 on the axis to 1 at the
  // outer edge.
  if (!CARTES && !high_side && RINNER == 0.0f && pos)
    rsm::over_patch([&](int32_t i) {
      const float t = pos[i] / YVLAST;
      wdpc[i] = (3.0f - 2.0f * t) * t * t;
    });
}

// The damping function of an H or L wall, from the length scale of the wall slab. False when the
// patch's slab range does not lie in the domain.
bool z_damping(bool high_side, const float* len, float* wdpc) {
  float type = 0.0f;
  int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
  GETPTN(patch_name(), type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  if (izf < 1 || izl > NZ || izf > izl) return false;
  const float* zg = F + KZZG;
  const float* zw = F + KZZW;
  float dw = 0.0f, dist = 0.0f;
  int32_t wall_slab = 0;
  if (high_side) {
    dw = zw[izl] - zg[izl];
    dist = zw[izl] - zg[IZSTEP];
    wall_slab = izl;
  } else {
    const float zl = izf > 1 ? zw[izf - 1] : 0.0f;
    dw = zg[izf] - zl;
    dist = zg[IZSTEP] - zl;
    wall_slab = izf;
  }
  const float* lw = len + static_cast<int64_t>(wall_slab - IZSTEP) * W.slab_stride;
  rsm::over_patch([&](int32_t i) { wdpc[i] = (dw / (lw[i] + TINY)) * len[i] / dist; });
  return true;
}

// Step 2: the variables that receive 0 at a wall of direction d (1 x, 2 y, 3 z).
bool zero_at_wall(int32_t v, int32_t d) {
  if (v == stdvar::KE) return true;
  if (W.field[rsm::UVRS].var == v && v != 0 && d == 3) return true;
  if (W.field[rsm::UWRS].var == v && v != 0 && d == 2) return true;
  if (W.field[rsm::VWRS].var == v && v != 0 && d == 1) return true;
  if (W.SFMODE != 3 || !rsm::is_flux_variable(v)) return false;
  const std::string_view lead = rsm::name_of(v).substr(0, 2);
  if ((lead == "WS" || lead == "WT") && d != 3) return true;
  if ((lead == "US" || lead == "UT") && d != 1) return true;
  if ((lead == "VS" || lead == "VT") && d != 2) return true;
  return false;
}

}  // namespace

void UCOGND() {
  NAMSUB = "UCOGND";
  if (WALLTY) UWALFN();
  if (patch_begins("SMPL")) USYMPL();
  NAMSUB = "ucognd";
}

void UVLGND() {
  NAMSUB = "UVLGND";
  if (patch_begins("WDMP")) UWDAMP();
  if (WALLTY) UWALFN();
  NAMSUB = "uvlgnd";
}

namespace {

// The sign of shear stress k (3 UV, 4 UW, 5 VW) at cell i of wall patch IREG. The stress that
// pairs the wall's normal with a velocity along the wall is the wall shear: negative beside a
// wall on the low side of its cells (W, S, L walls) where that velocity is positive, positive
// beside a high-side wall (E, N, H), each flipped where the velocity is negative. A stress
// across two directions along the wall keeps the share as it stands.
float wall_shear_sign(int32_t k, int32_t i) {
  const int32_t type = patch_type(IREG);
  if (k < 3 || !is_wall_type(type)) return 1.0f;
  const int32_t normal = (type - TYPE_EWALL) / 2 + 1;  // 1 x, 2 y, 3 z
  static constexpr int32_t PAIR[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  const int32_t* axes = PAIR[k - 3];
  if (axes[0] != normal && axes[1] != normal) return 1.0f;
  const int32_t along = axes[0] == normal ? axes[1] : axes[0];
  const int32_t velocity = along == 1 ? stdvar::U1 : along == 2 ? stdvar::V1 : stdvar::W1;
  const bool high_side = (type - TYPE_EWALL) % 2 == 0;
  const float flow = LSTORD(velocity) && F[L0F(velocity) + i] < 0.0f ? -1.0f : 1.0f;
  return high_side ? flow : -flow;
}

}  // namespace

void UWALFN() {
  NAMSUB = "UWALFN";
  if (ISC == source_coefficient_section(1)) {
    FN1(CO, FIXVAL * 1.0E5f);
  } else if (ISC == source_value_section(1) && LGTURB(INDVAR) && rsm::patch_range_in_slab()) {
    const int32_t k = rsm::stress_index(INDVAR);
    static constexpr float SHARE[6] = {0.65f, 0.25f, 1.1f, 0.255f, 0.255f, 0.255f};
    const float c = k >= 0 ? SHARE[k] / W.c.TAUDKE : 0.0f;
    const int32_t strs = L0PVAR(PV_STRS, IREG, 0);
    if (strs <= 0) {
      report_unallocated_patchwise(PV_STRS, IREG);
    } else {
      float* val = F + L0F(VAL);
      int32_t cell = 0;
      rsm::over_patch([&](int32_t i) {
        val[i] = c * wall_shear_sign(k, i) * F[static_cast<int64_t>(strs) + ++cell];
      });
    }
  }
  NAMSUB = "uwalfn";
}

void USYMPL() {
  NAMSUB = "USYMPL";
  const int32_t d = side_letter();
  if (d != 0 && rsm::patch_range_in_slab()) {
    const int32_t axis = (d + 1) / 2;  // 1 x, 2 y, 3 z
    const float* ratio = at(axis == 1 ? rsm::U2DK : axis == 2 ? rsm::V2DK : rsm::W2DK);
    const float* width = axis == 1 ? F + W.geo.dxu : axis == 2 ? F + W.geo.dyv : at(rsm::DZ);
    const float* den = at(rsm::DEN1);
    const float* vist = F + L0F(VIST);
    const float g = rsm::diffusion_ratio(INDVAR);
    float* co = F + L0F(CO);
    rsm::over_patch([&](int32_t i) {
      co[i] = ratio[i] * den[i] * vist[i] * g / (0.5f * width[i]);
    });
  }
  NAMSUB = "usympl";
}

void UWDAMP() {
  NAMSUB = "UWDAMP";
  const int32_t d = side_letter();
  if (d == 0 || !rsm::patch_range_in_slab()) {
    NAMSUB = "uwdamp";
    return;
  }
  const float* len = F + L0F(IVARNM("LEN1"));
  const int32_t axis = (d + 1) / 2;
  const bool high_side = d % 2 == 1;  // E, N, H
  const int32_t v = INDVAR;
  float* val = F + L0F(VAL);
  if (zero_at_wall(v, axis)) {
    rsm::over_patch([&](int32_t i) { val[i] = 0.0f; });
    NAMSUB = "uwdamp";
    return;
  }
  float* wdpc = at(rsm::WDPC);
  if (axis == 3) {
    if (!z_damping(high_side, len, wdpc)) {
      NAMSUB = "uwdamp";
      return;
    }
  } else {
    lateral_damping(axis == 1, high_side, len, wdpc);
  }
  for (int32_t i = 1; i <= W.nxny; ++i) wdpc[i] = std::min(wdpc[i], 1.0f);

  const rsm::Constants& c = W.c;
  const float* epdk = at(rsm::EPDK);
  const float* phi = F + L0F(v);
  const int k = rsm::stress_index(v);
  if (k >= 0 && k < 3 && LGNORM(v)) {
    // The wall-normal stress and its redistribution; the normal stress of the variable's own
    // direction gains twice what the other two lose.
    const Field xn = static_cast<Field>(rsm::U2RS + axis - 1);
    const Field dn = static_cast<Field>(rsm::DU2 + axis - 1);
    const float factor = k + 1 == axis ? -2.0f : 1.0f;
    const float* x = rsm::read(xn);
    const float* dd = at(dn);
    rsm::over_patch([&](int32_t i) {
      val[i] = factor * wdpc[i] * (c.RSC1W * epdk[i] * x[i] + c.RSC2W * dd[i]);
    });
  } else if (k >= 3 && LGCROS(v)) {
    const float* dxy = at(static_cast<Field>(rsm::DU2 + k));
    rsm::over_patch([&](int32_t i) {
      val[i] = -1.5f * wdpc[i] * (c.RSC1W * epdk[i] * phi[i] + c.RSC2W * dxy[i]);
    });
  } else if (W.SFMODE == 3 && rsm::is_flux_variable(v)) {
    rsm::over_patch([&](int32_t i) { val[i] = -c.RSCT4 * epdk[i] * phi[i] * wdpc[i]; });
  }
  NAMSUB = "uwdamp";
}

}  // namespace braxo
