// LXMINI: start-up of the LUXOMERE radiation model.
#include "models/radiation/radiation_startup.hpp"

#include <algorithm>

#include "control/auxiliary_indices.hpp"
#include "control/env/trace.hpp"
#include "control/run_state.hpp"
#include "control/solution_startup.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/radiation/radiation_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "util/access/named_data.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// FIINIT of a variable not given an initial value.
constexpr float UNSET_INITIAL_VALUE = 1.0E-10f;
// The start value of T3 and of the wall temperatures when nothing better is known.
constexpr float DEFAULT_TEMPERATURE = 300.0f;
// The lowest absolute radiation temperature.
constexpr float LOWEST_T3 = 10.0f;

constexpr int32_t H1 = 14, H2 = 15;

// Writes the lines of a failed requirement and ends the run. False, so that the caller returns.
bool refuse(std::initializer_list<const char*> lines) {
  for (const char* l : lines) WRTX40(l);
  error_stop(1);
}

// The energy variable of the gas loses its point-by-point switch and, in a three-dimensional run,
// is solved whole-field, as T3 is: the two are solved as one point-coupled group.
void couple_with_t3(int32_t n) {
  if (LSPBP(n)) ISLN[n] /= 7;
  if (NZ > 1 && !LSWHF(n)) set_switch(ISLN[n], 5);
}

// Steps 6 and 7: the stores the model needs. False after a stop.
bool required_stores() {
  if (LBWGAP == 0) return refuse({"LUXOMERE model needs STORE(WGAP) in Q1!"});
  const bool h1 = LSOLVD(H1), h2 = LSOLVD(H2);
  if (!h1 && !h2) return true;
  if (IPRPS != 0) {
    if (TEMP1 < 0 && h1) return refuse({"LUXOMERE model needs STORE(TMP1) in Q1!"});
    if (TEMP2 < 0 && h2) return refuse({"LUXOMERE model needs STORE(TMP2) in Q1!"});
  }
  if (ISPH1 <= 0) {
    return refuse({"LUXOMERE with H1 solved requires storage", "of specific heat",
                   "Insert STORE(SPH1) or STORE(CP1) in Q1"});
  }
  return true;
}

void first_pass() {
  IQRX = IQRY = IQRZ = 0;
  SIGMA = DEFAULT_SIGMA;
  SPDGTR("LUXOMERE", "STEFAN-BOLTZMANN", SIGMA);
  FOURSG = 4.0f * SIGMA;
  for (int32_t n = 16; n <= std::min(NPHI, MAX_NPHI); ++n) {
    if (!LSTORD(n)) continue;
    if (NAME[n] == "QRX") IQRX = n;
    if (NAME[n] == "QRY") IQRY = n;
    if (NAME[n] == "QRZ") IQRZ = n;
  }
  if (NZ > 1 && !LSWHF(LBT3)) set_switch(ISLN[LBT3], 5);
  VARMIN[LBT3] = std::max(VARMIN[LBT3], LOWEST_T3 - TEMP0);
  if (!required_stores()) return;

  ITEMPR = 0;
  if (ITEM1 != 0) {
    couple_with_t3(ITEM1);
    ITEMPR = ITEM1;
  } else if (LSOLVD(H1)) {
    couple_with_t3(H1);
    ITEMPR = TEMP1;
  }
  // T3 starts where the gas starts. With H1 and no stored TMP1 ITEMPR is a property code, whose
  // start value is not known yet: T3 then takes the default.
  if (ITEMPR != 0 && FIINIT[LBT3] != READFI) {
    if (FIINIT[LBT3] == UNSET_INITIAL_VALUE && ITEMPR > 0) FIINIT[LBT3] = FIINIT[ITEMPR];
    if (FIINIT[LBT3] == UNSET_INITIAL_VALUE) FIINIT[LBT3] = DEFAULT_TEMPERATURE;
  }
}

void second_pass() {
  if (DEBUG) {
    WRNI3("itempr", ITEMPR, "iemiss", IEMISS, "iscatt", ISCATT);
    WRNR2("fiinitt3", FIINIT[LBT3], "fiinittm", ITEMPR > 0 ? FIINIT[ITEMPR] : 0.0f);
  }
  T3ONLY = true;
  TLINK = 0;  // a store of an earlier run's layout is gone
  if (ITEMPR != 0) {
    ENTHEQ = ITEM1 == 0;
    T3ONLY = false;
    GXMAKE(TLINK, NXNYNZ, "TLINK");
  }
  PVFILL(IPVTW, FIINIT[LBT3] == READFI ? DEFAULT_TEMPERATURE : FIINIT[LBT3]);
}

}  // namespace

void LXMINI(int32_t ipass) {
  if (DEBUG) BANNER(1, "lxmini", 0);
  if (ipass == 0) {
    first_pass();
  } else {
    second_pass();
  }
  if (DEBUG) BANNER(2, "lxmini", 0);
}

}  // namespace braxo
