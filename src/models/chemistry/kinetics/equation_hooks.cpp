// GXCHKI at group 8 sections 9, 11 and 12, while the species and temperature equations of a slab
// are assembled: the mixture-molar-mass correction of the species' face coefficients and the
// thermal-diffusion (Soret) factor of each face (9), the diffusion-velocity corrections of the
// species and the enthalpy that species diffusion carries into the temperature equation (11),
// and that enthalpy's source and coefficient in the temperature equation (12).
//
// The face direction of a call is NDIREC: 1 north, 3 east, 5 high. The assembly's stores in hand:
// at section 9 the face coefficient of the direction (KAN or KAE in place, for the high face its
// copy in KD11); at section 11 the same coefficient (KAN, KAE, KAH) and the neighbour values of
// the variable as the direction's assembly sees them (KD8 lateral, KD7 high). The low and west
// coefficients of a cell are the north and east ones of its neighbour (one face, one value), so
// the correction of a face is made once, on the face's plus side.
#include <cmath>
#include <cstdint>

#include "assembly/assembly_words.hpp"
#include "control/run_state.hpp"
#include "models/chemistry/kinetics/interface_parts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"

namespace braxo::kinetics_parts {
namespace {

using namespace kinetics_interface_words;
KineticsInterfaceState& S = kinetics_interface;

constexpr int32_t NORTH = 1, EAST = 3, HIGH = 5;

// The slab of storage number n in the next (high) slab.
int32_t high_slab(int32_t n) {
  const ScopedWord high(IGSH, 1);
  return L0F(n);
}

// The cells of the face's two sides: P in this slab; N by the neighbour table of the direction
// (the same cell of the next slab for the high face).
struct Side {
  int32_t den = 0, tem = 0;  // slab locations
  int32_t species[NDCMC + 1] = {};
  int32_t properties = 0;  // cells added to the slab offset of DK and DTK
};

Side this_side() {
  Side s;
  s.den = S.lden;
  s.tem = S.temperature_field_used() ? S.ltem : 0;
  for (int32_t k = 1; k <= S.KK; ++k) s.species[k] = species_slab(k);
  return s;
}

Side far_side(bool high) {
  if (!high) return this_side();
  Side s;
  s.den = DEN1 != 0 ? high_slab(DEN1) : 0;
  s.tem = S.temperature_field_used() ? high_slab(S.temperature) : 0;
  for (int32_t k = 1; k <= S.KK; ++k) s.species[k] = high_slab(S.species_variable(k));
  s.properties = NXNY;
  return s;
}

int32_t neighbour(int32_t i) {
  if (NDIREC == HIGH) return i;
  const int32_t table = neighbour_map(NDIREC);
  if (table > 0) return word_int(int64_t{table} + i);
  const int32_t iy = (i - 1) % NY + 1;
  if (NDIREC == NORTH) return iy == NY ? i - NY + 1 : i + 1;
  return i + NY > NXNY ? i + NY - NXNY : i + NY;
}

double mixture_weight(const Side& s, int32_t i) {
  double r = 0.0;
  for (int32_t k = 1; k <= S.KK; ++k) r += F[int64_t{s.species[k]} + i] / WT(k);
  return 1.0 / r;
}

double temperature(const Side& s, int32_t i) {
  return S.TEMP0 + (s.tem > 0 ? F[int64_t{s.tem} + i] : 0.0);
}

// The Soret-factor store of the direction; 0 when none.
int32_t soret_store() {
  switch (NDIREC) {
    case NORTH: return S.stores.VDFN;
    case EAST: return S.stores.VDFE;
    case HIGH: return S.stores.VDFH;
    default: return 0;
  }
}

int32_t coefficient_store(bool before_section_nine_copy) {
  switch (NDIREC) {
    case NORTH: return KAN;
    case EAST: return KAE;
    case HIGH: return before_section_nine_copy ? KD11 : KAH;
    default: return 0;
  }
}

// The step whose terms HAP and HSU collect: they are cleared at its first call.
struct StepKey {
  int32_t step = -1, sweep = -1, slab = -1, iteration = -1;
  bool operator==(const StepKey&) const = default;
};
StepKey collected;
const PerRun per_run{collected};

}  // namespace

void face_coefficients() {
  const int32_t k = S.species_of(INDVAR);
  if (k < 1 || k >= S.KK || !S.diffusion_terms) return;
  const int32_t lc = coefficient_store(true);
  if (lc <= 0) return;
  const bool high = NDIREC == HIGH;
  const Side p = this_side(), n = far_side(high);
  const int32_t vdf = S.thermal_diffusion ? soret_store() : 0;
  const bool harmonic = LSHARM(INDVAR);
  for (int32_t i = 1; i <= NXNY; ++i) {
    float& c = F[int64_t{lc} + i];
    const double before = c;
    const double w = mixture_weight(p, i);
    c = static_cast<float>(c * w);
    if (vdf <= 0) continue;
    const int32_t j = neighbour(i);
    double dp, dn;
    if (high) {
      dp = 0.5 * F[int64_t{KXYDZ} + i];
      dn = F[int64_t{KXYDZG} + i] - dp;
    } else {
      const int32_t widths = NDIREC == NORTH ? KXYDY : KXYDX;
      dp = 0.5 * F[int64_t{widths} + i];
      dn = 0.5 * F[int64_t{widths} + j];
    }
    auto side = [&](const Side& s, int32_t cell, double& a, double& d, double& rho) {
      const int32_t keep = S.slab_offset;
      S.slab_offset += s.properties;
      const double y = F[int64_t{s.species[k]} + cell];
      a = F[species_store(S.stores.DTK, k, cell)] / (TINY + y) + TINY;
      d = TINY + F[species_store(S.stores.DK, k, cell)];
      S.slab_offset = keep;
      rho = s.den > 0 ? F[int64_t{s.den} + cell] : 1.0;
    };
    double ap, dP, rp, an, dN, rn;
    side(p, i, ap, dP, rp);
    side(n, j, an, dN, rn);
    const double A = harmonic ? (dp / (rp * dP) + dn / (rn * dN)) /
                                    (dp / (ap * rp * dP) + dn / (an * rn * dN))
                              : (ap * rp * dP + an * rn * dN) / (rp * dP + rn * dN);
    const double tp = temperature(p, i), tn = temperature(n, j);
    F[species_store(vdf, k, i)] = static_cast<float>(-w * A * before * std::log(tn / tp));
  }
}

void face_fluxes() {
  const int32_t k = S.species_of(INDVAR);
  if (k < 1 || k >= S.KK || !(S.diffusion_terms || S.temperature_diffusion)) return;
  const bool high = NDIREC == HIGH;
  const InterfaceStores& st = S.stores;
  if (k == 1 && S.energy_solved && st.HAP > 0) {
    const StepKey key{ISTEP, ISWEEP, IZSTEP, ITHYD};
    if (!(key == collected)) {
      collected = key;
      const int32_t words = NZSTEP > 1 && std::max(st.N2, st.NC) > NXNY ? 2 * NXNY : NXNY;
      for (int32_t i = 1; i <= words; ++i) {
        F[cell_store(st.HAP, i)] = 0.0f;
        F[cell_store(st.HSU, i)] = 0.0f;
      }
    }
  }
  if (high && st.APHI > 0)
    for (int32_t i = 1; i <= NXNY; ++i) {
      F[int64_t{st.APHI} + int64_t{k - 1} * NXNY + i] = 0.0f;
      F[int64_t{st.SUHI} + int64_t{k - 1} * NXNY + i] = 0.0f;
    }
  const int32_t lc = coefficient_store(false);
  const int32_t lg = high ? KD7 : KD8;
  if (lc <= 0 || lg <= 0) return;
  const Side p = this_side(), n = far_side(high);
  const int32_t vdf = S.thermal_diffusion ? soret_store() : 0;
  const int64_t hk_high = int64_t{S.KK} * NXNY;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const int32_t j = neighbour(i);
    const double tp = temperature(p, i), tn = temperature(n, j);
    const double R = S.diffusion_terms ? mixture_weight(p, i) / mixture_weight(n, j) : 1.0;
    const double yp = F[int64_t{p.species[k]} + i];
    const double yn = F[int64_t{n.species[k]} + j];
    float& g = F[int64_t{lg} + i];
    double u = 0.0;
    if (vdf > 0) {
      const double s = F[species_store(vdf, k, i)];
      if (s > 0.0) {
        if (high) {
          F[int64_t{st.APHI} + int64_t{k - 1} * NXNY + i] += static_cast<float>(s);
          F[int64_t{st.SUHI} + int64_t{k - 1} * NXNY + i] += static_cast<float>((yp - g) * s);
        } else {
          F[int64_t{KAP} + j] += static_cast<float>(s);
          F[int64_t{KSU} + j] += static_cast<float>((yp - g) * s);
        }
        u = s * yp;
      } else if (s < 0.0) {
        F[int64_t{KAP} + i] -= static_cast<float>(s);
        F[int64_t{KSU} + i] -= static_cast<float>((g - yp) * s);
        u = s * yn;
      }
    }
    if (S.diffusion_terms) g = static_cast<float>(g / R);
    const double J = F[int64_t{lc} + i] * (yp - g) + u;
    if (!S.temperature_diffusion || J == 0.0 || st.HAP <= 0) continue;
    auto dh = [&](int64_t cell) {
      return F[int64_t{st.HK} + int64_t{k - 1} * NXNY + cell] -
             F[int64_t{st.HK} + int64_t{S.KK - 1} * NXNY + cell];
    };
    const double dhp = dh(i);
    const double dhn = high ? dh(hk_high + i) : dh(j);
    if (J > 0.0) {
      const int32_t at = high ? NXNY + i : j;
      F[cell_store(st.HAP, at)] += static_cast<float>(dhn * J / tn);
      F[cell_store(st.HSU, at)] += static_cast<float>((dhn - dhp) * J);
    } else {
      F[cell_store(st.HAP, i)] -= static_cast<float>(dhp * J / tp);
      F[cell_store(st.HSU, i)] -= static_cast<float>((dhn - dhp) * J);
    }
  }
}

void temperature_terms() {
  if (!S.energy_solved || INDVAR != S.temperature || S.stores.HAP <= 0) return;
  if (!(S.diffusion_terms || S.temperature_diffusion)) return;
  for (int32_t i = 1; i <= NXNY; ++i) {
    F[int64_t{KAP} + i] += F[cell_store(S.stores.HAP, i)];
    F[int64_t{KSU} + i] += F[cell_store(S.stores.HSU, i)];
  }
}

}  // namespace braxo::kinetics_parts
