// The four-fluid variant: without a population (NFLUIDS < 1) the fluid is four fixed fluids whose
// mass fractions are the solved variables A, B, C and D. A and D are the feeds; mixing at the
// frequency R = CHSOC + CONMIX*RATE turns them into the mixtures B and C, and C reacts at CONREA.
// The sources are linear, CO*(VAL - phi), supplied at group 13 sections 1 and 12.
#include <algorithm>
#include <string>

#include "control/storage_requests.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo::mfm {

namespace {

// The D-fractions of B and C and the splits derived from them; reported only. A ratio whose
// denominator is 0 is reported as not available.
void report_compositions() {
  const float va = 1.0f / RHO1A, vb = 1.0f / RHO1B, vc = 1.0f / RHO1C, vd = 1.0f / RHO2A;
  auto ratio = [](const char* name, float num, float den) {
    if (den != 0.0f) {
      WRNR1(name, num / den);
    } else {
      WRLINE(std::string(" ") + name + " not available (division by zero)");
    }
  };
  const bool spread = vd - va != 0.0f;
  const float rb = spread ? (vb - va) / (vd - va) : 0.0f;
  const float rc = spread ? (vc - va) / (vd - va) : 0.0f;
  if (!spread) {
    WRLINE(" rb, rc and the splits not available: fluids A and D have equal densities");
    WRNR2("rho1b", RHO1B, "rho1c", RHO1C);
    return;
  }
  WRNR2("rb", rb, "rc", rc);
  WRNR2("rho1b", RHO1B, "rho1c", RHO1C);
  WRNR2("ad2b", 1.0f - rb, "da2b", rb);
  WRNR2("ad2c", 1.0f - rc, "da2c", rc);
  ratio("ac2b", rc - rb, rc);
  ratio("ca2b", rb, rc);
  ratio("bd2c", 1.0f - rc, 1.0f - rb);
  ratio("db2c", rc - rb, 1.0f - rb);
}

void over_patch_cells(float* y, const float* x) {
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      y[i] = x[i];
    }
}

}  // namespace

void four_fluid_set_up() {
  Stores& s = stores;
  GXMAKE(s.VALA, 8 * NXNY, "VALA");
  std::fill(&F[s.VALA + 1], &F[s.VALA + 1] + 8 * NXNY, 0.0f);
  s.VALB = s.VALA + NXNY;
  s.VALC = s.VALB + NXNY;
  s.VALD = s.VALC + NXNY;
  s.COA = s.VALD + NXNY;
  s.COB = s.COA + NXNY;
  s.COC = s.COB + NXNY;
  s.COD = s.COC + NXNY;
  Fields& v = fields;
  v.A = IVARNM("A");
  v.B = IVARNM("B");
  v.C = IVARNM("C");
  v.D = IVARNM("D");
  // Stored names have four characters: the reaction-rate field RRATD is found as "RRAT".
  v.RRATD = IVARNM("RRAT");
  const char* unsolved = nullptr;
  for (auto [name, var] : {std::pair{"A", v.A}, {"B", v.B}, {"C", v.C}, {"D", v.D}})
    if (!LSOLVD(var)) unsolved = name;
  if (unsolved) WRLINE(std::string(" the   not-solved variable is ") + unsolved);
  report_compositions();
}

void four_fluid_sources() {
  const Fields& v = fields;
  const Stores& s = stores;
  // All four fluids are needed for the sources; the report above names a missing one.
  if (v.A <= 0 || v.B <= 0 || v.C <= 0 || v.D <= 0) return;
  const int32_t n = INDVAR;
  const bool fluid = n == v.A || n == v.B || n == v.C || n == v.D;
  if (ISC == SOURCE_COEFFICIENT) {
    float* r = F + s.WORK;
    const float* rate = F + L0F(v.RATE);
    for (int32_t ix = IXF; ix <= IXL; ++ix)
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int32_t i = iy + (ix - 1) * NY;
        r[i] = CHSOC + CONMIX * rate[i];
      }
    const float* fa = F + L0F(v.A);
    const float* fb = F + L0F(v.B);
    const float* fc = F + L0F(v.C);
    const float* fd = F + L0F(v.D);
    const float* mass = F + KM1;
    float* rratd = v.RRATD > 0 ? F + L0F(v.RRATD) : nullptr;
    const float cr = CONREA;
    for (int32_t i = 1; i <= NXNY; ++i) {
      const float a = fa[i], b = fb[i], c = fc[i], d = fd[i], ri = r[i];
      if (rratd) rratd[i] = c * cr * mass[i];
      F[s.VALA + i] = 0.0f;
      F[s.COA + i] = (0.5f * c + d) * ri;
      F[s.VALB + i] = (d + c) * a / (0.5f * d + 1.0E-10f);
      F[s.COB + i] = 0.5f * d * ri;
      F[s.COC + i] = (0.5f * a + d) * ri + cr;
      F[s.VALC + i] = (1.0f - d) * d * ri / (F[s.COC + i] + 1.0E-10f);
      F[s.COD + i] = (0.5f * b + a) * ri + cr;
      F[s.VALD + i] = (1.0f - a - b) * cr / (F[s.COD + i] + 1.0E-20f);
    }
    if (!fluid) return;
    const int32_t co = n == v.A ? s.COA : n == v.B ? s.COB : n == v.C ? s.COC : s.COD;
    over_patch_cells(F + L0F(CO), F + co);
  } else if (ISC == SOURCE_VALUE && fluid) {
    const int32_t val = n == v.A ? s.VALA : n == v.B ? s.VALB : n == v.C ? s.VALC : s.VALD;
    over_patch_cells(F + L0F(VAL), F + val);
  }
}

}  // namespace braxo::mfm
