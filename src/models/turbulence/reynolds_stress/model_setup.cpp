// UPRELM and UST12: the Reynolds-stress model's set-up of a run. UPRELM (group 1 section 3, in
// the storage layout) decides the model level and the scalar-flux level, sets the option
// constants and the k-e constants that go with them, overrides the per-variable settings the
// model takes over and makes its stores; UST12 (group 1 section 2) records where the geometry
// lies.
#include <algorithm>
#include <cmath>
#include <string>

#include "control/storage_requests.hpp"
#include "models/turbulence/model_stops.hpp"
#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace {

using namespace rsm;

constexpr float OFF = 1.0E10f;     // a Prandtl number that switches a diffusion off
constexpr float FLOOR = 1.0E-10f;  // the lower bound of EP and of the normal stresses

Words& W = words;

// The range is tested before LSTORD is asked, so it sees only numbers 1..MAX_NPHI; stored_number
// turns a failed test into 0, the model's mark for no variable.
bool stored(int32_t n) { return n >= 1 && n <= MAX_NPHI && LSTORD(n); }
int32_t stored_number(std::string_view name) {
  const int32_t n = IVARNM(name);
  return stored(n) ? n : 0;
}

// The field is kept in the stored variable of its name, or else in a slab store made now.
void keep(Field f) {
  Slot& s = W.field[f];
  s.var = stored_number(f == WDPC ? std::string_view("FWAL") : FIELD_NAMES[f]);
  // A field held in a stored variable gets no location here: loc stays 0, and present() is false,
  // until UST193 points it at the current slab.
  if (s.var == 0) GXMAKE(s.loc, W.nxny, FIELD_NAMES[f]);
}
// Walks the enum from first to last inclusive, so the order of Field decides what is kept: BU2 to
// OVW takes in the families B, S and O, 18 fields.
void keep_range(Field first, Field last) {
  for (int f = first; f <= last; ++f) keep(static_cast<Field>(f));
}
void make_store(Field f) { GXMAKE(W.field[f].loc, W.nxny, FIELD_NAMES[f]); }

// UST12 copies the face areas and the radii under the same conditions on NX, NY, PARAB and CARTES;
// the two must change together.
void request_geometry() {
  for (int32_t* k : {&KXYVOL, &KXYXU, &KXYXG, &KXYDX, &KXYDXG, &KXYYV, &KXYYG, &KXYDY, &KXYDYG,
                     &KXYDZ})
    MAKE(*k);
  if (!CARTES) {
    MAKE(KXYR);
    MAKE(KXYRV);
  }
  if (NX != 1) MAKE(KXYAE);
  if (NY != 1) MAKE(KXYAN);
  if (!PARAB && NZ != 1) MAKE(KXYAH);
}

void make_per_variable_stores() {
  const int32_t n = std::max<int32_t>(NSOL, 1);
  if (USOURC) GXMAKE(W.GTOTRS, n, "GTOTRS");
  GXMAKE(W.GPRTRS, n, "GPRTRS");
  GXMAKE(W.GCSRAT, n, "GCSRAT");
  GXMAKE(W.GC1RS, n, "GC1RS");
  GXMAKE(W.GTURB, n, "GTURB");
  GXMAKE(W.GNORM, n, "GNORM");
  GXMAKE(W.GCROS, n, "GCROS");
}

bool run_has_wall_patch() {
  for (int32_t ip = 1; ip <= std::min<int32_t>(NUMPAT, MAX_NPNAM); ++ip)
    if (is_wall_type(PATINF(2, ip))) return true;
  return false;
}

void k_epsilon_constants() {
  float v = 0.3f;
  if (IRSMHM == SSG) {
    v = 0.332f;
  } else if (W.RSMODE == 2) {
    v = (IRSMSM != 0 || run_has_wall_patch()) ? 0.255f : 0.339f;
  }
  CMUCD = v * v;
  CD = std::pow(v, 1.5f);
  C1E = 1.44f;
  CMU = CMUCD / CD;
  C2E = 1.92f;
  AK = 0.41f;
  EWAL = 8.6f;
  // The fractions add up to 2, because u'u' + v'v' + w'w' = 2 KE.
  W.c.RSFU2 = 0.5f;
  W.c.RSFV2 = 0.5f;
  W.c.RSFW2 = 1.0f;
}

