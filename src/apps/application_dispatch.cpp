// SPPDSP: which application of the ZIVO family the run is, its object-type names, and the call
// of its module.
#include "apps/application_dispatch.hpp"

#include <string_view>

#include "apps/application_entries.hpp"
#include "apps/swirl_burners.hpp"
#include "control/run_defaults.hpp"
#include "rundata/call_points.hpp"
#include "rundata/run_state.hpp"
#include "util/access/named_data.hpp"
#include "util/misc/system_routines.hpp"

namespace braxo {

namespace {

using enum ZivoApplication;

// The names, in flag order. None is the beginning of another, so at most one matches.
constexpr std::string_view APPLICATION_NAMES[ZIVO_APPLICATIONS] = {
    "WOQA",   "PAVLEN", "JORVA",  "NOFU",     "TURMO",  "ZEPLAN", "VUMAR",  "PRELK",
    "MUNDAX", "TOVRIN", "NORVELIT", "BELQUA", "XUMI",   "KIRNOD", "TALVIRON", "DRUVEK"};

// The applications' own object types, by the first row whose application is selected.
void rename_object_types(const ZivoWords& w) {
  if (w.is(PAVLEN)) {
    OBJTYPL[5] = "APERTURE";
  } else if (w.is(JORVA)) {
    OBJTYPL[5] = "OPENING";
  } else if (w.is(VUMAR) || w.is(PRELK)) {
    OBJTYPL[8] = "HEATER";
  } else if (w.is(MUNDAX)) {
    OBJTYPL[12] = "TUBE_BUNDLE";
  } else if (w.is(TALVIRON)) {
    OBJTYPL[9] = "FUEL";
    OBJTYPL[10] = "VENT_PANEL";
    OBJTYPL[11] = "PIPE";
    OBJTYPL[12] = "PIPE_BUNDLE";
  } else if (w.is(TOVRIN)) {
    OBJTYPL[5] = "COMBUST_OUTLET";
    OBJTYPL[8] = "HEATER";
    OBJTYPL[9] = "OXI_INLET";
    OBJTYPL[15] = "FUEL_INLET";
    OBJTYPL[16] = "CUT_OFF";
    OBJTYPL[17] = "GLASS_TANK";
    OBJTYPL[18] = "GLASS_INLET";
    OBJTYPL[19] = "GLASS_THROAT";
  } else if (w.is(DRUVEK)) {
    const int32_t n = builtin_object_types;
    OBJTYPL[n + 1] = "BURNER_F";
    OBJTYPL[n + 2] = "BURNER_O";
    OBJTYPL[n + 3] = "INLET_F";
    OBJTYPL[n + 4] = "INLET_O";
  } else if (w.is(KIRNOD)) {
    OBJTYPL[15] = "WIND_STRESS";
  } else if (w.is(BELQUA)) {
    OBJTYPL[15] = "FIRE";
  }
}

void select_application(ZivoWords& w) {
  SPDGTC("ZIVO", "SPPNAM", w.SPPNAM);
  CASEUL(w.SPPNAM, 14);
  const ZivoApplication a = zivo_application(w.SPPNAM);
  for (int32_t i = 0; i < ZIVO_APPLICATIONS; ++i) w.flag[i] = i == static_cast<int32_t>(a);
  rename_object_types(w);
}

}  // namespace

ZivoApplication zivo_application(const FixedText<14>& name) {
  for (int32_t i = 0; i < ZIVO_APPLICATIONS; ++i)
    if (name.view().starts_with(APPLICATION_NAMES[i])) return static_cast<ZivoApplication>(i);
  return COUNT;
}

void SPPDSP() {
  ZivoWords& w = zivo_words;
  if (IGR == GROUP_START && ISC == START_STORAGE) select_application(w);
  const bool burner_call = IGR == GROUP_START || IGR == GROUP_SOURCES;
  if (w.is(WOQA) || w.is(DRUVEK)) {
    if (burner_call) GXSWBR();
  } else if (w.is(ZEPLAN)) {
    if (burner_call) GXSWBR();
    C5GR();
  } else if (w.is(VUMAR) || w.is(PRELK)) {
    GXVUMA();
  } else if (w.is(MUNDAX)) {
    CONDGR();
  } else if (w.is(XUMI) || w.is(NORVELIT) || w.is(BELQUA)) {
    GXXUMI();
  } else if (w.is(KIRNOD)) {
    GXKIRN();
  }
  // PAVLEN, JORVA, NOFU and TURMO run through their own codes of DORE3; TOVRIN and TALVIRON
  // only rename object types.
}

}  // namespace braxo
