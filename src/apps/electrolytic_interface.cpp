// The moving interface and free surface of the electrolytic-cell module: the slab-start update
// of heights, stretch factors and area porosities, the interface and free-surface adjustments
// towards hydrostatic balance, the z spacing of the stretched slabs and the rate of change of the
// cell-top heights.
#include <algorithm>
#include <cmath>
#include <string>

#include "apps/application_support.hpp"
#include "apps/electrolytic_cell.hpp"
#include "control/storage_requests.hpp"
#include "control/time_step_words.hpp"
#include "objects/moving_blockages.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

using patch_models::cell;
using namespace electrolytic;

constexpr int32_t DEBUG_UNIT = 14;
// Floor for the three spacings in slab_spacing, so that a squeezed or inverted slab still leaves a
// positive divisor for gradients and face coefficients.
constexpr float THINNEST = 1.0E-10f;

// The three column heights, one value per column indexed from 1 to NX*NY: the tops of slabs IG(1),
// IG(2) and IG(6). They outlast the slab being worked on, and stretch_slab derives each slab's
// cell tops from them.
float* hint() { return F + KXYGR2; }
float* hano() { return F + KXYGR3; }
float* hair() { return F + KXYGR4; }

// The current slab is addressed directly and any other through its slab number, clamped to 1..NZ.
// A neighbour beyond the bottom or top is therefore the end slab itself, and callers may pass iz -
// 1 or iz + 1 without a test.
const float* slab(int32_t v, int32_t iz) {
  return F + (iz == IZSTEP ? L0F(v) : L0F(LNEGZ(v, std::clamp(iz, 1, NZ))));
}
// Turns a slab and an in-slab cell into the cell number of the whole grid: with NX = 4 and NY = 5,
// cell 7 of slab 3 is 2*20 + 7 = 47.
bool solid_in(int32_t iz, int64_t c) {
  return LWSLD(static_cast<int32_t>(int64_t{iz - 1} * NX * NY + c));
}

void refresh_heights() {
  ElectrolyticCell& e = electrolytic_cell();
  for (int32_t k = 1; k <= std::min(NZ, NZM); ++k) e.zw[k] = F[KZZW + k];
}

bool debugging() { return LG[9] && electrolytic_cell().debug_window; }

// The damping of a height correction by the time step's Froude number: a run whose time step
// makes the number infinite does not move.
float damping(float fr) {
  // RG(14) = 0.5 and fr = 16 give 9, so the correction is cut to a ninth. An infinite fr with
  // RG(14) = 0 gives NaN, which the finite test also turns into GREAT.
  const float d = RG[14] * fr + 1.0f;
  return std::isfinite(d) ? d : GREAT;
}

// Rebuilds the column heights from the cell-top field read from file. This has to happen at slab
// 1, before stretch_slab starts to overwrite that field.
void restart_heights() {
  ElectrolyticCell& e = electrolytic_cell();
  const int32_t nxny = NX * NY;
  if (IZSTEP == 1) {
    const float* h1 = slab(e.hi, IG[1]);
    const float* h2 = slab(e.hi, IG[2]);
    const float* h6 = slab(e.hi, IG[6]);
    // A solid cell's height is never adjusted: it stays the nominal one, whatever the file
    // holds there.
    const auto height = [&](const float* h, int32_t iz, int32_t c) {
      return solid_in(iz, c) ? e.zw[std::min(iz, NZM)] : h[c];
    };
    for (int32_t c = 1; c <= nxny; ++c) {
      hint()[c] = height(h1, IG[1], c);
      hano()[c] = height(h2, IG[2], c);
      hair()[c] = height(h6, IG[6], c);
    }
    PRN("HINT", -KXYGR2);
    PRN("HANO", -KXYGR3);
    PRN("HAIR", -KXYGR4);
  }
  // The material marks come from the slab just above IG(2), so they wait until that slab is
  // current. Marks are set here but not cleared.
  if (IZSTEP == IG[2] + 1) {
    const float* m = F + L0F(IPRPS);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t c = cell(ix, iy);
        if (is_material(m[c], 100)) e.iano[iy][ix] = 1;
        if (is_material(m[c], 198)) e.ifrz[iy][ix] = 1;
      }
    }
  }
}

// The first open cell of slab iz (with an open cell below when `below_too`); 0 when none.
int32_t first_open_cell(int32_t iz, bool below_too) {
  for (int32_t c = 1; c <= NX * NY; ++c) {
    if (solid_in(iz, c)) continue;
    if (below_too && solid_in(iz - 1, c)) continue;
    return c;
  }
  return 0;
}