// The constants of the pressure-strain option; PRT of EP with them.
void option_constants() {
  // UPRELM has reset the record, so a constant that an option does not set is 0. UREDIS relies on
  // this: RSBET is nonzero for QIM only, and that selects the quasi-isotropic form.
  Constants& c = W.c;
  W.option = IRSMHM;
  const int32_t ep = stdvar::EP;
  switch (IRSMHM) {
    case IPM:
      WRTX40("RSTM: IPM Pressure-Strain model");
      c.RSC1 = 1.8f, c.RSC2 = 0.6f, c.RSALF = 0.6f, c.RSCE1 = 1.45f, c.RSCE2 = 1.9f;
      c.RSCS = 0.22f, PRT[ep] = 1.22f, c.RSC1W = 0.5f, c.RSC2W = 0.3f;
      c.RSCT1 = 0.15f, c.RSCT2 = 3.0f, c.RSCT3 = 0.5f, c.RSCT4 = 0.5f;
      break;
    case IPY:
      WRTX40("RSTM: IPY Pressure-Strain model");
      c.RSC1 = 3.0f, c.RSC2 = 0.3f, c.RSALF = 0.3f, c.RSCE1 = 1.4f, c.RSCE2 = 1.8f;
      c.RSCS = 0.22f, PRT[ep] = 1.47f, c.RSC1W = 0.75f, c.RSC2W = 0.5f;
      c.RSCT1 = 0.15f, c.RSCT2 = 2.85f, c.RSCT3 = 0.55f, c.RSCT4 = 1.2f;
      break;
    case QIM:
      WRTX40("RSTM: QIM Pressure-Strain model");
      c.RSC1 = 1.5f, c.RSC2 = 0.4f;
      // With RSC2 = 0.4 these give RSALF = 8.4/11 = 0.764, RSBET = 1.2/11 = 0.109 and RSGAM =
      // 10/55 = 0.182.
      c.RSALF = (c.RSC2 + 8.0f) / 11.0f;
      c.RSBET = (8.0f * c.RSC2 - 2.0f) / 11.0f;
      c.RSGAM = (30.0f * c.RSC2 - 2.0f) / 55.0f;
      c.RSCE1 = 1.44f, c.RSCE2 = 1.9f, c.RSCS = 0.21f, PRT[ep] = 1.4f;
      c.RSC1W = 0.5f, c.RSC2W = 0.06f;
      c.RSCT1 = 0.11f, c.RSCT2 = 2.45f, c.RSCT3 = 0.66f, c.RSCT4 = 0.8f;
      break;
    case SSG:
      // No wall-reflection constants: the damping values of a WDMP patch come out 0.
      WRTX40("RSTM: SSG Pressure-Strain model");
      c.RSC1 = 3.4f, c.RSC2 = 4.2f, c.RSALF = 4.2f, c.RSCE1 = 1.44f, c.RSCE2 = 1.83f;
      c.RSCS = 0.22f, PRT[ep] = 1.22f;
      c.RSCT1 = 0.15f, c.RSCT2 = 3.62f, c.RSCT3 = 0.05f;
      c.SSGC1S = 1.8f, c.SSGC3 = 0.8f, c.SSGC3S = 1.3f, c.SSGC4 = 1.25f, c.SSGC5 = 0.4f;
      break;
    default:
      // Without an option the slow and rapid terms would divide by a zero RSC1 and the
      // viscosity would be 0: a model level that needs them cannot run.
      if (W.RSMODE >= 1)
        model_stop("RSTM: IRSMHM = " + std::to_string(IRSMHM) +
                       " selects no pressure-strain model",
                   "set IRSMHM to 0 (IPM), 1 (IPY), 2 (QIM) or 3 (SSG)");
      break;
  }
}

// Needs CMUCD, AK and EWAL from k_epsilon_constants. For CMUCD = 0.09: RTTDKE = 0.548, RTDKAK =
// 0.225, RTDKEW = 4.71, ACON = 0.200 and TAUDKE = 0.3.
void wall_function_words() {
  Constants& c = W.c;
  c.RTTDKE = std::pow(CMUCD, 0.25f);
  c.RTDKAK = c.RTTDKE * AK;
  c.RTDKEW = c.RTTDKE * EWAL;
  c.ACON = 0.5f * std::pow(CMUCD, 0.75f) / AK;
  c.TAUDKE = std::sqrt(CMUCD);
}

void make_slab_stores() {
  if (W.RSMODE >= 1) {
    keep_range(rsm::DUDX, rsm::DWDZ);
    keep(PK);
    keep(EPDK);
    keep(DZ);
    if (PARAB) keep(AH);
    if (!W.density_stored) make_store(rsm::DEN1);
  }
  if (W.RSMODE >= 2) {
    keep_range(PU2, PVW);
    keep_range(DU2, DVW);
    keep(WDPC);
    keep_range(U2DK, VWDK);
    if (IRSMHM == SSG) {
      keep_range(BU2, OVW);
      for (int f = R3U2; f <= R5VW; ++f) make_store(static_cast<Field>(f));
    }
  }
}

