// MFMSOL: the multi-fluid model's part in the assembly and solution of the fluid and CVA
// variables, and ADD_TO_SU, the stored sources of a CVA.
//
// The fluids are not solved by the linear solver: each cell takes the relaxed point correction
// KSU/KAP with the neighbour coefficients lumped into the centre, so that the pair products of
// the mixing are applied explicitly. After each update of a one-dimensional population the spread
// MNSQ (and, in the "MNSQ" variant, the mixing frequency RATE) is formed afresh.
#include <algorithm>
#include <cmath>

#include "assembly/coefficient_assembly_call.hpp"
#include "assembly/patch_source_words.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "formula/stored_values.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace mfm {
namespace {

bool fluid_variable(int32_t n) { return n >= IFLU1 && n <= IFLUN && IFLU1 > 0; }

// Step 6: MNSQ about the population mean of the previous iteration, and RATE in the MNSQ variant.
void spread() {
  const int32_t l_mnsq = L0F(fields.MNSQ);
  fields.RATE = IVARNM("RATE");
  const int32_t l_rate = L0F(fields.RATE);
  if (NXNY > 1 && is_mode("MNSQ") && fields.MIXL > 0) slab.MIXL = L0F(fields.MIXL);
  const int32_t l_mean = NFLF > 1 ? slab.AVEF : slab.AVER;
  float* mnsq = F + l_mnsq;
  const float* mean = F + l_mean;
  const float vmin = VARMIN[fields.MNSQ], vmax = VARMAX[fields.MNSQ];
  for (int32_t i = 1; i <= NXNY; ++i) {
    float s = TINY, v = TINY;
    for (int32_t j = 1; j <= NFLUIDS; ++j) {
      const float f = std::max(F[L0FLU[j] + i], 0.0f);
      const float x = NFLUIDS > 1 ? static_cast<float>(j - 1) / static_cast<float>(NFLUIDS - 1)
                                  : 0.0f;
      s += f;
      v += (x - mean[i]) * (x - mean[i]) * f;
    }
    mnsq[i] = std::sqrt(v / s);
  }
  CLIPNXY(l_mnsq, vmin, vmax);
  if (is_mode("MNSQ") && VISCON > 0.0f) {
    float* rate = F + l_rate;
    const float* mixl = F + slab.MIXL;
    for (int32_t i = 1; i <= NXNY; ++i)
      rate[i] = mnsq[i] * (POPMAX - POPMIN) / (mixl[i] + 1.0E-10f);
    CLIPNXY(l_rate, VARMIN[fields.RATE], VARMAX[fields.RATE]);
  }
}

void solve(int32_t n, bool dbg) {
  float* ap = F + KAP;
  if (!LSPBP(n)) {
    const float* ae = F + KAE;
    const float* aw = F + KAW;
    const float* an = F + KAN;
    const float* as = F + KAS;
    if (NX > 1)
      for (int32_t i = 1; i <= NXNY; ++i) ap[i] += ae[i] + aw[i];
    if (NY > 1)
      for (int32_t i = 1; i <= NXNY; ++i) ap[i] += an[i] + as[i];
  }
  STORFO(9);
  STORFO(11);
  float* d = F + KD7;
  const float* su = F + KSU;
  for (int32_t i = 1; i <= NXNY; ++i) d[i] = su[i] / (TINY + ap[i]);
  if (dbg) PRSLBT(KD7, "kd7");
  if (DTFALS[n] <= 0.0f) {
    const float relax = -DTFALS[n];
    for (int32_t i = 1; i <= NXNY; ++i) d[i] *= relax;
  }
  const int32_t l = L0F(n);
  float* phi = F + l;
  for (int32_t i = 1; i <= NXNY; ++i) phi[i] += d[i];
  CLIPNXY(l, VARMIN[n], VARMAX[n]);
  if (ONEDIM && fields.MNSQ > 0) {
    MFMPTR();
    spread();
  }
}

}  // namespace
}  // namespace mfm

void ADD_TO_SU(int32_t N) {
  using namespace mfm;
  const int32_t j = CVAFLU(N), c = CVANUM(N);
  const int64_t offset = static_cast<int64_t>(NXNY) * ((j - 1) + NFLUIDS * (c - 1));
  float* ap = F + KAP;
  float* su = F + KSU;
  const float* apxc = F + stores.APXC + offset;
  const float* suxc = F + stores.SUXC + offset;
  float total = 0.0f;
  for (int32_t i = 1; i <= NXNY; ++i) {
    ap[i] += apxc[i];
    su[i] += suxc[i];
    total += std::fabs(suxc[i]);
  }
  model_source_total = total;
  if (flow_totals_summed()) TOTFLO(N) += total;
}

void MFMSOL(int32_t N, int32_t, int32_t, int32_t MODE) {
  using namespace mfm;
  NAMSUB = "MFMSOL";
  const bool dbg = DBGPHI[N] && DBSOL1;
  if (FLAG || dbg) BANNER(1, "MFMSOL", 0);
  if (dbg) {
    WRSTAR();
    WRLINE(" in mfmsolver for variable " + NAME[N].str());
    WRNI1("ngoto", MODE);
    PRSLB2(KAP, "kap ", KSU, "ksu ");
  }
  const bool fluid = fluid_variable(N);
  const bool cva = !fluid && SOLCVA && N >= ICVA1 && N <= ICVAN;
  if (MODE == 1) {
    if (fluid) {
      if (dbg) WRLINE(" calling micrmx ");
      MICRMX();
    } else if (cva) {
      if (dbg) WRLINE(" calling add_to_su ");
      ADD_TO_SU(N);
    }
  } else if (MODE == 2) {
    solve(N, dbg);
  }
  if (FLAG || dbg) BANNER(2, "MFMSOL", 0);
  NAMSUB = "mfmsol";
}

}  // namespace braxo
