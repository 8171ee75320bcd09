// GXCHKI's set-up at group 1 section 1: settings, patches, link files, buffers, species map,
// stores and the set-up report.
#include <algorithm>
#include <cmath>
#include <string>

#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/kinetics_text.hpp"
#include "chemlib/kinetics/mechanism_queries.hpp"
#include "chemlib/kinetics/reaction_constants.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"
#include "control/run_state.hpp"
#include "control/storage_requests.hpp"
#include "models/chemistry/kinetics/interface_parts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo::kinetics_parts {
namespace {

using namespace kinetics_interface_words;
KineticsInterfaceState& S = kinetics_interface;
ChemSettings& Q = kinetics_interface.settings;

bool begins(std::string_view name, std::string_view prefix) {
  return name.substr(0, prefix.size()) == prefix;
}

void banner() {
  if (NULLPR) return;
  WRBLNK();
  WRSTAR();
  WRTXU6("GXCHKI    170101");
  to_both(" VORTANEX-KINETRA Interface v1.0");
  to_both(" DOUBLE PRECISION Version is activated");
  WRSTAR();
}

// Step 4: the named-data set "CHEM".
void read_settings() {
  constexpr std::string_view set = "CHEM";
  int32_t level1 = 0, level2 = 0;
  SPDGTI(set, "LEVEL1", level1);
  SPDGTI(set, "LEVEL2", level2);
  // LEVEL[0] is never below LEVEL[1]: LEVEL1 = 0 with LEVEL2 = 2 gives 2 and 2. Without ICHSRC
  // both items are read but dropped, and LEVEL keeps its defaults.
  if (S.ICHSRC > 0) {
    Q.LEVEL[0] = std::max(level1, level2);
    Q.LEVEL[1] = level2;
  }
  SPDGTI(set, "NJAC", Q.NJAC);
  SPDGTI(set, "ITJAC", Q.ITJAC);
  SPDGTI(set, "IRETIR", Q.IRETIR);
  SPDGTI(set, "NUMDT", Q.NUMDT);
  SPDGTI(set, "NINIT", Q.NINIT);
  SPDGTI(set, "CALL1", Q.CALL1);
  SPDGTL(set, "VARPRS", Q.VARPRS);
  SPDGTL(set, "CONTEM", Q.CONTEM);
  SPDGTL(set, "SIUNIT", Q.SIUNIT);
  SPDGTL(set, "BYPASS", Q.BYPASS);
  SPDGTL(set, "DENSC", Q.DENSC);
  SPDGTL(set, "TPSEM", Q.TPSEM);
  // Two ways to treat the default. With replace_only_nonzero the read starts from 0, so an absent
  // or zero item leaves the double default untouched. Otherwise the default itself passes through
  // float, and an explicit zero is stored, which cell_by_cell_controls later replaces for these
  // items.
  auto real = [set](std::string_view item, double& value, bool replace_only_nonzero) {
    float r = replace_only_nonzero ? 0.0f : static_cast<float>(value);
    SPDGTR(set, item, r);
    if (!replace_only_nonzero || r != 0.0f) value = static_cast<double>(r);
  };
  real("UFAC", Q.UFAC, false);
  real("DFAC", Q.DFAC, false);
  real("DTMIN", Q.DTMIN, false);
  real("DTMAX", Q.DTMAX, false);
  real("ATOL", Q.ATOL, true);
  real("RTOL", Q.RTOL, true);
  real("ATIN", Q.ATIN, true);
  real("RTIM", Q.RTIM, true);
}

// Step 5: the CHEMK digit and the refused CHSO patches.
bool scan_patches() {
  // Only the first CHEMK patch sets the digit, for example "CHEMK3" gives 3. The scan still runs
  // to the end, because a CHSO patch further down must refuse the run.
  bool found = false;
  for (int32_t ip = 1; ip <= NUMPAT && ip <= MAX_NPNAM; ++ip) {
    const std::string_view name = NAMPAT[ip].view();
    if (S.ICHSRC == 0 && !found && begins(name, "CHEMK")) {
      found = true;
      // A sixth character that is no digit gives no rates, never a wild conversion.
      const char c = name[5];
      S.KCHEMK = c >= '0' && c <= '9' ? c - '0' : 0;
      continue;
    }
    if (begins(name, "CHSO")) {
      to_both(" GXCHKI - CHSO PATCHES CANNOT BE USED");
      to_both("          WITH THE KINETRA INTERFACE");
      stop();
      return false;
    }
  }
  S.chemistry_sources = S.ICHSRC > 0 || found;
  return true;
}

// Step 6.
void find_fields() {
  // ITEM1 wins when both temperatures are stored. A temperature that is stored but not solved
  // still supplies values, while energy_solved stays false and the temperature equation gets no
  // terms.
  if (ITEM1 > 0 && LSTORD(ITEM1)) {
    S.temperature = ITEM1;
  } else if (TEMP1 > 0 && LSTORD(TEMP1)) {
    S.temperature = TEMP1;
  }
  S.energy_solved = S.temperature > 0 && LSOLVD(S.temperature);
  S.MIXF = IVARNM("MIXF");
  S.QDOT = IVARNM("QDOT");
  S.ENTH = IVARNM("ENTH");
  S.COND = IVARNM("COND");
  S.MMWT = IVARNM("MMWT");
  // A variable pressure needs a solved P1; without it the request is dropped and prologue() leaves
  // lp1 at 0.
  Q.VARPRS = Q.VARPRS && LSOLVD(stdvar::P1);
}

// Steps 10 and 11: which terms of the libraries the run uses.
void transport_switches() {
  S.library_viscosity = ISTLPN(9, ENULA);
  S.temperature_diffusion = S.energy_solved && S.library_viscosity;
  // One species with PRT below 1.0E10 is enough to turn library diffusion off, but only where ENUT
  // is not zero and the species sit on variables.
  bool every_prt_large = true;
  if (S.species_on_variables())
    for (int32_t k = 1; k <= S.KK; ++k) {
      const int32_t v = S.species_variable(k);
      if (v <= NPHI && v <= MAX_NPHI && PRT[v] < 1.0E10f) every_prt_large = false;
    }
  S.library_diffusion = S.library_viscosity &&
                        (ENUT == 0.0f || !S.species_on_variables() || every_prt_large);
  if (S.library_diffusion || S.temperature_diffusion) {
    UDIFF = true;
    UDIFNE = true;
    USOURC = true;
  }
  if (S.ICHSRC > 0) USOLVE = true;

  // Any value other than 1 is normalised to 2, so later code meets just these two.
  if (Q.CALL1 != 1) Q.CALL1 = 2;
  // PRNDTL carries the marker with its sign reversed, hence the minus, while ENUL carries it
  // directly. A match with either 9 or 10 on a single variable is enough.
  bool in_use = false;
  for (int32_t n = 9; n <= 10; ++n) {
    if (S.temperature > 0 && LTDIFF(S.temperature) && ISTLPN(n, -PRNDTL[S.temperature]))
      in_use = true;
    if ((LSOLVD(stdvar::U1) || LSOLVD(stdvar::V1) || LSOLVD(stdvar::W1)) && ISTLPN(n, ENUL))
      in_use = true;
    if (S.species_on_variables()) {
      for (int32_t k = 1; k <= S.KK; ++k) {
        const int32_t v = S.species_variable(k);
        if (v <= NPHI && v <= MAX_NPHI && LSOLVD(v) && LTDIFF(v) && ISTLPN(n, -PRNDTL[v])) in_use = true;
      }
    }
  }
  S.transport_in_use = in_use;
  // Needs both a variable that asks for library transport and the permission worked out above.
  // make_stores() and the face hooks rely on this flag to agree on which stores exist.
  S.diffusion_terms = S.transport_in_use && S.library_diffusion;
}

void excess(std::string_view text, int32_t over) {
  to_both(text);
  WRNI1(" Add no.", over);
  WRTXU6(" Add no. = " + std::to_string(over));
}

// Step 13: the interface's parts of the buffers, after the libraries' work.
bool lay_out_buffers() {
  // Every part is a 1-based start position placed behind the libraries' own work. With LENI = 100,
  // LENIMC = 20 and KK = 5, species_slabs starts at 121 and composition at 126. The running
  // positions are 64-bit, so large products such as KK x II reach the capacity tests below without
  // wrapping.
  BufferLayout& b = S.buffers;
  const int32_t KK = S.KK, MM = S.MM, II = S.II, M = S.M;
  int64_t i = int64_t{S.LENI} + S.LENIMC + 1;
  // Returns the next free position and moves on by n. A start clamped to INT32_MAX is never used,
  // since the total then exceeds the buffer and the set-up stops.
  auto take_i = [&i](int32_t& at, int64_t n) {
    at = static_cast<int32_t>(std::min<int64_t>(i, INT32_MAX));
    i += n;
  };
  take_i(b.species_slabs, KK);
  take_i(b.composition, int64_t{KK} * MM);
  take_i(b.pivots, KK);
  take_i(b.rate_map, 2 * int64_t{KK});
  take_i(b.progress_map, 2 * int64_t{II});
  take_i(b.stoichiometry, int64_t{KK} * II);
  const int64_t integer_total = i - 1;

  int64_t r = int64_t{S.LENR} + S.LENRMC + 1;
  auto take_r = [&r](int32_t& at, int64_t n) {
    at = static_cast<int32_t>(std::min<int64_t>(r, INT32_MAX));
    r += n;
  };
  take_r(b.weights, KK);
  take_r(b.atomic_weights, MM);
  take_r(b.solution, M);
  take_r(b.fractions, KK);
  take_r(b.progress, II);
  take_r(b.h273, M);
  // For M = 6 and II = 20 the lengths are 86 and 160. They are set in every run, but space is
  // taken for them only with ICHSRC = 1.
  b.solver_work_length = 14 * M + 2;
  b.residual_work_length = 8 * std::max(M, II);
  if (S.ICHSRC == 1) {
    take_r(b.upper, M);
    take_r(b.lower, M);
    take_r(b.exchange, M);
    take_r(b.solver_work, b.solver_work_length);
    take_r(b.residual_work, b.residual_work_length);
    take_r(b.previous, M);
    take_r(b.residual, M);
    take_r(b.factor_work, M);
    take_r(b.jacobian, int64_t{M} * M);
    take_r(b.captured_su, M);
    take_r(b.captured_ap, M);
  }
  // The position points at the next free word, so the words used are one fewer.
  const int64_t real_total = r - 1;
  const int64_t character_total = int64_t{S.LENC} + KK + MM;
  // Species names follow the library's LENC words directly and element names follow the KK
  // species; species_data() clears both ranges in one loop and depends on this order.
  b.species_names = S.LENC + 1;
  b.element_names = S.LENC + KK + 1;
  b.integer_total = static_cast<int32_t>(std::min<int64_t>(integer_total, INT32_MAX));
  b.real_total = static_cast<int32_t>(std::min<int64_t>(real_total, INT32_MAX));
  b.character_total = static_cast<int32_t>(std::min<int64_t>(character_total, INT32_MAX));

  // The message gives the shortfall: a total of 1010 in a buffer of 1000 reports 10 to add. All
  // totals are tested before anything is written to these parts.
  if (real_total > NDCMR) {
    excess(" GXCHKI - RCKMC too small for buffers", static_cast<int32_t>(real_total - NDCMR));
    stop();
    return false;
  }
  if (integer_total > NDCMI) {
    excess(" GXCHKI - ICKMC too small for buffers", static_cast<int32_t>(integer_total - NDCMI));
    stop();
    return false;
  }
  if (character_total > NDCMC) {
    excess(" GXCHKI - CCKMC too small for buffers",
           static_cast<int32_t>(character_total - NDCMC));
    stop();
    return false;
  }
  if (S.ICHSRC == 1) {
    if (KK > NDCML) {
      excess(" GXCHKI - LCKMC too small for buffers", KK - NDCML);
      stop();
      return false;
    }
    for (int32_t k = 1; k <= KK; ++k) LCKMC[k] = false;
  }
  return true;
}

// Step 14.
void gas_constants() {
  // Zero means unset and becomes one atmosphere, since CHSOC multiplies PATM below.
  if (CHSOC == 0.0f) CHSOC = 1.0f;
  CKGASC(ICKWRK(), RCKWRK(), S.RU, S.RUC, S.PATM);
  // Factors from cgs to SI: 1 erg/mol is 1.0E-4 J/kmol and 1 dyn/cm2 is 0.1 Pa. PRESS0 is formed
  // afterwards, so it is in the converted unit; RUC is left as delivered.
  if (Q.SIUNIT) {
    S.RU *= 1.0E-4;
    S.PATM *= 0.1;
  }
  PRESS0 = static_cast<float>(static_cast<double>(CHSOC) * S.PATM);
}

// Step 15.
bool species_data() {
  CKSPWT(ICKWRK(), RCKWRK(), &WT(1));
  CKATWT(ICKWRK(), RCKWRK(), &RCKMC[S.buffers.atomic_weights]);
  // The span ends at LENC, just before the name ranges, so the library's work and the names
  // written from it do not overlap.
  const std::span<const std::string> work(&CCKMC[1], static_cast<size_t>(S.LENC));
  for (int32_t j = S.buffers.species_names; j < S.buffers.species_names + S.KK + S.MM; ++j)
    CCKMC[j] = std::string(CHARACTER_WORD, ' ');
  bool species_error = false, element_error = false;
  CKSYM(work, LUPRT, std::span<std::string>(&CCKMC[S.buffers.species_names],
                                            static_cast<size_t>(S.KK)),
        species_error);
  CKSYME(work, LUPRT, std::span<std::string>(&CCKMC[S.buffers.element_names],
                                             static_cast<size_t>(S.MM)),
         element_error);
  if (species_error || element_error) {
    to_both(" GXCHKI - Failed to load species names");
    stop();
    return false;
  }
  // Species enthalpies at 273 K, the reference that inlet_patch() subtracts from the mixture
  // enthalpy. The factor below turns erg/g into J/kg.
  CKHSPM(273.0, ICKWRK(), RCKWRK(), &H273(1));
  if (Q.SIUNIT)
    for (int32_t k = 1; k <= S.KK; ++k) H273(k) *= 1.0E-4;
  CKELCM(S.MM, ICKWRK(), RCKWRK(), &composition(1, 1));
  return true;
}

// Step 17: the stores.
void make_stores() {
  InterfaceStores& st = S.stores;
  const int32_t KK = S.KK, M = S.M;
  S.whole_field_species = S.species_on_variables() && LSWHF(S.ISPEC1);
  // With NXNY = 100 and NZ = 5, whole-field species give NC = 500, N2 = 200 and wide = 500;
  // slab-wise species give NC = 100 and wide = 200. So wide always has room for the next slab when
  // there is one.
  st.NC = S.whole_field_species ? NZ * NXNY : NXNY;
  st.N2 = NZ > 1 ? 2 * NXNY : NXNY;
  const int32_t wide = std::max(st.N2, st.NC);
  const int32_t before = NFTOT;
  auto make = [](int32_t& l0, int64_t n, std::string_view name) {
    GXMAKE(l0, static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)), name);
  };
  make(st.DTF, M, "DTF");
  // Holds two slabs even with whole-field species: face_fluxes() finds the high neighbour's
  // enthalpies KK x NXNY words further on.
  make(st.HK, int64_t{KK} * st.N2, "HK");
  // H and CP are also written for the next slab (a property call with IGSH set), so they hold
  // two slabs where the species are not whole-field.
  make(st.H, wide, "H");
  make(st.CP, wide, "CP");
  // Sized by wide because face_coefficients() reads the far side of a high face one slab ahead;
  // DTK below is sized alike for the same reason.
  if (S.transport_in_use) make(st.DK, int64_t{KK} * wide, "DK");
  if (S.library_viscosity) {
    // A direction with one cell gets no store, and the face hooks then skip the Soret term there
    // because soret_store() returns 0.
    if (NX > 1) make(st.VDFE, int64_t{KK} * st.NC, "VDFE");
    if (NY > 1) make(st.VDFN, int64_t{KK} * st.NC, "VDFN");
    if (NZ > 1) make(st.VDFH, int64_t{KK} * st.NC, "VDFH");
  }
  if (S.thermal_diffusion) make(st.DTK, int64_t{KK} * wide, "DTK");
  if (S.diffusion_terms || S.temperature_diffusion) {
    // A high face may add its enthalpy to the cell above, so these two need the next slab as well.
    // SUHI and APHI hold one slab, with a block of NXNY cells for each species.
    make(st.HSU, wide, "HSU");
    make(st.HAP, wide, "HAP");
    if (NZ > 1) {
      make(st.SUHI, int64_t{KK} * NXNY, "SUHI");
      make(st.APHI, int64_t{KK} * NXNY, "APHI");
    }
  }
  if (S.chemistry_sources) {
    make(st.CDOT, int64_t{KK} * st.NC, "CDOT");
    make(st.TAUD, int64_t{KK} * st.NC, "TAUD");
    if (S.ICHSRC == 0) {
      make(st.HCO, st.NC, "HCO");
      make(st.HVAL, st.NC, "HVAL");
    }
  }
  if (S.ICHSRC == 1) USOLVE = true;
  // NFTOT grows with each store made, so the difference is what the interface took from F, as
  // memory_report() prints it.
  st.taken = NFTOT - before;
}

