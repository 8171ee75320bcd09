// The ZIVO family: the application a name selects, its object-type names and the module each
// call point enters (SPPDSP, with the modules not built yet recording their calls), and the
// swirl burners GXSWBR on a fabricated object patch of the 4 x 3 slab.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "apps/application_dispatch.hpp"
#include "apps/coal_combustion.hpp"
#include "apps/swirl_burners.hpp"
#include "control/geometry_requests.hpp"
#include "control/not_built.hpp"
#include "control/run_defaults.hpp"
#include "models/patches/patch_slab.hpp"
#include "objects/object_masks.hpp"
#include "rundata/layout/work_array.hpp"
#include "window/console/graphics_state.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using Calls = std::vector<std::string>;

class Zivo : public testing_support::PatchSlab {
 protected:
  static constexpr int32_t kInfo = 16900, kMask = 16950;
  void SetUp() override {
    PatchSlab::SetUp();
    nftot_ = NFTOT;
    const int32_t nfmax = NFMAX;
    RUNDEF(1);    // the object-type table as a run starts it
    NFMAX = nfmax;  // which the reset of the debug block clears
    zivo_words = ZivoWords{};
    swirl_burner_words = SwirlBurnerWords{};
    coal_words = CoalWords{};
    burner_chemistry = [] { not_built_calls.push_back("GXSCRI"); };
    not_built_record_only = true;
    ONEPHS = false;
    LUSCRN = kPrintUnit;  // the screen unit's lines go to the recorded print unit
    INFPAT = kInfo;
    object_mask_location = kMask;
    for (int k = 1; k <= kNxny; ++k) set_word_int(kMask + k, 7);  // every cell in the object
    KZZG = 11700;
    F[KZZG + IZ] = 0.5f;  // z of the slab's centre
  }
  void TearDown() override {
    burner_chemistry = GXSCRI;
    not_built_record_only = false;
    zivo_words = ZivoWords{};
    swirl_burner_words = SwirlBurnerWords{};
    RUNDEF(1);
    NFTOT = nftot_;  // the coal module's stores go
    PatchSlab::TearDown();
  }
  // SPPDSP at one call point: the stand-ins entered and whether GXSWBR ran, seen on the swirl
  // burner of the current patch (group 13, U1 about Z) or by its request of XG (group 1).
  Calls dispatch(int32_t group, int32_t section, bool* swirl_ran = nullptr) {
    not_built_calls.clear();
    IGR = group;
    ISC = section;
    INDVAR = stdvar::U1;
    XG = -1;
    fill(kVal, [](int) { return -99.0f; });
    SPPDSP();
    if (swirl_ran) *swirl_ran = XG != -1 || val(cell(2, 2)) != -99.0f;
    XG = 0;
    return not_built_calls;
  }
  void select(const char* name) {
    add_named("ZIVO", "SPPNAM", 'C', name);
    dispatch(1, 1);
  }
  // An object patch of the whole slab of object type `type`, the current patch.
  int32_t object_patch(const char* name, const char* type) { return object_patch_of(name, type); }
  static int32_t object_patch_of(const char* name, const char* type) {
    const int32_t ip = current_patch(name);
    set_word_int(kInfo + ip, 7);
    add_named("IGESTYPE", std::string("!") + name, 'C', type);
    return ip;
  }
  int32_t nftot_ = 0;
  static void burner(std::initializer_list<std::pair<const char*, const char*>> items) {
    for (const auto& [item, value] : items)
      add_named("^BURNER1", item, std::string_view(item) == "INJDIR" ? 'C' : 'R', value);
  }
  static Calls value_call(int32_t v, int32_t section = 12) {
    not_built_calls.clear();
    IGR = 13;
    ISC = section;
    INDVAR = v;
    GXSWBR();
    return not_built_calls;
  }
};

