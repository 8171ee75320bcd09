// The electrolytic-cell module's flow patches: the relaxed Lorentz forces (LORENTZ), buoyancy of
// the gas (GRAVW2, GRAVU2, GRAVV2), gas release under the anodes (GAS), gas escape and rise at the
// surface (SURFACE, RISE) and the velocity of the moving interface (INTFACE); the neighbour
// average FNAVXY and the patch sums FNSUM1, FNSUM2.
#include <cmath>
#include <string>

#include "apps/application_support.hpp"
#include "apps/electrolytic_cell.hpp"
#include "apps/electrolytic_faces.hpp"
#include "control/storage_requests.hpp"
#include "control/time_step_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {

namespace {

using patch_models::cell;
using patch_models::over_range;
using namespace electrolytic;

constexpr float GAS_PER_CURRENT = 2.62E-07f;  // gas released per ampere, per unit density

bool solid(int64_t c) { return LZSLD(static_cast<int32_t>(c)); }

// The raw force is blended with the one kept from the previous call, so a change in the fields
// reaches the momentum equation gradually. The blend goes back to the stored field before any
// phase weighting. Variables other than the three first-phase velocities leave VAL as it was.
void lorentz() {
  ElectrolyticCell& e = electrolytic_cell();
  const int32_t v = INDVAR;
  const bool x = v == stdvar::U1, y = v == stdvar::V1, z = v == stdvar::W1;
  if (!x && !y && !z) return;
  const int32_t stored = x ? e.fx : y ? e.fy : e.fz;
  const int32_t val = L0F(VAL);
  // The top slab has no high face inside the field: no force there.
  if (z && IZSTEP == NZ) {
    // Only VAL is cleared here; the stored force of this slab is left alone.
    over_range([&](int64_t c) { F[val + c] = 0.0f; });
    return;
  }
  const FaceFields f = face_fields();
  const float* old = F + L0F(stored);
  const int32_t nxny = NX * NY;
  // Offset of the current slab in whole-field numbering. With NX = 4, NY = 5 and IZSTEP = 3 it is
  // 40, so cell 7 has its upper neighbour at 40 + 20 + 7 = 67.
  const int64_t o = int64_t{IZSTEP - 1} * nxny;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t c = cell(ix, iy);
      float force = 0.0f;
      const bool last = (x && ix == NX) || (y && iy == NY);
      if (!last) {
        // Cells run fastest in y, so north is c + 1 and east is c + NY. The 0 for z is never
        // looked up, because the test below takes the LWSLD branch.
        const int64_t q = x ? c + NY : y ? c + 1 : 0;
        const bool blocked = solid(c) || (z ? LWSLD(static_cast<int32_t>(o + nxny + c)) : solid(q));
        if (!blocked)
          force = x ? lorentz_east(f, ix, iy) : y ? lorentz_north(f, ix, iy) : lorentz_high(f, ix, iy);
      }
      // With RG[15] = 0.3, a force of 10 and an old value of 20 give 3 + 14 = 17. A blocked or
      // last face has force 0, so its stored value fades by the same factor instead of dropping at
      // once.
      F[val + c] = RG[15] * force + (1.0f - RG[15]) * old[c];
    }
  }
  const int32_t fs = L0F(stored);
  // Store before multiplying by R1: otherwise the next blend would start from a force already
  // weighted by the volume fraction.
  over_range([&](int64_t c) { F[fs + c] = F[val + c]; });
  if (!ONEPHS) {
    const int32_t r1 = L0F(stdvar::R1);
    over_range([&](int64_t c) { F[val + c] *= F[r1 + c]; });
  }
}

void gas_buoyancy(const char* which) {
  const float c0 = (RHO2 - RG[2]) * RG[7];
  const int32_t val = L0F(VAL), r2 = L0F(stdvar::R2);
  const ElectrolyticCell& e = electrolytic_cell();
  if (which[0] == 'W') {
    over_range([&](int64_t c) { F[val + c] = c0 * F[r2 + c]; });
    return;
  }
  // This yields c0 times (neighbour's height minus own). With c0 = 2 and heights 0.5 and 0.8 it is
  // 0.6, before the R2 factor. On the last row or column the difference is 0.
  FNAVXY(VAL, e.hi, 0.0f, -c0, c0, which[0] == 'V');
  over_range([&](int64_t c) { F[val + c] *= F[r2 + c]; });
}

void gas_release() {
  const ElectrolyticCell& e = electrolytic_cell();
  float* val = F + L0F(VAL);
  const float* jz = F + L0F(e.jz);
  const float* above = IZSTEP < NZ ? F + L0F(LNEGZ(IPRPS, IZSTEP + 1)) : nullptr;
  for (int32_t c = 1; c <= NX * NY; ++c) {
    const bool under_anode = above != nullptr && is_material(above[c], 100);
    // A positive RG[8] replaces the current-based rate. Otherwise the sign of the current does not
    // matter: jz = -5000 with RHO2 = 1 gives 1.31E-03. The top slab has nothing above it and
    // releases none.
    val[c] = !under_anode ? 0.0f : RG[8] > 0.0f ? RG[8] : std::fabs(jz[c]) * RHO2 * GAS_PER_CURRENT;
  }
}

