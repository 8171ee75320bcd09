// SPPDSP: which application of the ZIVO family the run is, its object-type names, and the call
// of its module.
#include "apps/application_dispatch.hpp"

#include <string>
#include <string_view>

#include "apps/application_entries.hpp"
#include "apps/swirl_burners.hpp"
#include "apps/zivo_routines.hpp"
#include "control/run_defaults.hpp"
#include "models/turbulence/model_stops.hpp"
#include "objects/object_classes.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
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

// The patches an application acts on; without one its module would run through and do nothing.
// Checked once the patches and objects are set up (group 1 section 2).
struct PatchNeed {
  ZivoApplication application;
  bool (*present)(int32_t ip);
  const char* what;    // what the run lacks
  const char* remedy;  // how to give it
};

bool atmospheric(int32_t ip) { return object_named(ip, "ATM"); }
bool fire(int32_t ip) { return object_named(ip, "FIR"); }
bool atmospheric_or_fire(int32_t ip) { return atmospheric(ip) || fire(ip); }

constexpr PatchNeed PATCH_NEEDS[] = {
    {WOQA, burner_object, "no object of type BURNER",
     "give the swirl burner an object of type BURNER"},
    {DRUVEK, burner_or_inlet_object,
     "no object of type BURNER, BURNER_F, BURNER_O, INLET_F or INLET_O",
     "give each burner and inlet an object of one of those types"},
    {KIRNOD, wind_patch, "no patch named WIND", "name the wind's surface patch WIND"},
    {XUMI, atmospheric, "no object named ATM...", "name the inlet object ^ATM..."},
    {BELQUA, fire, "no object named FIR...", "name the fire object ^FIR..."},
    {NORVELIT, atmospheric_or_fire, "no object named ATM... or FIR...",
     "name the inlet objects ^ATM... and the fires ^FIR..."},
};

void check_application_patches(const ZivoWords& w) {
  for (const PatchNeed& need : PATCH_NEEDS) {
    if (!w.is(need.application)) continue;
    bool found = false;
    for (int32_t ip = 1; ip <= NUMPAT && !found; ++ip) found = need.present(ip);
    if (!found)
      model_stop("SPPDSP: SPPNAM selects " + std::string(APPLICATION_NAMES[static_cast<int32_t>(
                                                 need.application)]) +
                     ", but the run has " + need.what,
                 need.remedy);
  }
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
  if (IGR == GROUP_START && ISC == START_AFTER_ECHO) check_application_patches(w);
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
