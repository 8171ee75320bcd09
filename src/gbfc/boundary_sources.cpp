// Inlet conditions, rotating walls and rotating-block sources of the collocated body-fitted
// method.
#include "gbfc/boundary_sources.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "bfc/geometry_storage.hpp"
#include "util/messages/stop.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/face_fluxes.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/linear_solver.hpp"
#include "multiblock/vector_frames.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// Turns patch data into inlet values, wall terms and rotation sources, in two ways of working.
// BFSBC and SLDBC answer for the current patch IREG in slab IZSTEP and fill CO or VAL. SLDBCU and
// SLFRC search all patches by name, cover every slab of a match in one call and add straight to
// the linear system. Both wall routines take the wall velocity from rotating_wall_value. GBRSGA is
// the shared rotation rate, and gbfs.lsg[2] selects components along grid directions instead of
// Cartesian ones.
constexpr float kNoCoval = -999.0f;

// A store index of 0 means the item is absent; it reads as 0.0 instead of addressing the start of
// F.
inline float at(int32_t l0, int32_t K) { return l0 ? F[l0 + K] : 0.0f; }

// Only the two given spellings match, so Rot.. is not found; a name shorter than the prefix
// compares unequal.
bool begins(std::string_view name, std::string_view a, std::string_view b) {
  return name.substr(0, a.size()) == a || name.substr(0, b.size()) == b;
}

// The defaults form an empty range, first 1 and last 0, over which loops do not run; clamping
// leaves a patch outside the grid empty in the same way.
struct PatchRange {
  int32_t face = 0, ixf = 1, ixl = 0, iyf = 1, iyl = 0, izf = 1, izl = 0;
};
// Patch p's face and ranges, held inside the grid.
PatchRange patch_range(int32_t p) {
  float type = 0.0f;
  int32_t w1, ixf, ixl, iyf, iyl, izf, izl, itf, itl;
  GETPAT(p, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  return {PTFACE(static_cast<int32_t>(type)), std::max(ixf, 1), std::min(ixl, NX),
          std::max(iyf, 1), std::min(iyl, NY), std::max(izf, 1), std::min(izl, NZ)};
}

// The wall value of the solved component at the centre of face f of the cell: the wall turns
// at GBRSGA about the z axis.
float rotating_wall_value(int32_t ivar, int32_t ix, int32_t iy, int32_t iz, int32_t f) {
  int32_t k = 0;
  bool isU = false, isV = false, isW = false;
  SDRVC1(ivar, k, isU, isV, isW);
  float c[3] = {0.0f, 0.0f, 0.0f};
  BFCRNR(ix, iy, iz);
  BFFCT8(ix, iy, iz, f, c[0], c[1], c[2]);
  // With GBRSGA = 10 and a face centre at x = 0.5, y = 0 this gives uw = 0 and vw = -5: a positive
  // rate turns clockwise seen from +z. There is no axial part, so W gets 0 and the projection
  // below needs no e[2] term.
  const float uw = gbfs.GBRSGA * c[1], vw = -gbfs.GBRSGA * c[0];
  if (!gbfs.lsg[2]) return isU ? uw : isV ? vw : 0.0f;
  if (k == 0) return 0.0f;
  float e[3];
  BFUDV(gbfs_k(ix, iy, iz), k, e[0], e[1], e[2]);
  return e[0] * uw + e[1] * vw;
}


}  // namespace

void BFSBC() {
  if (FLAG) BANNER(1, "BFSBC", 0);
  const int32_t p = IREG;
  const std::string_view name = NAMPAT[p].view();
  const int32_t f = patch_range(p).face;
  float* val = F + L0F(VAL);
  // BFCA goes before RHO1, but a DEN1 value set on the patch replaces either when RHO1 is not
  // positive: BFCA = 1.2, RHO1 = -1 and a patch value of 0.9 give 0.9.
  float rho = BFCA > 0.0f ? BFCA : RHO1;
  if (RHO1 <= 0.0f && DEN1 > 0 && DEN1 <= MAX_NPHI && ISTOF(DEN1) != 0) {
    float coef = 0.0f, value = 0.0f;
    GETCOV(p, DEN1, coef, value);
    // A coefficient of -999 marks a patch without an entry for DEN1, whose value must not be used.
    if (coef != kNoCoval) rho = value;
  }
  // A density code (a negative special value) is no inlet density either.
  if (!(rho > 0.0f)) {
    WRTX40("INLET DENSITY NOT SET IN GXBFC:");
    WRNTX4("PATCH", name);
    WRNI1("PHASE", 1);
    error_stop(2, StopScope::program);
  }
  float u[3] = {0.0f, 0.0f, 0.0f};
  const int32_t vars[3] = {NUCRT, NVCRT, NWCRT};
  for (int c = 0; c < 3; ++c) {
    // A component without a variable number counts as 0 in the products below.
    if (vars[c] == 0) continue;
    float coef = 0.0f;
    GETCOV(p, vars[c], coef, u[c]);
  }
  const int32_t ixf = std::max(IXF, 1), ixl = std::min(std::abs(IXL), NX);
  const int32_t iyf = std::max(IYF, 1), iyl = std::min(IYL, NY), iz = IZSTEP;
  if (INDVAR == stdvar::P1) {
    for (int32_t ix = ixf; ix <= ixl; ++ix)
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        float n[3], a = 0.0f;
        BFFNRM(ix, iy, iz, f, n[0], n[1], n[2], a);
        // The minus sign makes flow against the face normal positive: rho = 1.2 and a normal
        // velocity of -5 give a mass flux of 6.
        val[iy + (ix - 1) * NY] = -rho * DOT3(n[0], n[1], n[2], u[0], u[1], u[2]);
      }
  } else if (gbfs.lsg[2] && ISCVEL(INDVAR)) {
    const int32_t k = CMPFAC(INDVAR);
    for (int32_t ix = ixf; ix <= ixl; ++ix)
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        float e[3];
        BFUDV(gbfs_k(ix, iy, iz), k, e[0], e[1], e[2]);
        val[iy + (ix - 1) * NY] = DOT3(e[0], e[1], e[2], u[0], u[1], u[2]);
      }
  }
  if (FLAG) BANNER(2, "bfsbc", 0);
}

