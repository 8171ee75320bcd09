// GXSTRA: the entry of the solid-stress model and its set-up.
#include <cmath>
#include <string>

#include "util/messages/startup_trace.hpp"
#include "util/messages/stop.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "models/turbulence/model_stops.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/run_state.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

namespace solid_stress {

void reset_words() {
  fields = StoredFields{};
  EXCOLI = EXCOC1 = EXCOC2 = STIFC1 = STIFC2 = 0.0f;
  STIFFN = 0.0f;
  IEXCOL = ISTFN = EXPANSION_LINEAR;
  F1 = F2 = 0.0f;
}

}  // namespace solid_stress

namespace {

namespace ss = solid_stress;

constexpr const char* SET = "STRAIN";

// The option code of a named-data value: positive, the special value TLPX10, other negative, 0.
int32_t option_code(float v) {
  if (ISTLPN(10, v)) return ss::EXPANSION_PROPERTY;
  if (v > 0.0f) return ss::EXPANSION_CONSTANT;
  if (v < 0.0f) return ss::EXPANSION_TABLE;
  return ss::EXPANSION_LINEAR;
}

std::string number(float v) { return std::to_string(v); }

void look_up_fields() {
  ss::StoredFields& f = ss::fields;
  f.DILA = IVARNM("DILA");
  f.EPSX = IVARNM("EPSX");
  f.EPSY = IVARNM("EPSY");
  f.EPSZ = IVARNM("EPSZ");
  f.EPST = IVARNM("EPST");
  f.STRX = IVARNM("STRX");
  f.STRY = IVARNM("STRY");
  f.STRZ = IVARNM("STRZ");
  f.SHXY = IVARNM("SHXY");
  f.SHYZ = IVARNM("SHYZ");
  f.SHXZ = IVARNM("SHXZ");
}

void read_named_data() {
  // A DRH1DP of 0 gives no default stiffness (its inverse would be infinite); the check below
  // then asks for one where the stresses need it.
  ss::STIFFN = DRH1DP != 0.0f ? 1.0f / DRH1DP : 0.0f;
  SPDGTR(SET, "POISSN", POISSN);
  SPDGTR(SET, "EXCOLI", ss::EXCOLI);
  SPDGTR(SET, "EXCOC1", ss::EXCOC1);
  SPDGTR(SET, "EXCOC2", ss::EXCOC2);
  SPDGTR(SET, "STIFFN", ss::STIFFN);
  SPDGTR(SET, "STIFC1", ss::STIFC1);
  SPDGTR(SET, "STIFC2", ss::STIFC2);
  SPDGTL(SET, "CALSTR", CALSTR);
}

// The settings the model cannot work with stop the run before the first slab: Poisson's ratio
// outside (-1, 0.5) makes F1, F2 and the Hooke coefficients infinite or of the wrong sign; stress
// fields without a stiffness would be divided by zero (or left stale); NUSTRA reads the DRH1
// field of this slab and the next; LSG57 writes DILA.
void check_settings() {
  const float nu = POISSN;
  if (!(nu > -1.0f && nu < 0.5f))
    model_stop("Poisson's ratio POISSN = " + number(nu) + " of the solid (setting POISSN or item "
                   "POISSN of named-data set STRAIN) lies outside -1 < POISSN < 0.5.",
               "Give the solid a Poisson's ratio below 0.5.");
  const ss::StoredFields& f = ss::fields;
  const bool stresses = f.STRX > 0 || f.STRY > 0 || f.STRZ > 0;
  const bool drh1_field = IDRH1 > 0;
  if (stresses && !drh1_field && !(ss::STIFFN > 0.0f && std::isfinite(ss::STIFFN)))
    model_stop("Stress fields STRX, STRY or STRZ are stored, but the solid has no stiffness: "
               "STIFFN of named-data set STRAIN is " + number(ss::STIFFN) +
                   " (DRH1DP is 0) and no DRH1 field is stored.",
               "Give STIFFN > 0 in set STRAIN, a non-zero DRH1DP or store DRH1.");
  if (NUSTRA && !drh1_field)
    model_stop("NUSTRA divides the solid links by the stiffness field DRH1, which is not stored.",
               "Store DRH1 or switch NUSTRA off.");
  if (LSG57 && f.DILA <= 0)
    model_stop("LSG57 (the dilatation form of the solid cells) needs the field DILA, which is "
               "not stored.",
               "Store DILA or switch LSG57 off.");
}

void print_block() {
  WRSTAR();
  WRBLNK();
  WRTX40("Print-out from GXSTRA of 050902");
  WRNR1("poissn", POISSN);
  WRNL1("calstr", CALSTR);
  WRBLNK();
  WRSTAR();
}

void set_up() {
  look_up_fields();
  read_named_data();
  check_settings();
  const float nu = POISSN;
  ss::F1 = 1.0f - 2.0f * nu;
  ss::F2 = (1.0f + nu) / (0.5f - nu);
  if (DBBRX) trace_startup({"excoli=", ss::EXCOLI, " stiffn=", ss::STIFFN});
  ss::IEXCOL = option_code(ss::EXCOLI);
  ss::ISTFN = option_code(ss::STIFFN);
  if (DBBRX) trace_startup({"iexcol, istfn = ", ss::IEXCOL, ss::ISTFN});
  if (!NULLPR) print_block();
}

}  // namespace

void GXSTRA() {
  NAMSUB = "GXSTRA";
  if (IGR == GROUP_START) {
    if (IPRPS <= 0) {
      WRTX40("PRPS must be stored for solid stress");
      error_stop(1, StopScope::program);
    }
    if (ISC == START_STORAGE) set_up();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_END && CALSTR) {
    STRCAL();
  }
  NAMSUB = "gxstra";
}

}  // namespace braxo