TEST_F(Zivo, NameSelectsOneApplication) {
  using enum ZivoApplication;
  struct Case {
    const char* name;
    ZivoApplication expected;
  };
  const Case cases[] = {
      {"zeplan", ZEPLAN},         {"ZEPLANXYZ", ZEPLAN},   {"ZEP", COUNT},
      {"WOQAxyz", WOQA},          {"NORVELIT", NORVELIT},  {"NORVELI", COUNT},
      {"talvironA", TALVIRON},    {"DRUVEK", DRUVEK},      {"XUMI", XUMI},
      {"", COUNT},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    select(c.name);
    for (int32_t i = 0; i < ZIVO_APPLICATIONS; ++i)
      EXPECT_EQ(zivo_words.flag[i], i == static_cast<int32_t>(c.expected)) << c.name << " " << i;
  }
  // An absent SPPNAM keeps the name of the run before.
  TearDown();
  SetUp();
  zivo_words.SPPNAM = "KIRNOD";
  dispatch(1, 1);
  EXPECT_TRUE(zivo_words.is(ZivoApplication::KIRNOD));
}

TEST_F(Zivo, ObjectTypeNamesPerApplication) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> entries;
  };
  const Case cases[] = {
      {"PAVLEN", {{5, "APERTURE"}, {8, "IGNITION_POINT"}}},
      {"JORVA", {{5, "OPENING"}}},
      {"PRELK", {{8, "HEATER"}}},
      {"MUNDAX", {{12, "TUBE_BUNDLE"}}},
      {"TALVIRON", {{9, "FUEL"}, {10, "VENT_PANEL"}, {11, "PIPE"}, {12, "PIPE_BUNDLE"}}},
      {"TOVRIN", {{5, "COMBUST_OUTLET"}, {8, "HEATER"}, {9, "OXI_INLET"}, {15, "FUEL_INLET"},
                  {16, "CUT_OFF"}, {17, "GLASS_TANK"}, {18, "GLASS_INLET"},
                  {19, "GLASS_THROAT"}, {20, "USER OBJECT"}}},
      {"DRUVEK", {{15, "USER_DEFINED"}, {16, "BURNER_F"}, {17, "BURNER_O"}, {18, "INLET_F"},
                  {19, "INLET_O"}}},
      {"KIRNOD", {{15, "WIND_STRESS"}}},
      {"BELQUA", {{15, "FIRE"}}},
      {"ZEPLAN", {{5, "OUTLET"}, {11, "BURNER"}, {16, "USER OBJECT"}}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    select(c.name);
    for (const auto& [i, text] : c.entries) EXPECT_EQ(OBJTYPL[i], text) << c.name << " " << i;
  }
}