// The flag stores are indexed by ISOLF(n), not by n; a variable that is not solved has no entry
// and is passed over.
void flag(int32_t store, int32_t n) {
  const int32_t s = ISOLF(n);
  if (s >= 1) per_variable(store, s) = 1.0f;
}

void turbulence_flags() {
  for (int32_t k = 1; k <= NSOL; ++k) {
    // Cleared for every solved variable first, so one that is not named below reads as unflagged.
    // scalars_and_fluxes sets GTURB of the flux variables afterwards and has to stay behind this
    // call.
    per_variable(W.GTURB, k) = 0.0f;
    per_variable(W.GNORM, k) = 0.0f;
    per_variable(W.GCROS, k) = 0.0f;
  }
  for (int32_t n : {int32_t{stdvar::KE}}) {
    if (!LSOLVD(n)) continue;
    flag(W.GTURB, n);
    flag(W.GNORM, n);
  }
  if (LSOLVD(stdvar::EP)) flag(W.GTURB, stdvar::EP);
  if (W.RSMODE < 2) return;
  for (Field f : {U2RS, V2RS, W2RS}) {
    const int32_t n = W.field[f].var;
    if (n == 0 || !LSOLVD(n)) continue;
    flag(W.GTURB, n);
    flag(W.GNORM, n);
  }
  for (Field f : {UVRS, UWRS, VWRS}) {
    const int32_t n = W.field[f].var;
    if (n == 0 || !LSOLVD(n)) continue;
    flag(W.GTURB, n);
    flag(W.GCROS, n);
  }
}

void overridden_settings() {
  if (W.RSMODE < 2) return;
  // With the stresses solved, their divergence enters the momentum equations as an explicit
  // source; eddy-viscosity diffusion left on would count the turbulent transport twice.
  PRT[stdvar::U1] = PRT[stdvar::V1] = PRT[stdvar::W1] = OFF;
  PRNDTL[stdvar::EP] = OFF;
  VARMIN[stdvar::EP] = FLOOR;
  for (Field f : {U2RS, V2RS, W2RS}) {
    const int32_t n = W.field[f].var;
    if (n == 0) continue;
    PRNDTL[n] = OFF;
    VARMIN[n] = FLOOR;
  }
  for (Field f : {UVRS, UWRS, VWRS})
    if (W.field[f].var != 0) PRNDTL[W.field[f].var] = OFF;
}

// The scalars whose fluxes are modelled and the flux variables; returns how many scalars.
int32_t scalars_and_fluxes() {
  int32_t scalars = 0;
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    if (n < stdvar::H1) continue;
    if (is_flux_scalar(n)) {
      // For IPM at level 2 with v = 0.339 the ratio is 0.1149/0.22 = 0.522. At level 1, where RSCS
      // is 0.09, it is 1 for v = 0.3.
      per_variable(W.GCSRAT, k) = CMUCD / W.c.RSCS;
      ++scalars;
    } else if (is_flux_variable(n)) {
      per_variable(W.GTURB, k) = 1.0f;
      per_variable(W.GCSRAT, k) = W.c.RSCT1 / W.c.RSCS;
      PRNDTL[n] = OFF;
      per_variable(W.GC1RS, k) = W.c.RSCT2;
    }
  }
  return scalars;
}

}  // namespace

