// Properties from the materials-property table: PRFILE, PRPVAL, PRPINI and MATOPT.
#include "props/materials_lookup.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "util/messages/startup_trace.hpp"
#include "util/messages/stop.hpp"
#include "props/density.hpp"
#include "props/density_derivative.hpp"
#include "props/heat_capacity.hpp"
#include "props/laminar_viscosity.hpp"
#include "props/length_scale.hpp"
#include "props/prandtl_number.hpp"
#include "props/property_block.hpp"
#include "props/temperature.hpp"
#include "props/thermal_expansion.hpp"
#include "props/turbulent_viscosity.hpp"
#include "props/two_phase_properties.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

namespace {

// The option set-up of the slab routine: a cell of a negative material number takes it back
// after a material with an option of its own.
struct OwnSetup {
  int32_t option;
  std::array<float, PROPERTY_CONSTANTS + 1> constants;
  void keep() {
    option = ITLPX;
    std::copy(std::begin(property_constants), std::end(property_constants), constants.begin());
  }
  // The set-up runs last because it depends on the option just put back: PRLSET, for one, looks up
  // its field only while ITLPX is 1.
  void restore() const {
    ITLPX = option;
    std::copy(constants.begin(), constants.end(), std::begin(property_constants));
    PRPINI();
  }
};

// The location of material m's value in column c.
int64_t material_word(int32_t m, int32_t c) { return int64_t{L0MAT(m, 0)} + c; }

// Loads the n constants of material m's column IFILEP into A, B, C, ...
void load_material_constants(int32_t m) {
  // The word after lc holds the number of constants and the constants follow it: with lc = 500 and
  // a count of 3, word 501 is the count and words 502 to 504 go into A, B and C. A location of 0
  // or less means no constants, and the coefficients in force stay.
  const int32_t lc = L0MAT(m, IFILEP);
  if (lc <= 0) return;
  // The clamp keeps the copy inside property_constants whatever count the table holds.
  const int32_t n = std::clamp(word_nint(int64_t{lc} + 1), 0, PROPERTY_CONSTANTS);
  for (int32_t j = 1; j <= n; ++j) property_constants[j] = F[int64_t{lc} + 1 + j];
}

[[gnu::cold, noreturn]] void negative_material_value() {
  WRTX40("Error in material properties:");
  WRTX40("probably negative value incorrectly set");
  WRTX40(" - please check");
  error_stop(1);
}

[[gnu::cold, noreturn]] void no_materials_column() {
  WRNI2("iprop", IPROP, "ifilep", IFILEP);
  WRTX40("the property has no materials column");
  error_stop(1);
}

// The material number written as the item name of a MATERIAL entry; false when it is not a
// number.
bool material_number(std::string_view item, int32_t& m) {
  const std::string_view t = trim_right(item);
  // std::from_chars does not skip leading blanks, so they are passed over here, and it must use up
  // the whole text: "12" and "12.0" both give 12, while "12x" and a blank item give false.
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(t.data() + first, t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return false;
  m = static_cast<int32_t>(std::lround(v));
  return true;
}

}  // namespace

void PRFILE(bool ldbg) {
  if (DBBRX) trace_startup({"in prfile"});
  NAMSUB = "PRFILE";
  if (FLAG || ldbg) BANNER(1, "PRFILE", 0);
  if (IFILEP < 1 || IFILEP > MATERIAL_PROPERTIES) no_materials_column();

  // No cell can match -999, because negative numbers are handled before the comparison with mlast;
  // the value therefore forces a fresh table look-up.
  int32_t mlast = -999;
  float val = 0.0f;
  bool vplain = true;
  OwnSetup own{};
  own.keep();
  bool own_in_force = true;
  const int32_t lm = L0F(IPRPS);
  float* out = F + KPROP;
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (LZVAC(i) || LZPOR(i)) {
      out[i] = TINY;
      continue;
    }
    const int32_t m = static_cast<int32_t>(std::lround(F[int64_t{lm} + i]));
    if (m < 0) {
      // The own set-up is put back only when a material has replaced it. Resetting mlast makes the
      // next cell of that earlier material load its option again instead of computing with this
      // one.
      if (!own_in_force) {
        own.restore();
        own_in_force = true;
        mlast = -999;
      }
      out[i] = PRPVAL(i);
      continue;
    }
    if (m == mlast) {
      out[i] = vplain ? val : PRPVAL(i);
      continue;
    }
    val = F[material_word(m, IFILEP)];
    vplain = !ISTLPX(-std::fabs(val));
    if (!vplain) {
      // Special values lie in steps of 10 below TLPX, so a value 30 below it gives option 3. The
      // set-up must follow the option and the constants, and PRPVAL must follow the set-up.
      ITLPX = static_cast<int32_t>(std::lround(std::fabs(val - TLPX))) / 10;
      load_material_constants(m);
      own_in_force = false;
      PRPINI();
      out[i] = PRPVAL(i);
      mlast = m;
    } else if (val >= 0.0f) {
      out[i] = val;
      mlast = m;
    } else if (IPROP == PRNLAM) {
      // Forgetting the material keeps the next cell of it from taking the negative val through the
      // mlast shortcut.
      mlast = -999;  // the cell keeps its previous value
    } else {
      negative_material_value();
    }
  }
  if (ldbg) PRSLBT(KPROP, "kprp");
  if (DBBRX) trace_startup({"leaving prfile"});
  if (FLAG || ldbg) BANNER(2, "prfile", 0);
}