// z1*f1 - z2*f2 at cell c: the heights and vertical forces of the faces around the cell's
// centre, the cell's own top height given by h.
float lorentz_moment(int64_t c, float h, float& z1, float& z2, float& f1, float& f2) {
  const ElectrolyticCell& e = electrolytic_cell();
  const int32_t iz = IZSTEP;
  const float* hi_below = slab(e.hi, iz - 1);
  const float* hi_above = slab(e.hi, iz + 1);
  const float* fz = slab(e.fz, iz);
  const float* fz_below = slab(e.fz, iz - 1);
  const float* fz_above = slab(e.fz, iz + 1);
  // z1 and z2 are the centre heights of this cell and of the one above. With tops 0.1, 0.3 and 0.5
  // they are 0.2 and 0.4; forces f1 = 10 and f2 = 4 then give 2 - 1.6 = 0.4.
  z1 = 0.5f * (h + hi_below[c]);
  z2 = 0.5f * (hi_above[c] + h);
  f1 = 0.5f * (fz[c] + fz_below[c]);
  f2 = 0.5f * (fz_above[c] + fz[c]);
  return z1 * f1 - z2 * f2;
}

// Moves each open column towards the pressure balance of a reference column, limits the move, then
// shifts all open columns alike to win back the volume. It runs while slab IG(1) is current, since
// it reads the pressures of that slab and the one above.
void interface_adjustment() {
  ElectrolyticCell& e = electrolytic_cell();
  const int32_t iz = IZSTEP, nxny = NX * NY, ig1 = IG[1];
  const float* ah = F + KXYAH;
  // The reference column, target volume and limits are fixed at the first adjustment and kept.
  // Later volumes are compared with this first one, so volume errors do not build up from call to
  // call.
  if (e.ref_cell == 0) {
    e.ref_cell = first_open_cell(iz, ig1 > 1);
    if (e.ref_cell == 0)
      cell_stop("TRMOGR: the interface slab IG(1) has no open cell to refer the heights to",
                "open a column of the metal layer");
    e.vol = e.area = 0.0f;
    for (int32_t c = 1; c <= nxny; ++c) {
      if (solid_in(iz, c)) continue;
      e.vol += hint()[c] * ah[c];
      e.area += ah[c];
    }
    e.gdrho = (RG[1] - RG[2]) * RG[7];
    // With a nominal height of 0.2, RG(12) = 0.1 and RG(13) = 0.9, a column moves at most 0.02
    // before the volume shift and does not sink below 0.02.
    e.dhlim = RG[12] * e.zw[ig1];
    e.hmin = (1.0f - RG[13]) * e.zw[ig1];
    if (e.gdrho == 0.0f)
      cell_stop("TRMOGR: the interface adjustment divides by (RG(1) - RG(2))*RG(7), which is 0",
                "give metal and bath different densities and RG(7) the gravity");
  }
  refresh_heights();
  // surface_adjustment reads this length too, so an interface adjustment must have run before it.
  e.length = std::max(F[KXYYV + nxny], F[KXYXU + nxny]);
  const int32_t c0 = e.ref_cell;
  float z1 = 0.0f, z2 = 0.0f, f1 = 0.0f, f2 = 0.0f, dfzref = 0.0f;
  if (LG[3]) {
    dfzref = lorentz_moment(c0, slab(e.hi, iz)[c0], z1, z2, f1, f2);
    if (debugging())
      recio::write_formatted(DEBUG_UNIT, "('z1,z2,f1,f2,dfzref ',1P5E12.4)",
                             {z1, z2, f1, f2, dfzref});
  }
  const float* p = slab(stdvar::P1, iz);
  const float* p_above = slab(stdvar::P1, iz + 1);
  const float href = hint()[c0];
  const float dpref = p_above[c0] - p[c0];
  float v = 0.0f;
  if (debugging()) {
    print_formatted("(1X,' INTERFACE ADJUSTMENT AT ISWEEP= ',I4)", {ISWEEP});
    print_formatted("(1X,' VOL ',1PE13.6,' HREF ',1PE13.6,' DPREF ',1PE13.6,' GDRHO ',1PE13.6)",
                    {e.vol, href, dpref, e.gdrho});
    PRN("P1", stdvar::P1);
    PRN("P1H", LNEGZ(stdvar::P1, std::min(iz + 1, NZ)));
    if (LG[3]) {
      PRN("FZH", LNEGZ(e.fz, std::min(iz + 1, NZ)));
      PRN("FZ", e.fz);
      PRN("FZL", LNEGZ(e.fz, std::max(iz - 1, 1)));
    }
    PRN("HI", -KXYGR2);
  }
  // A shorter time step raises fr and so damps more. Length 10, DT = 5, RG(1) = 2000, gdrho = 2000
  // and nominal height 0.25 give 4*2000/500 = 16.
  const float fr = (e.length / DT) * (e.length / DT) * RG[1] / (std::fabs(e.gdrho) * e.zw[ig1]);
  const float* fz_below = slab(e.fz, iz - 1);
  const float* fz_above = slab(e.fz, iz + 1);
  for (int32_t c = 1; c <= nxny; ++c) {
    if (solid_in(iz, c)) continue;
    float g = e.gdrho, dfz = 0.0f;
    if (LG[3]) {
      // The vertical force gradient changes the effective weight difference of the two fluids, so
      // g varies from column to column and can come close to 0.
      g = e.gdrho - 0.5f * (fz_above[c] - fz_below[c]);
      dfz = lorentz_moment(c, hint()[c], z1, z2, f1, f2);
      if (debugging()) {
        if (e.fzdif > 0) F[e.fzdif + c] = dfzref - dfz;
        if (e.pdif > 0) F[e.pdif + c] = p_above[c] - dpref;
      }
    }
    // Without forces, damping 1 and RG(11) = 1: a column 0.01 below the reference with g = 2000
    // contributes 20, a pressure jump 10 smaller than the reference's takes off 10, and the column
    // rises by 10/2000 = 0.005.
    float dh = RG[11] * ((href - hint()[c]) * g - dpref + p_above[c] - p[c] + dfzref - dfz) /
               (damping(fr) * g);
    // This must precede the clamp, which would let a NaN through into the height and the volume
    // sum. The column then stays where it is, apart from the limits and the volume shift.
    if (!std::isfinite(dh)) dh = 0.0f;
    dh = std::clamp(dh, -e.dhlim, e.dhlim);
    float h = std::min(hint()[c] + dh, RG[13] * hano()[c]);
    // The floor is applied last and so wins if the upper limit, a fraction of hano, falls below
    // it.
    h = std::max(h, e.hmin);
    hint()[c] = h;
    v += ah[c] * h;
  }
  // The missing volume is spread evenly over the open area: target 1.00, sum 0.97 and area 2 raise
  // every open column by 0.015. Columns at a limit take less, so the limits take precedence over
  // exact volume.
  const float correction = e.area > 0.0f ? (e.vol - v) / e.area : 0.0f;
  for (int32_t c = 1; c <= nxny; ++c) {
    if (solid_in(iz, c)) continue;
    hint()[c] = std::max(e.hmin, std::min(hint()[c] + correction, RG[13] * hano()[c]));
  }
  if (debugging()) {
    print_formatted("(1X,' DH ',1PE13.6,' VOL* ',1PE13.6,' FROUDE ',1PE13.6)", {correction, v, fr});
    list_line_to_print_unit({" DHLIM=", e.dhlim, " FHLIM=", RG[13], " HMIN=", e.hmin});
    PRN("HI*", -KXYGR2);
    if (LG[3] && e.pdif > 0 && e.fzdif > 0) {
      print_formatted("('pdif',1P5E13.6)", {std::span<const float>(F + e.pdif + 1, nxny)});
      print_formatted("('fzdf',1P5E13.6)", {std::span<const float>(F + e.fzdif + 1, nxny)});
    }
  }
  // With LG(4) the top of slab IG(2) follows the interface at its nominal distance: nominal
  // heights 0.2 and 0.25 with hint 0.21 give 0.26. Solid columns are included.
  if (LG[4]) {
    for (int32_t c = 1; c <= nxny; ++c) hano()[c] = hint()[c] + e.zw[IG[2]] - e.zw[ig1];
  }
}

