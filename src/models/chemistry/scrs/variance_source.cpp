// GXFSQS: the source of the mixture-fraction variance FSQ,
//   CO (VAL - FSQ) = CFSQ1 nu_t |grad F|^2 - CFSQ2 (eps/k) FSQ,
// with CO = CFSQ2 eps/k (group 13 section 2) and VAL = (CFSQ1/CFSQ2) nu_t |grad F|^2 k/eps
// (section 13), over the patch's cells. The gradient of F is formed per slab in group 19
// section 9 into DFDX, DFDY, DFDZ and its squared magnitude into GENF (stored variables of those
// names, else scratch slabs). The magnitude is left as it is: the value multiplies it by nu_t as
// it goes, so a repeated call on the same slab gives the same source.
#include <algorithm>
#include <string>

#include "assembly/cell_gradients.hpp"
#include "control/run_state.hpp"
#include "control/storage_requests.hpp"
#include "models/chemistry/scrs/scrs_model.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/quotients.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

struct VarianceSource {
  int32_t mixf = 0;
  float CFSQ1 = 0.0f, CFSQ2 = 0.0f;
  int32_t dfdx = 0, dfdy = 0, dfdz = 0, genf = 0;  // variables; 0 when not stored
  int32_t genf_store = 0;                          // F location of the slab store GENF
};
VarianceSource V;
const PerRun per_run{V};

void set_up() {
  V = VarianceSource{};
  V.mixf = IVARNM("F");
  const float prt = V.mixf > 0 ? PRT[V.mixf] : 0.0f;
  if (!(prt > 0.0f)) {
    WRTX40("GXFSQS: PRT OF THE VARIABLE F IS NOT");
    WRTX40("POSITIVE (OR F IS NOT STORED)");
    WRNR1("PRT", prt);
    scrs_stop();
  }
  V.CFSQ1 = 2.0f / prt;
  V.CFSQ2 = 1.78f;
  SPDGTR("FSQ", "CFSQ1", V.CFSQ1);
  SPDGTR("FSQ", "CFSQ2", V.CFSQ2);
  V.dfdx = IVARNM("DFDX");
  V.dfdy = IVARNM("DFDY");
  V.dfdz = IVARNM("DFDZ");
  V.genf = IVARNM("GENF");
  if (V.genf == 0) {
    GXMAKE(V.genf_store, NXNY, "GENF");
    std::fill(F + V.genf_store + 1, F + V.genf_store + NXNY + 1, 0.0f);
  }
}

int32_t derivative_slab(int32_t variable, int32_t scratch) {
  return variable > 0 ? L0F(variable) : scratch;
}

float* genf_slab() { return V.genf > 0 ? F + L0F(V.genf) : F + V.genf_store; }

void slab_gradient() {
  const int32_t lx = derivative_slab(V.dfdx, KD1);
  const int32_t ly = derivative_slab(V.dfdy, KD2);
  const int32_t lz = derivative_slab(V.dfdz, KD3);
  for (const int32_t l : {lx, ly, lz}) std::fill(F + l + 1, F + l + NXNY + 1, 0.0f);
  const int32_t lf = L0F(V.mixf);
  if (NX > 1) GRADX(lf, lx, IZ, false);
  if (NY > 1) GRADY(lf, ly, IZ, false);
  if (NZ > 1 && !PARAB) GRADZ(lf, lz, IZ, false);
  float* g = genf_slab();
  const float *dx = F + lx, *dy = F + ly, *dz = F + lz;
  for (int32_t i = 1; i <= NXNY; ++i) g[i] = dx[i] * dx[i] + dy[i] * dy[i] + dz[i] * dz[i];
}

void patch_source() {
  if (ISC == source_coefficient_section(1)) {
    FN15(CO, stdvar::EP, stdvar::KE, 0.0f, V.CFSQ2);
  } else if (ISC == source_value_section(1)) {
    const float ratio = V.CFSQ1 / V.CFSQ2;
    const float* g = genf_slab();
    const float* nut = F + L0F(VIST);
    const float* k = F + L0F(stdvar::KE);
    const float* e = F + L0F(stdvar::EP);
    float* val = F + L0F(VAL);
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        val[i] = ratio * (nut[i] * g[i]) * k[i] / (e[i] + TINY);
      }
    }
  }
}

}  // namespace

void GXFSQS() {
  if (IGR == GROUP_START && ISC == START_AFTER_ECHO) {
    set_up();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_AFTER_COEFFICIENTS) {
    slab_gradient();
  } else if (IGR == GROUP_SOURCES) {
    patch_source();
  }
}

// The settings the variance source took, for tests and print-outs.
float fsqs_production_constant() { return V.CFSQ1; }
float fsqs_dissipation_constant() { return V.CFSQ2; }

}  // namespace braxo