float PRPVAL(int32_t i) {
  if (ITLPX == -1) return PRPRTY;
  switch (IPROP) {
    case DENST1: return GXDENS(i);
    case CMPRS1: return DRPVAL(i);
    case VISTRB: return VSTVAL(i);
    case VISCLM: return GXKNVISL(i);
    case PRNLAM: return PRLVAL(i);
    case TEMPR1: return TMPVAL(i);
    case MIXLN1: return LENVAL(i);
    case SPEHT1: return SPHVAL(i);
    case THRME1: return THERMEX(i);
    default: break;
  }
  if (ONEPHS) return 0.0f;
  switch (IPROP) {
    case DENST2: return GXDENS(i);
    case CMPRS2: return DRPVAL(i);
    case TEMPR2: return TMPVAL(i);
    case MIXLN2: return LENVAL(i);
    case SPEHT2: return SPHVAL(i);
    case THRME2: return THERMEX(i);
    case INTFCO: return FRCVAL(i);
    case INTMTR: return IMSVAL(i);
    case IVRMCO: return VRMVAL(i);
    case INTRC1:
    case INTRC2: return IDFVAL(i);
    case INTVL1:
    case INTVL2: return IVLVAL(i);
    default: return 0.0f;
  }
}

void PRPINI() {
  // Column 5 has no case, so a material's option there brings only its number and its constants.
  switch (IFILEP) {
    case 1: DENSET(); break;
    case 2: VSLSET(); break;
    case 3: SPHSET(); break;
    case 4: PRLSET(); break;
    case 6: DRPSET(); break;
    default: break;
  }
}

void MATOPT(float setting, int32_t icol, bool (&used)[10]) {
  std::fill(std::begin(used), std::end(used), false);
  if (IPRPS != 0) {
    const int32_t entries = std::clamp(NSPDAT, 0, NSPM);
    for (int32_t k = 1; k <= entries; ++k) {
      const std::string_view entry = SPEDAT[k].view();
      if (entry.substr(0, 10) != "MATERIAL  ") continue;
      int32_t m = 0;
      if (!material_number(entry.substr(10, 15), m)) continue;
      // A reference into the table: the two replacements below change the material's entry itself,
      // and must come before the marking loop. A Prandtl-number TLPX1 is thus marked as used[4]
      // and not used[1], and a density TLPX7 is not marked, since the loop ends at 9.
      float& v = F[material_word(m, icol)];
      if (icol == 1 && ISTLPN(7, v)) v = TLPXN(10);
      if (icol == 4 && ISTLPN(1, v)) v = TLPXN(4);
      for (int32_t n = 1; n <= 9; ++n)
        if (!used[n]) used[n] = ISTLPN(n, v);
    }
  }
  for (int32_t n = 1; n <= 9; ++n)
    if (!used[n]) used[n] = ISTLPN(n, setting);
}

}  // namespace braxo
