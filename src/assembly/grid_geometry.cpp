// Grid geometry of the domain (GEOM, MESH1D, CORRAD) and of each slab (GEOMIZ, STRTCH).
#include "assembly/grid_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "util/messages/stop.hpp"
#include "finegrid/fine_grid_assembly.hpp"
#include "formula/slab_statements.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"
#include "util/slab/tables.hpp"

namespace braxo {
namespace {

// STRTCH(1) left the per-cell thickness stores set (its per-cell branch).
bool per_cell_thickness_set = false;
const PerRun per_run{per_cell_thickness_set};

// Slab feature-word primes of the porosities.
constexpr int32_t EAST_POROSITY = 2, NORTH_POROSITY = 3, HIGH_POROSITY = 5, VOLUME_POROSITY = 7;

bool positive_finite(float v) { return std::isfinite(v) && v > 0.0f; }

[[gnu::cold, noreturn]] void impossible_geometry() {
  WRTX40("impossible geometry setting");
  WRNR4("xrat", XRAT, "yrat", YRAT, "dz", DZ, "dzfac", DZFAC);
  error_stop(1);
}

// The slab stores of the cross-section, formed afresh from the grid arrays: east and north
// (south) areas for the thickness `thickness`, high areas, and the optional size, co-ordinate and
// radius stores, all grown by the products gx, gy of the growth ratios since slab 1.
//
// On a polar grid a cell is an annular sector: its width and its north and south faces are arcs
// (the angle times the radius) and its volume the sector's, whatever the number of angular cells,
// so that the pressure force on a face and the sources over a volume of the same cell balance,
// and a total over the circle does not depend on how finely it is cut.
void cross_section(float thickness, float gx, float gy) {
  const float* dx = slab::store(KXDX);
  const float* dxg = slab::store(KXDXG);
  const float* xg = slab::store(KXXG);
  const float* xu = slab::store(KXXU);
  const float* dy = slab::store(KYDY);
  const float* dyg = slab::store(KYDYG);
  const float* r = slab::store(KYR);
  const float* rv = slab::store(KYRV);
  const float* yg = slab::store(KYYG);
  const float* yv = slab::store(KYYV);
  const float north_growth = CARTES ? gx : gx * gy;
  const float high_growth = CARTES ? gx * gy : gx * gy * gy;
  const bool own_south = KXYAS != KXYAN && KXYAS > 0;
  const float* an = slab::store(KXYAN);
  float* as = slab::store(KXYAS);
  // One column of a store: out[iy] := value(iy), for the stores the layout made.
  auto column = [](int32_t l, int32_t col, auto value) {
    if (l <= 0) return;
    float* out = F + l + col;
    for (int32_t iy = 1; iy <= NY; ++iy) out[iy] = value(iy);
  };
  for (int32_t ix = 1; ix <= NX; ++ix) {
    const float dxp = dx[ix];
    const float dxgp = dxg[ix];
    const float xgp = xg[ix], xup = xu[ix];
    const int32_t col = (ix - 1) * NY;
    // Store by store, in the order of the cell's terms: where two pointers share a store the
    // later term still has the last word.
    column(KXYAE, col, [&](int32_t iy) { return dy[iy] * thickness * gy; });
    column(KXYAN, col, [&](int32_t iy) { return dxp * rv[iy] * thickness * north_growth; });
    column(KXYAH, col, [&](int32_t iy) { return dy[iy] * dxp * r[iy] * high_growth; });
    column(KXYDX, col, [&](int32_t iy) { return dxp * r[iy] * gx; });
    column(KXYDXG, col, [&](int32_t iy) { return dxgp * r[iy] * gx; });
    column(KXYDY, col, [&](int32_t iy) { return dy[iy] * gy; });
    column(KXYDYG, col, [&](int32_t iy) { return dyg[iy] * gy; });
    column(KXYXG, col, [&](int32_t) { return xgp * gx; });
    column(KXYXU, col, [&](int32_t) { return xup * gx; });
    column(KXYR, col, [&](int32_t iy) { return r[iy] * gy; });
    column(KXYRV, col, [&](int32_t iy) { return rv[iy] * gy; });
    column(KXYYG, col, [&](int32_t iy) { return yg[iy] * gy; });
    column(KXYYV, col, [&](int32_t iy) { return yv[iy] * gy; });
    if (own_south) {
      // South face of a cell: the north face of the cell below, grown alike (one face, one
      // area); the first row's is the arc at the inner radius, which grows with the radii.
      if (!CARTES) {
        for (int32_t iy = 2; iy <= NY; ++iy)
          as[col + iy] = dxp * rv[iy - 1] * thickness * north_growth;
        as[col + 1] = dxp * RINNER * thickness * north_growth;
      } else {
        for (int32_t iy = 1; iy <= NY; ++iy) as[col + iy] = an[col + iy];
      }
    }
  }
}

// Step 4 of GEOM: radii of the cell centres and north faces, and their squares.
void radii(float c) {
  float* r = slab::store(KYR);
  float* r2 = slab::store(KYR2);
  float* rv = slab::store(KYRV);
  float* rv2 = slab::store(KYRV2);
  if (CARTES) {
    for (int32_t iy = 1; iy <= NY; ++iy) r[iy] = r2[iy] = rv[iy] = rv2[iy] = 1.0f;
    return;
  }
  if (!BFC) {
    RINNER = std::fabs(RINNER);
    const float* yg = slab::store(KYYG);
    const float* yv = slab::store(KYYV);
    for (int32_t iy = 1; iy <= NY; ++iy) {
      r[iy] = c * yg[iy] + RINNER;
      rv[iy] = c * yv[iy] + RINNER;
      r2[iy] = r[iy] * r[iy];
      rv2[iy] = rv[iy] * rv[iy];
      if (!positive_finite(r[iy])) {
        WRTX40("zero radius of a cell centre on a polar");
        WRTX40("grid: check RINNER and SNALFA");
        WRNI1("iy", iy);
        WRNR3("r", r[iy], "rinner", RINNER, "snalfa", SNALFA);
        error_stop(1);
      }
    }
    return;
  }
  // Body-fitted polar grid: radii from the corners of the first column, for slab 1 only or,
  // with a negative RINNER, for every slab into the three-dimensional radius stores.
  const int32_t last_slab = RINNER < 0.0f ? NZ : 1;
  for (int32_t iz = 1; iz <= last_slab; ++iz) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      r[iy] = 0.25f * (CORRAD(1, iy, iz) + CORRAD(1, iy + 1, iz) + CORRAD(1, iy + 1, iz + 1) +
                       CORRAD(1, iy, iz + 1));
      rv[iy] = 0.5f * (CORRAD(1, iy + 1, iz) + CORRAD(1, iy + 1, iz + 1));
      r2[iy] = r[iy] * r[iy];
      rv2[iy] = rv[iy] * rv[iy];
      if (RINNER < 0.0f && NZ > 1 && I3D2R > 0 && I3D2RV > 0) {
        for (int32_t ix = 1; ix <= NX; ++ix) {
          const int64_t k = static_cast<int64_t>(NX) * NY * (iz - 1) + (ix - 1) * NY + iy;
          F[I3D2R + k] = r[iy];
          F[I3D2RV + k] = rv[iy];
        }
      }
    }
  }
  if (RINNER == 0.0f) RINNER = 0.5f * (CORRAD(1, 1, 1) + CORRAD(1, 1, 2));
}

