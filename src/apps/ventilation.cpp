// The ventilation and comfort module JRVAGR.
#include "apps/ventilation.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/application_support.hpp"
#include "apps/electronics_cooling.hpp"
#include "control/run_defaults.hpp"
#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/solver_driver.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"
#include "util/misc/text_words.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

// Carries results between the call points: find_variables fills the indices and flags in group 1,
// air_speed sums volume and mass over the slabs, residence_time turns those sums into rt at the
// end of a sweep, and end_of_step reads rt. Each stage relies on the earlier ones having run.
VentilationWords w;
const PerRun per_run{w};

constexpr int32_t WHOLE_FIELD_PRIME = 5;

// A zero print interval matches no sweep.
bool multiple(int32_t a, int32_t n) { return n != 0 && a % n == 0; }


// ---- Group 1 ------------------------------------------------------------------------------------

void banner() {
  if (!NULLPR) WRTXU6("Call to Talpex JRVAGR of: 170402");
  OBJTYPL[5] = "OPENING";
}

void find_variables() {
  w.tem1 = IVARNM("TEM1");
  w.tres = IVARNM("TRES");
  w.trad = IVARNM("TRAD");
  w.t3 = IVARNM("T3");
  w.absv = IVARNM("ABSV");
  w.absv_stored = LSTORD(w.absv);
  w.tres_stored = LSTORD(w.tres);
  // TRAD is solved here only when T3 is not stored; with T3 present, comfort_temperature takes T3
  // as the radiant temperature.
  w.trad_here = LSTORD(w.trad) && !LSTORD(w.t3);
  // Without IDISPA the interval lies one past the last sweep. With LSWEEP = 100 it is 101, which
  // ISWEEP + 1 reaches only at sweep 100, a sweep that counts as last anyway.
  w.nprt = IDISPA != 0 ? IDISPA : LSWEEP + 1;
  // Saved because radiant_temperature leaves LITER at 1 after each solve and needs this count
  // again for the next one.
  if (w.trad_here) w.trad_liter = LITER[w.trad];
  // The comfort temperatures are formed from the air temperature.
  if (w.tres_stored && !LSTORD(w.tem1))
    model_stop("JRVAGR: TRES is stored but TEM1 is not", "store TEM1 with TRES");
}

// ---- Group 13: TM patches ---------------------------------------------------------------------

void tm_patch() {
  if (!CURPAT.view().starts_with("TM")) return;
  const int32_t k = tm_patch_number(CURPAT.view());
  // The number is checked before tm_patch_values uses it; one outside the range stops the program.
  if (k < 1 || k > TM_PATCH_LAST) {
    WRTX40("Error in number denoting a TM patch.");
    WRTX40("Check Q1 for TMx, where 0 < x <999");
    error_stop(1, StopScope::program);
  }
  tm_patch_values(k);
}

// ---- Group 19 section 6: speed of the air ------------------------------------------------------

void require_velocity(int32_t v, const char* name) {
  if (!LSTORD(v))
    model_stop(std::string("JRVAGR: ABSV needs the velocity ") + name + ", which is not stored",
               std::string("store ") + name + " or leave ABSV out");
}

void air_speed() {
  // The sums restart at the first slab, so they cover the whole field only once the slabs up to NZ
  // have been visited in the same sweep.
  if (IZSTEP == 1) w.volume = w.mass = 0.0f;
  LITER[w.absv] = 1;
  if (NX > 1) require_velocity(stdvar::U1, "U1");
  if (NY > 1) require_velocity(stdvar::V1, "V1");
  if (NZ > 1) require_velocity(stdvar::W1, "W1");
  const float* u = NX > 1 ? F + L0F(stdvar::U1) : nullptr;
  const float* v = NY > 1 ? F + L0F(stdvar::V1) : nullptr;
  const float* wh = NZ > 1 ? F + L0F(stdvar::W1) : nullptr;
  // The low-face W1 of a cell is stored in the slab below. Slab 1 has none, so the pointer stays
  // null and the mean takes the high face alone.
  const float* wl = NZ > 1 && IZSTEP > 1 ? F + slab_of(stdvar::W1, IZSTEP - 1) : nullptr;
  float* speed = F + L0F(w.absv);
  const float* vol = F + KXYVOL;
  const float* rho = gas_density_slab();
  // The mean of a cell's two faces; the one face there is at the edges of the field.
  auto mean = [](bool minus, bool plus, float lo, float hi) {
    return minus && plus ? 0.5f * (lo + hi) : plus ? hi : minus ? lo : 0.0f;
  };
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t c = patch_models::cell(ix, iy);
      // u[c] lies on the cell's plus face and u[c - NY], one column back, on its minus face. Face
      // values 2 and 4 give 3; the first column uses u[c] alone and the last column u[c - NY]
      // alone, because its plus face is the edge of the field.
      const float uc = u ? mean(ix > 1, ix < NX, ix > 1 ? u[c - NY] : 0.0f, u[c]) : 0.0f;
      const float vc = v ? mean(iy > 1, iy < NY, iy > 1 ? v[c - 1] : 0.0f, v[c]) : 0.0f;
      const float wc = wh ? mean(IZSTEP > 1, IZSTEP < NZ, wl ? wl[c] : 0.0f, wh[c]) : 0.0f;
      speed[c] = std::sqrt(uc * uc + vc * vc + wc * wc);
      // Cells that LZSLD marks add neither volume nor mass, so the residence time rests on the
      // free volume only.
      if (!LZSLD(static_cast<int32_t>(c))) {
        w.volume += vol[c];
        w.mass += vol[c] * (rho != nullptr ? rho[c] : RHO1);
      }
    }
  }
}

