// GXHOL: the refill of the liquid columns from their inventories (bottom and top filling,
// clipping), the material index, the booking and rebuilding sweeps of a steady run, the liquid
// carried across side faces, the open patches' mass flow, and the settings it cannot work with.
#include "models/two_phase/liquid_height.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/standard_variables.hpp"
#include "support/slab_run.hpp"

namespace braxo {
namespace {

// Runs GXHOL on small slabs whose columns hold a liquid and a gas. The group 1 calls in set_up()
// check the settings and prepare the state, the group 19 calls book each column's liquid mass, and
// a group 9 call on a later sweep rebuilds VFOL from that booking. Group 8 section 8 books what
// faces and patches carry between and into columns, and group 13 gives the open patches their
// values. The inventories live in liquid_height_state, so a refill means something only after
// set_up() and a booking sweep.
constexpr int32_t kVfol = 16, kPrps = 17;
constexpr int32_t kLiquid = 67, kGas = 2;
// A full cell holds 1000 * 2 = 2000 of liquid mass.
constexpr float kRhoA = 1000.0f, kRhoB = 1.2f, kVol = 2.0f;

class LiquidHeight : public testing_support::SlabRun {
 protected:
  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 20;
    NPHI2 = 40;
    NPHI3 = 60;
    NPHI4 = 80;
    NFTOT = 16000;
    NFMAX = 19000;
    grid(1, 4);
    IPRPS = kPrps;
    IPRPSA = kLiquid;
    IPRPSB = kGas;
    IHOLA = 2;
    RLOLIM = 1.0E-3f;
    STEADY = false;
    DT = 1.0f;
    materials(kRhoA, kRhoB);
  }
  // One slab of nx x ny cells, every store laid out anew.
  void grid(int32_t nx, int32_t ny) {
    NX = NXST = nx;
    NY = NYST = ny;
    NZ = 1;
    NXNY = NXNYST = nx * ny;
    IZ = IZSTEP = 1;
    testing_support::lay_out_variables({{stdvar::P1, "P1", store(1), false},
                                        {stdvar::U1, "U1", store(2), true},
                                        {stdvar::V1, "V1", store(3), true},
                                        {stdvar::R1, "R1", store(4), true},
                                        {kVfol, "VFOL", store(5), false},
                                        {kPrps, "PRPS", store(6), false}});
    IVOL = store(7);
    KXYEA1 = store(8);
    KD9 = store(9);
    KMIN1 = store(10);
    KMOUT1 = store(11);
    // Only the volume is nonzero, so faces and patches carry nothing until a test fills KD9, KMIN1
    // or KMOUT1.
    for (int32_t l : {IVOL, KXYEA1, KD9, KMIN1, KMOUT1})
      for (int32_t i = 1; i <= NXNY; ++i) F[l + i] = l == IVOL ? kVol : 0.0f;
    IXF = IYF = 1;
    IXL = NX;
    IYL = NY;
  }
  // Two materials: entry e holds the number and the location of its property values.
  static void materials(float rho_a, float rho_b) {
    IMAT1 = 6001;
    IMAT2 = IMAT1 + MATERIAL_ENTRY_WORDS;
    const int32_t numbers[2] = {kLiquid, kGas};
    const float rho[2] = {rho_a, rho_b};
    for (int k = 0; k < 2; ++k) {
      const int32_t e = IMAT1 + k * MATERIAL_ENTRY_WORDS;
      const int32_t values = 6100 + 10 * k;
      F[e] = static_cast<float>(numbers[k]);
      // The entry's first word is the material number as a float, but this one is written as an
      // integer because it is a location in F. The density sits one word past that location.
      set_word_int(e + 1, values);
      F[values + 1] = rho[k];
    }
  }
  static void call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    GXHOL();
  }
  // Grid, materials and switches must be in place before this runs. Section 3 comes before section
  // 2, and a setting that cannot be used throws from one of these three calls.
  static void set_up() {
    call(1, 1);
    call(1, 3);
    call(1, 2);
  }
  static float* vfol() { return F + M0F[kVfol]; }
  static float* prps() { return F + M0F[kPrps]; }
  // Cell 1 lies at f + 1, so the copy runs from there and the vector counts from zero: cell i
  // becomes element i - 1.
  static std::vector<float> cells(const float* f) { return {f + 1, f + 1 + NXNY}; }
  // The first sweep of the first step: the start of step, sweep, slab and slab iteration.
  static void first_slab_pass() {
    // Books the fractions VFOL holds at this moment. A test therefore sets them beforehand, and
    // moves ISWEEP on to 2 before it asks for the refill.
    ISTEP = ISWEEP = 1;
    for (int32_t s : {1, 2, 3, 4}) call(19, s);
    call(19, 6);
    call(19, 7);
  }
};

