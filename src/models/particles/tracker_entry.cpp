// TRAKON: the tracker's work at each call point of the solution cycle.
#include "models/particles/particle_tracker.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assembly/sweep_verdicts.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/constant_tables.hpp"
#include "control/env/file_references.hpp"
#include "control/env/trace.hpp"
#include "control/run_state.hpp"
#include "control/storage_requests.hpp"
#include "control/time_step_words.hpp"
#include "models/particles/cell_geometry.hpp"
#include "models/particles/grid_flags.hpp"
#include "models/particles/marker_lines.hpp"
#include "models/particles/start_records.hpp"
#include "models/particles/track_files.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_hook.hpp"
#include "models/particles/tracker_messages.hpp"
#include "models/particles/tracker_properties.hpp"
#include "models/particles/tracker_settings.hpp"
#include "models/particles/tracking_loop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/files/file_opening.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"
#include "window/console/graphics_devices.hpp"

namespace braxo {
namespace {

// Carries out the tracker's share of the solution cycle: TRAKON picks the work from the group IGR
// and the stage ISC. The steps talk through TRKCOM: sweep_start decides in GTRKSW whether a sweep
// tracks, tracking_pass acts on it at the slab start, and LASTSW leaves in GCONV the verdict that
// lets the following sweep count as the last. The interphase source fields are reset at sweep
// GSWP1 and copied into the equations by patch_sources, which gives zeros before that sweep.
// GSETUP must have run first, since it sets the starting marks these stages test.
constexpr float GAS_CONSTANT = 8314.0f;  // J/(kmol K)
constexpr float RESET_MASS = 1.0e-20f;   // MASS is never exactly 0: the sources divide by it

// The current slab of a stored variable or property; nullptr when it has no storage.
float* current_slab(int32_t n) { return n != 0 && LSTORD(n) ? F + L0F(n) : nullptr; }

// A period of 0 or less switches the repetition off and also keeps the remainder from dividing by
// zero.
bool multiple(int32_t n, int32_t m) { return m > 0 && n % m == 0; }

// NINT(a) = NINT(b) for two settings, false for values beyond the integers.
bool same_integer(float a, float b) {
  // Written as a negated test so that a NaN setting also ends here, before lround, whose result is
  // unspecified for a NaN or a value too large for its type.
  if (!(std::fabs(a) < 2.0e9f && std::fabs(b) < 2.0e9f)) return false;
  return std::lround(a) == std::lround(b);
}

// ---- Group 1 ----------------------------------------------------------------------------------

void GSTORE() {
  TrackerCommon& t = TRKCOM;
  // -9999 means that no sweep has been met yet; sweep_start replaces it with the number of the
  // run's first sweep, so its start-up branch is taken once.
  t.GSWP0 = -9999;
  t.PLSTYL = 0;
  t.PLCOLR = 7;
  t.GCONV = false;
  if (!BFC) {
    for (const int32_t* word : {&KXYXG, &KXYXU, &KXYYV, &KXYYG, &KXYDY, &KXYDX})
      MAKE(LB[layout::kword(*word)]);
  } else {
    t.JUCRT = NX > 1 ? IVARNM("UCRT") : 0;
    t.JVCRT = NY > 1 ? IVARNM("VCRT") : 0;
    t.JWCRT = NZ > 1 ? IVARNM("WCRT") : 0;
  }
  GLSTHD();
  if (!(t.GTRFSW == "NONE")) GOPNEW(TRACK_FILE_REFERENCE, "", 0);
  t.NUMAX = 0;
  // NUMAX ends as the highest unit number LU among entries 1 to MAXREF, or 0 when none is
  // positive.
  for (int32_t ref = 1; ref <= MAXREF; ++ref) t.NUMAX = std::max(t.NUMAX, FREFTB[ref].LU);
  t.LSTLAB = 0;
  t.PRPSLD = 0;
  t.CARGRD = t.GPOLAR = t.AXISYM = false;
  t.GDTMIN = 1.0e-7f;
  t.GSTAGR = 0.01f;
  t.GKILL = false;
  t.SWIRL = false;
  t.NTRACK = 0;
  t.RNGDIA = t.RNGVEL = t.RNGTPA = t.RNGTGA = t.RNGVAP = ValueRange{};
}

void storage_base() {
  TrackerCommon& t = TRKCOM;
  // The records lie above the body-fitted geometry too; the mark of another run's grid is not
  // this run's.
  t.FRSTF = std::max(NFTOT, BFC ? NFTBFC : 0);
  t.LASTF = t.FRSTF;
  // GSHOW silences the tracker's progress lines for a negative TSTSWP and for the two listed
  // values; reset_sources, tracking_pass and step_end read it.
  t.GSHOW = !(TSTSWP < 0 || TSTSWP == 10001 || TSTSWP == 12345);
}

// ---- Group 9 ----------------------------------------------------------------------------------

// Phase-1 density from the gas law of a carrier gas with vapour, where the cell is fluid for the
// tracker (porosity above GPOROS, material marker below PRPSLD).
void gas_density() {
  const TrackerCommon& t = TRKCOM;
  if (!(RHO1 == TLPX)) return;
  // Left out in the first step, whose density comes from marker_line_initial_density in group 11.
  if (LG[30] && ISTEP > 1) marker_line_density();
  float* den = phase1_density_slab();
  const float* vapour = current_slab(t.NVAPO);
  const float* temperature = current_slab(t.NTEMP);
  const float* enthalpy = current_slab(stdvar::H1);
  if (den == nullptr || vapour == nullptr || (temperature == nullptr && enthalpy == nullptr)) {
    return;
  }
  const float* porosity = current_slab(VPOR);
  const float* marker = current_slab(t.NPRPS);
  const float* pressure = current_slab(stdvar::P1);
  // The mixture's gas constant is weighted by the vapour mass fraction y. With WMGAS 29 and WMVAP
  // 18, rg is 286.7 and rv 461.9, so y = 0.1 gives 304.2; at 300 K and 1.0e5 Pa the density is
  // 1.0e5 / 91263 = 1.096.
  const float rg = GAS_CONSTANT / t.WMGAS;
  const float rv = GAS_CONSTANT / t.WMVAP;
  for (int32_t i = 1; i <= NXNY; ++i) {
    // Without a porosity field the cell counts as open for any GPOROS below 1.1, and without a
    // marker field it counts as fluid for any positive PRPSLD.
    const float p = porosity != nullptr ? porosity[i] : 1.1f;
    const float m = marker != nullptr ? marker[i] : 0.0f;
    if (!(p > t.GPOROS && m < static_cast<float>(t.PRPSLD))) continue;
    const float y = vapour[i];
    const float temp = temperature != nullptr ? temperature[i] : TMP1B * enthalpy[i] + TMP1A;
    const float divisor = temp * (rg + y * (rv - rg));
    // The negated test catches a NaN as well as a zero or negative product. For y between 0 and 1
    // the bracket is positive with positive molar masses, so the temperature is the value worth
    // showing.
    if (!(divisor > 0.0f)) {
      GFAT11(temp, "Gas temperature of the density (TEM1 or H1)", "0< T");
      return;
    }
    den[i] = (PRESS0 + (pressure != nullptr ? pressure[i] : 0.0f)) / divisor;
  }
}

// Phase-1 temperature from H1 with the mixture's specific heat.
void gas_temperature() {
  TrackerCommon& t = TRKCOM;
  // Acts only if TMP1 selects it, the temperature has storage and H1 is solved; otherwise the
  // stored temperatures stay as they are.
  if (!same_integer(TMP1, TLPX) || !LSTORD(t.NTEMP) || !LSOLVD(stdvar::H1)) return;
  float* temperature = F + L0F(t.NTEMP);
  const float* enthalpy = F + L0F(stdvar::H1);
  const float* vapour = current_slab(t.NVAPO);
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float y = vapour != nullptr ? vapour[i] : 0.0f;
    const float t0 = temperature[i];
    // The specific heat is taken at the temperature the cell still holds, so each call is one step
    // of an iteration. GASCPM must be set before GPROPS(6), whose built-in law divides by it: y =
    // 0.1 with 1900 and 1000 gives 1090, and an enthalpy of 327000 then gives 300 K. After the
    // loop GASCPM holds the last cell's value.
    t.GASCPM = GPROPS(15, t0, t.GPRSET[15]) * y + GPROPS(16, t0, t.GPRSET[16]) * (1.0f - y);
    if (!(t.GASCPM > 0.0f) || !std::isfinite(t.GASCPM)) {
      GFAT11(t.GASCPM, "Gas specific heat (GASCPM)", "0< GASCPM");
      return;
    }
    temperature[i] = GPROPS(6, enthalpy[i], TLPX1);
  }
}

// ---- Group 13 ---------------------------------------------------------------------------------

// y[1..NXNY] over the patch range.
template <class Op>
void over_patch(float* y, Op op) {
  // The magnitude is taken because IXL can carry a minus sign; the upper limits are cut to the
  // grid so that no index passes NXNY.
  const int32_t ixl = std::min(std::abs(IXL), NX);
  const int32_t iyl = std::min(IYL, NY);
  // Cells are numbered from 1 with IY running fastest: for NY = 10, IX = 3 and IY = 4 the index is
  // 24.
  for (int32_t ix = std::max(IXF, 1); ix <= ixl; ++ix)
    for (int32_t iy = std::max(IYF, 1); iy <= iyl; ++iy) op(y[(ix - 1) * NY + iy], (ix - 1) * NY + iy);
}

// The source field of the variable in hand at a patch "TRKPAT"; 0 when it has none.
int32_t patch_source_field() {
  const TrackerCommon& t = TRKCOM;
  const struct {
    bool match;
    int32_t field;
  } table[] = {{INDVAR == stdvar::U1, t.NMOMX},
               {INDVAR == stdvar::V1, t.NMOMY},
               {INDVAR == stdvar::W1, t.NMOMZ},
               {INDVAR == stdvar::H1 || (t.NTEMP > 0 && INDVAR == t.NTEMP), t.NHEAT},
               {t.NVAPO > 0 && INDVAR == t.NVAPO, t.NMASS}};
  for (const auto& row : table)
    if (row.match && LSTORD(row.field)) return row.field;
  // A variable that matches but whose field has no storage ends here too, and patch_sources then
  // leaves VAL untouched. P1 is not in the table: its mass source goes through TRKMAS patches.
  return 0;
}

void patch_sources() {
  const TrackerCommon& t = TRKCOM;
  // Only the first six characters count, so patches named TRKPAT1 and TRKPAT2 are both served.
  const std::string_view patch = CURPAT.view().substr(0, 6);
  const bool mass = patch == "TRKMAS";
  if (!mass && patch != "TRKPAT") return;
  float* value = F + L0F(VAL);
  // Before the first tracking sweep the patch supplies zeros instead of whatever the source fields
  // hold.
  if (ISWEEP < t.GSWP1) {
    over_patch(value, [](float& v, int32_t) { v = 0.0f; });
    return;
  }
  int32_t field = 0;
  if (mass) {
    if (INDVAR == stdvar::P1 && LSTORD(t.NMASS)) field = t.NMASS;
  } else {
    field = patch_source_field();
  }
  if (field == 0) return;
  const float* source = F + L0F(field);
  over_patch(value, [source](float& v, int32_t i) { v = source[i]; });
  if (mass) {
    float coefficient = 0.0f;
    float unused = 0.0f;
    GETCVN(CURPAT.view(), stdvar::P1, coefficient, unused);
    // With FIXFLU the value stands as it is. With another coefficient it is divided by that
    // coefficient, so that their product is the mass again: 2.0e-3 with 0.5 becomes 4.0e-3. Zero
    // has to be refused first.
    if (!(coefficient == FIXFLU)) {
      if (coefficient == 0.0f) {
        GFAT11(coefficient, "COVAL coefficient of patch TRKMAS for P1", "FIXFLU or not 0");
        return;
      }
      over_patch(value, [coefficient](float& v, int32_t) { v /= coefficient; });
    }
  }
  // The fields hold amounts per time step; the sources are rates.
  if (!STEADY) over_patch(value, [](float& v, int32_t) { v /= DT; });
}

// ---- Group 19 ---------------------------------------------------------------------------------

void step_start() {
  TrackerCommon& t = TRKCOM;
  // Both marks are cleared because tracking_pass compares sweep numbers within a step; a GLSWP
  // kept from the step before would block a sweep of the same number in this one.
  t.GDONE = false;
  t.GLSWP = 0;
  // The first step of the run (also of a run restarted at a later step) sets the grid words.
  if (ISTEP == FSTEP || ISTEP == 1) {
    t.XEXT = XULAST;
    t.YEXT = YVLAST;
    t.ZEXT = ZWLAST;
    // CELMIN is the smallest mean cell size of the three directions, not the smallest cell:
    // extents 1.0, 0.5 and 2.0 with 10 cells each give 0.05.
    t.CELMIN = std::min({t.XEXT / static_cast<float>(std::max(NX, 1)),
                         t.YEXT / static_cast<float>(std::max(NY, 1)),
                         t.ZEXT / static_cast<float>(std::max(NZ, 1))});
    FNDAXI();
  }
  gather_boundary_patches();
  forget_pass_fields();
  TRKIUS(1, 2);
}

// Works on one slab per call, so the progress line is tied to slab 1 to appear once per sweep.
// Fields without storage are passed over.
void reset_sources(int32_t iz) {
  const TrackerCommon& t = TRKCOM;
  if (iz == 1 && t.GSHOW && !LG[11]) {
    tracker_line(t.LUTRK1, "TRAKON resetting interphase sources to 0");
  }
  for (int32_t n : {t.NMOMX, t.NMOMY, t.NMOMZ, t.NHEAT, t.NMASS}) {
    float* slab = whole_field_slab(n, iz);
    if (slab == nullptr) continue;
    const float v = n == t.NMASS ? RESET_MASS : 0.0f;
    std::fill(slab + 1, slab + NXNY + 1, v);
  }
}

void sweep_start() {
  TrackerCommon& t = TRKCOM;
  if (t.GSWP0 == -9999) {
    t.GSWP0 = ISWEEP;
    // A run that starts beyond its first tracking sweep tracks at once.
    if (t.GSWP1 < ISWEEP) t.GSWP1 = ISWEEP;
  }
  // GCONV comes from LASTSW at the end of the previous sweep. In sweep 1 it would still be the
  // verdict of the previous time step, hence ISWEEP > 1.
  t.GLASTS = ISWEEP >= LSWEEP || (ISWEEP > 1 && t.GCONV);
  // With GSWP1 = 10, GSWPFR = 5 and LSWEEP = 23, sweeps 10, 15, 20 and 23 track; sweep 5 is a
  // multiple too but lies before GSWP1.
  t.GTRKSW = (ISWEEP == t.GSWP1 || multiple(ISWEEP, t.GSWPFR) || t.GLASTS) && ISWEEP >= t.GSWP1;
  if (!t.GTRKSW) return;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    if (ISWEEP == t.GSWP1) reset_sources(iz);
    // The NREST field is cleared only ahead of the last sweep's pass, while the sources above are
    // cleared at GSWP1 alone and not before later passes.
    if (t.GRESTI != 0 && t.GLASTS && LOOPZ == 1) {
      if (float* rest = whole_field_slab(t.NREST, iz)) std::fill(rest + 1, rest + NXNY + 1, 0.0f);
    }
  }
}