void UPRELM(std::string_view text, int32_t length) {
  NAMSUB = "UPRELM";
  // Clears the levels, constants and locations of an earlier run. It has to come before the first
  // store is made, or the new locations would be lost.
  W = Words{};
  W.set_up = true;
  W.nxny = NX * NY;
  // Slab cells are numbered (ix - 1)*NY + iy from 1, so with NX = 10 and NY = 5 the last column is
  // cells 46 to 50 and last_column is 45. The extra entry of zero_slab lets it be indexed from 1
  // too.
  W.last_column = W.nxny - NY;
  zero_slab.assign(static_cast<size_t>(std::max(W.nxny, 0)) + 1, 0.0f);
  WRTXU6(text.substr(0, std::clamp<size_t>(length, 0, text.size())));
  request_geometry();
  make_per_variable_stores();

  W.u1_stored = stored(stdvar::U1);
  W.v1_stored = stored(stdvar::V1);
  W.w1_stored = stored(stdvar::W1);
  W.ke_stored = stored(stdvar::KE);
  W.ep_stored = stored(stdvar::EP);
  W.density_stored = ISTLPX(RHO1);
  if (W.u1_stored) W.field[U1].var = stdvar::U1;
  if (W.v1_stored) W.field[V1].var = stdvar::V1;
  if (W.w1_stored) W.field[W1].var = stdvar::W1;
  if (W.ke_stored) W.field[KE].var = stdvar::KE;
  if (W.ep_stored) W.field[EP].var = stdvar::EP;
  if (W.density_stored) W.field[rsm::DEN1].var = braxo::DEN1;

  for (int f = U2RS; f <= VWRS; ++f) W.field[f].var = stored_number(FIELD_NAMES[f]);
  const bool shear = W.field[UVRS].var != 0 || W.field[UWRS].var != 0 ||
                     W.field[VWRS].var != 0;
  // One stored shear stress is enough for level 2. Normal stresses alone are not: EP then decides
  // between 1 and 0. Level 3 is level 2 with EP not solved.
  W.RSMODE = shear ? 2 : W.ep_stored ? 1 : 0;
  if (W.RSMODE == 2 && !LSOLVD(stdvar::EP)) W.RSMODE = 3;
  // Every level from 1 on reads KE and EP in every cell (and level 3 writes EP): without their
  // storage the slab loops would address the words at the start of F.
  if (W.RSMODE >= 1 && !(W.ke_stored && W.ep_stored))
    model_stop(std::string("RSTM: the stresses or EP are stored but ") +
                   (W.ke_stored ? "EP" : "KE") + " is not",
               "store (or solve) both KE and EP with the Reynolds-stress model");

  k_epsilon_constants();
  option_constants();
  // Has to follow option_constants, which sets RSCT1 for the chosen option.
  if (IRSMSM == 1) W.c.RSCT1 = 0.3f;
  wall_function_words();
  if (W.RSMODE == 1) W.c.RSCS = 0.09f;

  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    per_variable(W.GCSRAT, k) = 1.0f;
    per_variable(W.GC1RS, k) = IRSMHM == SSG ? 0.5f * W.c.RSC1 : W.c.RSC1;
    // Keeps PRT as it stands before overridden_settings and the scalar loop below put 1E10 into
    // it; reynolds_stress_wall_prt hands out this copy. The PRT of EP is already the option's
    // value here.
    per_variable(W.GPRTRS, k) = n >= 1 && n <= MAX_NPHI ? PRT[n] : 0.0f;
  }

  W.east = NY;
  W.north = 1;
  W.slab_stride = NFM;
  make_store(NXY);
  make_store(NXY2);
  make_store(NXY3);
  make_slab_stores();
  turbulence_flags();
  overridden_settings();
  const int32_t scalars = scalars_and_fluxes();
  // IRSMSM 0, 1 and 2 become 1 (gradient diffusion), 2 (algebraic fluxes) and 3 (transported
  // fluxes); without a solved scalar to model, the level is 0.
  W.SFMODE = scalars > 0 ? IRSMSM + 1 : 0;

  for (int f = UTRS; f <= WTRS; ++f) W.field[f].var = stored_number(FIELD_NAMES[f]);
  if (W.SFMODE >= 2) {
    keep_range(DSDX, DSDZ);
    for (int32_t n = stdvar::H1; n <= std::min<int32_t>(NPHI, MAX_NPHI); ++n)
      if (stored(n) && is_flux_scalar(n)) PRT[n] = OFF;
  }
  if (W.SFMODE == 3) keep_range(PUS1, PWS2);
  NAMSUB = "uprelm";
}

// UPRELM replaces the whole record, geometry included, so these locations must be copied after it
// has run. A direction with one cell keeps 0 for its spacings, positions and area.
void UST12() {
  NAMSUB = "UST12";
  Geometry& g = W.geo;
  g.dxu = KXYDX;
  g.dyv = KXYDY;
  if (NX != 1) {
    g.dxg = KXYDXG;
    g.xg = KXYXG;
    g.xu = KXYXU;
    g.aeast = KXYAE;
  }
  if (NY != 1) {
    g.dyg = KXYDYG;
    g.yg = KXYYG;
    g.yv = KXYYV;
    g.anorth = KXYAN;
  }
  if (!CARTES) {
    g.rg = KXYR;
    g.rv = KXYRV;
  }
  if (!PARAB && NZ != 1) g.ahigh = KXYAH;
  g.vol = KXYVOL;
  NAMSUB = "ust12";
}

// At levels 2 and 3 PRT of the velocities is 1E10, so the wall functions need the value saved
// before the override. A number outside 1..MAX_NPHI gives 1.
float reynolds_stress_wall_prt(int32_t n) {
  const int32_t s = n >= 1 && n <= MAX_NPHI ? ISOLF(n) : 0;
  if (!RSTM || !W.set_up || W.GPRTRS == 0 || s < 1) return n >= 1 && n <= MAX_NPHI ? PRT[n] : 1.0f;
  return per_variable(W.GPRTRS, s);
}

}  // namespace braxo
