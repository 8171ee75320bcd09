// GXNOX: its call points, the set-up of a run and the sources of the patch NOXSR.
#include "models/chemistry/nox/nox_model.hpp"

#include <cstdlib>
#include <string>

#include "util/files/file_opening.hpp"
#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/chemistry/nox/equilibrium_block.hpp"
#include "models/chemistry/nox/mechanism_file.hpp"
#include "models/chemistry/nox/nox_model_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

constexpr int32_t DATA_FILE_REF = 29;
constexpr std::string_view BLOCK = "NOXD";
// The species the model takes from the data file: 1 CO, 2 CO2, 3 H, 4 H2, 5 H2O, 6 O, 7 OH, 8 O2.
constexpr int32_t EQUILIBRIUM_SPECIES = 8;

NoxRun& S = nox_run;
NoxSettings& Q = nox_settings;

// NS and NR index the fixed tables of the Zeldovich set.
bool settings_in_range() {
  struct Count {
    const char* name;
    int32_t value, most;
  };
  for (const Count& c : {Count{"NS", Q.NS, NOX_SPECIES}, Count{"NR", Q.NR, NOX_REACTIONS}}) {
    if (c.value >= 0 && c.value <= c.most) continue;
    WRTX40("Error in Q1 block NOXD of GXNOX:");
    WRTX80(" " + std::string(c.name) + " = " + std::to_string(c.value) + " lies outside 0.." +
           std::to_string(c.most));
    error_stop(1);
  }
  return true;
}

void read_settings() {
  Q1BLKI(BLOCK, "NS", Q.NS);
  Q1BLKI(BLOCK, "NR", Q.NR);
  if (NOX2) {
    Q1BLKI(BLOCK, "JXDBCK", Q.JXDBCK);
    Q1BLKI(BLOCK, "JYDBCK", Q.JYDBCK);
    Q1BLKI(BLOCK, "JZDBCK", Q.JZDBCK);
    Q1BLKI(BLOCK, "JSDBCK", Q.JSDBCK);
    Q1BLKR(BLOCK, "GN2OX", Q.GN2OX);
    Q1BLKR(BLOCK, "GN2PR", Q.GN2PR);
    Q1BLKR(BLOCK, "GCO2PR", Q.GCO2PR);
    Q1BLKR(BLOCK, "GH2OPR", Q.GH2OPR);
    Q1BLKL(BLOCK, "CRKBUG", Q.CRKBUG);
    Q1BLKL(BLOCK, "DBGNOX", Q.DBGNOX);
  }
}

void find_fields() {
  NoxRun found;
  found.species_form = NOX1;
  found.xno = IVARNM("XNO");
  found.xn = IVARNM("XN");
  found.xo = IVARNM("XO");
  found.xh = IVARNM("XH");
  found.xoh = IVARNM("XOH");
  found.nosr = IVARNM("NOSR");
  found.crkt = IVARNM("CRKT");
  found.xo2 = IVARNM("XO2");
  if (found.species_form) {
    found.yco2 = IVARNM("YCO2");
    found.yh2 = IVARNM("YH2");
    found.yh2o = IVARNM("YH2O");
    found.yco = IVARNM("YCO");
    found.equi = IVARNM("EQUI");
    found.degf = IVARNM("DEGF");
    found.yn2 = IVARNM("YN2");
    found.yo2 = IVARNM("YO2");
    found.tmp1 = IVARNM("TMP1");
  } else {
    found.tmp1 = IVARNM("TMP1");
    found.prod = IVARNM("PROD");
    found.oxid = IVARNM("OXID");
  }
  found.equilibrium_pending = true;
  S = found;
}

// The data file on reference 29, read on the unit that reference opened.
bool read_data_file() {
  int32_t status = -1;
  OPENF(DATA_FILE_REF, status);
  if (status != 0) {
    WRTX40("ERROR OPENING CH4DAT IN GXNOX");
    WRNI1("ERROR NO", status);
    error_stop(1);
  }
  GXCRK0(reference_unit(DATA_FILE_REF), LUPRT);
  CLOSIF(DATA_FILE_REF);
  if (CRKBLK.NSPCRK < EQUILIBRIUM_SPECIES) {
    // The stores take species 1..8 of the file: with fewer, they would read species that the
    // file never gave.
    WRTX40("ERROR IN NOX DATA FILE CH4DAT IN GXNOX");
    WRTX80(" " + std::to_string(CRKBLK.NSPCRK) +
           " species; the model needs CO, CO2, H, H2, H2O, O, OH, O2 first");
    error_stop(1);
  }
  return true;
}

// The coefficient and the values of the patch NOXSR from the work slabs of this slab.
void noxsr_sources() {
  if (ISC == SOURCE_COEFFICIENT) {
    FN0(CO, -S.spr2);
  } else if (ISC == SOURCE_VALUE && INDVAR == S.xno && S.xno != 0) {
    FN0(VAL, -S.spr3);
    float* nosr = F + L0F(S.nosr);
    const float* spr2 = F + S.spr2;
    const float* spr3 = F + S.spr3;
    const float* xno = F + L0F(S.xno);
    for (int32_t i = 1; i <= NXNY; ++i) nosr[i] = spr2[i] * (spr3[i] - xno[i]);
  } else if (ISC == SOURCE_VALUE && INDVAR == S.xn && S.xn != 0) {
    FN0(VAL, -S.spr4);
  }
}

}  // namespace

void nox_setup() {
  WRTXU6("talpex file is gxnox.f of 25.04.99");
  WRTXU6("VORTANEX version number is 3.2");
  // Without its block the model would prepare no species and evaluate no reaction: NO fields of
  // zeros, and nothing to say why.
  if (!q1_block_found("GXNOX", BLOCK)) {
    error_stop(1);
  }
  read_settings();
  if (!settings_in_range()) return;
  find_fields();
  if (!read_data_file()) return;
  GXMAKE(S.spr2, NX * NY, "SPR2");
  GXMAKE(S.spr3, NX * NY, "SPR3");
  GXMAKE(S.spr4, NX * NY, "SPR4");
}

void GXNOX() {
  NAMSUB = "GXNOX";
  IXL = std::abs(IXL);
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    nox_setup();
  } else if (IGR == GROUP_SOURCES && CURPAT.view() == "NOXSR   ") {
    noxsr_sources();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_ITERATION_START) {
    if (S.equilibrium_pending) nox_equilibrium_slab();
    nox_rates_slab();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_END) {
    if (S.species_form) {
      nox_derived_fields();
      nox_outlet_summary();
    } else {
      nox_last_slab_summary();
    }
  }
  NAMSUB = "gxnox";
}

}  // namespace braxo
