// MICRMX: the micro-mixing, drift and attribute-shift sources of the fluids, with CVADST, the
// attribute gains of a child fluid.
//
// In every cell each pair of fluids that are not neighbours in attribute space loses mass at the
// product of their mass fractions, half from each parent, and the product reappears in the
// children between them, so the pair's losses equal the children's gains. The sources of every
// fluid are formed cell by cell when fluid 1 of a slab is assembled and kept in SUXY and APXY
// (SUXC, APXC for the attributes); each fluid's slice goes to its own KAP and KSU when it is
// assembled. Fluid 1 must therefore be assembled first on a slab.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assembly/coefficient_assembly_call.hpp"
#include "assembly/patch_source_words.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/trace.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace mfm {

namespace {

// The children of pair (j1, j2) with their shares: `visit`(child, share).
template <class Visit>
void children(const MixingShape& shape, int32_t j1, int32_t j2, Visit visit) {
  if (shape.one_dimensional) {
    const float q = 1.0f / static_cast<float>(j2 - j1 - 1);
    for (int32_t c = j1 + 1; c < j2; ++c) visit(c, q);
    return;
  }
  const int32_t nflr = shape.nflr;
  auto fluid = [nflr](int32_t r, int32_t fr) { return (fr - 1) * nflr + r; };
  const int32_t r1 = fluid_jr(j1, nflr), f1 = fluid_jf(j1, nflr);
  const int32_t r2 = fluid_jr(j2, nflr), f2 = fluid_jf(j2, nflr);
  const int32_t dr = r2 - r1, df = f2 - f1;  // df >= 0
  const int32_t step = dr > 0 ? 1 : -1;
  if (shape.index != 0) {
    const float* share = shape.shfr + share_offset(j1, j2, 0, shape.nfluids);
    for (int32_t c = 1; c <= shape.nfluids; ++c)
      if (share[c] > 0.0f) visit(c, share[c]);
  } else if (dr == 0) {
    const float q = 1.0f / static_cast<float>(df - 1);
    for (int32_t fk = f1 + 1; fk < f2; ++fk) visit(fluid(r1, fk), q);
  } else if (df == 0) {
    const float q = 1.0f / static_cast<float>(std::abs(dr) - 1);
    for (int32_t rk = r1 + step; rk != r2; rk += step) visit(fluid(rk, f1), q);
  } else if (df == std::abs(dr)) {
    const float q = 1.0f / static_cast<float>(df - 1);
    for (int32_t t = 1; t < df; ++t) visit(fluid(r1 + t * step, f1 + t), q);
  } else if (std::abs(dr) < df) {
    // Steep: one child pair per row, split by the line's position between two columns.
    const float q = 1.0f / static_cast<float>(df - 1);
    for (int32_t fk = f1 + 1; fk < f2; ++fk) {
      const float rs = static_cast<float>(r1) + static_cast<float>((fk - f1) * dr) /
                                                    static_cast<float>(df);
      const int32_t rk = static_cast<int32_t>(rs);
      const float w = rs - static_cast<float>(rk);
      visit(fluid(rk, fk), q * (1.0f - w));
      if (w > 0.0f) visit(fluid(rk + 1, fk), q * w);
    }
  } else {
    // Shallow: one child pair per column, split between two rows.
    const float q = 1.0f / static_cast<float>(std::abs(dr) - 1);
    for (int32_t rk = r1 + step; rk != r2; rk += step) {
      const float fs = static_cast<float>(f1) + static_cast<float>((rk - r1) * df) /
                                                    static_cast<float>(dr);
      const int32_t fk = static_cast<int32_t>(fs);
      const float w = fs - static_cast<float>(fk);
      visit(fluid(rk, fk), q * (1.0f - w));
      if (w > 0.0f) visit(fluid(rk, fk + 1), q * w);
    }
  }
}

bool neighbours(const MixingShape& shape, int32_t j1, int32_t j2) {
  if (shape.one_dimensional) return j2 - j1 < 2;
  const int32_t dr = fluid_jr(j2, shape.nflr) - fluid_jr(j1, shape.nflr);
  const int32_t df = fluid_jf(j2, shape.nflr) - fluid_jf(j1, shape.nflr);
  return std::abs(dr) < 2 && df < 2;
}

}  // namespace