void tracking_pass() {
  TrackerCommon& t = TRKCOM;
  // Allows one pass per sweep, at the first slab, and none once the last sweep's pass has set
  // GDONE, which holds until step_start clears it.
  if (ISWEEP == t.GLSWP || !t.GTRKSW || t.GDONE || IZSTEP != 1) return;
  const bool messages = t.GSHOW && !LG[11];
  if (messages) {
    tracker_line(t.LUTRK1,
                 recio::format_text("(A,I4)", {"TRAKON now tracking particles at sweep", ISWEEP}));
  }
  if (t.DBGON) {
    WRTX40("TRAKON..");
    WRNR1("TIME=", TIM);
    WRNI1("ISWEEP", ISWEEP);
  }
  PSICEL();
  if (messages) progress_line("TRAKON returns control to Braxo");
  if (t.GLASTS) t.GDONE = true;
  t.GLSWP = ISWEEP;
}

// Two-dimensional transient runs: the starts' positions of every step to the listing.
void step_positions() {
  const TrackerCommon& t = TRKCOM;
  if (t.GLSTFN == "NONE" || STEADY || !(NX == 1 || NY == 1 || NZ == 1)) return;
  for (int32_t k = 1; k <= t.NTRACK; ++k) {
    const float* r = F + record_location(k);
    // The step number is negated on the first start's record, which marks where a new step begins:
    // step 3 with two starts writes -3 and then 3.
    recio::write_formatted(t.LUTRK, "(I4,A,11(1P,E13.3))",
                           {k == 1 ? -ISTEP : ISTEP, " ", TIM, r[2], r[3], r[4], r[5], r[6], r[7],
                            r[8], r[9], r[10], r[11]});
  }
}