TEST_F(LiquidHeight, ColumnsAreRefilledWithTheirLiquidMass) {
  struct Case {
    const char* what;
    int32_t ihola;
    std::vector<float> start;
    std::vector<float> refilled;
  };
  // Each refill keeps the sum of its column: 0.25 + 1 + 0.25 + 1 = 2.5 cells become two full cells
  // and a surface cell of 0.5. The sign of IHOLA chooses the end that fills first.
  const Case cases[] = {
      {"two cells of liquid spread out settle in the two lowest", 2, {0.5f, 0.5f, 0.5f, 0.5f},
       {1, 1, 0, 0}},
      {"filled from the high end", -2, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 1, 1}},
      {"the surface cell holds the rest", 2, {0.25f, 1.0f, 0.25f, 1.0f}, {1, 1, 0.5f, 0}},
      {"x columns", 1, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    IHOLA = c.ihola;
    // The grid lays out the stores again, so it has to come before set_up() and before the
    // fractions are written.
    if (c.ihola == 1) grid(4, 1);  // one x column of four cells
    set_up();
    for (int32_t i = 1; i <= NXNY; ++i) vfol()[i] = c.start[i - 1];
    first_slab_pass();
    ISWEEP = 2;  // every later sweep of a transient run rebuilds the level
    call(9, 1);
    for (int32_t i = 1; i <= NXNY; ++i) EXPECT_NEAR(vfol()[i], c.refilled[i - 1], 1.0E-5f) << c.what << ", cell " << i;
  }
}

TEST_F(LiquidHeight, VerticalColumnsAreRefilledSlabBySlab) {
  IHOLA = 3;
  NZ = 3;
  auto at_slab = [](int32_t iz) {
    IZ = IZSTEP = iz;
    // Points M0F at this slab's part of each field, the slabs lying NFM words apart. Without it
    // every pass would work on slab 1.
    for (int32_t v : {kVfol, kPrps, static_cast<int32_t>(stdvar::P1)}) M0F[v] = store(v == kVfol ? 5 : v == kPrps ? 6 : 1) + (iz - 1) * NFM;
  };
  at_slab(1);
  set_up();
  for (int32_t iz = 1; iz <= 3; ++iz) F[store(5) + (iz - 1) * NFM + 1] = 0.5f;  // 1.5 cells of liquid
  auto sweep = [&](bool refill) {
    call(19, 2);
    for (int32_t iz = 1; iz <= 3; ++iz) {
      at_slab(iz);
      call(19, 3);
      call(19, 4);
      // Slab 1 is refilled before slabs 2 and 3 are visited, so the refill has to rely on the
      // column total booked in the previous sweep, 1.5 * 1000 * 2 = 3000.
      if (refill) call(9, 1);
      call(19, 6);
    }
    call(19, 7);
  };
  ISTEP = ISWEEP = 1;
  call(19, 1);
  sweep(false);
  EXPECT_NEAR(F[liquid_height_state.tmol + 1], 1.5f * kRhoA * kVol, 1.0E-2f);
  ISWEEP = 2;
  sweep(true);
  const float expected[3] = {1.0f, 0.5f, 0.0f};
  for (int32_t iz = 1; iz <= 3; ++iz)
    EXPECT_NEAR(F[store(5) + (iz - 1) * NFM + 1], expected[iz - 1], 1.0E-5f) << "slab " << iz;
}

TEST_F(LiquidHeight, LiquidBeyondTheColumnsCapacityFillsItAndNoMore) {
  set_up();
  first_slab_pass();
  // The column can hold 4 * 2000 = 8000, and the inventory is raised to 20000. The fractions must
  // stop at exactly one.
  F[liquid_height_state.tmol + 1] = 10.0f * kRhoA * kVol;
  ISWEEP = 2;
  call(9, 1);
  EXPECT_EQ(cells(vfol()), std::vector<float>(4, 1.0f));
}

TEST_F(LiquidHeight, MaterialIndexFollowsTheLiquidFractionAndSolidsKeepTheirs) {
  set_up();
  const float start[4] = {0.0f, 1.0f, 0.5f, 0.5f};
  for (int32_t i = 1; i <= 4; ++i) vfol()[i] = start[i - 1];
  prps()[4] = 120.0f;  // a solid
  ISWEEP = ISTEP = 1;
  call(19, 1);
  call(19, 3);
  // A mixed cell packs both materials and the fraction into one negative number: -(100 * 2 + 67) -
  // 0.5 = -267.5. Cell 4 also has a fraction of 0.5 but keeps 120, since solids are passed over.
  EXPECT_EQ(cells(prps()), (std::vector<float>{kGas, kLiquid, -(100.0f * kGas + kLiquid) - 0.5f, 120.0f}));
  EXPECT_EQ(RUPLIM, 1.0f - RLOLIM);
}

