// SOLVFG and its steps: the solution of one variable on every domain at the user-solver call
// point, from the whole-field coefficients the assembly built.
#include "finegrid/fine_grid_solution.hpp"

#include <algorithm>

#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_addressing.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/fine_grid_solver.hpp"
#include "finegrid/coarse_fine_transfers.hpp"
#include "finegrid/interface_links.hpp"
#include "finegrid/interface_values.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

void progress(const char* text) {
  if (FLAG) WRTX40(text);
}

float* su_of(int32_t n) { return F + L0PCF[n][8]; }
const float* coefficient(int32_t n, int32_t f) { return F + L0PCF[n][f]; }

// Outer solver passes of variable ivar (NITR, rounded); 1 without the store.
int32_t outer_passes(int32_t ivar) {
  const int32_t k = ISTOF(ivar);
  return L0NITR != 0 && k > 0 ? word_nint(int64_t{L0NITR} + k) : 1;
}

// The mass flux through face o2 of cell c of domain n (stored with the cell on the face's low
// side), signed as flow into the cell.
float inflow(int32_t n, int32_t c, int32_t face) {
  return face % 2 == 0 ? F[L0IFS[n][face] + c + NBWFD[n][face]] : -F[L0IFS[n][face] + c];
}

void complete_parent(const LinkWords& o, int32_t ivar, bool pressure, int32_t phases, bool temp) {
  const int32_t p = o[1], n = o[6], o2 = o[2], o7 = o[7];
  const int32_t cn = domain_cell(p, o[3], o[4], o[5]);
  if (DOMBLK(p, cn, temp)) return;
  float& su = su_of(p)[cn];
  const int32_t cs = DOMLOC(p, ivar) + slab_offset(p, o[3], o[4], o[5]);
  // The parent cell's own link towards the covered cell comes out.
  if (pressure) {
    for (int32_t ph = 1; ph <= phases; ++ph) {
      if (phases == 2) SELIFS(p, ph);
      su -= inflow(p, cn, o2);
    }
  } else {
    su -= (F[cs + NBSLB[p][o2]] - F[cs]) * coefficient(p, o2)[cn];
  }
  // The links of the fine patch cells go in.
  const int32_t base = DOMLOC(n, ivar);
  for_each_patch_cell(o, [&](int32_t ix, int32_t iy, int32_t iz) {
    const int32_t pn = domain_cell(n, ix, iy, iz);
    if (DOMBLK(n, pn, temp)) return;
    if (pressure) {
      for (int32_t ph = 1; ph <= phases; ++ph) {
        if (phases == 2) SELIFS(n, ph);
        // The flux through the patch cell's face towards the parent, into the parent cell.
        su += o2 % 2 == 0 ? F[L0IFS[n][o2] + pn] : -F[L0IFS[n][o2] + pn + NBWFD[n][o7]];
      }
    } else {
      const int32_t ps = base + slab_offset(n, ix, iy, iz);
      su -= (F[ps + NBSLB[n][o7]] - F[ps]) * coefficient(n, o2)[pn + NBWFD[n][o7]];
    }
  });
}

}  // namespace

void FGSCA(int32_t ivar) {
  if (ivar >= 3 && ivar <= 8) return;
  if (FLAG) BANNER(1, "FGSCA", 0);
  const bool temp = ivar == ITEM1 || ivar == ITEM2;
  const bool pressure = ivar == 1;
  const int32_t phases = ONEPHS ? 1 : 2;
  for_each_link(ivar, [&](const LinkWords& o) {
    if (FINEF[o[6]][o[7]] == 1) return;  // a face of ratio 1 keeps its ordinary link
    complete_parent(o, ivar, pressure, phases, temp);
  });
  if (FLAG) BANNER(2, "fgsca", 0);
}

