// The composite-flux radiation model of "RADI" patches: GXRADI. The radiation is carried by up
// to three directional fluxes (IRADX, IRADY, IRADZ) or by one stored variable SRAD; the energy
// equation receives absorption minus emission.
#include <algorithm>
#include <cmath>
#include <string>

#include "util/messages/startup_trace.hpp"
#include "util/messages/stop.hpp"
#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {

using patch_models::cell;
using patch_models::over_range;

namespace {

constexpr float kSigma = 5.6697E-8f;

// Set at group 1 for the run.
struct RadiationPatchWords {
  int32_t tv = 0;  // the energy variable: the solved temperature, else H1
  int32_t israd = 0, iempo = 0;
  int32_t nf = 0;
  float abs = 0.0f, emt = 0.0f, sc = 0.0f, a4 = 0.0f;
};
RadiationPatchWords r;
const PerRun per_run{r};

bool is_flux_variable(int32_t v) {
  if (v == 0) return false;
  return v == r.israd || v == IRADX || v == IRADY || v == IRADZ;
}

void set_up() {
  r.tv = ITEM1 != 0 && LSOLVD(ITEM1) ? ITEM1 : stdvar::H1;
  r.israd = IVARNM("SRAD");
  r.iempo = IVARNM("EMPO");
  r.nf = 0;
  if (r.israd == 0) {
    for (int32_t v : {IRADX, IRADY, IRADZ})
      if (v != 0 && LSOLVD(v)) ++r.nf;
    if (r.nf == 0) {
      print_record("GXRADI has been called because");
      print_record("a patch named RADI.. exists, but");
      print_record("no radiation flux is being solved");
      error_stop(1);
    }
    const float nf = static_cast<float>(r.nf);
    r.abs = (nf - 1.0f) * RADIB / nf + RADIA;
    r.emt = 2.0f * nf * RADIA * kSigma;
    r.sc = r.abs <= 0.0f ? 0.0f : RADIB / (r.abs * nf);
  } else {
    r.emt = 4.0f * RADIA * kSigma;
    r.a4 = 4.0f * RADIA;
    r.abs = 4.0f * RADIA;
  }
}

// The location of the absolute temperature of the slab: the stored temperature, raised by TEMP0
// into KXYEA1 when TEMP0 is positive. A temperature that is not positive on the patch stops the
// run: the emission and its linearisation need T above 0.
const float* absolute_temperature(int32_t temp1) {
  const int32_t t = r.tv == stdvar::H1 ? temp1 : r.tv;
  const float* tf = F + L0F(t);
  if (TEMP0 > 0.0f) {
    float* work = F + KXYEA1;
    for (int32_t i = 1; i <= NXNY; ++i) work[i] = tf[i] + TEMP0;
    tf = work;
  }
  over_range([&](int64_t c) {
    if (!(tf[c] > 0.0f))
      patch_models::settings_stop(
          "GXRADI", "the absolute temperature of " + NAME[t].str() + " is not positive",
          "give TEMP0 the offset of the temperature scale (273.15 for Celsius)");
  });
  return tf;
}

void flux_sources(int32_t temp1) {
  if (ISC == source_coefficient_section(1)) {
    float* co = F + L0F(CO);
    over_range([&](int64_t c) { co[c] = r.abs; });
  } else if (ISC == source_value_section(1)) {
    const float* t = absolute_temperature(temp1);
    float* val = F + L0F(VAL);
    over_range([&](int64_t c) {
      const float t2 = t[c] * t[c];
      val[c] = kSigma * (t2 * t2);
    });
    if (r.iempo != 0) {
      float* empo = F + L0F(r.iempo);
      over_range([&](int64_t c) { empo[c] = val[c]; });
    }
    if (r.israd == 0 && r.nf > 1) {
      const float share = RADIA / (TINY + r.abs);
      over_range([&](int64_t c) { val[c] *= share; });
      // The scattering gain from the two other directions.
      for (int32_t other : {IRADX, IRADY, IRADZ}) {
        if (other == INDVAR || other == 0) continue;
        const float* flux = F + L0F(other);
        over_range([&](int64_t c) { val[c] += r.sc * flux[c]; });
      }
    }
  }
}

// The incident radiation G absorbed by the gas, into VAL.
void incident(float* val) {
  over_range([&](int64_t c) { val[c] = 0.0f; });
  if (r.israd != 0) {
    const float* s = F + L0F(r.israd);
    over_range([&](int64_t c) { val[c] = r.a4 * s[c]; });
    return;
  }
  for (int32_t v : {IRADX, IRADY, IRADZ}) {
    if (v == 0) continue;
    const float* flux = F + L0F(v);
    over_range([&](int64_t c) { val[c] += 2.0f * RADIA * flux[c]; });
  }
}

void energy_sources(int32_t temp1) {
  if (ISC != source_coefficient_section(1) && ISC != source_value_section(1)) return;
  const float* t = absolute_temperature(temp1);
  float* co = F + L0F(CO);
  if (r.tv == stdvar::H1) {
    if (ISC == source_coefficient_section(1)) {
      float* cp = F + L0F(ISPH1);
      over_range([&](int64_t c) { cp[c] = std::max(cp[c], 1.0E-10f); });
      over_range([&](int64_t c) {
        co[c] = 4.0f * r.emt * HUNIT / (cp[c] + TINY) * (t[c] * t[c] * t[c]);
      });
      return;
    }
    float* val = F + L0F(VAL);
    incident(val);
    const float* h = F + L0F(stdvar::H1);
    over_range([&](int64_t c) {
      if (LZSLD(static_cast<int32_t>(c))) {
        val[c] = 0.0f;
        return;
      }
      const float t2 = t[c] * t[c];
      val[c] = (val[c] - r.emt * (t2 * t2)) * HUNIT / (co[c] + 1.0E-20f) + h[c];
    });
    return;
  }
  if (ISC == source_coefficient_section(1)) {
    over_range([&](int64_t c) { co[c] = r.emt * (t[c] * t[c] * t[c]); });
    return;
  }
  float* val = F + L0F(VAL);
  incident(val);
  over_range([&](int64_t c) { val[c] = val[c] / ((r.emt + TINY) * (t[c] * t[c] * t[c])); });
}

}  // namespace

void GXRADI(bool cartes, int32_t temp1, int32_t den1, float rho1) {
  NAMSUB = "GXRADI";
  if (IGR == GROUP_START) {
    if (DBBRX) {
      trace_startup({"in gxradi indvar=", INDVAR});
      trace_startup({"CARTES,TEMP1,DEN1,RHO1", cartes, temp1, den1, rho1});
    }
    set_up();
  } else if (IGR == GROUP_SOURCES) {
    if (DBBRX) {
      trace_startup({"in gxradi igr= 13, indvar = ", INDVAR});
      trace_startup({"in gxradi isc = ", ISC});
    }
    if (is_flux_variable(INDVAR)) {
      flux_sources(temp1);
    } else if (INDVAR == r.tv) {
      energy_sources(temp1);
    }
  } else if (DBBRX) {
    trace_startup({"in gxradi igr= ", IGR});
  }
  NAMSUB = "gxradi";
}

}  // namespace braxo