// The same scheme for the top of slab IG(6). The volume kept is that between hint and hair, so
// when the interface rises the free surface is lifted with it.
void surface_adjustment() {
  ElectrolyticCell& e = electrolytic_cell();
  const int32_t iz = IZSTEP, nxny = NX * NY;
  const float* ah = F + KXYAH;
  if (e.surface_ref_cell == 0) {
    e.surface_ref_cell = first_open_cell(iz, false);
    if (e.surface_ref_cell == 0)
      cell_stop("TRMOGR: the free-surface slab IG(6) has no open cell to refer the heights to",
                "open a column of the bath");
    e.surface_vol = e.surface_area = 0.0f;
    for (int32_t c = 1; c <= nxny; ++c) {
      if (solid_in(iz, c)) continue;
      e.surface_vol += (hair()[c] - hint()[c]) * ah[c];
      e.surface_area += ah[c];
    }
    e.gdrho1 = (RG[2] - RG[23]) * RG[7];
    e.surface_dhlim = RG[12] * e.zw[NZ];
    // The floor lies above the nominal top of slab IG(2): RG(13) = 0.9 and a nominal 0.25 give
    // 0.275.
    e.surface_hmin = (2.0f - RG[13]) * e.zw[IG[2]];
    if (e.gdrho1 == 0.0f)
      cell_stop("TRMOGR: the free-surface adjustment divides by (RG(2) - RG(23))*RG(7), which is 0",
                "give bath and air different densities and RG(7) the gravity");
  }
  const int32_t c0 = e.surface_ref_cell;
  const float* p = slab(stdvar::P1, iz);
  const float href = hair()[c0];
  const float dpref = e.surface_pressure - p[c0];
  float v = 0.0f;
  if (debugging()) {
    print_formatted("(1X,' FREE SURFACE ADJUSTMENT AT ISWEEP= ',I4)", {ISWEEP});
    print_formatted("(1X,' VOL ',1PE13.6,' HREF ',1PE13.6,' DPREF ',1PE13.6,' GDRHO1 ',1PE13.6)",
                    {e.surface_vol, href, dpref, e.gdrho1});
    PRN("P1", stdvar::P1);
    PRN("HFS", -KXYGR4);
  }
  const float fr =
      (e.length / DT) * (e.length / DT) * RG[2] / (std::fabs(e.gdrho1) * e.zw[IG[6]]);
  const float top = (RG[13] + 1.0f) * e.zw[NZ];
  for (int32_t c = 1; c <= nxny; ++c) {
    if (solid_in(iz, c)) continue;
    // The surface pressure cancels against the one inside dpref, which leaves the pressure
    // difference between the reference column and this one as the driving term.
    float dh = RG[11] * ((href - hair()[c]) * e.gdrho1 - dpref + e.surface_pressure - p[c]) /
               (damping(fr) * e.gdrho1);
    if (!std::isfinite(dh)) dh = 0.0f;
    dh = std::clamp(dh, -e.surface_dhlim, e.surface_dhlim);
    const float h = std::max(e.surface_hmin, std::min(hair()[c] + dh, top));
    hair()[c] = h;
    v += (h - hint()[c]) * ah[c];
  }
  const float correction = e.surface_area > 0.0f ? (e.surface_vol - v) / e.surface_area : 0.0f;
  for (int32_t c = 1; c <= nxny; ++c) {
    if (solid_in(iz, c)) continue;
    hair()[c] = std::max(e.surface_hmin, std::min(hair()[c] + correction, top));
  }
  if (debugging()) {
    print_formatted("(1X,' DH ',1PE13.6,' VOL* ',1PE13.6,' FROUDE ',1PE13.6)", {correction, v, fr});
    PRN("HFS*", -KXYGR4);
  }
}