TEST_F(Zivo, ModuleEnteredPerCallPoint) {
  struct Case {
    const char* name;
    int32_t group, section;
    Calls calls;
    bool swirl;
    const char* ran = "";  // the routine that ran last, as its NAMSUB on return
  };
  const Case cases[] = {
      {"ZEPLAN", 1, 1, {}, true},    {"ZEPLAN", 13, 12, {}, true},
      {"ZEPLAN", 19, 7, {}, false},  {"DRUVEK", 13, 12, {}, true},
      {"DRUVEK", 19, 3, {}, false},        {"WOQA", 1, 1, {}, true},
      {"WOQA", 9, 1, {}, false},           {"PAVLEN", 13, 12, {}, false},
      {"VUMAR", 19, 3, {}, false, "gxvuma"}, {"MUNDAX", 13, 12, {}, false, "condgr"},
      {"BELQUA", 13, 12, {}, false, "gxxumi"}, {"NORVELIT", 1, 3, {}, false, "gxxumi"},
      {"KIRNOD", 19, 1, {}, false, "gxkirn"}, {"TOVRIN", 13, 12, {}, false},
      {"NOTHING", 13, 12, {}, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    add_named("ZIVO", "SPPNAM", 'C', c.name);
    object_patch("BURNER1", "BURNER");
    burner({{"GX0", "0"}, {"GY0", "0"}, {"GZ0", "0"}, {"USWIRL", "1"}, {"INJDIR", "Z"}});
    bool swirl = false;
    const Calls first = dispatch(1, 1, &swirl);
    if (c.group == 1 && c.section == 1) {
      EXPECT_EQ(first, c.calls) << c.name;
      EXPECT_EQ(swirl, c.swirl) << c.name;
      continue;
    }
    NAMSUB = "";
    EXPECT_EQ(dispatch(c.group, c.section, &swirl), c.calls) << c.name << " " << c.group;
    EXPECT_EQ(swirl, c.swirl) << c.name << " " << c.group;
    if (*c.ran != '\0') { EXPECT_EQ(NAMSUB.trimmed(), c.ran) << c.name; }
  }
  // ZEPLAN's coal module ends the sweep: the sweep's highest gas temperature goes back to 0.
  TearDown();
  SetUp();
  select("ZEPLAN");
  coal_words.highest_temperature = 2000.0f;
  dispatch(19, 7);
  EXPECT_EQ(coal_words.highest_temperature, 0.0f);
}

// An application whose module acts only on patches or objects of its own stops, once the patches
// are set up, when the run has none of them; with one it goes on.
TEST_F(Zivo, ApplicationWithoutItsPatchesStopsNamingThem) {
  struct Case {
    const char* name;
    const char* line;
    std::function<void()> give;  // what the application lacks
  };
  const Case cases[] = {
      {"WOQA", "SPPNAM selects WOQA, but the run has no object of type BURNER",
       [] { object_patch_of("BURNER1", "BURNER"); }},
      {"DRUVEK", "SPPNAM selects DRUVEK, but the run has no object of type BURNER,",
       [] { object_patch_of("FUEL1", "INLET_F"); }},
      {"KIRNOD", "SPPNAM selects KIRNOD, but the run has no patch named WIND",
       [] { current_patch("WIND"); }},
      {"XUMI", "SPPNAM selects XUMI, but the run has no object named ATM...",
       [] { object_patch_of("ATM1", "INLET"); }},
      {"BELQUA", "SPPNAM selects BELQUA, but the run has no object named FIR...",
       [] { object_patch_of("FIRE1", "FIRE"); }},
  };
  for (const Case& c : cases) {
    for (const bool given : {false, true}) {
      TearDown();
      SetUp();
      select(c.name);
      current_patch("OTHER");  // an ordinary patch of no object
      if (given) c.give();
      const int code = stop_of([this] { dispatch(1, 2); });
      EXPECT_EQ(code, given ? -1 : 1) << c.name << " " << given;
      if (!given) EXPECT_TRUE(stopped_with(c.line)) << c.name;
    }
  }
}

// The swirl about each axis: the two components across it, from the table's signs, have the
// magnitude USWIRL off the axis, 0 on it and 0 outside the object's mask; the axial component is
// left to the ordinary inflow setting.
TEST_F(Zivo, SwirlAboutEachAxis) {
  struct Case {
    const char* axis;
    int32_t minus, plus, along;  // the components -U*sin and +U*cos, the one along the axis
  };
  const Case cases[] = {{"X", stdvar::V1, stdvar::W1, stdvar::U1},
                        {"Y", stdvar::U1, stdvar::W1, stdvar::V1},
                        {"Z", stdvar::U1, stdvar::V1, stdvar::W1}};
  const int on_axis = cell(1, 1), outside = cell(3, 2);
  for (const Case& c : cases) {
    for (const char* gz0 : {"0.5", "0.3"}) {
      TearDown();
      SetUp();
      object_patch("BURNER1", "BURNER");
      set_word_int(kMask + outside, 0);
      // With GZ0 0.5, cell (1, 1) lies on the axis: x 0.1, y 0.05, z 0.5.
      burner({{"GX0", "0.1"}, {"GY0", "0.05"}, {"GZ0", gz0}, {"USWIRL", "3"},
              {"INJDIR", c.axis}});
      std::vector<float> minus(kNxny + 1), plus(kNxny + 1);
      EXPECT_EQ(value_call(c.minus), Calls{});
      for (int i = 1; i <= kNxny; ++i) minus[i] = val(i);
      EXPECT_EQ(value_call(c.plus, 15), Calls{});
      for (int i = 1; i <= kNxny; ++i) plus[i] = val(i);
      // In single precision, as the cells' positions are held: on the axis the offsets are 0.
      const float dz = 0.5f - std::stof(gz0);
      for (int i = 1; i <= kNxny; ++i) {
        const float dx = x_centre(i) - 0.1f, dy = y_centre(i) - 0.05f;
        // (first, second) across the axis: (y, z) for X, (x, z) for Y, (x, y) for Z.
        const double a = c.axis[0] == 'X' ? dy : dx;
        const double b = c.axis[0] == 'Z' ? dy : dz;
        const double r = std::sqrt(a * a + b * b + 1.0E-10);
        if (i == outside) {
          EXPECT_EQ(minus[i], 0.0f) << c.axis;
          EXPECT_EQ(plus[i], 0.0f) << c.axis;
          continue;
        }
        EXPECT_NEAR(minus[i], -3.0 * b / r, 1.0E-5) << c.axis << " cell " << i;
        EXPECT_NEAR(plus[i], 3.0 * a / r, 1.0E-5) << c.axis << " cell " << i;
        if (r > 1.0E-3) {
          EXPECT_NEAR(std::hypot(minus[i], plus[i]), 3.0, 1.0E-5) << c.axis << i;
        }
      }
      if (dz == 0.0f || c.axis[0] == 'Z') {
        EXPECT_EQ(minus[on_axis], 0.0f) << c.axis;
        EXPECT_EQ(plus[on_axis], 0.0f) << c.axis;
      }
      fill(kVal, [](int) { return -99.0f; });
      value_call(c.along);
      EXPECT_EQ(val(cell(2, 2)), -99.0f) << c.axis << ": the axial component is left alone";
    }
  }
}

TEST_F(Zivo, SwirlCallPointsAndBurnerData) {
  object_patch("BURNER1", "BURNER");
  // INJDIR never read: nothing is set.
  burner({{"USWIRL", "3"}});
  value_call(stdvar::W1);
  EXPECT_EQ(val(cell(2, 2)), -99.0f);
  EXPECT_EQ(swirl_burner_words.USWIRL, 3.0f);
  burner({{"INJDIR", "Z"}});
  for (int32_t section : {11, 14, 16}) {
    value_call(stdvar::U1, section);
    EXPECT_EQ(val(cell(2, 2)), -99.0f) << "section " << section;
  }
  value_call(stdvar::U1, 13);
  EXPECT_NE(val(cell(2, 2)), -99.0f);
  EXPECT_EQ(NAMSUB, "gxswbr");
  // A patch of no object is left alone.
  fill(kVal, [](int) { return -99.0f; });
  set_word_int(kInfo + IREG, 0);
  value_call(stdvar::U1, 13);
  EXPECT_EQ(val(cell(2, 2)), -99.0f);
  // Group 1 section 1: the file stamp, unless NULLPR or the graphics are open.
  IGR = 1;
  ISC = 1;
  NULLPR = false;
  GXSWBR();
  EXPECT_TRUE(testing_support::has_line(printed(), "Call special Talpex GXSWBR of: 050500"));
}

TEST_F(Zivo, FuelAndOxidantObjectsGoToTheSimpleChemistry) {
  struct Case {
    const char* type;
    int32_t variable;
    bool chemistry, swirl;
  };
  const Case cases[] = {
      {"BURNER_F", stdvar::P1, true, false},  {"BURNER_O", stdvar::H1, true, false},
      {"BURNER_F", stdvar::V1, false, true},  {"INLET_O", stdvar::V1, true, false},
      {"INLET_F", stdvar::H1, true, false},   {"INLET", stdvar::P1, false, false},
      {"INLET", stdvar::V1, false, false},    {"BURNERX", stdvar::P1, false, false},
      {"FAN", stdvar::V1, false, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    object_patch("BURNER1", c.type);
    burner({{"GX0", "0"}, {"GY0", "0"}, {"GZ0", "0"}, {"USWIRL", "2"}, {"INJDIR", "Z"}});
    EXPECT_EQ(value_call(c.variable), c.chemistry ? Calls{"GXSCRI"} : Calls{}) << c.type;
    EXPECT_EQ(val(cell(2, 2)) != -99.0f, c.swirl) << c.type;
  }
}

}  // namespace
}  // namespace braxo