void SLDBCU(int32_t IVAR) {
  if (FLAG) BANNER(1, "SLDBCU", 0);
  const int32_t l0 = IPHUN[IVAR];
  float* ap = F + gbls.K3AP;
  float* su = F + gbls.K3SU;
  const int32_t gam = gbst.GDIF ? gbst.GDIF : KGAM;
  for (int32_t p = 1; p <= NUMPAT; ++p) {
    if (!begins(NAMPAT[p].view(), "rot", "ROT")) continue;
    const PatchRange r = patch_range(p);
    const int32_t thick = L0B[gbpt.thickness_item[r.face]];
    for (int32_t iz = r.izf; iz <= r.izl; ++iz)
      for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
        for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) {
          const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
          if (CELBLK(KP)) continue;
          float n[3], a = 0.0f;
          BFFNRM(ix, iy, iz, r.face, n[0], n[1], n[2], a);
          // The factor 2 takes the wall distance as half the cell thickness: a diffusivity of
          // 0.01, area 0.5 and thickness 0.1 give c = 0.1.
          const float c = 2.0f * at(gam, K) * a / F[thick + K];
          const float wall = rotating_wall_value(IVAR, ix, iy, iz, r.face);
          ap[K] += c;
          // The source holds the wall value minus the current one, so it vanishes once the cell
          // has reached the wall value, while ap keeps the full coefficient.
          su[K] += c * (wall - (l0 ? F[l0 + KP] : 0.0f));
        }
  }
  if (FLAG) BANNER(2, "sldbcu", 0);
}

void SLDBC() {
  if (FLAG) BANNER(1, "SLDBC", 0);
  const bool coefficient = ISC == source_coefficient_section(1);
  const bool value = ISC == source_value_section(1);
  if (coefficient || value) {
    const int32_t f = patch_range(IREG).face;
    float* out = F + L0F(coefficient ? CO : VAL);
    const int32_t thick = L0B[gbpt.thickness_item[f]], iz = IZSTEP;
    for (int32_t ix = std::max(IXF, 1); ix <= std::min(std::abs(IXL), NX); ++ix)
      for (int32_t iy = std::max(IYF, 1); iy <= std::min(IYL, NY); ++iy) {
        const int32_t I = iy + (ix - 1) * NY, K = gbfs_k(ix, iy, iz);
        if (CELBLK(gbfs_kp(ix, iy, iz))) {
          // Blocked cells are written too, as skipping them would leave the old content of the
          // store in place.
          out[I] = 0.0f;
        } else if (coefficient) {
          // This is per unit area, unlike the coefficient in SLDBCU, which includes the face area.
          out[I] = 2.0f * at(KGAM, I) / F[thick + K];
        } else {
          out[I] = rotating_wall_value(INDVAR, ix, iy, iz, f);
        }
      }
  }
  if (FLAG) BANNER(2, "sldbc", 0);
}

void SLFRC(int32_t IVAR) {
  if (FLAG) BANNER(1, "SLFRC", 0);
  float* su = F + gbls.K3SU;
  const int32_t lu = gbpt.cartesian_item[FACE_E], lv = gbpt.cartesian_item[FACE_N];
  for (int32_t p = 1; p <= NUMPAT; ++p) {
    if (NAMPAT[p].view().substr(0, 3) != "MBS") continue;
    int32_t k = 0;
    bool isU = false, isV = false, isW = false;
    SDRVC1(IVAR, k, isU, isV, isW);
    const PatchRange r = patch_range(p);
    for (int32_t iz = r.izf; iz <= r.izl; ++iz)
      for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
        for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) {
          const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
          if (CELBLK(KP)) continue;
          const float u = at(lu, KP), v = at(lv, KP);
          float s = 0.0f;
          if (!gbfs.lsg[2]) {
            s = isU ? gbfs.GBRSGA * v : isV ? -gbfs.GBRSGA * u : 0.0f;
          } else if (k) {
            float e[3];
            BFUDV(K, k, e[0], e[1], e[2]);
            s = gbfs.GBRSGA * (e[0] * v - e[1] * u);
          }
          // Per unit mass the source is -GBRSGA v for U and +GBRSGA u for V, at right angles to
          // the velocity, so it does no work. With GBRSGA = 10, v = 2, volume 0.1 and density 1,
          // the source of U falls by 2.
          su[K] -= s * at(gbpt.volume, K) * cell_density(K, KP);
        }
  }
  if (FLAG) BANNER(2, "slfrc", 0);
}

}  // namespace braxo
