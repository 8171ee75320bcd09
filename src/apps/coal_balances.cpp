// The coal-combustion module's end of a sweep (group 19 section 7): the trigger file dumpphi,
// which has the fields written now while the run goes on, and at the last sweep the mass and
// energy balances of the furnace from the flows the assembly left in the COVAL entries of the
// burners, the exits and the reaction patches.
#include <initializer_list>
#include <string>
#include <vector>

#include "apps/coal_combustion.hpp"
#include "control/main_loop_words.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/dump_control.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

constexpr std::string_view TRIGGER_FILE = "dumpphi";
constexpr std::string_view MASS = " kg/s", ENERGY = " MW";

// The flow of variable v through the patch named name (the fourth word of its COVAL entry):
// 0 for no such patch, a variable not stored or an absent entry.
float patch_flow(std::string_view name, int32_t v) {
  if (v == 0) return 0.0f;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (!(NAMPAT[ip] == name)) continue;
    float w4 = NO_COVAL;
    GETCV4(ip, v, w4);
    return w4 == NO_COVAL ? 0.0f : w4;
  }
  return 0.0f;
}

float table_flow(const std::vector<Text8>& patches, int32_t v) {
  float sum = 0.0f;
  for (const Text8& name : patches) sum += patch_flow(name.view(), v);
  return sum;
}

// The flows the tables print: burners, exits and, with BURN, the reaction patches.
struct Sums {
  float inner(int32_t v) const { return table_flow(w.inner_burners, v); }
  float outer(int32_t v) const { return table_flow(w.outer_burners, v); }
  float exit(int32_t v) const { return table_flow(w.exits, v); }
  // A reaction patch's flow; zero unless BURN asks for the reaction lines.
  float reaction(std::string_view name, int32_t v) const {
    return w.settings.BURN ? patch_flow(name, v) : 0.0f;
  }
  const CoalWords& w;
};

struct Line {
  const char* label;
  float value;
  std::string_view unit;
};

void table(const char* heading, std::initializer_list<Line> lines) {
  print_record(std::string(" ") + heading);
  // The labels are left in their 42 characters.
  for (const Line& l : lines)
    print_formatted("(1X,A42,1PE13.5,A)", {FixedText<42>(l.label).view(), l.value, l.unit});
}