TEST_F(LiquidHeight, SteadyRunBooksAndRebuildsOnTheirOwnSweeps) {
  STEADY = true;
  IDISPB = 10;
  IDISPC = 5;
  DTFALS[stdvar::P2] = 0.5f;
  set_up();
  std::vector<int32_t> booked, rebuilt;
  for (ISWEEP = 1; ISWEEP <= 22; ++ISWEEP) {
    call(19, 2);
    if (liquid_height_state.rlx != 0.0f) booked.push_back(ISWEEP);
    // The fraction is put back to 0.5 on every sweep, so a different value in cell 1 after the
    // group 9 call marks a rebuild. Booking starts at sweep IDISPB = 10 and repeats every IDISPC =
    // 5, and each rebuild comes one sweep after its booking.
    for (int32_t i = 1; i <= NXNY; ++i) vfol()[i] = 0.5f;
    call(9, 1);
    if (vfol()[1] != 0.5f) rebuilt.push_back(ISWEEP);
  }
  EXPECT_EQ(booked, (std::vector<int32_t>{10, 15, 20}));
  EXPECT_EQ(rebuilt, (std::vector<int32_t>{11, 16, 21}));
  EXPECT_EQ(liquid_height_state.rlx0, 0.5f);
}

TEST_F(LiquidHeight, SideFacesMoveLiquidFromTheUpwindColumn) {
  grid(3, 1);  // three y columns side by side, joined by east faces
  set_up();
  const float fraction[3] = {0.2f, 0.6f, 1.0f};
  for (int32_t i = 1; i <= 3; ++i) vfol()[i] = fraction[i - 1];
  F[KD9 + 1] = 0.5f;   // out of column 1 into column 2: 0.2 of it is liquid
  F[KD9 + 2] = -0.25f;  // from column 3 back into column 2: all liquid
  F[KD9 + 3] = 7.0f;    // the boundary face moves nothing
  DT = 2.0f;
  ISTEP = ISWEEP = 1;
  for (int32_t s : {1, 2, 3, 4}) call(19, s);
  INDVAR = stdvar::R1;
  NDIR = 3;
  call(8, 8);
  // The repeated call must not book the same faces twice, or the amounts expected below would
  // double.
  call(8, 8);  // once per slab
  const float* inou = F + liquid_height_state.inou;
  EXPECT_NEAR(inou[1], -kRhoA * 2.0f * 0.5f * 0.2f, 1.0E-3f);
  EXPECT_NEAR(inou[2], kRhoA * 2.0f * (0.5f * 0.2f + 0.25f * 1.0f), 1.0E-3f);
  EXPECT_NEAR(inou[3], -kRhoA * 2.0f * 0.25f, 1.0E-3f);
  NDIR = 1;  // north faces lie along y columns
  call(8, 8);
  // What one column loses another gains: -200 + 700 - 500 = 0, and the north-face call must leave
  // that sum as it is.
  EXPECT_NEAR(inou[1] + inou[2] + inou[3], 0.0f, 1.0E-3f);
}

