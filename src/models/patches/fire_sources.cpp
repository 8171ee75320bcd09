// Time-limited fire sources of "FIR" patches: GXFIRS. A mass source for P1 and a heat source for
// the phase-1 temperature variable, timed and sized by named data keyed by patch.
#include <cmath>
#include <string>

#include "control/time_step_words.hpp"
#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/copies_products.hpp"

namespace braxo {

using patch_models::over_range;

namespace {

// The named-data words and the rates: static, so an item a patch does not define keeps what the
// last definition left (0 before the first), and patches share a word only one defines.
struct FireWords {
  float tsrt = 0.0f, tdur = 0.0f, prtm = 0.0f, fmas = 0.0f;
  int32_t iqht = 0, imas = 0;
  float beta = 0.0f, cofa = 0.0f, cofb = 0.0f, cofc = 0.0f, area = 0.0f;
  float mstart = 0.0f, mend = 0.0f;
  float ftem = 0.0f, fflu = 0.0f, effi = 0.0f, hcmb = 0.0f;
  float growth_rate = 0.0f;
};
FireWords w;

// The item name of the patch: "^" before an object's patch, blank-padded to 14 characters.
std::string item_name() {
  std::string n = (LPBIT1(IREG) ? "^" : "") + CURPAT.str();
  n.resize(14, ' ');
  return n;
}

void read_words() {
  const std::string item = item_name();
  SPDGTR("TSRT", item, w.tsrt);
  SPDGTR("TDUR", item, w.tdur);
  SPDGTI("IQHT", item, w.iqht);
  SPDGTI("IMAS", item, w.imas);
  SPDGTR("PRTM", item, w.prtm);
  if (w.imas == 2) {
    SPDGTR("FMAS", item, w.fmas);
  } else if (w.imas == 3) {
    SPDGTR("BETA", item, w.beta);
    SPDGTR("COFA", item, w.cofa);
    SPDGTR("COFB", item, w.cofb);
    SPDGTR("COFC", item, w.cofc);
    w.area = 0.0f;
    SPDGTR("AREA", item, w.area);
  } else if (w.imas == 4) {
    SPDGTR("MSTART", item, w.mstart);
    SPDGTR("MEND", item, w.mend);
  }
  if (w.iqht == 1) {
    SPDGTR("FTEM", item, w.ftem);
  } else if (w.iqht == 2) {
    SPDGTR("FFLU", item, w.fflu);
  } else if (w.iqht == 3) {
    SPDGTR("EFFI", item, w.effi);
    SPDGTR("HCMB", item, w.hcmb);
  }
}

// The mass rate at time t; IMAS outside 1..4, and a ramp of no duration, have none.
float mass_rate(float t) {
  if (w.imas < 1 || w.imas > 4)
    patch_models::settings_stop("GXFIRS", "IMAS is " + std::to_string(w.imas) + ", not 1..4",
                                "set IMAS to 1 (none), 2 (constant), 3 (growth) or 4 (ramp)");
  if (w.imas == 3) {
    const float m0 = std::max(0.0f, w.cofa + w.cofb * std::pow(t, w.cofc));
    w.growth_rate = m0 * (1.0f - std::exp(-w.beta * std::sqrt(m0)));
    if (w.area != 0.0f) w.growth_rate = w.growth_rate / w.area;
    return w.growth_rate;
  }
  if (w.imas == 4) {
    if (w.tdur == 0.0f)
      patch_models::settings_stop("GXFIRS", "the ramp of IMAS 4 has TDUR 0.0",
                                  "give TDUR the duration of the ramp");
    w.fmas = w.mstart + (w.mend - w.mstart) * (t - w.tsrt) / w.tdur;
    return w.fmas;
  }
  return w.imas == 2 ? w.fmas : 0.0f;
}

// The heat source of the temperature variable for mass rate m; Cp the phase-1 specific heat.
void heat_source(float m) {
  float* co = F + L0F(CO);
  float* val = F + L0F(VAL);
  if (w.iqht == 1) {
    FN1(VAL, w.ftem);
    FN1(CO, FIXVAL);
    return;
  }
  const float q = w.iqht == 2 ? w.fflu : w.hcmb * w.effi;
  if (m == 0.0f) {
    over_range([&](int64_t c) {
      co[c] = FIXFLU;
      val[c] = q / FIXFLU;
    });
    return;
  }
  const float* cp = F + L0F(ISPH1);
  const float per_mass = w.iqht == 2 ? w.fflu / (TINY + m) : q;
  over_range([&](int64_t c) { val[c] = w.prtm + per_mass / (cp[c] + TINY); });
}

}  // namespace

void GXFIRS() {
  if (IGR != GROUP_SOURCES || CURPAT.view().substr(0, 3) != "FIR") return;
  const bool mass = INDVAR == stdvar::P1;
  const bool heat = ITEM1 != 0 && INDVAR == ITEM1;
  if (ISC == source_coefficient_section(8)) {
    if (mass || heat) FN1(CO, RDAT[68]);
    return;
  }
  if (ISC != source_value_section(8)) return;
  read_words();
  const float t = TFIRST + TIM;
  if (!STEADY && !(w.tsrt <= t && t <= w.tsrt + w.tdur)) {
    FN1(VAL, 0.0f);
    return;
  }
  if (!mass && !heat) return;
  const float m = mass_rate(t);
  if (mass) {
    if (m != 0.0f) {
      FN1(CO, FIXFLU);
      FN1(VAL, m / FIXFLU);
    } else {
      FN1(VAL, 0.0f);
    }
    return;
  }
  heat_source(m);
}

}  // namespace braxo