// Step 18.
void patch_requests() {
  for (int32_t ip = 1; ip <= NUMPAT && ip <= MAX_NPNAM; ++ip) {
    const std::string_view name = NAMPAT[ip].view();
    if (S.energy_solved && begins(name, "CHEMID")) MAKEPV(CHEMID_PATCHWISE, ip);
    // NOCPRF picks the profile's axis from the sign of the mean speed when it is called, so
    // coordinates are requested here for both directions that have more than one cell.
    if (LSOLVD(stdvar::W1) &&
        (begins(name, "NOCPCKA") || begins(name, "NOCPCKB") || begins(name, "NOCPCKC"))) {
      if (NX > 1) {
        MAKE(KXYXG);
        MAKE(KXYXU);
      }
      if (NY > 1) {
        MAKE(KXYYG);
        MAKE(KXYYV);
      }
    }
  }
}

// Step 19.
void memory_report() {
  if (NULLPR) return;
  WRBLNK();
  WRTX40(" GXCHKI - The following memory has been");
  WRTX40("          taken for KINETRA & MOLTRAN");
  WRBLNK();
  WRNI1("REAL:NO.", S.buffers.real_total);
  WRNI1("INT.:NO.", S.buffers.integer_total);
  WRNI1("CHR.:NO.", S.buffers.character_total);
  WRNI1("In F:NO.", S.stores.taken);
  if (S.ICHSRC == 1) WRNI1("LOG.:NO.", S.KK);
}

