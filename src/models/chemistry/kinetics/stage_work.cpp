// GXCHKI at group 19: the one-time density rescaling (section 2), the clean-up of the mass
// fractions after each slab with the derived mole and element fractions and the composition
// prints (section 5), and the carry-over of the high-face diffusion terms to the next slab
// (section 10).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/run_state.hpp"
#include "control/storage_requests.hpp"
#include "models/chemistry/kinetics/interface_parts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "models/chemistry/kinetics/library_calls.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo::kinetics_parts {
namespace {

using namespace kinetics_interface_words;
namespace calls = kinetics_calls;
// Three separate tasks share the state S and edit the field array F in place; ISC decides which
// one a call runs. The slab clean-up has a fixed order inside: the species are first scaled to sum
// to one, then the derived fields are formed from them, and only then are the prints made, which
// turn the same stores into mole fractions and back. The density task runs once at most, guarded
// by a flag in S, while the carry-over adds terms kept for one slab to the stores read through
// LOFLUX and LODFCO.
KineticsInterfaceState& S = kinetics_interface;
using Species = std::array<double, NDCMC>;

std::string species_name(int32_t k) { return CCKMC[S.buffers.species_names + k - 1]; }
std::string element_name(int32_t m) { return CCKMC[S.buffers.element_names + m - 1]; }

// An interval of zero or less counts as 1, which avoids a division by zero and makes the test true
// for each n.
bool multiple(int32_t n, int32_t every) { return n % std::max(every, 1) == 0; }

bool printing_due() {
  if (PARAB) return ITHYD == LITHYD || multiple(ITHYD, NPRMON);
  // Steps and sweeps are counted from the first of the run: with FSTEP = 3 and NTPRIN = 5, step 7
  // is the first to print (7 - 3 + 1 = 5). The last sweep prints too, but only in a step that
  // passes the step test.
  return multiple(ISTEP - FSTEP + 1, NTPRIN) &&
         (multiple(ISWEEP - FSWEEP + 1, NPRINT) || ISWEEP == LSWEEP);
}

void rescale_density() {
  const bool act = S.first_stage_call && S.settings.DENSC && ISWEEP == FSWEEP;
  // Cleared whether or not the rescaling goes ahead, so a first call that does not qualify uses up
  // the chance as well. Without the flag a second pass would leave the density multiplied by
  // 1.0E-6.
  S.first_stage_call = false;
  if (!act || DEN1 == 0) return;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    // An offset of zero means that no store was found for this slab, which is then skipped.
    int32_t l = 0;
    if (DEN1 > 0 && LSTORD(DEN1)) {
      l = L0WFZ(DEN1, iz);
    } else if (NZ == 1) {
      l = L0F(DEN1);
    }
    if (l <= 0) continue;
    WRNI2("jz", iz, "isweep", ISWEEP);
    PRN("rhof", -l);
    for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{l} + i] *= 0.001f;
    PRN("rhoa", -l);
  }
}

// The derived fields of the slab: mole fractions "M" + species and element mass fractions
// "EL" + element, for those stored.
void derived_fields() {
  // The second member is the offset from L0F, so cell i of the field is F[l + i].
  std::vector<std::pair<int32_t, int32_t>> moles;  // (species, variable)
  for (int32_t k = 1; k <= S.KK; ++k) {
    // Only the first three characters count: C2H2 and C2H4 both look for MC2H, and the later
    // species then overwrites the earlier one's values.
    const int32_t v = IVARNM("M" + species_name(k).substr(0, 3));
    if (v > 0) moles.emplace_back(k, L0F(v));
  }
  std::vector<std::pair<int32_t, int32_t>> elements;  // (element, slab)
  for (int32_t m = 1; m <= S.MM; ++m) {
    const int32_t v = IVARNM("EL" + element_name(m).substr(0, 2));
    if (v > 0) elements.emplace_back(m, L0F(v));
  }
  if (moles.empty() && elements.empty()) return;
  const double* A = &RCKMC[S.buffers.atomic_weights];
  for (int32_t i = 1; i <= NXNY; ++i) {
    Species y{};
    double others = 0.0;
    for (int32_t k = 1; k <= S.KK; ++k) y[k - 1] = F[int64_t{species_slab(k)} + i];
    for (int32_t k = 1; k < S.KK; ++k) others += y[k - 1];
    // Taken before the last species is replaced by 1 minus the others, so the mole fractions rest
    // on its stored value and the element sums below on the derived one.
    const double total = calls::reciprocal_weight(y.data());
    for (const auto& [k, l] : moles)
      F[int64_t{l} + i] = static_cast<float>((y[k - 1] / WT(k)) / total);
    y[S.KK - 1] = 1.0 - others;
    for (const auto& [m, l] : elements) {
      double e = 0.0;
      // Atoms times atomic weight over molecular weight is the element's mass share of a species:
      // for hydrogen in CH4 about 4 x 1.008 / 16.04 = 0.25 of its mass fraction.
      for (int32_t k = 1; k <= S.KK; ++k) e += composition(m, k) * A[m - 1] * y[k - 1] / WT(k);
      F[int64_t{l} + i] = static_cast<float>(e);
    }
  }
}