// The inter-phase friction divides the surface terms.
void require_friction(const char* patch) {
  if (CFIPS == 0.0f)
    cell_stop(std::string("TRMOGR: patch ") + patch + " divides by CFIPS, which is 0",
              "set the inter-phase friction CFIPS");
}

// Called once for the coefficient and once for the value. Only the value divides by CFIPS, so the
// friction check comes after the coefficient branch has returned.
void surface(bool coefficient) {
  const int32_t nxny = NX * NY;
  if (coefficient) {
    const float* m = F + L0F(IPRPS);
    float* co = F + L0F(CO);
    for (int32_t c = 1; c <= nxny; ++c)
      co[c] = is_material(m[c], 100) || is_material(m[c], 198) ? 0.0f : RG[25];
    return;
  }
  require_friction("SURFACE");
  float* val = F + L0F(VAL);
  const float* r2 = F + L0F(stdvar::R2);
  for (int32_t c = 1; c <= nxny; ++c) val[c] = solid(c) ? 0.0f : RHO2 * RG[7] * r2[c] / CFIPS;
}

void rise() {
  require_friction("RISE");
  float* val = F + L0F(VAL);
  // The magnitude is taken, so the sign of RG[7] has no effect here, unlike in the SURFACE value.
  const float v = std::fabs(RG[7] / CFIPS);
  for (int32_t c = 1; c <= NX * NY; ++c) val[c] = solid(c) ? 0.0f : v;
}

void interface_patch() {
  const ElectrolyticCell& e = electrolytic_cell();
  const int32_t val = L0F(VAL);
  if (STEADY) {
    over_range([&](int64_t c) { F[val + c] = 0.0f; });
    return;
  }
  const int32_t hi = L0F(e.hi), old = L0F(e.hi + 3 * NPHI);
  // Heights of 0.052 now and 0.050 before, with DT = 0.5, give 0.004. Steady runs have returned
  // above and never divide by DT.
  over_range([&](int64_t c) { F[val + c] = F[hi + c] / DT - F[old + c] / DT; });
  if (LG[11] && e.debug_window) {
    PRN("CURH", e.hi);
    PRN("OLDH", e.hi + 3 * NPHI);
    PRN("VAL", VAL);
  }
}

}  // namespace

// The neighbour lies ahead in loop order, so it is read before its own result is written, and IRES
// may be the same field as IA.
void FNAVXY(int32_t IRES, int32_t IA, float C0, float C1, float C2, bool LNORTH) {
  NAMSUB = "FNAVXY";
  if (IXL < 0) return;
  const int32_t res = L0F(IRES), a = L0F(IA);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t c = cell(ix, iy);
      const bool last = LNORTH ? iy == NY : ix == NX;
      // The last cell stands in for its missing neighbour, giving C0 + (C1 + C2) * a.
      const int64_t n = last ? c : LNORTH ? c + 1 : c + NY;
      F[res + c] = C0 + C1 * F[a + c] + C2 * F[a + n];
    }
  }
}

// Adds to S without clearing it, so the caller sets the starting value and can accumulate over
// several calls.
void FNSUM1(float& S, int32_t N) {
  const int32_t l = L0F(N);
  over_range([&](int64_t c) { S += F[l + c]; });
}

void FNSUM2(float& S, int32_t N1, int32_t N2) {
  const int32_t a = L0F(N1), b = L0F(N2);
  over_range([&](int64_t c) { S += F[a + c] * F[b + c]; });
}

namespace electrolytic {

// Picks the patch by name, section and variable; a combination that matches nothing leaves VAL and
// CO untouched.
void flow_patches() {
  const std::string_view name = CURPAT.view();
  const int32_t v = INDVAR;
  if (ISC == SOURCE_VALUE) {
    // Names are compared with their trailing blanks, padded to eight characters; a literal of
    // another length would never match. LORENTZ tests its variable itself.
    if (name == "LORENTZ ") lorentz();
    else if (name == "GRAVW2  " && v == stdvar::W2) gas_buoyancy("W");
    else if (name == "GRAVU2  " && v == stdvar::U2) gas_buoyancy("U");
    else if (name == "GRAVV2  " && v == stdvar::V2) gas_buoyancy("V");
    else if (name == "GAS     " && v == stdvar::P1) gas_release();
    else if (name == "SURFACE " && v == stdvar::P1) surface(false);
    else if (name == "RISE    " && v == stdvar::W2) rise();
    else if (name == "INTFACE " && (v == stdvar::W1 || v == stdvar::W2)) interface_patch();
  } else if (ISC == SOURCE_COEFFICIENT && name == "SURFACE " && v == stdvar::P1) {
    surface(true);
  }
}

}  // namespace electrolytic

}  // namespace braxo
