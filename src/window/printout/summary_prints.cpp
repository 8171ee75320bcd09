// The summary sections of a printed time step: the table of residuals before solution with the
// self-adjusting relaxation's report (NGOTO 4), and the nett sources at the patches with the
// energy-balance check and the inter-phase transfer rates (NGOTO 5).
#include <cmath>
#include <string>

#include "assembly/field_watch.hpp"
#include "assembly/patch_balance.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/startup_words.hpp"
#include "models/radiation/radiation_words.hpp"
#include "platform/recio/recio.hpp"
#include "models/two_phase/interphase_coupling.hpp"
#include "multiblock/unstructured_models.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/value_checks.hpp"
#include "window/printout/field_printout.hpp"

namespace braxo::printout {
namespace {

// DTFALS(2) holds the self-adjusting relaxation's factor; this value there means it is off.
constexpr float SARAH_OFF = 1.0E9f;

void relaxation_report() {
  WRBLNK();
  WRTX40("SARAH = Self-Adjusting Relxtn. algoritHm");
  WRTX40("DTFALS values set in BRAXO by SARAH with");
  WRNR1("relaxfac", DTFALS[2]);
  WRBLNK();
  auto line = [](int32_t n) { WRNR1(NAME[n].str() + " dtf", DTFALS[n]); };
  if (CCM) {
    for (int32_t n : ccm_velocity_variables[0]) {
      if (n > 0 && n <= MAX_NPHI) line(n);
    }
  } else {
    for (int32_t n = stdvar::U1; n <= stdvar::W2; ++n) {
      if (LSOLVD(n)) line(n);
    }
  }
}

bool object_named(int32_t p) { return !(parent_object_name(p) == "NOTSET"); }

// The nett source line of an entry of variable n at patch p.
void source_line(int32_t n, int32_t p, float v) {
  const std::string_view name = NAME[n].view();
  const std::string_view patch = NAMPAT[p].view();
  if (object_named(p)) {
    const std::string object = parent_object_name(p).str().substr(0, 8);
    print_formatted("(1X,'Nett source of ',A4,' at patch named: ',A8,' (',A8,') =',1PE13.6)",
                    {name, patch, object, v});
  } else if (ASAP || (BFC && NUMPAT >= 1 && object_named(1))) {
    print_formatted("(1X,'Nett source of ',A4,' at patch named: ',A8,'            =',1PE13.6)",
                    {name, patch, v});
  } else {
    print_formatted("(1X,'Nett source of ',A4,' at patch named: ',A8,' =',1PE13.6)",
                    {name, patch, v});
  }
}

// The round-off warning of the source of variable n at patch p, kept by the source assembly.
void round_off_warning(int32_t n, int32_t p) {
  const int32_t s = ISTOF(n);
  if (L0SRCP <= 0 || s < 1) return;
  const float q = F[int64_t{L0SRCP} + p + int64_t{NUMPAT} * (s - 1)];
  if (q > 0.0f) {
    WRTX40("!! the following source may be affected");
    WRTX40("by round-off error. Use smaller coeff.?");
  }
  if (q > 1.0f) WRTX40("  the coefficient in coval was fixval  ");
}

// The source entries of variable n in list order; the walk ends at the first patch beyond the
// ordinary patches.
void variable_sources(int32_t n) {
  float positive = 0.0f;
  float negative = 0.0f;
  bool touched = false;  // an entry of n has been printed or summed
  const int32_t entries = std::max(I0PHCL[n], 0) / COVENT_WORDS;
  for (int32_t e = 0; e < entries; ++e) {
    const int64_t q = int64_t{I0PHCV[n]} + int64_t{e} * COVENT_WORDS;
    const int32_t p = static_cast<int32_t>(std::lround(F[q + 1]));
    IREG = p;
    if (p > IR2) break;
    if (p < 1 || p > NUMPAT) continue;
    if (name_begins(NAMPAT[p], "GP12") || name_begins(NAMPAT[p], "&")) continue;
    if (!touched) WRBLNK();
    const float v = entry_nett_source(q);
    if (v == 0.0f) {
      touched = true;
      continue;
    }
    if (!entry_in_balance(q)) continue;
    if ((n >= stdvar::U1 && n <= stdvar::W2) || n > stdvar::R2) round_off_warning(n, p);
    source_line(n, p, v);
    touched = true;
    if (v > 0.0f) {
      positive += v;
    } else {
      negative += v;
    }
  }
  WRNR2("pos. sum", positive, "neg. sum", negative);
  if (!PARAB) WRNR1("nett sum", positive + negative);
  if (LBT3 > 0 && LSTORD(LBT3) && !T3ONLY) {
    if (n == LBT3) printout_memory.t3_sum = positive + negative;
    if (n == stdvar::H1 || (ITEM1 > 0 && n == ITEM1))
      printout_memory.second_sum = positive + negative;
  }
}

void energy_balance() {
  WRBLNK();
  WRTX40("Checking LUXOMERE energy balance");
  const bool h1 = LSOLVD(stdvar::H1);
  WRTX40(h1 ? "for T3 and H1 together" : "for T3 and TEM1 together");
  const PrintoutMemory& m = printout_memory;
  WRNR2("nett: T3", m.t3_sum, h1 ? "H1" : "TEM1", m.second_sum);
  WRNR1("nett sum", m.t3_sum + m.second_sum);
}

void transfer_rates() {
  WRBLNK();
  FLXSUM[9] = -FLXSUM[10];
  const int32_t first = EQUVEL ? 9 : 3;
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    if (n < first || (n >= stdvar::RS && n <= stdvar::EP) || !LTIPT(n)) continue;
    print_formatted("(1X,'Transfer rate of ',A4,' from bulk to interface =',1PE11.3)",
                    {NAME[n].view(), FLXSUM[n]});
  }
}

// Where a reference was raised to the round-off floor the residual cannot tell, and the fields do:
// each watched field's remaining change over its round-off, the test's measure of whether it
// holds still (1 or below), six to a line.
void remaining_change_lines() {
  std::string line;
  int32_t on_line = 0;
  bool header = false;
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    const FieldEstimate* e = field_watched(n) ? field_estimate(n) : nullptr;
    const float round_off = field_round_off(n);
    if (e == nullptr || !(round_off > 0.0f)) continue;
    if (!header) {
      print_record(" remaining change of the fields over their round-off (still: 1 or below)");
      header = true;
    }
    const float r = remaining_over_round_off(n);
    line += std::isfinite(r) ? recio::format_text("(3X,A4,1PE10.2)", {NAME[n].view(), r})
                             : recio::format_text("(3X,A4,A10)", {NAME[n].view(), " unbounded"});
    if (++on_line == 6) {
      print_record(line);
      line.clear();
      on_line = 0;
    }
  }
  if (!line.empty()) print_record(line);
}