// Step 22.
void fill_false_time_steps() {
  // Species take the entries from the first on and temperature takes the last, M. This differs
  // from the order of the bounds in cell_by_cell_controls(), where temperature comes first.
  float* dtf = &F[int64_t{S.stores.DTF} + 1];
  if (S.species_on_variables())
    for (int32_t k = 1; k <= S.KK; ++k) dtf[k - 1] = DTFALS[S.species_variable(k)];
  if (S.energy_solved) dtf[S.M - 1] = DTFALS[S.temperature];
}

// Step 23: the controls of the one-cell solve.
void cell_by_cell_controls() {
  if (S.ICHSRC != 1) return;
  // Zero means "not set" for most of these controls and brings in the default.
  if (Q.NJAC == 0) Q.NJAC = 20;
  if (Q.IRETIR == 0) Q.IRETIR = 50;
  if (Q.NUMDT == 0) Q.NUMDT = 50;
  // Must follow the zero test: a negative NUMDT is how a run asks for 0, and in the other order it
  // would end up as 50.
  if (Q.NUMDT < 0) Q.NUMDT = 0;
  // Here 0 is a valid choice and is kept; only a negative value brings in 50.
  if (Q.NINIT < 0) Q.NINIT = 50;
  if (Q.UFAC == 0.0) Q.UFAC = 2.0;
  // The casts keep the single-precision values, so DFAC starts at about 4.0999999 and not at the
  // double 4.1.
  if (Q.DFAC == 0.0) Q.DFAC = static_cast<double>(4.1f);
  if (Q.DTMIN == 0.0) Q.DTMIN = static_cast<double>(1.0E-10f);
  if (Q.DTMAX == 0.0) Q.DTMAX = static_cast<double>(0.1f);
  // Applied after the defaults, so an unset UFAC becomes 2.0 and not 1.01, while a given 0.5 is
  // raised to 1.01.
  Q.UFAC = std::max(Q.UFAC, static_cast<double>(1.01f));
  Q.DFAC = std::max(Q.DFAC, static_cast<double>(1.01f));
  // Halves u until adding it to 1 changes nothing, which for IEEE doubles ends at 2^-53. The
  // perturbation is then sqrt(2^-52) = 2^-26, about 1.5E-8.
  double u = 1.0;
  while (1.0 + u != 1.0) u *= 0.5;
  S.perturbation = std::sqrt(2.0 * u);
  const BufferLayout& b = S.buffers;
  // j shifts the species by one when temperature holds the first entry. With KK = 3 and energy
  // solved, offsets 0, 1 and 2 are temperature, species 1 and species 2. The last species has no
  // bounds here, as its fraction is 1 minus the sum of the others.
  int32_t j = 0;
  if (S.energy_solved) {
    RCKMC[b.upper] = VARMAX[S.temperature];
    RCKMC[b.lower] = VARMIN[S.temperature];
    j = 1;
  }
  double atol = 0.0;
  for (int32_t k = 1; k < S.KK; ++k) {
    const int32_t v = S.species_variable(k);
    RCKMC[b.upper + j + k - 1] = VARMAX[v];
    RCKMC[b.lower + j + k - 1] = VARMIN[v];
    // The smallest ENDIT wins: 1.0E-3 and 1.0E-5 give 1.0E-5. It replaces an ATOL read from the
    // settings, except with a single species, where the loop does not run.
    atol = k == 1 ? ENDIT[v] : std::min(atol, static_cast<double>(ENDIT[v]));
  }
  if (S.KK > 1) Q.ATOL = atol;
}

}  // namespace