void balances(const CoalWords& w) {
  const CoalVariables& v = w.var;
  const Sums s{w};
  using namespace stdvar;
  table("GAS-PHASE CONTINUITY",
        {{"Gas inflow through inner burners", s.inner(P1), MASS},
         {"Gas inflow through outer burners", s.outer(P1), MASS},
         {"Volatiles produced by coal volatilisation", s.reaction("DEVOLAT0", P1), MASS},
         {"Products  produced by char combustion", s.reaction("BURNOUT0", P1), MASS},
         {"Water vapour produced by coal drying", s.reaction("VAPORIS0", P1), MASS},
         {"Gas outflow from the furnace", s.exit(P1), MASS}});
  table("SOLID-PHASE CONTINUITY",
        {{"Coal inflow through inner burners", s.inner(P2), MASS},
         {"Solid consumed by coal volatilisation", s.reaction("DEVOLAT0", P2), MASS},
         {"Solid consumed by char combustion", s.reaction("BURNOUT0", P2), MASS},
         {"Coal-bound Water lost by coal drying", s.reaction("VAPORIS0", P2), MASS},
         {"Coal outflow from the furnace", s.exit(P2), MASS}});
  table("RAW-COAL CONTINUITY",
        {{"Raw coal inflow through inner burners", s.inner(v.COL2), MASS},
         {"Raw coal consumed by coal volatilisation", s.reaction("DEVOLAT2", v.COL2), MASS},
         {"Raw coal outflow via furnace exit", s.exit(v.COL2), MASS}});
  table("CHAR CONTINUITY",
        {{"Char formed by coal volatilisation", s.reaction("DEVOLAT2", v.CHA2), MASS},
         {"Char burnt in char combustion", s.reaction("BURNOUT2", v.CHA2), MASS},
         {"Char outflow via the furnace exit", s.exit(v.CHA2), MASS}});
  table("WAT2 CONTINUITY",
        {{"Coal-bound Water inflow via inner burners", s.inner(v.WAT2), MASS},
         {"Water evaporated by coal drying", s.reaction("VAPORIS2", v.WAT2), MASS},
         {"Coal-bound water outflow from the furnace", s.exit(v.WAT2), MASS}});
  table("CHX CONTINUITY",
        {{"Volatiles formed by coal volatilisation", s.reaction("DEVOLAT0", v.YCHX), MASS},
         {"Volatiles burnt in homogenous combustion", s.reaction("COMBUSTA", v.YCHX), MASS},
         {"Volatives outflow via the furnace exit", s.exit(v.YCHX), MASS}});
  const auto homogeneous = [&](int32_t n) {
    return s.reaction("COMBUSTA", n) + s.reaction("COMBUSTB", n);
  };
  table("O2 CONTINUITY",
        {{"O2 inflow through inner burners", s.inner(v.YO2), MASS},
         {"O2 inflow through outer burners", s.outer(v.YO2), MASS},
         {"O2 burnt in char combustion", s.reaction("BURNOUT2", v.YO2), MASS},
         {"O2 burnt in homogenous combustion", homogeneous(v.YO2), MASS},
         {"O2 outflow via furnace exit", s.exit(v.YO2), MASS}});
  table("CO CONTINUITY",
        {{"CO formed by char combustion", s.reaction("BURNOUT2", v.YCO), MASS},
         {"CO burnt in homogenous combustion", homogeneous(v.YCO), MASS},
         {"CO outflow via the furnace exit", s.exit(v.YCO), MASS}});
  table("H2O CONTINUITY",
        {{"H2O formed by coal drying", s.reaction("VAPORIS0", v.YH2O), MASS},
         {"H2O formed by homogenous combustion", s.reaction("COMBUSTA", v.YH2O), MASS},
         {"H2O outflow via the furnace exit", s.exit(v.YH2O), MASS}});
  table("CO2 CONTINUITY",
        {{"CO2 formed by homogeneous combustion", s.reaction("COMBUSTB", v.YCO2), MASS},
         {"CO2 outflow via the furnace exit", s.exit(v.YCO2), MASS}});
  table("GAS-PHASE ENERGY BALANCE",
        {{"Energy inflow through inner burners", s.inner(H1), ENERGY},
         {"Energy inflow through outer burners", s.outer(H1), ENERGY},
         {"Energy released by homogenous combustion", homogeneous(H1), ENERGY},
         {"Energy released by char combustion",
          s.reaction("BURNOUT0", H1) + s.reaction("BURNOUT2", H1), ENERGY},
         {"Energy outflow via the furnace exit", s.exit(H1), ENERGY}});
  table("SOLID-PHASE ENERGY BALANCE",
        {{"Energy inflow through inner burners", s.inner(H2), ENERGY},
         {"Energy released by char combustion", s.reaction("BURNOUT0", H2), ENERGY},
         {"Energy outflow via the furnace exit", s.exit(H2), ENERGY}});
}

// The trigger file dumpphi: it goes, and the fields are written to the field file's name
// followed by 2; the run goes on.
void dump_on_trigger() {
  if (!sys::file_exists(TRIGGER_FILE)) return;
  sys::delete_file(TRIGGER_FILE);
  WRTX80("C5GR: File dumpphi   found !!!!!!!!!!!!!");
  WRTXU6("C5GR: Writing fields to F2");
  WRTXU6("C5GR: Execution will resume afterwards");
  dump_fields_as(std::string(FREFTB[PHI_WRITE_REF].name.trimmed()) + "2");
}

}  // namespace

void coal_sweep_end() {
  CoalWords& w = coal_words;
  dump_on_trigger();
  w.highest_temperature = 0.0f;
  // A converged run's last sweep is the one its sweep count takes to LSWEEP.
  if (w.settings.SPEOUT && ISWSTP == LSWEEP) balances(w);
}

}  // namespace braxo