void FGZRSF(int32_t ivar) {
  if (FLAG) {
    BANNER(1, "fgzrsf", 0);
    WRTX40("%% zeroes source terms");
  }
  const int32_t v = VELFCE(ivar);
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    if (!EMBED[n]) continue;
    const int32_t p = PARDOM[n];
    // A velocity's box takes in the parent face on its low side too.
    const int32_t ixf = IPLIM[n][4] - (v == 3 ? 1 : 0), iyf = IPLIM[n][2] - (v == 1 ? 1 : 0),
                  izf = IPLIM[n][6] - (v == 5 ? 1 : 0);
    float* su = su_of(p);
    for (int32_t iz = std::max(izf, 1); iz <= IPLIM[n][5]; ++iz)
      for (int32_t ix = std::max(ixf, 1); ix <= IPLIM[n][3]; ++ix)
        for (int32_t iy = std::max(iyf, 1); iy <= IPLIM[n][1]; ++iy) su[domain_cell(p, ix, iy, iz)] = 0.0f;
  }
  if (v == 0) return;
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    if (L0VRTC[n] == 0) continue;
    float* su = su_of(n);
    for (int32_t c = 1; c <= NCELLD[n]; ++c) {
      const uint32_t bits = static_cast<uint32_t>(word_int(int64_t{L0VRTC[n]} + c));
      if ((bits >> (12 + v)) & 1u) su[c] = 0.0f;  // face v of the cut cell has no open area
    }
  }
}

void FGADPH() {
  if (FLAG) {
    BANNER(1, "fgadph", 0);
    WRTX40("%% adds phi corrections");
  }
  const float dtfals = DTFALS[INDVAR];
  const float rlx = dtfals <= 0.0f ? -dtfals : 1.0f;
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    const ActiveLimits a = active_limits(INDVAR, n);
    float* phi = F + DOMLOC(n, INDVAR);
    const float* x = F + L0PCF[n][7];
    for (int32_t iz = a.izf; iz <= a.izl; ++iz)
      for (int32_t ix = a.ixf; ix <= a.ixl; ++ix)
        for (int32_t iy = a.iyf; iy <= a.iyl; ++iy)
          phi[slab_offset(n, ix, iy, iz)] += rlx * x[domain_cell(n, ix, iy, iz)];
  }
}

float FGVRCF(int32_t ivar) {
  const int32_t s = ISOLF(ivar);
  return L0TOTFG != 0 && s > 0 ? F[L0TOTFG + s] : 0.0f;
}

void SOLVFG() {
  NAMSUB = FixedText<6>("SOLVFG");
  if (FLAG) {
    BANNER(1, "SOLVFG", 0);
    WRTX40("%% prepares data for linear equn solver");
  }
  const int32_t v = INDVAR;
  if (!ONEPHS) SELPCF(LTPHS1(v));
  progress("%% solvfg calls fgsca(indvar)");
  FGSCA(v);
  progress("%% solvfg calls fgzrsf(indvar)");
  FGZRSF(v);
  progress("%% solvfg calls fgemsl");
  FGEMSL();
  // With more than one outer pass the solver's restart step has applied the result.
  if (outer_passes(v) == 1) {
    if (v == 1) {
      for (int32_t k = 3; k <= 8; ++k) {
        if (!LSOLVD(k)) continue;
        progress("%% solvfg deals with velocities");
        if (!ONEPHS) SELQDF(LTPHS1(k));
        progress("%% solvfg calls fgvlcr");
        FGVLCR(k);
        progress("%% solvfg calls fgflvr");
        FGFLVR(k);
        progress("%% solvfg calls sfncrs");
        SFNCRS(k);
      }
    }
    progress("%% solvfg calls fgadph");
    FGADPH();
    for (int32_t n = 1; n <= NDOMFG; ++n) {
      std::fill_n(F + L0PCF[n][7] + 1, NCELLD[n], 0.0f);
      std::fill_n(su_of(n) + 1, NCELLD[n], 0.0f);
    }
    progress("%% solvfg calls fgflvr");
    FGFLVR(v);
    progress("%% solvfg calls sfncrs");
    SFNCRS(v);
  }
  NAMSUB = FixedText<6>("solvfg");
  if (FLAG) BANNER(2, "solvfg", 0);
}

}  // namespace braxo