TEST_F(LiquidHeight, PatchesBookTheLiquidTheyBringAndTake) {
  grid(2, 1);  // two y columns
  set_up();
  // "IN" feeds column 1 of this slab; "INZ2" covers column 2 but lies in slab 2.
  I0PAT = 9000;
  NUMPAT = 0;
  testing_support::append_patch_record("IN", 0, {1, 1, 1, 1, 1, 1, 1, 100000});
  testing_support::append_patch_record("INZ2", 0, {2, 2, 1, 1, 2, 2, 1, 100000});
  // The patch values go directly behind the patch records. Only VFOL owns entries, one for each
  // patch; the other variables get a length of zero.
  const int32_t q = I0PAT + PATREC_WORDS * NUMPAT;
  for (int32_t n = 1; n <= NPHI; ++n) {
    I0PHCV[n] = q + 2 * COVENT_WORDS;
    I0PHCL[n] = 0;
  }
  I0PHCV[kVfol] = q;
  I0PHCL[kVfol] = 2 * COVENT_WORDS;
  for (int32_t p = 1; p <= 2; ++p) {
    F[q + (p - 1) * COVENT_WORDS + 1] = static_cast<float>(p);
    F[q + (p - 1) * COVENT_WORDS + 2] = 1.0f;
    F[q + (p - 1) * COVENT_WORDS + 3] = 0.5f;  // the VFOL value of the inflow
  }
  NPATCV = 2 * COVENT_WORDS;
  vfol()[1] = 0.2f;
  vfol()[2] = 0.5f;
  F[KMIN1 + 1] = 3.0f;
  F[KMIN1 + 2] = 5.0f;
  F[KMOUT1 + 2] = 4.0f;
  ISTEP = ISWEEP = 1;
  for (int32_t s : {1, 2, 3, 4}) call(19, s);
  INDVAR = stdvar::R1;
  NDIR = 1;
  call(8, 8);
  const float* inou = F + liquid_height_state.inou;
  // This is the liquid mass fraction x of a mixture with specific volume 0.5, from x / 1000 + (1 -
  // x) / 1.2 = 0.5. It gives about 0.4005, so an inflow of 3 brings about 1.201 of liquid.
  const float inflow = (1.0f - 0.5f * kRhoB) / (1.0f - kRhoB / kRhoA);
  // Outflow leaves with the liquid mass fraction of the cell, 0.5 / (0.5 + 0.5 * 0.0012), so about
  // 3.995 of the 4 is liquid.
  const float outflow = 4.0f * 0.5f / (0.5f * kRhoB / kRhoA + 0.5f);
  EXPECT_NEAR(inou[1], inflow * 3.0f, 1.0E-5f);
  EXPECT_NEAR(inou[2], -outflow, 1.0E-5f) << "the patch of slab 2 books nothing here";
}

TEST_F(LiquidHeight, OpenPatchValueIsTheMassFlowOfTheFaceInside) {
  grid(3, 3);
  set_up();
  const int32_t rho = store(12), co = store(13), val = store(14);
  DEN1 = -rho;
  CO = -co;
  VAL = -val;
  for (int32_t i = 1; i <= 9; ++i) {
    F[rho + i] = 2.0f;
    F[M0F[stdvar::U1] + i] = static_cast<float>(i);
    F[M0F[stdvar::V1] + i] = 10.0f * i;
  }
  struct Case {
    int32_t type, ix, iy;
    float velocity;
  };
  // Velocities belong to the east and north faces of their cell. A patch on the east or north side
  // therefore reads the cell before it, while one on the west or south side reads its own. For the
  // first case the value is -2 * 5 = -10.
  const Case cases[] = {{TYPE_EAST, 3, 2, 5.0f},  // U1 of cell (2, 2)
                        {1, 1, 2, 2.0f},          // WEST: U1 of the patch cell (1, 2)
                        {TYPE_NORTH, 2, 3, 50.0f},  // V1 of cell (2, 2)
                        {3, 2, 1, 40.0f}};          // SOUTH: V1 of the patch cell (2, 1)
  INDVAR = stdvar::P1;
  for (const Case& c : cases) {
    ITYPE = c.type;
    IXF = IXL = c.ix;
    IYF = IYL = c.iy;
    const int32_t i = (c.ix - 1) * 3 + c.iy;
    call(13, 1);
    call(13, 12);
    EXPECT_EQ(F[co + i], 2.0f) << c.type;
    EXPECT_EQ(F[val + i], -2.0f * c.velocity) << c.type;
  }
}

TEST_F(LiquidHeight, SettingsItCannotWorkWithStopTheRun) {
  struct Case {
    const char* what;
    void (*setup)();
    const char* message;
  };
  const Case cases[] = {
      {"PRPS not stored", [] { IPRPS = 0; }, "PRPS must be stored in Q1"},
      {"no direction", [] { IHOLA = 0; }, "HOL direction not set in Q1"},
      {"VFOL not stored", [] { NAME[kVfol] = "VFLX"; }, "VFOL must be stored in Q1"},
      {"direction 4", [] { IHOLA = -4; }, "HOL direction not set in Q1"},
      {"liquid without density", [] { materials(0.0f, kRhoB); }, "HOL density of IPRPSA must be > 0"},
      {"equal densities", [] { materials(kRhoA, kRhoA); }, "HOL density of IPRPSA equals IPRPSB"},
      {"steady, no update period", [] { STEADY = true; IDISPC = 0; }, "HOL period IDISPC must be 1 or more"},
  };
  for (const Case& c : cases) {
    // The fixture has already been set up once, and each case spoils global settings, so it is
    // taken down and rebuilt before the next case.
    TearDown();
    SetUp();
    runs_left();
    c.setup();
    EXPECT_THROW(set_up(), RunStop) << c.what;
    EXPECT_TRUE(testing_support::has_line(printed(), c.message)) << c.what;
  }
}

}  // namespace
}  // namespace braxo