void self_check() {
  const TrackerCommon& t = TRKCOM;
  // VSOLVE brings in all eight sums even when TSOLVE is off; TSOLVE alone adds the seventh.
  const int32_t n = t.VSOLVE ? 8 : (t.TSOLVE ? 7 : 6);
  float sum = 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    // Relative deviations from the reference values RG(51) onward are added up, the small constant
    // keeping a zero reference from dividing by zero. The limit is on the total: six deviations of
    // 3 % make 0.18 and print nothing, six of 4 % make 0.24 and print the sums.
    sum += std::fabs((t.GCHK[i] - RG[50 + i]) / (RG[50 + i] + 1.0e-7f));
  }
  if (!(sum > 0.2f)) return;
  // The first line of sums is wider than a message line: it goes whole to a file unit.
  progress_line("CHECK !!");
  progress_line(recio::format_text("(6('RG(',I2,')=',1P,E9.2,:,';'))",
                                   {51, t.GCHK[1], 52, t.GCHK[2], 53, t.GCHK[3], 54, t.GCHK[4],
                                    55, t.GCHK[5], 56, t.GCHK[6]}));
  progress_line(
      recio::format_text("(2('RG(',I2,')=',1P,E9.2,:,';'))", {57, t.GCHK[7], 58, t.GCHK[8]}));
}