// ---- Group 19 section 7: radiant and resultant temperatures ------------------------------------

// The coefficient stores of the conduction problem of TRAD: the slab set for one slab, the
// whole-field set otherwise (cells of slab iz at (iz-1)*NXNY + c).
struct RadiantSet {
  // Locations in F of the six links, the centre coefficient ap, the source su and the work field
  // that takes the correction. A location of 0 means the store is absent.
  int32_t ae, aw, an, as, ah, al, ap, su, work;
  bool whole;
};

RadiantSet radiant_set() {
  if (NZ == 1) return {KAE, KAW, KAN, KAS, 0, 0, KAP, KSU, KD7, false};
  const RadiantSet s{IPAE, IPAW, IPAN, IPAS, IPAH, IPAL, IPAP, IPSU, K3PHI, true};
  // These stores must exist: ap, su and work are written without the test that put makes, and ah
  // and al carry the coupling between slabs. The in-slab links are not checked, since link and put
  // allow for a missing one.
  for (int32_t l : {s.ap, s.su, s.work, s.ah, s.al}) {
    if (l <= 0)
      model_stop("JRVAGR: TRAD on more than one slab needs the whole-field coefficient stores",
                 "solve one variable whole-field (SOLUTN) so that they are laid out");
  }
  return s;
}

// The conductance of a cell's plus face in a direction: the face's area porosity (1 when it is
// not stored), 0 at the last cell of the direction and where the volume porosity of the cell or
// of its neighbour is at most TINY.
float plus_face(int32_t por, const float* vpor, bool last, int64_t c, int64_t step,
                const float* vpor_next) {
  // Tested first, because at the last cell the neighbour's index would run out of the slab or the
  // field.
  if (last) return 0.0f;
  if (vpor != nullptr) {
    // For a high face the neighbour has the same c in the next slab, passed as vpor_next;
    // otherwise it is step words further on in this slab.
    const float there = vpor_next != nullptr ? vpor_next[c] : vpor[c + step];
    if (vpor[c] <= TINY || there <= TINY) return 0.0f;
  }
  return por > 0 ? F[por + c] : 1.0f;
}

// A link store of a direction with one cell may not be laid out: it reads 0 and takes nothing.
float link(int32_t store, int64_t k) { return store > 0 ? F[store + k] : 0.0f; }
void put(int32_t store, int64_t k, float v) {
  if (store > 0) F[store + k] = v;
}