// The stretch factor and cell-top height of every cell of the slab from its column's heights.
void stretch_slab() {
  ElectrolyticCell& e = electrolytic_cell();
  const int32_t iz = IZSTEP, ig1 = IG[1], ig2 = IG[2], ig6 = IG[6];
  const float* zw = e.zw;
  float* cpor = F + L0F(e.cpor);
  float* hi = F + L0F(e.hi);
  for (int32_t c = 1; c <= NX * NY; ++c) {
    float s = 1.0f, h = zw[std::min(iz, NZM)];
    // Each layer is mapped linearly between its two moving heights, so neighbouring layers meet
    // without a gap. Nominal limits 0.2 and 0.3 moved to 0.22 and 0.3 give s = 0.8, and a nominal
    // top of 0.25 becomes 0.22 + 0.8*0.05 = 0.26. If two limits are the same slab, the branch that
    // would divide by 0 is not reached. Slabs above IG(6) keep s = 1.
    if (iz <= ig1) {
      s = hint()[c] / zw[ig1];
      h = s * zw[iz];
    } else if (iz <= ig2) {
      s = (hano()[c] - hint()[c]) / (zw[ig2] - zw[ig1]);
      h = hint()[c] + s * (zw[iz] - zw[ig1]);
    } else if (iz <= ig6) {
      s = (hair()[c] - hano()[c]) / (zw[ig6] - zw[ig2]);
      h = hano()[c] + s * (zw[iz] - zw[ig2]);
    }
    cpor[c] = s;
    hi[c] = h;
  }
  // The side faces open in proportion to the mean stretch of their two cells.
  const int32_t keep_f = IXF, keep_l = IXL, keep_yf = IYF, keep_yl = IYL;
  // The ranges cover the whole slab for the face averages and are put back afterwards, since the
  // caller's own ranges must survive.
  IXF = 1, IXL = NX, IYF = 1, IYL = NY;
  if (LSTORD(EPOR)) FNAVXY(EPOR, e.cpor, 0.0f, 0.5f, 0.5f, false);
  if (LSTORD(NPOR)) FNAVXY(NPOR, e.cpor, 0.0f, 0.5f, 0.5f, true);
  IXF = keep_f, IXL = keep_l, IYF = keep_yf, IYL = keep_yl;
}

}  // namespace