MixingPlan plan_mixing(const MixingShape& shape) {
  MixingPlan plan;
  plan.shape = shape;
  const int32_t n = shape.nfluids;
  for (int32_t j1 = 1; j1 <= n; ++j1)
    for (int32_t j2 = j1 + 1; j2 <= n; ++j2) {
      if (neighbours(shape, j1, j2)) continue;
      MixingPlan::Pair pair{j1, j2, static_cast<int32_t>(plan.child.size()), 0};
      children(shape, j1, j2, [&plan](int32_t c, float share) {
        plan.child.push_back(c);
        plan.share.push_back(share);
      });
      pair.last = static_cast<int32_t>(plan.child.size());
      plan.pairs.push_back(pair);
    }
  return plan;
}

bool plan_fits(const MixingPlan& plan, const MixingShape& shape) {
  const MixingShape& p = plan.shape;
  return p.nfluids == shape.nfluids && p.nflr == shape.nflr && p.nflf == shape.nflf &&
         p.one_dimensional == shape.one_dimensional && p.index == shape.index &&
         p.shfr == shape.shfr;
}

void mix_cell(const MixingPlan& plan, const float* f, float* sucl, float* cocl, ChildGain gain,
              void* context) {
  const int32_t* child = plan.child.data();
  const float* share = plan.share.data();
  for (const MixingPlan::Pair& pair : plan.pairs) {
    const int32_t j1 = pair.j1, j2 = pair.j2;
    const float p = f[j1] * f[j2];
    sucl[j1] -= 0.5f * p;
    sucl[j2] -= 0.5f * p;
    cocl[j1] += 0.5f * f[j2];
    cocl[j2] += 0.5f * f[j1];
    if (p == 0.0f) continue;
    for (int32_t k = pair.first; k < pair.last; ++k) {
      const float amount = p * share[k];
      sucl[child[k]] += amount;
      if (gain) gain(context, child[k], j1, j2, amount);
    }
  }
}

void mix_cell(const MixingShape& shape, const float* f, float* sucl, float* cocl, ChildGain gain,
              void* context) {
  mix_cell(plan_mixing(shape), f, sucl, cocl, gain, context);
}