// The order matters. The kinetics link file supplies the species count used by
// transport_switches(), the buffer layout must exist before species_data() writes into it, and the
// switches must be final before make_stores() sizes by them. A step that fails has already
// reported its error, so set_up() just returns.
void set_up() {
  banner();
  // Clears everything from an earlier set-up, so no switch or store position carries over; it must
  // come before the first assignment to S.
  S = KineticsInterfaceState{};
  S.ISPEC1 = CHSOB != 0.0f ? static_cast<int32_t>(std::lround(CHSOB)) : 16;
  S.TEMP0 = static_cast<double>(TEMP0);
  // The marker in CHSOA counts only when the species sit on solved-for variables, so ISPEC1 has to
  // be set first.
  S.ICHSRC = ISTLPN(9, CHSOA) && S.species_on_variables() ? 1 : 0;
  if (S.ICHSRC == 1 && SELREF) {
    WRTX80("SELREF has been set false in GXCHKI because CHSOA=TLPX9");
    SELREF = false;
  }
  read_settings();
  if (!scan_patches()) return;
  find_fields();
  if (!read_kinetics_link_file()) return;
  if (!NULLPR) {
    WRBLNK();
    WRTX40(" GXCHKI - KINETRA initialisation done");
    WRBLNK();
    WRTX40(" DOUBLE PRECISION Version is activated");
  }
  transport_switches();
  if (!read_transport_link_file()) return;
  // Has to wait for the transport link file, which supplies thermal_species, and must come before
  // make_stores(), which creates DTK only when this is set.
  S.thermal_diffusion = ISTLPN(9, ENULB) && S.thermal_species > 0 && S.diffusion_terms;
  if (!lay_out_buffers()) return;
  gas_constants();
  if (!species_data()) return;
  if (!map_species_to_variables()) return;
  make_stores();
  patch_requests();
  memory_report();
  if (!map_outputs()) return;
  print_species_table();
  fill_false_time_steps();
  cell_by_cell_controls();
  // The stoichiometry is loaded only for runs that work from MIXF without species variables; in
  // other runs its part of the buffer is reserved but not filled here.
  if (!S.species_on_variables() && S.MIXF > 0)
    CKSTCM(S.KK, ICKWRK(), RCKWRK(), &ICKMC[S.buffers.stoichiometry]);
  S.first_stage_call = true;
}

}  // namespace braxo::kinetics_parts