// Works in three passes: links and starting values, then walls of given temperature, then the
// imbalance. The imbalance must come last, since it reads the starting values of neighbours that
// the first two passes set.
void assemble_radiant(const RadiantSet& s) {
  const int32_t nxny = NX * NY;
  const bool epor = LSTORD(EPOR), npor = LSTORD(NPOR), hpor = LSTORD(HPOR), vpor = LSTORD(VPOR);
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    const int64_t o = s.whole ? int64_t{iz - 1} * nxny : 0;
    const float* vp = vpor ? F + slab_of(VPOR, iz) : nullptr;
    const float* vp_high = vpor && iz < NZ ? F + slab_of(VPOR, iz + 1) : nullptr;
    const int32_t ep = epor ? slab_of(EPOR, iz) : 0, np = npor ? slab_of(NPOR, iz) : 0;
    const int32_t hp = hpor && iz < NZ ? slab_of(HPOR, iz) : 0;
    const float* tem = F + slab_of(w.tem1, iz);
    float* trad = F + slab_of(w.trad, iz);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t c = patch_models::cell(ix, iy);
        const int64_t k = o + c;
        put(s.ae, k, plus_face(ep, vp, ix == NX, c, NY, nullptr));
        // A minus link is a copy of the neighbour's plus link, so both cells see the same
        // conductance. The ascending loops have already written it: with NY = 10, cell 24 takes
        // its west link from the east link of cell 14.
        put(s.aw, k, ix > 1 ? link(s.ae, k - NY) : 0.0f);
        put(s.an, k, NY > 1 ? plus_face(np, vp, iy == NY, c, 1, nullptr) : 0.0f);
        put(s.as, k, NY > 1 && iy > 1 ? link(s.an, k - 1) : 0.0f);
        if (s.whole) {
          put(s.ah, k, plus_face(hp, vp, iz == NZ, c, 0, vp_high));
          put(s.al, k, iz > 1 ? link(s.ah, k - nxny) : 0.0f);
        }
        F[s.su + k] = 0.0f;
        const bool solid = LWSLD(static_cast<int32_t>(o + c));
        // GREAT swamps the links, so the correction in a solid cell is negligible and TRAD stays
        // at TEM1 there. Other cells get TINY and are governed by their links.
        F[s.ap + k] = solid ? GREAT : TINY;
        trad[c] = solid ? tem[c] : 0.0f;
      }
    }
  }
  // The walls whose temperature is given hold it.
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (!is_wall_type(patch_type(ip))) continue;
    float coef = 0.0f, value = 0.0f;
    GETCOV(ip, w.tem1, coef, value);
    // A wall with no TEM1 condition, or with a value that ISTLPX picks out, fixes nothing and
    // leaves its cells as the first pass set them.
    if (coef == NO_COVAL || ISTLPX(value)) continue;
    int32_t w1 = 0, ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    float type = 0.0f;
    GETPAT(ip, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    // The patch's ranges are clipped to the grid, so a patch that reaches past the field writes
    // nothing outside it.
    for (int32_t iz = std::max(izf, 1); iz <= std::min(izl, NZ); ++iz) {
      const int64_t o = s.whole ? int64_t{iz - 1} * nxny : 0;
      float* trad = F + slab_of(w.trad, iz);
      for (int32_t ix = std::max(ixf, 1); ix <= std::min(ixl, NX); ++ix) {
        for (int32_t iy = std::max(iyf, 1); iy <= std::min(iyl, NY); ++iy) {
          const int64_t c = patch_models::cell(ix, iy);
          // Solid cells keep the TEM1 they were given above rather than the wall's value.
          if (LWSLD(static_cast<int32_t>(int64_t{iz - 1} * nxny + c))) continue;
          F[s.ap + o + c] = GREAT;
          // Where wall patches overlap, the one with the highest patch number sets the value.
          trad[c] = value;
        }
      }
    }
  }
  // The imbalance of the work field: the solver finds the correction to it.
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    const int64_t o = s.whole ? int64_t{iz - 1} * nxny : 0;
    const float* t = F + slab_of(w.trad, iz);
    const float* below = iz > 1 ? F + slab_of(w.trad, iz - 1) : nullptr;
    const float* above = iz < NZ ? F + slab_of(w.trad, iz + 1) : nullptr;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t c = patch_models::cell(ix, iy);
        const int64_t k = o + c;
        // Sums link times temperature difference over the neighbours. A cell at 0 beside a wall
        // cell held at 20, with a link of 1, gets 20 from that side; a closed face adds nothing.
        float su = 0.0f;
        if (ix < NX) su += (t[c + NY] - t[c]) * link(s.ae, k);
        if (ix > 1) su += (t[c - NY] - t[c]) * link(s.aw, k);
        if (iy < NY) su += (t[c + 1] - t[c]) * link(s.an, k);
        if (iy > 1) su += (t[c - 1] - t[c]) * link(s.as, k);
        if (s.whole && above) su += (above[c] - t[c]) * link(s.ah, k);
        if (s.whole && below) su += (below[c] - t[c]) * link(s.al, k);
        F[s.su + k] = su;
        F[s.work + k] = 0.0f;
      }
    }
  }
}

void radiant_temperature() {
  const RadiantSet s = radiant_set();
  assemble_radiant(s);
  LITER[w.trad] = w.trad_liter;
  // The factor is in the solution word only during the solve. The division below must match it, or
  // the word would gain another factor of 5 at each call.
  if (s.whole) ISLN[w.trad] *= WHOLE_FIELD_PRIME;
  SOLVER(w.trad, NX, NY, s.whole ? NZ : 1);
  if (s.whole) ISLN[w.trad] /= WHOLE_FIELD_PRIME;
  LITER[w.trad] = 1;
  if (w.tres > 0) LITER[w.tres] = 1;
  const int32_t nxny = NX * NY;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    float* t = F + slab_of(w.trad, iz);
    const int64_t o = s.whole ? int64_t{iz - 1} * nxny : 0;
    // The solve leaves a correction in the work field, not a temperature, so it is added once to
    // the starting values.
    for (int32_t c = 1; c <= nxny; ++c) t[c] += F[s.work + o + c];
  }
}