// The largest angle of a polar grid's cells and centre distances; a warning beyond 1.57 rad.
void check_angles() {
  if (CARTES || NX <= 1) return;
  float largest = 0.0f;
  for (int32_t ix = 1; ix <= NX; ++ix)
    largest = std::max({largest, F[KXDX + ix], F[KXDXG + ix]});
  if (largest > 1.57f) WRTX40("****** DX TOO LARGE FOR ACCURACY *******");
}

// The porous areas and volume of the slab, and the volume of the next slab's cells.
void porous_stores() {
  auto porous = [](int32_t target, int32_t plain, int32_t field, int32_t prime) {
    if (field > 0 && SLBHAS(IZ, prime)) {
      PRODNXY(target, plain, L0F(field));
    } else if (target != plain && target > 0) {
      CPYNXY(target, plain);
    }
  };
  porous(IAEX, KXYAE, EPOR, EAST_POROSITY);
  porous(IANY, KXYAN, NPOR, NORTH_POROSITY);
  porous(IAHZ, KXYAH, HPOR, HIGH_POROSITY);
  if (VPOR > 0) {
    PRODNXY(IVOL, KXYVOL, L0F(VPOR));
  } else if (IVOL != KXYVOL && IVOL > 0) {
    CPYNXY(IVOL, KXYVOL);
  }
  if (NZ > 1 && IZ < NZ) {
    DZRAT = F[KZDZ + IZ + 1] / F[KZDZ + IZ];
    if (KUVTMP > 0) {
      CMULNXY(KUVTMP, KXYVOL, DZRAT);
      if (VPOR > 0 && SLBHAS(IZ + 1, VOLUME_POROSITY)) MULNXY(KUVTMP, L0F(VPOR) + NFM);
    }
  }
}

}  // namespace