void monitor_print() {
  if (IZSTEP != IZMON || IXMON < 1 || IXMON > NX || IYMON < 1 || IYMON > NY) return;
  // Cells count fastest along y: with NY = 10, IXMON = 3 and IYMON = 4 the cell is 24. The range
  // test above keeps this index inside the slab.
  const int32_t i = (IXMON - 1) * NY + IYMON;
  WRBLNK();
  WRTX40(" MONITOR POINT OUTPUT FOR:");
  WRNI4("  ISWEEP", ISWEEP, "   IXMON", IXMON, "   IYMON", IYMON, "   IZMON", IZMON);
  double others = 0.0;
  Species y{};
  for (int32_t k = 1; k <= S.KK; ++k) y[k - 1] = F[int64_t{species_slab(k)} + i];
  for (int32_t k = 1; k < S.KK; ++k) others += y[k - 1];
  y[S.KK - 1] = 1.0 - others;
  const double* A = &RCKMC[S.buffers.atomic_weights];
  for (int32_t m = 1; m <= S.MM; ++m) {
    double e = 0.0;
    for (int32_t k = 1; k <= S.KK; ++k) e += composition(m, k) * A[m - 1] * y[k - 1] / WT(k);
    print_formatted("(1X,'Elemental composition ',A16,': ',1PE12.5)",
                    {element_name(m), static_cast<float>(e)});
  }
  WRBLNK();
}

// Every cell's species values through `convert` (mass to mole fractions or back).
template <class Convert>
void convert_cells(Convert convert) {
  // The results replace the species stores themselves, so a caller that converts for printing has
  // to convert back.
  for (int32_t i = 1; i <= NXNY; ++i) {
    Species in{}, out{};
    for (int32_t k = 1; k <= S.KK; ++k) in[k - 1] = F[int64_t{species_slab(k)} + i];
    convert(in.data(), out.data());
    for (int32_t k = 1; k <= S.KK; ++k)
      F[int64_t{species_slab(k)} + i] = static_cast<float>(out[k - 1]);
  }
}

void field_print() {
  const int32_t slab = IZSTEP + (PARAB ? 1 : 0);
  if (!multiple(slab, NZPRIN)) return;
  // PRN reads the species stores, so they hold mole fractions from here until the second
  // conversion. An exit between the two would leave the rest of the run with mole fractions in
  // place of mass fractions.
  convert_cells(calls::mass_to_mole);
  WRBLNK();
  if (PARAB) {
    print_formatted("(1X,A,' ISWEEP=',I5,' ITHYD=',I5,' IZSTEP=',I5)",
                    {" MOLE-FRACTIONS FOR KINETRA SPECIES: ", ISWEEP, ITHYD, slab});
  } else {
    print_formatted("(1X,A,' ISWEEP=',I5,' IZSTEP=',I5)",
                    {" MOLE-FRACTIONS FOR KINETRA SPECIES: ", ISWEEP, slab});
  }
  for (int32_t k = 1; k <= S.KK; ++k) PRN(NAME[S.species_variable(k)].view(), -species_slab(k));
  convert_cells(calls::mole_to_mass);
}

void clean_up_slab() {
  if (!S.species_on_variables()) return;
  for (int32_t i = 1; i <= NXNY; ++i) {
    double others = 0.0;
    for (int32_t k = 1; k < S.KK; ++k) others += F[int64_t{species_slab(k)} + i];
    // If the others exceed 1, the last species is set to 0 and the scaling takes up the excess:
    // others = 1.2 gives last = 0 and scale = 1.2. With others = 0.7, last is 0.3 and scale 1. The
    // scale is thus the larger of others and 1, plus the small constant, and cannot be zero.
    const double last = std::max(0.0, 1.0 - others);
    F[int64_t{species_slab(S.KK)} + i] = static_cast<float>(last);
    const double scale = others + last + 1.0E-10;
    for (int32_t k = 1; k <= S.KK; ++k) {
      float& y = F[int64_t{species_slab(k)} + i];
      y = static_cast<float>(y / scale);
    }
  }
  derived_fields();
  if (!printing_due()) return;
  monitor_print();
  field_print();
}

// Adds to what the target already holds; an offset of zero or less means there is no target and
// nothing is done.
void add_into(int32_t carried, int64_t from) {
  if (carried <= 0) return;
  for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{carried} + i] += F[from + i];
}

void carry_high_face_terms() {
  // The last slab has no next one to receive its high-face terms.
  if (PARAB || !(S.diffusion_terms || S.temperature_diffusion) || IZSTEP >= NZSTEP) return;
  const InterfaceStores& st = S.stores;
  const int32_t t = S.temperature;
  // The bound on t protects the LOFLUX and LODFCO tables, which are indexed by variable.
  if (S.energy_solved && st.HSU > 0 && t <= MAX_NPHI) {
    add_into(LOFLUX[t], int64_t{st.HSU} + S.slab_offset + NXNY);
    add_into(LODFCO[t], int64_t{st.HAP} + S.slab_offset + NXNY);
  }
  // Tested again because the temperature terms above can be carried when species diffusion is off.
  if (!S.diffusion_terms || st.SUHI <= 0) return;
  // SUHI and APHI hold one block of NXNY values per species, so species 3 starts 2 NXNY in. The
  // last species is left out, as it follows from the others.
  for (int32_t k = 1; k < S.KK; ++k) {
    const int32_t v = S.species_variable(k);
    add_into(LOFLUX[v], int64_t{st.SUHI} + int64_t{k - 1} * NXNY);
    add_into(LODFCO[v], int64_t{st.APHI} + int64_t{k - 1} * NXNY);
  }
}

}  // namespace

void stage_work() {
  switch (ISC) {
    case STAGE_SWEEP_START: rescale_density(); break;
    case STAGE_ITERATION_END: clean_up_slab(); break;
    case STAGE_AFTER_CORRECTIONS: carry_high_face_terms(); break;
    default: break;
  }
}

}  // namespace braxo::kinetics_parts