// Each variable's verdict as the step ends by it: the rule that decided (VERDICT_POLICY) and the
// round-off of its field in the field's own units, against which its remaining change is judged
// (not measured where the field is not watched), so that an ending can be checked by hand.
void verdict_lines() {
  bool header = false;
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    if (!LOWFR(n)) continue;
    const VariableVerdict* v = ending_verdict(n);
    if (v == nullptr || v->rule < 0) continue;
    if (!header) {
      print_record("  variable  round-off  decided by");
      header = true;
    }
    const bool watched = field_watched(n);
    const float round_off = watched ? field_round_off(n) : 0.0f;
    const char* rule = VERDICT_POLICY[v->rule].what;
    print_record(watched
                     ? recio::format_text("(5X,A4,1PE11.3,2X,A)", {NAME[n].view(), round_off, rule})
                     : recio::format_text("(5X,A4,A11,2X,A)", {NAME[n].view(), "not watched", rule}));
  }
}

}  // namespace

void residual_table() {
  if (INIFLD || AUTOPS) return;
  WRBLNK();
  WRTX40(PARAB ? "Slab-wise residuals before solution" : "Whole-field residuals before solution");
  if (SELREF) {
    WRTX40("with resref values determined by BRAXO");
    WRNR1("& resfac", RESFAC);
  } else {
    WRTX40("with resref values set by the user");
  }
  print_record("  variable   resref  (res sum)/resref  (res sum)");
  // The ratios the time step ends by, each with the reference the sweep test judged it against:
  // RESREF, or the residual's round-off floor where RESREF lies below it. Once the test has held,
  // those of the sweep in which it held (the last sweep, which solves and prints the fields,
  // measures its own), so that the table and the run's ending agree.
  std::string lifted, left;
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    if (!LOWFR(n)) continue;
    const VariableVerdict* v = PARAB ? nullptr : ending_verdict(n);
    const float reference = v != nullptr ? v->reference : RESREF[n];
    const float r = v != nullptr ? v->ratio : PARAB ? STRSOF(n) : TTRSOF(n);
    if (std::isnan(r)) {
      // Nothing over nothing: the ratio is not known.
      print_formatted("(5X,A4,1PE12.3,A12,3X,1PE12.3)", {NAME[n].view(), reference, "   not known", 0.0f});
    } else {
      print_formatted("(5X,A4,1P2E12.3,3X,1PE12.3)", {NAME[n].view(), reference, r, r * reference});
    }
    if (v != nullptr && v->lifted) lifted += " " + NAME[n].str();
    if (v != nullptr && v->left_by_solution) left += " " + NAME[n].str();
  }
  if (!left.empty()) print_record(" residual left by the sweep's solution for" + left);
  if (!lifted.empty()) {
    print_record(" resref raised to the round-off floor of the field store for" + lifted);
    remaining_change_lines();
  }
  if (!PARAB) verdict_lines();
  if (DTFALS[2] != SARAH_OFF) relaxation_report();
  if (DEBUG && ALLSLB) {
    WRBLNK();
    WRTX40(PARAB ? "Max and min values at the current iz    "
                 : "Max and min values & their 3D locations ");
    for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
      if (!LSTORD(n)) continue;
      // HILOVR takes the print datum of the variable; the threshold comes back after it.
      const ScopedWord<float> keep(SOLPRP);
      HILOVR(n);
    }
  }
}

void source_summary() {
  if (NUMPAT > 0 && !INIFLD) {
    WRBLNK();
    if (PARAB) WRTX40("Outflow sources not printed for PARAB=T");
    for (int32_t n = 3; n <= NPHI && n <= MAX_NPHI; ++n) {
      if (LSOLVD(n) || n == stdvar::R1 || (n == stdvar::R2 && !ONEPHS)) variable_sources(n);
    }
    if (LBT3 > 0 && LSTORD(LBT3) && !T3ONLY) energy_balance();
  }
  if (!ONEPHS) transfer_rates();
}

}  // namespace braxo::printout