void step_end() {
  const TrackerCommon& t = TRKCOM;
  step_positions();
  if (LG[30]) marker_line_volume_fraction();
  // The work above is done at the end of every step; what follows belongs to the last step, and
  // only if its latest sweep was a tracking one.
  if (!t.GTRKSW || ISTEP != LSTEP) return;
  if (!STEADY && t.NTRACK > 0) GWRCON();
  if (LG[10]) self_check();
  if (LG[11]) {
    if (t.GSHOW) GRCLZZ();
    CLOSEF(44);
    if (LG[12]) CLOSEF(43);
  }
}

void cycle_stage() {
  switch (ISC) {
    case STAGE_STEP_START: step_start(); break;
    case STAGE_SWEEP_START: sweep_start(); break;
    case STAGE_SLAB_START: tracking_pass(); break;
    case STAGE_SWEEP_END: LASTSW(); break;
    case STAGE_STEP_END: step_end(); break;
    default: break;
  }
}

}  // namespace

void GSETUP() {
  TrackerCommon& t = TRKCOM;
  // The units point to the screen before GSETIN and GCHECK run, so that a message raised while the
  // settings are handled already has a unit.
  t.LUTRK1 = t.LUTRK2 = t.LUTRK3 = LUSCRN;
  welcome_screen();
  GSETIN();
  GCHECK();
  GSTORE();
  // Has to follow GSTORE, which sets PRPSLD to 0; the default hook then makes it 100. In the other
  // order gas_density would find no cell with a marker below PRPSLD unless the marker were
  // negative.
  TRKIUS(1, 1);
  t.GTRKSW = false;
  t.PI = 3.1415927f;
  if (LG[10]) std::fill(std::begin(t.GCHK), std::end(t.GCHK), 0.0f);
}