void MESH1D(int32_t frac, int32_t nfrac, float total, int32_t n, int32_t kg, int32_t kd,
            int32_t kv, int32_t kdg, bool debug, float start) {
  if (n < 1) return;
  const bool frac_in_f = frac > 0 && static_cast<int64_t>(frac) + 1 <= NFDIM;
  const float first = frac_in_f ? F[frac + 1] : 0.0f;
  float low = 0.0f;
  float d = 0.0f;
  float d1 = 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    GRDINT(i, frac, nfrac, total, d, start);
    if (i == 1) d1 = d;
    F[kd + i] = d;
    F[kv + i] = low + d;
    F[kg + i] = 0.5f * (low + F[kv + i]);
    if (i > 1) F[kdg + i - 1] = F[kg + i] - F[kg + i - 1];
    low = F[kv + i];
  }
  F[kdg + n] = 0.5f * (d1 + d);
  if (frac_in_f) F[frac + 1] = first;
  if (debug) {
    PRSLBT(kg, "mesh");
    PRSLBT(kd, "  kd");
    PRSLBT(kv, "dsvl");
    PRSLBT(kdg, "kddg");
  }
}

float CORRAD(int32_t ix, int32_t iy, int32_t iz) {
  const float x = CORNX(ix, iy, iz);
  const float y = CORNY(ix, iy, iz);
  return std::sqrt(x * x + y * y);
}

void GEOM() {
  NAMSUB = "GEOM";
  XULAST = std::fabs(XULAST);
  YVLAST = std::fabs(YVLAST);
  ZWLAST = std::fabs(ZWLAST);
  if (!positive_finite(XULAST) || !positive_finite(YVLAST) || !positive_finite(ZWLAST)) {
    WRTX40("domain extent zero or not finite:");
    WRTX40("impossible geometry setting");
    WRNR3("xulast", XULAST, "yvlast", YVLAST, "zwlast", ZWLAST);
    error_stop(1);
  }
  float s = SNALFA > 1.0f ? SNALFA - 2.0f : SNALFA;
  s = std::clamp(s, -1.0f, 1.0f);
  const float c = std::sqrt(1.0f - s * s);

  MESH1D(XFRAC, NXFR1, XULAST, NX, KXXG, KXDX, KXXU, KXDXG, DBGEOM, 0.0f);
  MESH1D(YFRAC, NYFR1, YVLAST, NY, KYYG, KYDY, KYYV, KYDYG, DBGEOM, 0.0f);
  radii(c);
  MESH1D(ZFRAC, NZFR1, ZWLAST, NZ, KZZG, KZDZ, KZZW, KZDZG, DBGEOM, 0.0f);

  // Slab stores for unit thickness.
  cross_section(1.0f, 1.0f, 1.0f);
  CPYNXY(KXYVOL, KXYAH);
  check_angles();
  if (IAHZ != KXYAH && IAHZ > 0) CPYNXY(IAHZ, KXYAH);
  x_growth = y_growth = 1.0f;
  x_extent_slab1 = XULAST;
  y_extent_slab1 = YVLAST;
  NAMSUB = "geom";
}

void STRTCH(int32_t mode) {
  if (mode == 1) {
    per_cell_thickness_set = false;
    DZFAC = 1.0f;
    if (ISTLPX(AZDZ)) {
      GR(5, 1);
      ZGRIFO();
    } else if (AXDZ == 0.0f && AYDZ == 0.0f) {
      DZFAC = 1.0f + AZDZ;
      DZ = DZ * DZFAC;
      DZG = DZG * DZFAC;
    } else {
      per_cell_thickness_set = true;
      if (KXYDZL > 0 && IZSTEP > 1 && KXYDZG > 0) CPYNXY(KXYDZL, KXYDZG);
      if (ISTLPX(AXDZ) || ISTLPX(AYDZ)) {
        GR(5, 2);
      } else {
        const bool centre_distances = !PARAB && IZSTEP != NZ && KXYDZG > 0;
        const float dzg = centre_distances ? F[KZDZG + IZSTEP] : 0.0f;
        for (int32_t ix = 1; ix <= NX; ++ix) {
          for (int32_t iy = 1; iy <= NY; ++iy) {
            const int32_t i = iy + (ix - 1) * NY;
            DZFAC = 1.0f + AZDZ + AXDZ * F[KXXG + ix] + AYDZ * F[KYYG + iy];
            if (!positive_finite(DZFAC)) {
              impossible_geometry();
            }
            if (centre_distances) F[KXYDZG + i] = DZFAC * dzg;
            F[KXYDZ + i] = DZFAC * DZ;
          }
        }
      }
    }
    if (!positive_finite(DZ)) impossible_geometry();
    return;
  }

  // MODE 2: growth of the cross-section, x and y apart.
  if (AZXU != 0.0f) {
    if (ISTLPX(AZXU)) {
      GR(3, 1);
      XGRIFO();
    } else {
      if (ZWADD == 0.0f) ZWADD = DZ;
      XRAT = 1.0f + AZXU * DZ / (ZZW - DZ + ZWADD);
    }
    if (!positive_finite(XRAT)) {
      impossible_geometry();
    }
    if (XRAT != 1.0f) {
      SCLNXY(KXYAH, XRAT);
      SCLNXY(KXYVOL, XRAT);
      SCLNXY(KXYAN, XRAT);
      if (KXYAS != KXYAN) SCLNZ(KXYAS, XRAT);
      for (int32_t l : {KXYXG, KXYXU, KXYDX, KXYDXG}) SCLNZ(l, XRAT);
      x_growth = x_growth * XRAT;
      XULAST = x_extent_slab1 * x_growth;
    }
  }
  if (AZYV != 0.0f) {
    if (ISTLPX(AZYV)) {
      GR(4, 1);
      YGRIFO();
    } else {
      if (ZWADD == 0.0f) ZWADD = DZ;
      YRAT = 1.0f + AZYV * DZ / (ZZW - DZ + ZWADD);
    }
    if (!positive_finite(YRAT)) {
      impossible_geometry();
    }
    if (YRAT != 1.0f) {
      const float high = CARTES ? YRAT : YRAT * YRAT;
      SCLNXY(KXYAH, high);
      SCLNXY(KXYVOL, high);
      SCLNXY(KXYAE, YRAT);
      if (KXYAW != KXYAE) SCLNZ(KXYAW, YRAT);
      if (!CARTES) {
        // The arcs of the north and south faces lengthen with the radii.
        SCLNXY(KXYAN, YRAT);
        if (KXYAS != KXYAN) SCLNZ(KXYAS, YRAT);
      }
      for (int32_t l : {KXYYG, KXYYV, KXYDY, KXYDYG, KXYR, KXYRV}) SCLNZ(l, YRAT);
      y_growth = y_growth * YRAT;
      YVLAST = y_extent_slab1 * y_growth;
    }
  }
}