namespace {

// The plan of the run's population: made at its first slab, dropped at every run's set-up
// (the share table may hold other shares at the same place).
MixingPlan plan;
const PerRun per_run{plan};

// Attribute c's value of fluid j in cell i.
float attribute(int32_t i, int32_t j, int32_t c) {
  return F[L0F(ICVA1 + (c - 1) * NFLUIDS + j - 1) + i];
}

struct CellContext {
  int32_t i;
};
void attribute_gain(void* context, int32_t child, int32_t j1, int32_t j2, float amount) {
  CVADST(static_cast<CellContext*>(context)->i, child, j1, j2, amount);
}

// Step 5: the fluids of every cell scaled towards a sum of 1; FRSM keeps the sum before. The
// sums are formed fluid by fluid in the work slab, so that every loop runs along a slab.
void normalise() {
  float* t = F + stores.WORK;
  std::fill(t + 1, t + 1 + NXNY, 0.0f);
  for (int32_t j = 1; j <= NFLUIDS; ++j) {
    const float* fj = F + L0FLU[j];
    for (int32_t i = 1; i <= NXNY; ++i) t[i] += fj[i];
  }
  if (fields.FRSM > 0) std::copy(t + 1, t + 1 + NXNY, F + L0F(fields.FRSM) + 1);
  for (int32_t i = 1; i <= NXNY; ++i) t[i] = t[i] > 0.0f ? 1.01f / (t[i] + 0.01f) : 1.0f;
  for (int32_t j = 1; j <= NFLUIDS; ++j) {
    float* fj = F + L0FLU[j];
    for (int32_t i = 1; i <= NXNY; ++i) fj[i] *= t[i];
  }
}

// Step 6.5: each fluid drifts through the north and south faces at a velocity set by its
// reaction-progress position.
void drift(int32_t i, float* sucl, float* cocl, float* flsm, float* netm) {
  const int32_t iy = (i - 1) % NY + 1;
  const float* an = F + KXYAN;
  const float* rho = F + KRHO1;
  float up = 0.0f, net = 0.0f;
  for (int32_t j = 1; j <= NFLUIDS; ++j) {
    const float a = FACTOR * (ORDIMIN + (ORDIMAX - ORDIMIN) *
                                            static_cast<float>((j - 1) % NFLR) /
                                            static_cast<float>(NFLR - 1));
    const float* fj = F + L0FLU[j];
    if (a > 0.0f) {
      if (iy > 1) {
        const float s = a * an[i - 1] * rho[i - 1];
        const float g = s * fj[i - 1];
        sucl[j] += g;
        cocl[j] += s;
        net += g;
      }
      if (iy < NY) {
        const float s = a * an[i] * rho[i];
        const float l = s * fj[i];
        sucl[j] -= l;
        cocl[j] += s;
        up += l;
        net -= l;
      }
    } else if (a < 0.0f) {
      const float b = -a;
      if (iy > 1) {
        const float s = b * an[i - 1] * rho[i];
        const float l = s * fj[i];
        sucl[j] -= l;
        cocl[j] += s;
        net -= l;
      }
      if (iy < NY) {
        const float s = b * an[i] * rho[i + 1];
        const float g = s * fj[i + 1];
        sucl[j] += g;
        cocl[j] += s;
        up -= g;
        net += g;
      }
    }
  }
  if (flsm) flsm[i] = up;
  if (netm) netm[i] = net;
}

// Step 6.6: mass moves one step along the row, by the reaction rates or by the drift gradient.
// The attributes follow the mass: the receiver gains G times the donor's attribute less its own.
void shift(int32_t i, float* sucl, float* cocl, float* sclc, float* aclc) {
  const float* chmr = F + stores.CHMR;
  const float v = CONREA > 0.0f || fields.PGRD <= 0 ? 0.0f : GRADFAC * F[slab.PGRD + i];
  for (int32_t j = 1; j <= NFLUIDS; ++j) {
    const int32_t jr = fluid_jr(j, NFLR);
    float g = 0.0f, c = 0.0f;
    int32_t donor = 0;
    if (CONREA > 0.0f) {
      if (jr >= 2) {
        g = chmr[j - 1] * F[L0FLU[j - 1] + i];
        donor = j - 1;
      }
      if (jr < NFLR) c = chmr[j];
    } else if (v > 0.0f) {
      if (jr > 1) {
        g = v * F[L0FLU[j - 1] + i];
        donor = j - 1;
      }
      if (jr < NFLR) c = v;
    } else if (v < 0.0f) {
      if (jr < NFLR) {
        g = -v * F[L0FLU[j + 1] + i];
        donor = j + 1;
      }
      if (jr > 1) c = -v;
    }
    sucl[j] += g - c * F[L0FLU[j] + i];
    cocl[j] += c;
    if (SOLCVA && donor > 0) {
      for (int32_t a = 1; a <= NCVA; ++a) {
        const int32_t k = j + NFLUIDS * (a - 1);
        aclc[k] += g;
        sclc[k] += g * (attribute(i, donor, a) - attribute(i, j, a));
      }
    }
  }
}

// Steps 6 and 7 for every cell of the slab.
void slab_sources() {
  float* sucl = F + stores.SUCL;
  float* cocl = F + stores.COCL;
  float* sclc = F + stores.SCLC;
  float* aclc = F + stores.ACLC;
  const int32_t nattr = NCVA * NFLUIDS;
  const float* rate = F + L0F(fields.RATE);
  const float* km1 = F + KM1;
  float* flsm = fields.FLSM > 0 ? F + slab.FLSM : nullptr;
  float* netm = fields.NETM > 0 ? F + slab.NETM : nullptr;
  const MixingShape shape{.nfluids = NFLUIDS, .nflr = NFLR, .nflf = NFLF,
                          .one_dimensional = ONEDIM, .index = ONEDIM ? 0 : INDEX,
                          .shfr = stores.SHFR > 0 ? F + stores.SHFR : nullptr};
  if (!plan_fits(plan, shape)) plan = plan_mixing(shape);
  float f[NFLMAX + 1];
  for (int32_t i = 1; i <= NXNY; ++i) {
    for (int32_t j = 1; j <= NFLUIDS; ++j) {
      sucl[j] = 0.0f;
      cocl[j] = 1.0E-10f;
    }
    if (SOLCVA)
      for (int32_t k = 1; k <= nattr; ++k) sclc[k] = aclc[k] = 0.0f;
    float comix = 0.0f;
    if (!LZSLD(i)) {
      for (int32_t j = 1; j <= NFLUIDS; ++j) f[j] = F[L0FLU[j] + i];
      CellContext cell{i};
      mix_cell(plan, f, sucl, cocl, SOLCVA ? attribute_gain : nullptr, &cell);
      comix = CONMIX * rate[i];
      for (int32_t j = 1; j <= NFLUIDS; ++j) {
        sucl[j] *= comix;
        cocl[j] *= comix;
      }
      // The attribute stores take COMIX now, so that the shift's attribute terms below are not
      // scaled by it.
      if (SOLCVA)
        for (int32_t k = 1; k <= nattr; ++k) {
          sclc[k] *= comix;
          aclc[k] *= comix;
        }
      if (FACTOR > 0.0f) drift(i, sucl, cocl, flsm, netm);
      if (CONREA > 0.0f || FACTOR > 0.0f) shift(i, sucl, cocl, sclc, aclc);
    }
    for (int32_t j = 1; j <= NFLUIDS; ++j) {
      F[stores.SUXY + (j - 1) * NXNY + i] = sucl[j] * km1[i];
      F[stores.APXY + (j - 1) * NXNY + i] = cocl[j] * km1[i];
    }
    if (SOLCVA)
      for (int32_t k = 1; k <= nattr; ++k) {
        F[stores.SUXC + (k - 1) * NXNY + i] = km1[i] * sclc[k];
        F[stores.APXC + (k - 1) * NXNY + i] = km1[i] * aclc[k];
      }
  }
  if (fields.PGRD > 0 && fields.FLSM > 0) {
    float* pgrd = F + slab.PGRD;
    const float* fl = F + slab.FLSM;
    for (int32_t i = 1; i <= NXNY; ++i)
      if ((i - 1) % NY + 1 < NY) pgrd[i] = -0.5f * (fl[i] + fl[i + 1]);
  }
}

}  // namespace

