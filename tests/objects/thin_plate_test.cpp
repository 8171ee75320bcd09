// Thin plates in the energy equation (PLTSRC) and their temperatures at the time steps
// (PLTTIN): a plate on the face between two cells of a row, its conduction in series with the two
// half cells, porosity, and the stops on a plate's material.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "objects/object_case.hpp"
#include "objects/plate_temperatures.hpp"
#include "objects/thin_plate_sources.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_tables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::testing_support {
namespace {

constexpr int32_t kTem1 = 16, kPrps = 17;

// A row of 4 cells of width 1 with TEM1 solved (first phase) and the materials field stored; the
// plate PLT*A on the east face of cell 2 (its partner PLT_A on the west face of cell 3), of
// material 50 and thickness 0.01. The cells hold 400 (cells 1, 2) and 300 (cells 3, 4); their
// exchange coefficient is 0.025 and the face areas 1.
class ThinPlate : public ObjectCase {
 protected:
  int32_t lt = 0, lface = 0, ldist = 0;
  BrxdatRun run() {
    BrxdatRun r = new_run(4, 1, 1);
    r.set("XULAST", 4.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("PRPS", kPrps);
    r.variable(kTem1, "TEM1").set("ISLN", 6).set("ITERMS", 110);
    r.variable(kPrps, "PRPS").set("ISLN", 2);
    r.patch("PLT*A", "EWALL", {.ixf = 2, .ixl = 2});
    r.named_data("ROUGHNESS", "PLT*A", 'R', "0.0");
    r.named_data("MATERIAL", "50", 'L', "T");
    return r;
  }
  // Lays the run out and gives material 50 the conductivity k (density 1000, specific heat 1).
  void lay_out(BrxdatRun& r, float k) {
    read_run(r);
    INDPAT();
    INDPWV();
    INDXPV();
    int32_t next = NFTOT + 100;
    auto take = [&](int32_t n) {
      const int32_t l = next;
      next += n + 8;
      return l;
    };
    IMAT1 = IMAT2 = take(8) + 1;
    const int32_t values = take(6);
    F[IMAT1] = 50.0f;
    set_word_int(IMAT1 + 1, values);
    for (int c = 2; c <= 7; ++c) set_word_int(IMAT1 + c, 0);
    const float v[6] = {1000.0f, 1.0f, 1.0f, k, 0.0f, 0.0f};
    for (int c = 0; c < 6; ++c) F[values + 1 + c] = v[c];
    lt = take(4);
    M0F[kTem1] = lt;
    INDVAR = kTem1;
    KAP = take(4), KSU = take(4), KGAM = take(4), KXYAE = take(4);
    lface = take(4), ldist = take(4);
    for (int32_t i = 1; i <= 4; ++i) {
      F[lt + i] = i <= 2 ? 400.0f : 300.0f;
      F[KAP + i] = F[KSU + i] = F[lface + i] = 0.0f;
      F[KGAM + i] = 0.025f;
      F[KXYAE + i] = 1.0f;
      F[ldist + i] = 1.0f;
    }
    IZ = IZSTEP = 1;
  }
};

// Half cells of resistance 0.5 * 1 / 0.025 = 20 on each side of the plate: without porosity the
// plate's t/k = 0.01/0.01 = 1 lies between them, with porosity 1 the fluid's t/kf = 0.4. The heat
// that leaves cell 2 through its surface of the plate reaches cell 3: 100 / (20 + R + 20).
TEST_F(ThinPlate, ConductsInSeriesWithTheHalfCells) {
  struct Case {
    const char* porosity;  // nullptr: none
    double r;
  };
  for (const Case c : {Case{nullptr, 1.0}, Case{"1.0", 0.4}, Case{"0.5", 1.0 / (2.5 * 0.5 + 0.5)}}) {
    SCOPED_TRACE(c.porosity ? c.porosity : "solid");
    TearDown();
    SetUp();
    BrxdatRun r = run();
    r.coval("PLT*A", "PRPS", 50.0f, 0.01f);
    if (c.porosity) r.named_data("POROSITY", "PLT*A", 'R', c.porosity);
    lay_out(r, 0.01f);
    PLTSRC(3, lface, ldist);
    const double flux = 100.0 / (40.0 + c.r);
    // Cell 2: AP += C1 = 2 G / d = 0.05, SU += C1 (Ts1 - T1) = -flux; cell 3 the mirror.
    EXPECT_NEAR(F[KAP + 2], 0.05, 1e-6);
    EXPECT_NEAR(F[KSU + 2], -flux, 1e-4 * flux);
    EXPECT_NEAR(F[KAP + 3], 0.05, 1e-6);
    EXPECT_NEAR(F[KSU + 3], flux, 1e-4 * flux);
    // The face link of the plate is cut; the other cells and faces are left alone.
    EXPECT_EQ(F[lface + 2], -1.0f / TINY);
    for (int32_t i : {1, 4}) EXPECT_EQ(F[KAP + i], 0.0f) << i;
    EXPECT_EQ(F[lface + 1], 0.0f);
  }
}

// A plate's material: without a PRPS COVAL, with a conductivity given as a special value, with
// no conductivity, or a porous plate of no thickness, the run stops naming the plate.
TEST_F(ThinPlate, MaterialFaultsStopTheRun) {
  struct Case {
    const char* what;
    bool coval;
    float k, thickness;
    const char* porosity;
    const char* line;
  };
  const Case cases[] = {
      {"no PRPS COVAL", false, 0.01f, 0.01f, nullptr,
       " COVAL for PRPS must be defined for patch PLT*A    or PLT_A   . See PLT* patch entry to "
       "VOENC."},
      {"TLPX conductivity", true, -10110.0f, 0.01f, nullptr,
       " This can not be used with PLT* patch."},
      {"conductivity 0", true, 0.0f, 0.01f, nullptr,
       " Thin plate PLT*A   : the conductivity of material 50 is not positive; the plate "
       "resistance t/k would be infinite"},
      {"porous, thickness 0", true, 0.01f, 0.0f, "0.5",
       " Thin plate PLT*A   : the plate thickness 0.000000 (value of its PRPS COVAL) must be "
       "positive"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    BrxdatRun r = run();
    if (c.coval) r.coval("PLT*A", "PRPS", 50.0f, c.thickness);
    if (c.porosity) r.named_data("POROSITY", "PLT*A", 'R', c.porosity);
    lay_out(r, c.k);
    runs_left();
    EXPECT_THROW(PLTSRC(3, lface, ldist), RunStop);
    // The screen shows the first 80 characters of each line (the whole text is in RESULT).
    EXPECT_TRUE(window_has(std::string(c.line).substr(0, 79))) << testing::PrintToString(window_lines());
    for (int32_t i = 1; i <= 4; ++i) EXPECT_TRUE(std::isfinite(F[KSU + i]) && std::isfinite(F[KAP + i]));
  }
}

// A plate attribute whose value is not a number stops the run naming the entry's place, the set
// and the item: the porosity when the plates are set up, the initial temperature at the first
// step. (Typed C, the entries pass the reader, which refuses such a value typed R.)
TEST_F(ThinPlate, MalformedAttributesStopNamingThePlate) {
  {
    BrxdatRun r = run();
    r.named_data("POROSITY", "PLT*A", 'C', "open");
    read_run(r);
    runs_left();
    EXPECT_THROW(INDPAT(), RunStop);
    EXPECT_TRUE(window_has(", columns 27-66 (POROSITY PLT*A): \"open\" is no real."))
        << testing::PrintToString(window_lines());
  }
  TearDown();
  SetUp();
  BrxdatRun r = run();
  r.set("STEADY", false);
  r.coval("PLT*A", "PRPS", 50.0f, 0.01f);
  r.named_data("PLT*A", "INITIAL_TEMP", 'C', "warm");
  lay_out(r, 0.01f);
  runs_left();
  EXPECT_THROW(PLTTIN(FSTEP), RunStop);
  EXPECT_TRUE(window_has(", columns 27-66 (PLT*A INITIAL_TEMP): \"warm\" is no real."))
      << testing::PrintToString(window_lines());
}

// PLTTIN: at the first step both temperature stores of the plate take its INITIAL_TEMP (or the
// reference temperature), relative to TEMP0; at a later step the previous-step store takes the
// current values.
TEST_F(ThinPlate, TemperaturesSetAtTheFirstStepAndCarriedAfter) {
  for (const bool given : {true, false}) {
    SCOPED_TRACE(given);
    TearDown();
    SetUp();
    BrxdatRun r = run();
    r.set("STEADY", false);
    r.coval("PLT*A", "PRPS", 50.0f, 0.01f);
    if (given) r.named_data("PLT*A", "INITIAL_TEMP", 'R', "350.0");
    lay_out(r, 0.01f);
    TEMP0 = 273.0f;
    const int32_t ip = IRPAT("PLT*A");
    const int32_t now = L0PVAR(PV_TEMP, ip, 1), old = L0PVAR(PV_TEMO, ip, 1);
    ASSERT_GT(now, 0);
    ASSERT_GT(old, 0);
    PLTTIN(FSTEP);
    EXPECT_FLOAT_EQ(F[now + 1], given ? 77.0f : 0.0f);
    EXPECT_FLOAT_EQ(F[old + 1], given ? 77.0f : 0.0f);
    F[now + 1] = 90.0f;
    PLTTIN(FSTEP + 1);
    EXPECT_EQ(F[old + 1], 90.0f);
    EXPECT_EQ(F[now + 1], 90.0f);
    TEMP0 = 0.0f;
  }
}

}  // namespace
}  // namespace braxo::testing_support