void comfort_temperature() {
  const int32_t nxny = NX * NY;
  const int32_t radiant = w.trad_here ? w.trad : w.t3;
  if (!LSTORD(radiant))
    model_stop("JRVAGR: TRES needs TRAD or T3, and neither is stored", "store TRAD");
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    const float* x = F + slab_of(radiant, iz);
    const float* tem = F + slab_of(w.tem1, iz);
    float* absv = w.absv_stored ? F + slab_of(w.absv, iz) : nullptr;
    float* tres = F + slab_of(w.tres, iz);
    for (int32_t c = 1; c <= nxny; ++c) {
      float speed = 0.0f;
      // ABSV is also made non-negative in its store. Without ABSV the resultant temperature is
      // formed with zero speed.
      if (absv != nullptr) speed = absv[c] = std::fabs(absv[c]);
      tres[c] = resultant_temperature(tem[c], x[c], speed);
    }
  }
}

void residence_time() {
  // The volume flow is the mass inflow over the fluid's density, whatever the fluid: its mean
  // over the free volume, which makes V/Q the mass held over the mass flow where the density
  // varies.
  const float density = w.volume > 0.0f ? w.mass / w.volume : RHO1;
  // A volume of 50 holding a mass of 60 has density 1.2; an inflow of 0.12 then gives q = 0.1 and
  // a residence time of 500 s. The floor of TINY gives a run without inflow a very long time
  // instead of a division by zero.
  const float q = std::max(mass_inflow() / density, TINY);
  w.rt = w.volume / (q + TINY);
  WRSTAR();
  WRBLNK();
  WRTX40("Overall residence time calculated as");
  WRTX40("free volume/volum.flow-rate (in seconds)");
  if (!STEADY) list_line_to_print_unit({"for the time period ending at ", TIM, " seconds"});
  WRBLNK();
  WRNR1("RES.TIME", w.rt);
  WRBLNK();
  WRSTAR();
}

void end_of_sweep() {
  if (!ventilation_print_time()) return;
  // TRAD has to be solved before comfort_temperature reads it.
  if (w.tres_stored && w.trad_here) radiant_temperature();
  if (w.tres_stored) comfort_temperature();
  if (w.absv_stored) residence_time();
}

// Acts in transient runs only and uses the rt left by residence_time at the sweep end. A step of
// 60 s with rt = 600 s prints 10 %; a step longer than rt prints more than 100.
void end_of_step() {
  if (STEADY || !ventilation_print_time() || !w.absv_stored) return;
  const float p = w.rt > 0.0f ? DT / w.rt * 100.0f : 0.0f;  // no free volume: nothing exchanged
  WRBLNK();
  WRTX40("Percentage of air exchanged during this");
  WRTX40("time period was");
  WRNR1("AIR %", p);
  WRBLNK();
  WRSTAR();
}

}  // namespace

VentilationWords& ventilation_words() { return w; }

bool ventilation_print_time() {
  const bool last = ISWEEP == LSWEEP - 1 || ISWEEP == LSWEEP || ENUFSW;
  // In a transient run both conditions must hold: the step matches one of the intervals and the
  // sweep is one of the last two or ENUFSW is set.
  if (!STEADY) return (multiple(ISTEP, NTPRIN) || multiple(ISTEP, w.nprt)) && last;
  // In a steady run any one condition is enough. The + 1 picks the sweep before each multiple:
  // NPRINT = 10 gives sweeps 9, 19 and so on. The interval nprt counts only when CSG1 is "SW".
  return multiple(ISWEEP + 1, NPRINT) || (CSG1 == "SW" && multiple(ISWEEP + 1, w.nprt)) || last;
}

void JRVAGR() {
  if (IXL < 0) IXL = -IXL;
  PVLNGR();
  NAMSUB = "JRVAGR";
  // START_AFTER_ECHO is the one group 1 section that goes to find_variables instead of the banner.
  // It must come before the later groups, which use the indices and flags it sets.
  if (IGR == GROUP_START && ISC != START_AFTER_ECHO) banner();
  else if (IGR == GROUP_START) find_variables();
  else if (IGR == GROUP_SOURCES && ISC == SOURCE_VALUE) tm_patch();
  else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_END && w.absv_stored &&
           ventilation_print_time())
    air_speed();
  else if (IGR == GROUP_STAGES && ISC == STAGE_SWEEP_END) end_of_sweep();
  else if (IGR == GROUP_STAGES && ISC == STAGE_STEP_END) end_of_step();
}

}  // namespace braxo