void LASTSW() {
  TrackerCommon& t = TRKCOM;
  // Starts as true and one unconverged variable turns it false for good in this call; with no
  // solved variables it stays true.
  t.GCONV = true;
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    const float ratio = TTRSOF(n);
    // As the sweep test judged it: a ratio below 1 over a reference raised to the round-off
    // floor passes only once the residual has settled there.
    const VariableVerdict* v = sweep_verdict(n);
    // The sweep's own verdict takes precedence, so a ratio of 1.3 judged at_precision counts as
    // converged. Without a verdict the ratio decides: 0.8 passes, 1.0 does not.
    const bool converged = v != nullptr ? v->verdict == SweepVerdict::below_one ||
                                              v->verdict == SweepVerdict::at_precision
                                        : ratio < 1.0f;
    if (!converged) t.GCONV = false;
    if (t.DBGON) {
      tracker_line(t.LUTRK1,
                   recio::format_text("(A,I4,1P,E12.4,L3)",
                                      {"LASTSW: IVAR,TOTRES,RESMET ", n, ratio, t.GCONV}));
    }
  }
}

void TRAKON() {
  // The sign is removed in the shared word itself, so code called from here sees a positive IXL.
  if (IXL < 0) IXL = -IXL;
  // Upper case while the tracker is at work and lower case once it has returned, so the word tells
  // which of the two holds.
  NAMSUB = "TRAKON";
  switch (IGR) {
    case 1:
      if (ISC == START_STORAGE) GSETUP();
      if (ISC == START_AFTER_ECHO) storage_base();
      break;
    case 9:
      if (ISC == PROPERTY_DENSITY_1) gas_density();
      if (ISC == PROPERTY_TEMPERATURE_1) gas_temperature();
      break;
    case 11:
      if (LG[30]) marker_line_initial_density();
      break;
    case 13:
      if (ISC == SOURCE_VALUE) patch_sources();
      break;
    case 19: cycle_stage(); break;
    default: break;
  }
  NAMSUB = "trakon";
}

}  // namespace braxo