namespace electrolytic {

// The order matters: the debug window and nominal heights are set before the adjustments read
// them, restored heights precede any movement, and the stretch comes last so that it uses the
// slab's final column heights.
void start_of_slab() {
  ElectrolyticCell& e = electrolytic_cell();
  e.debug_window = IG[17] <= IZSTEP && IZSTEP <= IG[18] && IG[19] <= ISWEEP && ISWEEP <= IG[20];
  // The limits of a first adjustment are fractions of the nominal heights.
  refresh_heights();
  if (ISWEEP == FSWEEP && ISTEP == FSTEP && FIINIT[e.hi] == READFI) restart_heights();
  // Limited to slab 1 of the first sweep, so that a time step's displacement is added once and not
  // again in each slab or sweep.
  if (!STEADY && IZSTEP == 1 && ISWEEP == FSWEEP) {
    const float* w1 = slab(stdvar::W1, IG[1]);
    for (int32_t c = 1; c <= NX * NY; ++c) hint()[c] += DT * w1[c];
  }
  // With IG(3) = 5 and IG(4) = 10 the interface is adjusted in sweeps 10, 15, 20 and the free
  // surface from 15 on. IG(3) must not be 0 once sweep IG(4) is reached.
  if (ISWEEP >= IG[4] && IZSTEP == IG[1] && ISWEEP % IG[3] == 0) interface_adjustment();
  if (LG[2] && ISWEEP > IG[4] && IZSTEP == IG[6] && ISWEEP % IG[3] == 0) surface_adjustment();
  LMVBLK = true;
  refresh_heights();
  stretch_slab();
}

// Slabs must be taken upwards from 1, because each slab's lower spacing is the upper spacing that
// the slab below left in the same array.
void slab_spacing() {
  const ElectrolyticCell& e = electrolytic_cell();
  const int32_t nxny = NX * NY, iz = IZSTEP;
  const float* hi = F + L0F(e.hi);
  const float* above = iz < NZ ? slab(e.hi, iz + 1) : hi;
  const float* below = iz > 1 ? slab(e.hi, iz - 1) : nullptr;
  float* dz = F + KXYDZ;
  float* dzg = F + KXYDZG;
  float* dzl = F + KXYDZL;
  for (int32_t c = 1; c <= nxny; ++c) {
    if (iz == 1) {
      dz[c] = hi[c];
      // The distance between two cell centres is half the top above minus the bottom below, and
      // that bottom is 0 here: tops 0.1 and 0.3 have centres 0.05 and 0.2, which are 0.15 apart.
      dzg[c] = 0.5f * above[c];
      dzl[c] = 0.0f;
    } else {
      dz[c] = hi[c] - below[c];
      dzl[c] = dzg[c];
      // The top slab has no centre above it and keeps the spacing of the slab below.
      if (iz < NZ) dzg[c] = 0.5f * (above[c] - below[c]);
    }
    dzg[c] = std::max(dzg[c], THINNEST);
    dzl[c] = std::max(dzl[c], THINNEST);
    dz[c] = std::max(dz[c], THINNEST);
  }
}

void interface_velocity_store() {
  const ElectrolyticCell& e = electrolytic_cell();
  if (STEADY) return;
  const float* hi = F + L0F(e.hi);
  const float* old = F + L0F(e.hi + 3 * NPHI);
  // Positive when the cell top falls: from 0.20 to 0.21 in DT = 0.5 gives -0.02. The heights must
  // already be stretched for this slab; a steady run leaves the store untouched.
  for (int32_t c = 1; c <= NX * NY; ++c) F[KD5 + c] = (old[c] - hi[c]) / DT;
  if (LG[15] && e.debug_window) {
    list_line_to_print_unit({"GROUP 8.5 AT IZ = ", IZSTEP, " ISWEEP = ", ISWEEP});
    list_line_to_print_unit({"DT = ", DT});
    PRN("HI", e.hi);
    PRN("HIOL", e.hi + 3 * NPHI);
    PRN("W1AD", -KD5);
  }
}

}  // namespace electrolytic

}  // namespace braxo