void forget_mixing_plan() { plan = MixingPlan{}; }

}  // namespace mfm

void CVADST(int32_t I, int32_t CHILD, int32_t J1, int32_t J2, float SHARE) {
  using namespace mfm;
  float* sclc = F + stores.SCLC;
  float* aclc = F + stores.ACLC;
  for (int32_t c = 1; c <= NCVA; ++c) {
    const int32_t k = CHILD + NFLUIDS * (c - 1);
    aclc[k] += SHARE;
    sclc[k] += SHARE * (0.5f * (attribute(I, J1, c) + attribute(I, J2, c)) -
                        attribute(I, CHILD, c));
  }
}

void MICRMX() {
  using namespace mfm;
  NAMSUB = "MICRMX";
  if (FLAG) BANNER(1, "MICRMX", 0);
  if (DBMAIN) TIMTAB("micrmx", 1);
  MFMPTR();
  const int32_t ifluid = INDVAR - IFLU1 + 1;
  if (ifluid == 1) {
    // Slab pointers of the drift fields: the slab may have moved on since group 19 section 3.
    if (fields.FLSM > 0) slab.FLSM = L0F(fields.FLSM);
    if (fields.NETM > 0) slab.NETM = L0F(fields.NETM);
    if (fields.PGRD > 0) slab.PGRD = L0F(fields.PGRD);
    normalise();
    slab_sources();
  }
  if (ifluid >= 1 && ifluid <= NFLUIDS) {
    float* ap = F + KAP;
    float* su = F + KSU;
    const float* apxy = F + stores.APXY + (ifluid - 1) * NXNY;
    const float* suxy = F + stores.SUXY + (ifluid - 1) * NXNY;
    const bool radial = is_mode("XFL1D");
    const float* xg = radial ? F + KXYXG : nullptr;
    float total = 0.0f, flows = 0.0f;
    for (int32_t i = 1; i <= NXNY; ++i) {
      float a = apxy[i], s = suxy[i];
      if (radial) {
        const float x2 = xg[i] * xg[i];
        a /= x2;
        s /= x2;
      }
      ap[i] += a;
      su[i] += s;
      total += s;
      flows += std::fabs(s);
    }
    model_source_total = total;
    // The flow total sums magnitudes: a fluid's loss would cancel what its step stores.
    if (flow_totals_summed()) TOTFLO(INDVAR) += flows;
  }
  if (DBMAIN) TIMTAB("micrmx", 2);
  if (FLAG) BANNER(2, "MICRMX", 0);
  NAMSUB = "micrmx";
}

}  // namespace braxo
