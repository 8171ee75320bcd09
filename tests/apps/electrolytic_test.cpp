// The electrolytic-cell module on the 4 x 3 x 3 patch slab (slab 2 current): conductivities and
// face conductivities, the alternation of the currents, the Lorentz force and its relaxation,
// the built-in field, the neighbour average, the interface adjustment (balance, a hand-computed
// correction, its cap, the layer volume, its sweeps), the stretched heights and the settings
// checks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

#include "apps/electrolytic_cell.hpp"
#include "apps/working_directory.hpp"
#include "rundata/file_references.hpp"
#include "control/time_step_words.hpp"
#include "models/patches/patch_slab.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo {
namespace {

using testing_support::append_patch_record;
using testing_support::has_line;

class Electrolytic : public testing_support::PatchSlab {
 protected:
  // The module's fields on laid-out variables of the fixture.
  static constexpr int32_t kJx = kC1, kJy = kC2, kJz = kC3, kBx = kC4, kBy = kFuel, kBz = kOxid,
                           kFx = kProd, kFy = kWdis, kFz = kMixf, kHi = kH0, kCpor = kGen1,
                           kEpot = kPrl, kPrps = kVosq;
  static constexpr int32_t kGeometry = 13000;

  void SetUp() override {
    PatchSlab::SetUp();
    reset_electrolytic_cell();
    ElectrolyticCell& e = electrolytic_cell();
    e.jx = kJx, e.jy = kJy, e.jz = kJz, e.bx = kBx, e.by = kBy, e.bz = kBz;
    e.fx = kFx, e.fy = kFy, e.fz = kFz, e.hi = kHi, e.cpor = kCpor, e.epot = kEpot;
    IPRPS = kPrps;
    e.cond = 14000, e.cndh = 14020, e.conde = 14040, e.condn = 14100, e.condh = 14160;
    int k = 0;
    for (int32_t* w : {&KXYDXG, &KXYDYG, &KXYXU, &KXYYV, &KXYAE, &KXYAN, &KXYAH, &KXYDZG,
                       &KXYDZL, &KZZW, &KXYGR2, &KXYGR3, &KXYGR4, &KD5, &KAN, &KAE, &KD11})
      *w = kGeometry + 20 * k++;
    for (int32_t s : {KXYDX, KXYDXG, KXYDY, KXYDYG, KXYDZ, KXYDZG})
      fill(s, [](int) { return 0.1f; });
    for (int32_t s : {KXYAE, KXYAN, KXYAH}) fill(s, [](int) { return 0.01f; });
    for (int iz = 1; iz <= kNz; ++iz) {
      set_slab(kPrps, iz, [](int) { return 51.0f; });
      set_slab(kHi, iz, [iz](int) { return 0.1f * static_cast<float>(iz); });
      for (int32_t v : {kJx, kJy, kJz, kBx, kBy, kBz, kFx, kFy, kFz, kEpot})
        set_slab(v, iz, [](int) { return 0.0f; });
      F[KZZW + iz] = 0.1f * static_cast<float>(iz);
    }
  }
  void TearDown() override {
    reset_electrolytic_cell();
    PatchSlab::TearDown();
  }
  // Slab iz of variable v (the fixture's current slab is 2).
  static float* slab(int32_t v, int iz) { return F + M0F[v] + (iz - 2) * kNfm; }
  template <class Value>
  static void set_slab(int32_t v, int iz, Value value) {
    float* p = slab(v, iz);
    for (int c = 1; c <= kNxny; ++c) p[c] = value(c);
  }
  static int ix_of(int c) { return (c - 1) / kNy + 1; }
  static int iy_of(int c) { return (c - 1) % kNy + 1; }
};

TEST_F(Electrolytic, ConductivitiesOfTheMaterials) {
  struct Case {
    const char* what;
    float material, rg29, expected;
    bool anode_above;
  };
  RG[4] = 2.0f, RG[5] = 0.5f, RG[6] = 2.0E4f, RG[21] = 4.0f, RG[24] = 1.0E-3f;
  const Case cases[] = {
      {"metal", 51, 0, 2.0f, false},          {"bath", 52, 0, 0.5f, false},
      {"bath under an anode", 52, 3, 1.5f, true}, {"bath, no factor", 52, 0, 0.5f, true},
      {"anode", 100, 3, 2.0E4f, false},       {"frozen bath", 198, 0, 4.0f, false},
      {"air", 199, 0, 1.0E-3f, false},        {"material 50 keeps", 50, 0, -5.0f, false},
  };
  const int32_t cond = 14000, m = 14020, m2 = 14040;
  for (const Case& c : cases) {
    RG[29] = c.rg29;
    fill(cond, [](int) { return -5.0f; });
    fill(m, [&](int) { return c.material; });
    fill(m2, [&](int) { return c.anode_above ? 100.0f : c.material; });
    CONDCT(cond, m, m2);
    EXPECT_FLOAT_EQ(F[cond + 5], c.expected) << c.what;
  }
  // A lateral anode neighbour counts as well: cell 5 = (2, 2) with an anode at (3, 2).
  RG[29] = 3.0f;
  fill(m, [](int i) { return i == 8 ? 100.0f : 52.0f; });
  fill(m2, [](int) { return 52.0f; });
  CONDCT(cond, m, m2);
  EXPECT_FLOAT_EQ(F[cond + 5], 1.5f);
  EXPECT_FLOAT_EQ(F[cond + 1], 0.5f) << "cell (1, 1) touches no anode";
}

TEST_F(Electrolytic, FaceConductivitiesAndCurrentsEverySecondSweep) {
  // Metal below, bath in slab 2, anode material above: the high face of slab 2 is the harmonic
  // mean (w1 + w2)/(w1/s1 + w2/s2), the east faces the bath's own conductivity.
  RG[4] = 3.3E6f, RG[5] = 250.0f, RG[6] = 2.0E4f;
  NZ = 4;
  set_slab(kPrps, 2, [](int) { return 52.0f; });
  set_slab(kPrps, 3, [](int) { return 100.0f; });
  set_slab(kHi, 3, [](int) { return 0.25f; });  // the cell above is 0.05 thick
  fill(KXYDZG, [](int) { return 0.075f; });     // centre distance (0.1 + 0.05)/2
  set_slab(kEpot, 2, [](int i) { return 0.01f * static_cast<float>(ix_of(i)); });
  set_slab(kEpot, 3, [](int) { return 1.0f; });
  ElectrolyticCell& e = electrolytic_cell();
  IGR = 19;
  ISC = 4;
  // Four calls a sweep (one iteration on each of the NZ slabs); a computing call writes the face
  // conductivities.
  std::vector<int32_t> computed;
  for (int32_t sweep = 1; sweep <= 7; ++sweep) {
    ISWEEP = sweep;
    bool any = false;
    for (int32_t call = 1; call <= NZ; ++call) {
      F[e.condh + kNxny + 1] = -1.0f;
      TRMOGR();
      any = any || F[e.condh + kNxny + 1] != -1.0f;
    }
    if (any) computed.push_back(sweep);
  }
  EXPECT_EQ(computed, (std::vector<int32_t>{3, 5, 7})) << "NZ 4, one iteration per slab";
  // The faces of the slab (IZSTEP 2, computed at each call of a computing sweep).
  const int64_t o = kNxny;
  const float high = (0.1f + 0.05f) / (0.05f / 2.0E4f + 0.1f / 250.0f);
  EXPECT_NEAR(F[e.condh + o + 5], high, high * 1E-5);
  EXPECT_NEAR(F[e.conde + o + 5], 250.0f, 1E-3);
  EXPECT_EQ(F[e.conde + o + cell(kNx, 2)], 0.0f) << "no east face in the last column";
  EXPECT_EQ(F[e.condn + o + cell(2, kNy)], 0.0f) << "no north face in the last row";
  EXPECT_NEAR(slab(kJx, 2)[5], -0.01f * 250.0f / 0.1f, 1E-3) << "J = -s dEPOT/dx";
}

TEST_F(Electrolytic, JunctionDropKeepsItsMeaningForEitherSign) {
  RG[5] = 250.0f, RG[6] = 2.0E4f, RG[30] = 0.5f;
  set_slab(kPrps, 2, [](int i) { return ix_of(i) == 1 ? 52.0f : 100.0f; });
  set_slab(kPrps, 3, [](int i) { return ix_of(i) == 1 ? 52.0f : 100.0f; });
  ElectrolyticCell& e = electrolytic_cell();
  IGR = 19;
  ISC = 4;
  ISWEEP = 3;
  const float s = 2.0f * 0.1f / (0.1f / 250.0f + 0.1f / 2.0E4f);
  for (float j : {-1000.0f, 1000.0f, 0.0f}) {
    set_slab(kJx, 2, [j](int) { return j; });
    e.alternation = NZ;
    TRMOGR();
    const float expected = 0.1f * s * std::fabs(j) / (0.5f * s + std::fabs(j) * 0.1f);
    EXPECT_NEAR(F[e.conde + kNxny + 1], expected, 1E-3f * (1.0f + expected)) << "J " << j;
  }
}

TEST_F(Electrolytic, MaterialWithoutConductivityStops) {
  RG[4] = 2.0f;
  set_slab(kPrps, 2, [](int i) { return i == 7 ? 50.0f : 51.0f; });
  electrolytic_cell().alternation = NZ;
  IGR = 19;
  ISC = 4;
  ISWEEP = 3;
  EXPECT_EQ(stop_of([] { TRMOGR(); }), 1);
  EXPECT_TRUE(stopped_with("material 50 of cell (3, 1, 2) has no positive conductivity"));
}

TEST_F(Electrolytic, LorentzForceAndItsRelaxation) {
  for (int iz = 1; iz <= kNz; ++iz) {
    set_slab(kJz, iz, [](int) { return -1.0E4f; });
    set_slab(kBy, iz, [](int) { return 0.01f; });
  }
  for (auto& row : electrolytic_cell().jzc)
    for (float& v : row) v = -1.0E4f;
  current_patch("LORENTZ");
  ISC = 12;
  RG[15] = 1.0f;
  for (int32_t v : {stdvar::U1, stdvar::V1, stdvar::W1}) {
    INDVAR = v;
    TRMOGR();
    for (int c = 1; c <= kNxny; ++c) {
      const float expected = v == stdvar::U1 && ix_of(c) < kNx ? 100.0f : 0.0f;
      EXPECT_NEAR(val(c), expected, 1E-3) << "variable " << v << " cell " << c;
    }
  }
  // Relaxed by RG(15) 0.5 from a stored force of 0: 50, then 75.
  set_slab(kFx, 2, [](int) { return 0.0f; });
  RG[15] = 0.5f;
  INDVAR = stdvar::U1;
  TRMOGR();
  EXPECT_NEAR(val(5), 50.0f, 1E-4);
  TRMOGR();
  EXPECT_NEAR(val(5), 75.0f, 1E-4);
  EXPECT_NEAR(slab(kFx, 2)[5], 75.0f, 1E-4) << "the stored force keeps the relaxed value";
  // At the first slab the low-face current is the column's cathode current density.
  IZSTEP = 1;
  M0F[kFx] -= kNfm;
  for (int32_t v : {kJz, kBy}) M0F[v] -= kNfm;
  RG[15] = 1.0f;
  TRMOGR();
  EXPECT_NEAR(val(5), 100.0f, 1E-3);
}

TEST_F(Electrolytic, TopSlabForceIsZero) {
  IZSTEP = 3;
  current_patch("LORENTZ");
  ISC = 12;
  INDVAR = stdvar::W1;
  TRMOGR();
  for (int c = 1; c <= kNxny; ++c) EXPECT_EQ(val(c), 0.0f) << c;
}

TEST_F(Electrolytic, BuiltInFieldAndNeighbourAverage) {
  // XU of the columns 0, 1, 1.5, 2 (XUL 2); YV of the rows 0, 0.5, 1 (YVL 1).
  const float xu[kNx + 1] = {0, 0.0f, 1.0f, 1.5f, 2.0f}, yv[kNy + 1] = {0, 0.0f, 0.5f, 1.0f};
  fill(KXYXU, [&](int i) { return xu[ix_of(i)]; });
  fill(KXYYV, [&](int i) { return yv[iy_of(i)]; });
  RG[26] = 3.0f, RG[27] = 5.0f, RG[28] = 7.0f;
  IG[5] = 0;
  IGR = 11;
  const struct {
    int32_t v;
    int cell;
    float expected;
  } cases[] = {{kBx, cell(1, 1), 3.0f},  {kBx, cell(1, 2), 0.0f}, {kBx, cell(1, 3), -3.0f},
               {kBy, cell(1, 1), 5.0f},  {kBy, cell(2, 1), 0.0f}, {kBy, cell(4, 1), -5.0f},
               {kBz, cell(1, 1), 7.0f},  {kBz, cell(4, 3), 7.0f}, {kBz, cell(2, 3), -0.0f}};
  for (const auto& c : cases) {
    INDVAR = c.v;
    TRMOGR();
    EXPECT_NEAR(val(c.cell), c.expected, 1E-6) << c.v << " cell " << c.cell;
  }
  // The mean of A over each cell and its east neighbour; A itself in the last column.
  set_slab(kCpor, 2, [](int i) { return static_cast<float>(i); });
  FNAVXY(kFy, kCpor, 0.0f, 0.5f, 0.5f, false);
  EXPECT_FLOAT_EQ(slab(kFy, 2)[cell(1, 2)], 0.5f * (2.0f + 5.0f));
  EXPECT_FLOAT_EQ(slab(kFy, 2)[cell(kNx, 2)], 11.0f);
  FNAVXY(kFy, kCpor, 1.0f, 0.0f, 1.0f, true);
  EXPECT_FLOAT_EQ(slab(kFy, 2)[cell(1, 1)], 3.0f);
  EXPECT_FLOAT_EQ(slab(kFy, 2)[cell(1, kNy)], 4.0f);
}

class Interface : public Electrolytic {
 protected:
  void SetUp() override {
    Electrolytic::SetUp();
    IG[1] = 2, IG[2] = 3, IG[6] = 3, IG[3] = 5, IG[4] = 10;
    RG[1] = 2300.0f, RG[2] = 2100.0f, RG[7] = 10.0f;  // GDRHO 2000
    RG[11] = 1.0f, RG[12] = 0.5f, RG[13] = 1.9f, RG[14] = 0.0f;
    DT = 1.0f;
    STEADY = true;
    fill(KXYGR2, [](int) { return 0.2f; });  // HINT at its nominal height
    fill(KXYGR3, [](int) { return 0.3f; });
    fill(KXYGR4, [](int) { return 0.3f; });
    fill(KXYAH, [](int i) { return 0.01f * static_cast<float>(i); });
    fill(KXYXU, [](int) { return 1.0f; });
    fill(KXYYV, [](int) { return 1.0f; });
    for (int iz = 1; iz <= kNz; ++iz) set_slab(stdvar::P1, iz, [](int) { return 100.0f; });
    IGR = 19;
    ISC = 3;
  }
  static float hint(int c) { return F[KXYGR2 + c]; }
  static double volume() {
    double v = 0.0;
    for (int c = 1; c <= kNxny; ++c) v += double{hint(c)} * F[KXYAH + c];
    return v;
  }
};

TEST_F(Interface, UniformPressureAtTheReferenceHeightStays) {
  ISWEEP = 10;
  TRMOGR();
  for (int c = 1; c <= kNxny; ++c) EXPECT_FLOAT_EQ(hint(c), 0.2f) << c;
  // The stretched column: CPOR 1 and HI the nominal height.
  EXPECT_FLOAT_EQ(slab(kCpor, 2)[4], 1.0f);
  EXPECT_FLOAT_EQ(slab(kHi, 2)[4], 0.2f);
}

TEST_F(Interface, HandComputedCorrectionItsCapAndTheVolume) {
  // One cell with 20 Pa more above it: DH = (DPREF... ) = 20/2000 = 0.01 before the volume
  // correction; another with 4000 Pa more is capped at DHLIM = 0.5*ZW(2) = 0.1.
  slab(stdvar::P1, 3)[5] = 120.0f;
  slab(stdvar::P1, 3)[9] = 4100.0f;
  const double before = volume();
  ISWEEP = 10;
  TRMOGR();
  const ElectrolyticCell& e = electrolytic_cell();
  const double a = 0.01 * (kNxny * (kNxny + 1) / 2);
  const float c = static_cast<float>(-(0.01 * 0.05 + 0.1 * 0.09) / a);  // the volume correction
  EXPECT_NEAR(hint(5), 0.2f + 0.01f + c, 1E-6);
  EXPECT_NEAR(hint(9), 0.2f + 0.1f + c, 1E-6) << "capped at DHLIM";
  EXPECT_NEAR(hint(1), 0.2f + c, 1E-6);
  EXPECT_NEAR(volume(), before, 1E-5 * before) << "the metal keeps its volume";
  EXPECT_NEAR(e.vol, before, 1E-5 * before);
}

TEST_F(Interface, AdjustmentSweeps) {
  // IG(3) 5 and IG(4) 10: the interface at sweeps 10, 15, 20; the free surface at 15, 20.
  LG[2] = true;
  RG[11] = 0.5f;  // half the way each time: every adjustment moves the cell
  slab(stdvar::P1, 3)[5] = 120.0f;
  std::vector<int32_t> interface, surface;
  for (int32_t sweep = 1; sweep <= 20; ++sweep) {
    ISWEEP = sweep;
    const float h = hint(5);
    IZSTEP = 2;
    TRMOGR();
    if (hint(5) != h) interface.push_back(sweep);
    // The free surface slab IG(6) = 3.
    const float s = F[KXYGR4 + 5];
    slab(stdvar::P1, 3)[5] = 50.0f;
    IZSTEP = 3;
    M0F[stdvar::P1] += kNfm;
    TRMOGR();
    M0F[stdvar::P1] -= kNfm;
    slab(stdvar::P1, 3)[5] = 120.0f;
    if (F[KXYGR4 + 5] != s) surface.push_back(sweep);
  }
  EXPECT_EQ(interface, (std::vector<int32_t>{10, 15, 20}));
  EXPECT_EQ(surface, (std::vector<int32_t>{15, 20}));
}

TEST_F(Electrolytic, StretchedSpacingsAndInterfaceVelocity) {
  // Cell tops 0.1, 0.25 and 0.3: the thickness of slab 2 is 0.15, its centre distance to the
  // cell above half the distance of the tops around it, the lower one the previous slab's.
  set_slab(kHi, 1, [](int) { return 0.1f; });
  set_slab(kHi, 2, [](int) { return 0.25f; });
  set_slab(kHi, 3, [](int) { return 0.3f; });
  fill(KXYDZG, [](int) { return 0.07f; });  // left by slab 1
  IGR = 5;
  TRMOGR();
  EXPECT_FLOAT_EQ(F[KXYDZ + 4], 0.15f);
  EXPECT_FLOAT_EQ(F[KXYDZL + 4], 0.07f);
  EXPECT_FLOAT_EQ(F[KXYDZG + 4], 0.5f * (0.3f - 0.1f));
  // Slab 1 measures from 0; a slab no thicker than 0 is raised to 1E-10.
  set_slab(kHi, 1, [](int i) { return i == 3 ? 0.0f : 0.1f; });
  IZSTEP = 1;
  M0F[kHi] -= kNfm;
  TRMOGR();
  EXPECT_FLOAT_EQ(F[KXYDZ + 4], 0.1f);
  EXPECT_FLOAT_EQ(F[KXYDZ + 3], 1.0E-10f);
  EXPECT_FLOAT_EQ(F[KXYDZL + 4], 1.0E-10f);
  M0F[kHi] += kNfm;
  IZSTEP = 2;
  // W1AD = (HI of the previous step - HI)/DT in a transient run; nothing in a steady one.
  lay_out({{kHi, "HI", store(30), false}, {kHi + 3 * NPHI, "HIOL", store(31), false}});
  fill(M0F[kHi], [](int) { return 0.3f; });
  fill(M0F[kHi + 3 * NPHI], [](int) { return 0.2f; });
  fill(KD5, [](int) { return -9.0f; });
  IGR = 8;
  ISC = 5;
  STEADY = true;
  TRMOGR();
  EXPECT_EQ(F[KD5 + 4], -9.0f);
  STEADY = false;
  DT = 0.5f;
  TRMOGR();
  EXPECT_NEAR(F[KD5 + 4], -0.2f, 1E-6);
}

TEST_F(Electrolytic, StartUpChecks) {
  struct Case {
    const char* what;
    int32_t nx, ig1, ig2, ig6, ig3, ig9;
    const char* line;
  };
  const Case cases[] = {
      {"grid too large", 36, 1, 2, 3, 1, 0, "takes at most NX 35, NY 35, NZ 20 cells;"},
      {"layers out of order", 4, 2, 1, 3, 1, 0, "are out of order"},
      {"interface slab 0", 4, 0, 1, 3, 1, 0, "are out of order"},
      {"free surface above NZ", 4, 1, 2, 4, 1, 0, "are out of order"},
      {"negative unit", 4, 1, 2, 3, 1, -3, "IG(9) is the negative unit -3"},
      {"no adjustment interval", 4, 1, 2, 3, 0, 0, "set IG(3) to at least 1"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    NX = c.nx;
    IG[1] = c.ig1, IG[2] = c.ig2, IG[6] = c.ig6, IG[3] = c.ig3, IG[9] = c.ig9;
    IGR = 1;
    ISC = 1;
    EXPECT_EQ(stop_of([] { TRMOGR(); }), 1) << c.what;
    EXPECT_TRUE(stopped_with(c.line)) << c.what;
  }
}

TEST_F(Electrolytic, UniformCathodeCurrentAndTwoPhaseHarmonicMean) {
  RG[9] = 0.5f;  // below 1: no unit, the value itself
  electrolytic::read_cathode_currents();
  EXPECT_EQ(electrolytic_cell().jzc[3][4], 0.5f);
  ONEPHS = false;
  ISLN[stdvar::R1] = 6;
  ISLN[stdvar::R2] = 2;
  IGR = 1;
  ISC = 3;
  TRMOGR();
  EXPECT_EQ(ISLN[stdvar::R1], 78);
  EXPECT_EQ(ISLN[stdvar::R2], 78) << "R2 takes R1's new word";
  TRMOGR();
  EXPECT_EQ(ISLN[stdvar::R1], 78) << "already a multiple of 13";
}

TEST_F(Electrolytic, MaterialsOfTheLayers) {
  IG[1] = 1, IG[2] = 2, IG[6] = 2;
  ElectrolyticCell& e = electrolytic_cell();
  e.iano[2][3] = 1;
  e.ifrz[1][1] = 3;
  IGR = 11;
  INDVAR = kPrps;
  IZSTEP = 2;
  TRMOGR();
  EXPECT_EQ(val(cell(2, 2)), 52.0f) << "bath";
  EXPECT_EQ(val(cell(1, 1)), 198.0f) << "frozen up to slab 3";
  IZSTEP = 3;
  TRMOGR();
  EXPECT_EQ(val(cell(2, 2)), 199.0f) << "air above IG(6)";
  EXPECT_EQ(val(cell(3, 2)), 100.0f) << "an anode above IG(2) whatever the layer";
  EXPECT_EQ(val(cell(1, 1)), 198.0f);
}

TEST_F(Electrolytic, SurfaceTermsNeedTheFriction) {
  current_patch("SURFACE");
  ISC = 12;
  INDVAR = stdvar::P1;
  CFIPS = 0.0f;
  EXPECT_EQ(stop_of([] { TRMOGR(); }), 1);
  EXPECT_TRUE(stopped_with("divides by CFIPS, which is 0"));
}

// The cathode-current file (4 x 3 cells: three rows of four, the north row first). A failure's
// own line is followed by one that says where it failed, or why the file could not be opened.
TEST_F(Electrolytic, CathodeCurrentFiles) {
  struct Case {
    const char* what;
    const char* name;
    std::string text;
    int code;
    const char* line;
    const char* place = nullptr;
  };
  const std::string rows = "1 2 3 4\n5 6 7 8\n9 10 11 12\n";
  const Case cases[] = {
      {"rows", "jzc1", rows, -1, " CATHODE CURRENTS READ FROM FILE jzc1"},
      // A short record: list-directed reading takes the rest of the row from the next record.
      {"row run on", "jzc1", "1 2\n3 4\n5 6 7 8\n9 10 11 12\n", -1, "CATHODE CURRENTS READ"},
      // In Q1 the rows follow the marker line; the marker with more after it does not count.
      {"q1", "q1", "TALK=F\n  *JZC more\n0 0 0 0\n  *JZC\n" + rows, -1, "CATHODE CURRENTS"},
      {"q1 without marker", "q1", "TALK=F\n" + rows, 1, " ERROR IN READING CURRENTS FILE q1",
       "File q1 ends after line 4."},
      {"cut", "jzc1", "1 2 3 4\n5 6 7 8\n", 1, " ERROR IN READING CURRENTS FILE jzc1",
       "File jzc1 ends after line 2."},
      {"malformed", "jzc1", "1 2 3 4\n5 six 7 8\n9 10 11 12\n", 1,
       " ERROR IN READING CURRENTS FILE jzc1", "File jzc1, line 2, value 2: \"six\" does not convert."},
      {"absent", "none", "", 1, " in opening file :",
       "File none could not be opened: No such file or directory."},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    WorkingDirectory dir;
    FREFTB[58] = {"q1", 58, 2, 1, 0};
    if (std::string(c.name) != "none") WorkingDirectory::write(c.name, c.text);
    RG[9] = 12.7f;  // unit 12
    CG[2] = c.name;
    EXPECT_EQ(stop_of([] { electrolytic::read_cathode_currents(); }), c.code) << c.what;
    if (c.code < 0) {
      const ElectrolyticCell& e = electrolytic_cell();
      EXPECT_EQ(e.jzc[kNy][1], 1.0f) << c.what << ": the north row first";
      EXPECT_EQ(e.jzc[kNy][4], 4.0f) << c.what;
      EXPECT_EQ(e.jzc[1][1], 9.0f) << c.what;
      EXPECT_TRUE(has_line(printed(), c.line)) << c.what;
    } else {
      EXPECT_TRUE(stopped_with(c.line)) << c.what;
      EXPECT_TRUE(stopped_with(c.place)) << c.what << ": " << c.place;
    }
  }
}

TEST_F(Electrolytic, FieldFileScaledAndAnodeLocations) {
  WorkingDirectory dir;
  // Four column records of three (BX, BY, BZ) triples; the file's units are 1E4 larger.
  WorkingDirectory::write("magf", "1 2 3 1 2 3 1 2 3\n4 5 6 4 5 6 4 5 6\n"
                                   "7 8 9 7 8 9 7 8 9\n10 11 12 10 11 12 10 11 12\n");
  WorkingDirectory::write("iano", "0 0 0 1\n0 0 0 1\n0 1 0 1\n");
  IG[5] = 13;
  CG[1] = "magf";
  IG[10] = 14;
  CG[4] = "iano";
  IG[1] = 1, IG[2] = 2, IG[6] = 3;
  IGR = 11;
  IZSTEP = 1;
  M0F[kBx] -= kNfm;
  INDVAR = kBy;  // not the lowest-numbered: nothing read yet
  TRMOGR();
  EXPECT_EQ(val(cell(3, 1)), 0.0f);
  INDVAR = kBx;
  TRMOGR();
  EXPECT_FLOAT_EQ(val(cell(3, 1)), 7.0E-4f);
  INDVAR = kBz;
  TRMOGR();
  EXPECT_FLOAT_EQ(val(cell(4, 2)), 12.0E-4f);
  INDVAR = kPrps;
  TRMOGR();
  IZSTEP = 3;
  TRMOGR();
  EXPECT_EQ(val(cell(4, 1)), 100.0f);
  EXPECT_EQ(val(cell(2, 1)), 100.0f) << "the south row is the last record";
  EXPECT_EQ(val(cell(2, 3)), 52.0f) << "bath up to IG(6) where no anode stands";
}

}  // namespace
}  // namespace braxo