void GEOMIZ() {
  NAMSUB = "GEOMIZ";
  LZLAST = IZSTEP == NZ || PARAB;
  if (BFC) {
    BGEOMZ();
  } else {
    if (IZSTEP == 1) ZZW = 0.0f;
    DZPREV = DZ;
    if (IZSTEP > 1) {
      DZGL = DZG;
      DZL = DZ;
    }
    DZ = F[KZDZ + IZSTEP];
    if (!IZEQNZ && !PARAB) DZG = F[KZDZG + IZSTEP];
    if (PARAB && AZDZ == 0.0f) GRDINT(IZSTEP, ZFRAC, NZFR1, ZWLAST, DZ, 0.0f);

    per_cell_thickness_set = false;
    if (AZDZ != 0.0f || AXDZ != 0.0f || AYDZ != 0.0f) {
      STRTCH(1);
      if (TEST) CHKF1(1, "geomiz ");
    }
    if (!per_cell_thickness_set) {
      FILLNXY(KXYDZ, DZ);
      if (!IZEQNZ && !PARAB && KXYDZG > 0) FILLNXY(KXYDZG, DZG);
    }
    ZZW = ZZW + DZ;
    DZRAT = DZPREV != 0.0f ? DZ / DZPREV : 1.0f;

    if ((IZSTEP > 1 || PARAB) && KARL != IAHZ && KARL > 0) CPYNXY(KARL, IAHZ);

    // Areas and volumes afresh for this slab's thickness, grown as far as the previous slab; the
    // low face of the slab is the previous slab's high face.
    if (IZSTEP == 1) {
      x_growth = y_growth = 1.0f;
      if (AZXU != 0.0f) XULAST = x_extent_slab1;
      if (AZYV != 0.0f) YVLAST = y_extent_slab1;
    }
    cross_section(DZ, x_growth, y_growth);
    if (KXYAL != KXYAH && KXYAL > 0) CPYNXY(KXYAL, KXYAH);
    if (KXYDZ > 0) {
      PRODNXY(KXYVOL, KXYAH, KXYDZ);
    } else {
      CMULNXY(KXYVOL, KXYAH, DZ);
    }
    if (AZXU != 0.0f || AZYV != 0.0f) STRTCH(2);
    porous_stores();
  }

  CHKF1(201, "geomiz");
  if (LCUTCL) FGPBGM(IZSTEP);
  CHKF1(202, "geomiz");
  if (UGEOM) GR(6, 1);

  if (DBGEOM) {
    WRNR3("dz", DZ, "dzrat", DZRAT, "dzprev", DZPREV);
    WRNI1("iz", IZ);
    if (KZBLK > 0) WRNR1("zblk", F[KZBLK + IZ]);
    if (IAEX != KXYAE) PRSLB0(IAEX, "iaex");
    if (IANY != KXYAN) PRSLB0(IANY, "iany");
    if (IAHZ != KXYAH) PRSLB0(IAHZ, "iahz");
    if (IVOL != KXYVOL) PRSLB0(IVOL, "ivol");
  }
  NAMSUB = "geomiz";
}

}  // namespace braxo
