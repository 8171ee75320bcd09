// GXNOX on a laid-out slab (4 x 3 cells, slab 2 of 3): its set-up and refusals, the Zeldovich
// sources of fabricated cells against the rates by hand, the NOXSR patch through the library,
// the equilibrium step, the derived fields and both summaries on a fabricated outlet.
#include "models/chemistry/nox/nox_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

#include "control/constant_tables.hpp"
#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/nox/nox_model_state.hpp"
#include "nox_fixture.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "talpex/library.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {
namespace {

NoxRun& S = nox_run;
NoxSettings& Q = nox_settings;

// Variable numbers of the fields.
enum : int32_t {
  P1 = 1, R1 = 9, XNO = 16, XN, XH, XO, XOH, XO2, CRKT, NOSR, YCO, YCO2, YH2, YH2O, YO2, YN2,
  TMP1, EQUI, DEGF, PROD, OXID, FUEL, MIXF
};

constexpr double kW[] = {0, 1.00797, 14.0067, 30.0061, 28.0134, 15.9994, 17.00737, 31.9988};

class NoxModel : public NoxTest {
 protected:
  void SetUp() override {
    NoxTest::SetUp();
    LUSCRN = kPrintUnit;  // the screen unit's lines go to the recorded print unit
    NPHI = 40;
    NPHI2 = 80;
    NPHI3 = 120;
    NPHI4 = 160;
    SETIDX();
    Q = NoxSettings{};
    S = NoxRun{};
    NOX1 = true;
    NOX2 = false;
    TINY = 1.0E-30f;
    // Property code -1 is the density store.
    DEN1 = -1;
    KRHO1 = 9000;
    use_flag_words();
    NFTOT = 10000;
    NFMAX = 14000;
  }
  void TearDown() override {
    recio::close_unit(58);
    recio::close_unit(37);
    NoxTest::TearDown();
  }

  // Every field of the model stored, and P1 (R1 only when asked), in slab stores of 3 slabs.
  static void lay_out_fields(bool with_r1 = false) {
    const int r1 = with_r1 ? R1 : 40;  // variable 40 stands in when R1 is not to be stored
    lay_out({{P1, "P1", store(1), false},      {r1, "R1", store(2), false},
             {XNO, "XNO", store(3), true},     {XN, "XN", store(4), true},
             {XH, "XH", store(5), false},      {XO, "XO", store(6), false},
             {XOH, "XOH", store(7), false},    {XO2, "XO2", store(8), false},
             {CRKT, "CRKT", store(9), false},  {NOSR, "NOSR", store(10), false},
             {YCO, "YCO", store(11), false},   {YCO2, "YCO2", store(12), false},
             {YH2, "YH2", store(13), false},   {YH2O, "YH2O", store(14), false},
             {YO2, "YO2", store(15), false},   {YN2, "YN2", store(16), false},
             {TMP1, "TMP1", store(17), false}, {EQUI, "EQUI", store(18), false},
             {DEGF, "DEGF", store(19), false}, {PROD, "PROD", store(20), false},
             {OXID, "OXID", store(21), false}, {FUEL, "FUEL", store(22), false},
             {MIXF, "MIXF", store(23), false}});
  }
  // Cell i of the current slab of variable n.
  static float& cell(int32_t n, int32_t i) { return F[M0F[n] + i]; }
  static void fill_field(int32_t n, float value) {
    for (int32_t i = 1; i <= kNxny; ++i) cell(n, i) = value;
  }
  static void fill_density(float rho) {
    for (int32_t i = 1; i <= kNxny; ++i) F[KRHO1 + i] = rho;
  }

  // A work slab for each source, as the set-up makes them.
  static void work_slabs() {
    S.spr2 = 11000;
    S.spr3 = 11100;
    S.spr4 = 11200;
  }
  static void species_form_numbers() {
    S.species_form = true;
    S.xno = XNO, S.xn = XN, S.xh = XH, S.xo = XO, S.xoh = XOH, S.xo2 = XO2, S.crkt = CRKT;
    S.nosr = NOSR, S.yco = YCO, S.yco2 = YCO2, S.yh2 = YH2, S.yh2o = YH2O, S.yo2 = YO2;
    S.yn2 = YN2, S.tmp1 = TMP1, S.equi = EQUI, S.degf = DEGF, S.prod = PROD, S.oxid = OXID;
  }
  // The fields laid out, found as the set-up finds them in the species form, the work slabs.
  static void model_laid_out() {
    lay_out_fields();
    species_form_numbers();
    work_slabs();
  }
  // Besides, the kit's data read and every cell air at `tmp1` K, rho 0.176, without NO or N.
  void air_at(float tmp1) {
    model_laid_out();
    read_kit_data();
    fill_density(0.176f);
    for (int32_t n : {YCO, YCO2, YH2, YH2O, XNO, XN}) fill_field(n, 0.0f);
    fill_field(YO2, 0.233f);
    fill_field(YN2, 0.767f);
    fill_field(TMP1, tmp1);
  }
  static void call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    GXNOX();
  }
  // The lines written to the printed output, the screen unit and the result file while `action`
  // runs (a unit of its own, so that each step's lines can be looked at alone).
  static std::vector<std::string> printed_while(const std::function<void()>& action) {
    constexpr int32_t kStepUnit = 23;
    RecordedUnit unit(kStepUnit);
    struct Keep {
      int32_t luprt = LUPRT, result = FREFTB[14].LU, screen = LUSCRN;
      ~Keep() { LUPRT = luprt, FREFTB[14].LU = result, LUSCRN = screen; }
    } keep;
    LUPRT = FREFTB[14].LU = LUSCRN = kStepUnit;
    action();
    return unit.records();
  }
  // Q1 with these lines on file reference 58.
  void use_q1(const std::string& text) { q1_ = configure(58, 58, text); }
  // The data file on file reference 29, configured on a unit of its own: the reader reads the
  // unit that the reference opened.
  void use_data_file(const std::string& text) { data_ = configure(29, 37, text); }

 private:
  // A file of `text` as reference `ref` on `unit`, opened old and formatted.
  static std::unique_ptr<TemporaryFile> configure(int32_t ref, int32_t unit, const std::string& text) {
    auto file = std::make_unique<TemporaryFile>(text);
    FREFTB[ref].name = file->path();
    FREFTB[ref].LU = unit;
    FREFTB[ref].IOPEN = 2;
    FREFTB[ref].ICLOSE = 1;
    return file;
  }
  std::unique_ptr<TemporaryFile> q1_, data_;
};

// ---- The sources by hand ------------------------------------------------------------------------

struct HandSources {
  double spr2, spr3, spr4;
};
// c[1..7] per unit mass (kmol/kg) of H, N, NO, N2, O, OH, O2; the first ns floored at TINY.
HandSources by_hand(std::array<double, 8> c, double xn, double t, double rho, int ns, int nr) {
  struct R {
    int a, b, c, d;
    double af, bf, tf, ar, br, tr;
  };
  const R table[] = {{4, 5, 3, 2, 7.6e10, 0, 38000, 1.6e10, 0, 0},
                     {7, 2, 3, 5, 6.4e6, 1, 3150, 1.5e6, 1, 19500},
                     {6, 2, 3, 1, 6.3e8, 0.5, 0, 2.5e9, 0.5, 24460}};
  for (int k = 1; k <= ns; ++k) c[k] = std::max(c[k], 1.0e-30);
  double prod[8] = {}, diag[8] = {};
  for (int j = 0; j < nr; ++j) {
    const R& r = table[j];
    const double kf = rho * rho * r.af * std::pow(t, r.bf) * std::exp(-std::clamp(r.tf / t, -100.0, 100.0));
    const double kr = rho * rho * r.ar * std::pow(t, r.br) * std::exp(-std::clamp(r.tr / t, -100.0, 100.0));
    const double w = kr * c[r.c] * c[r.d] - kf * c[r.a] * c[r.b];
    prod[r.a] += w, prod[r.b] += w, prod[r.c] -= w, prod[r.d] -= w;
    const double d = -(kf * (c[r.a] + c[r.b]) + kr * (c[r.c] + c[r.d]));
    diag[r.a] += d, diag[r.b] += d, diag[r.c] += d, diag[r.d] += d;
  }
  return {-diag[2], kW[3] * prod[3], diag[2] == 0.0 ? xn : xn - kW[2] * prod[2] / diag[2]};
}

TEST_F(NoxModel, ZeldovichSourcesOfFabricatedCellsAgainstTheRatesByHand) {
  model_laid_out();
  struct Cell {
    double t, rho, xh, xn, xno, yn2, xo, xoh, xo2;
  };
  // Cell 1 is the box of air at 2000 K; the others vary it; cell 5 is at 100 K, where every
  // activation exponent above 100 is held at 100; cell 6 is solid.
  const Cell cells[] = {{1995.6, 0.176, 1.3e-13, 1.6e-10, 8.4e-3, 0.767, 7.53e-5, 7.9e-10, 0.2329},
                        {2000.0, 0.176, 1.0e-6, 1.0e-9, 1.0e-3, 0.767, 7.5e-5, 1.0e-4, 0.233},
                        {2500.0, 0.14, 2.0e-5, 0.0, 0.0, 0.75, 1.2e-3, 2.0e-3, 0.2},
                        {1800.0, 0.2, 0.0, 3.0e-10, 2.0e-3, 0.7, 1.0e-5, 0.0, 0.1},
                        {100.0, 1.2, 1.0e-6, 1.0e-9, 1.0e-3, 0.767, 7.5e-5, 1.0e-4, 0.233},
                        {2000.0, 0.176, 1.0e-6, 1.0e-9, 1.0e-3, 0.767, 7.5e-5, 1.0e-4, 0.233}};
  const int32_t n_cells = 6;
  for (int32_t i = 1; i <= kNxny; ++i) {
    const Cell& c = cells[std::min(i, n_cells) - 1];
    cell(CRKT, i) = static_cast<float>(c.t);
    F[KRHO1 + i] = static_cast<float>(c.rho);
    cell(XH, i) = static_cast<float>(c.xh), cell(XN, i) = static_cast<float>(c.xn);
    cell(XNO, i) = static_cast<float>(c.xno), cell(YN2, i) = static_cast<float>(c.yn2);
    cell(XO, i) = static_cast<float>(c.xo), cell(XOH, i) = static_cast<float>(c.xoh);
    cell(XO2, i) = static_cast<float>(c.xo2);
  }
  set_flag(IZ, 6, 13);  // solid
  struct Setting {
    int32_t ns, nr;
  };
  // The complete model; none of it (zero sources, SPR4 = XN); and one species floored with all
  // three reactions, where the six others must start again from zero in every cell.
  for (const Setting s : {Setting{7, 3}, Setting{0, 0}, Setting{1, 3}}) {
    SCOPED_TRACE(s.ns);
    Q.NS = s.ns;
    Q.NR = s.nr;
    std::fill(&F[S.spr2 + 1], &F[S.spr4 + kNxny + 1], -5.0f);
    call(19, 4);
    for (int32_t i = 1; i <= kNxny; ++i) {
      SCOPED_TRACE(i);
      const float spr2 = F[S.spr2 + i], spr3 = F[S.spr3 + i], spr4 = F[S.spr4 + i];
      if (i == 6) {
        EXPECT_EQ(spr2, 0.0f);
        EXPECT_EQ(spr3, 0.0f);
        EXPECT_EQ(spr4, 0.0f);
        continue;
      }
      const Cell& c = cells[std::min(i, n_cells) - 1];
      const HandSources h = by_hand({0, c.xh / kW[1], c.xn / kW[2], c.xno / kW[3], c.yn2 / kW[4],
                                     c.xo / kW[5], c.xoh / kW[6], c.xo2 / kW[7]},
                                    c.xn, c.t, c.rho, s.ns, s.nr);
      EXPECT_NEAR(spr2, h.spr2, 1e-5 * std::fabs(h.spr2));
      EXPECT_NEAR(spr3, h.spr3, 1e-5 * std::fabs(h.spr3) + 1e-30);
      // SPR4 is XN less a near-equal share: single precision leaves some 1E-7 of XN.
      EXPECT_NEAR(spr4, h.spr4, 1e-4 * std::fabs(h.spr4) + 1e-6 * c.xn + 1e-30);
      if (s.nr == 0) {
        EXPECT_EQ(spr2, 0.0f);
        EXPECT_EQ(spr3, 0.0f);
        EXPECT_EQ(spr4, cell(XN, i));
      }
    }
  }
}

TEST_F(NoxModel, SetUpReadsItsBlockFindsItsFieldsAndMakesItsSlabs) {
  lay_out_fields();
  use_q1("NOXDBEGIN\nNS 7\nNR 3\nGN2OX 0.5\nNOXDEND\n");
  use_data_file(nox_data_file());
  call(1, 1);
  EXPECT_EQ(Q.NS, 7);
  EXPECT_EQ(Q.NR, 3);
  EXPECT_EQ(Q.GN2OX, 0.0f);  // read only in the products form
  EXPECT_TRUE(S.species_form);
  EXPECT_EQ(S.xno, XNO);
  EXPECT_EQ(S.crkt, CRKT);
  EXPECT_EQ(S.yn2, YN2);
  EXPECT_EQ(S.prod, 0);
  EXPECT_TRUE(S.equilibrium_pending);
  EXPECT_EQ(CRKBLK.NSPCRK, 8);
  // Three blocks of NX*NY words one after another.
  EXPECT_EQ(S.spr3 - S.spr2, kNxny);
  EXPECT_EQ(S.spr4 - S.spr3, kNxny);
  EXPECT_EQ(NFTOT, S.spr4 + kNxny);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "talpex file is gxnox.f of 25.04.99"));
  EXPECT_TRUE(has_line(lines, "VORTANEX version number is 3.2"));
  EXPECT_TRUE(has_line(lines, "     MECH"));  // the data file's echo
  EXPECT_EQ(NAMSUB, "gxnox");

  // The products form reads its compositions; a block that leaves NS out keeps it.
  NOX1 = false;
  NOX2 = true;
  use_q1("NOXDBEGIN\nNR 2\nGN2OX 0.75\nGN2PR 0.7\nGCO2PR 0.15\nGH2OPR 0.12\nDBGNOX T\nNOXDEND\n");
  call(1, 1);
  EXPECT_EQ(Q.NS, 7);
  EXPECT_EQ(Q.NR, 2);
  EXPECT_FLOAT_EQ(Q.GN2OX, 0.75f);
  EXPECT_FLOAT_EQ(Q.GH2OPR, 0.12f);
  EXPECT_TRUE(Q.DBGNOX);
  EXPECT_FALSE(S.species_form);
  EXPECT_EQ(S.prod, PROD);
  EXPECT_EQ(S.yn2, 0);
}

TEST_F(NoxModel, SetUpRefusesSettingsBeyondItsTablesAndAMissingOrShortDataFile) {
  lay_out_fields();
  use_data_file(nox_data_file());
  struct Case {
    const char* q1;
    const char* line;
  };
  const Case cases[] = {{"NOXDBEGIN\nNS 8\nNR 3\nNOXDEND\n", " NS = 8 lies outside 0..7"},
                        {"NOXDBEGIN\nNS 7\nNR 4\nNOXDEND\n", " NR = 4 lies outside 0..3"},
                        {"NOXDBEGIN\nNS -1\nNR 3\nNOXDEND\n", " NS = -1 lies outside 0..7"}};
  for (const Case& c : cases) {
    use_q1(c.q1);
    Q = NoxSettings{};
    EXPECT_THROW(call(1, 1), RunStop) << c.q1;
  }
  use_q1("NOXDBEGIN\nNS 7\nNR 3\nNOXDEND\n");
  FREFTB[29].name = "/nonexistent/ch4dat";
  EXPECT_THROW(call(1, 1), RunStop);
  // Fewer species than the model takes.
  use_data_file(nox_data_file().substr(0, nox_data_file().find("H2O ")) + "\nMECH\n\n");
  EXPECT_THROW(call(1, 1), RunStop);
  const auto lines = printed();
  for (const Case& c : cases) EXPECT_TRUE(has_line(lines, c.line)) << c.line;
  EXPECT_TRUE(has_line(lines, "Error in Q1 block NOXD of GXNOX:"));
  EXPECT_TRUE(has_line(lines, "ERROR OPENING CH4DAT IN GXNOX"));
  EXPECT_TRUE(has_line(lines, "ERROR NO="));
  EXPECT_TRUE(has_line(lines, " 4 species; the model needs CO, CO2, H, H2, H2O, O, OH, O2 first"));
}

TEST_F(NoxModel, NoxsrPatchTakesTheWorkSlabsThroughTheLibrary) {
  model_laid_out();
  for (int32_t i = 1; i <= kNxny; ++i) {
    F[S.spr2 + i] = 2.0f * i;
    F[S.spr3 + i] = 0.5f * i;
    F[S.spr4 + i] = 0.25f * i;
    cell(XNO, i) = 0.1f;
  }
  const int32_t co = 12000, val = 12100;
  NAMTLX = "NONE";
  ONEPHS = true;
  // The patch covers columns 2-3, rows 1-2 of the slab.
  auto source_call = [&](const char* patch, int32_t section, int32_t indvar, bool both) {
    std::fill(&F[co], &F[co + kNxny + 2], -1.0f);
    std::fill(&F[val], &F[val + kNxny + 2], -1.0f);
    fill_field(NOSR, -1.0f);
    CURPAT = patch;
    IXF = 2, IXL = 3, IYF = 1, IYL = 2;
    CO = -co;
    VAL = -val;
    INDVAR = indvar;
    NOX2 = both;
    IGR = 13;
    ISC = section;
    DORE3();
  };
  auto in_patch = [](int32_t i) {
    const int32_t ix = (i - 1) / kNy + 1, iy = (i - 1) % kNy + 1;
    return ix >= 2 && ix <= 3 && iy <= 2;
  };
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both);
    source_call("NOXSR", 1, XN, both);
    for (int32_t i = 1; i <= kNxny; ++i) {
      EXPECT_EQ(F[co + i], in_patch(i) ? 2.0f * i : -1.0f) << i;
      EXPECT_EQ(F[val + i], -1.0f);
    }
    source_call("NOXSR", 12, XNO, both);
    for (int32_t i = 1; i <= kNxny; ++i) {
      EXPECT_EQ(F[val + i], in_patch(i) ? 0.5f * i : -1.0f) << i;
      EXPECT_FLOAT_EQ(cell(NOSR, i), 2.0f * i * (0.5f * i - 0.1f)) << i;  // every cell
    }
    source_call("NOXSR", 12, XN, both);
    for (int32_t i = 1; i <= kNxny; ++i) EXPECT_EQ(F[val + i], in_patch(i) ? 0.25f * i : -1.0f);
  }
  // Another patch, another variable: nothing.
  source_call("OTHER", 1, XN, false);
  source_call("NOXSR", 12, YO2, false);
  for (int32_t i = 1; i <= kNxny; ++i) {
    EXPECT_EQ(F[co + i], -1.0f);
    EXPECT_EQ(F[val + i], -1.0f);
    EXPECT_EQ(cell(NOSR, i), -1.0f);
  }
}

TEST_F(NoxModel, EquilibriumStepFreezesTheRadicalsOfEachFluidCellInTheFirstSweep) {
  air_at(2000.0f);
  PRESS0 = 101325.0f;
  S.equilibrium_pending = true;
  for (int32_t n : {XH, XO, XOH, XO2, CRKT}) fill_field(n, -3.0f);
  // Cell 2 is nearly all N2, cell 3 solid, cell 4 without volume: none of them is touched.
  cell(YN2, 2) = 0.99f;
  cell(YO2, 2) = 0.01f;
  set_flag(IZ, 3, 13);
  IVOL = 13500;
  for (int32_t i = 1; i <= kNxny; ++i) F[IVOL + i] = i == 4 ? 0.0f : 0.125f;
  DBTLPX = true;
  std::vector<std::string> lines = printed_while([] { call(19, 4); });
  EXPECT_TRUE(S.equilibrium_pending);  // slab 2 of 3
  for (int32_t i = 1; i <= kNxny; ++i) {
    SCOPED_TRACE(i);
    if (i >= 2 && i <= 4) {
      for (int32_t n : {XH, XO, XOH, XO2, CRKT}) EXPECT_EQ(cell(n, i), -3.0f);
      continue;
    }
    // Some of the O2 dissociates, which cools the rest; the O atoms stay; no hydrogen.
    EXPECT_LT(cell(CRKT, i), 2000.0f);
    EXPECT_GT(cell(CRKT, i), 1990.0f);
    EXPECT_GT(cell(XO, i), 5.0e-5f);
    EXPECT_NEAR(cell(XO, i) + cell(XO2, i), 0.233f, 1.0e-5f);
    EXPECT_LT(cell(XH, i), 1.0e-11f);
  }
  // The last slab ends the step: later calls only form the rates.
  for (const char* line : {"Crek calculation starts for current slab", "      IZ=       2",
                           " Crek calculation ended at slab =            2",
                           "NOX calculation starts for current slab",
                           "   isweep=       0       iz=       2"})
    EXPECT_TRUE(has_line(lines, line)) << line;
  // No cell was doubtful.
  EXPECT_FALSE(has_line(lines, "gs1 input to crek"));
  IZ = NZ;
  lines = printed_while([] { call(19, 4); });
  EXPECT_TRUE(has_line(lines, " Crek calculation ended at slab =            3"));
  EXPECT_FALSE(S.equilibrium_pending);
  lines = printed_while([] { call(19, 4); });
  EXPECT_FALSE(has_line(lines, "Crek calculation"));
  EXPECT_TRUE(has_line(lines, "NOX calculation starts for current slab"));
}

TEST_F(NoxModel, EquilibriumStepReportsACellWithoutEquilibriumAndNeedsTheTemperature) {
  air_at(2000.0f);
  // A pressure of 0 has no equilibrium: the input state is stored, and the block says so.
  PRESS0 = 0.0f;
  S.equilibrium_pending = true;
  const auto lines = printed_while([] { call(19, 4); });
  for (int32_t i = 1; i <= kNxny; ++i) {
    EXPECT_EQ(cell(CRKT, i), 2000.0f);
    EXPECT_FLOAT_EQ(cell(XO, i), 15.9994f * 1.0e-10f * 0.233f);
  }
  for (const char* line : {" crek found no equilibrium: input state kept",
                           " gs1 input to crek; gs2 output from crek",
                           "            GS1        GS2       GH0", " 8 O2    3.125E-02  3.125E-02",
                           " sum of mass fractions :", " mass fractions including N2",
                           "  9 N2    7.670E-01  7.670E-01"})
    EXPECT_TRUE(has_line(lines, line)) << line;

  // The temperature is looked for before any of its storage is touched.
  S.tmp1 = 0;
  S.equilibrium_pending = true;
  const auto stop = printed_while([] { EXPECT_THROW(call(19, 4), RunStop); });
  EXPECT_TRUE(has_line(stop, " Temperature is not stored. Execution ended."));
}

TEST_F(NoxModel, ProductsFormTakesItsCompositionFromTheSettings) {
  model_laid_out();
  S.species_form = false;
  read_kit_data();
  PRESS0 = 101325.0f;
  fill_density(0.2f);
  Q.GN2OX = 0.767f, Q.GN2PR = 0.72f, Q.GCO2PR = 0.15f, Q.GH2OPR = 0.12f;
  fill_field(PROD, 1.0f);
  fill_field(OXID, 0.0f);
  fill_field(TMP1, 2200.0f);
  fill_field(XNO, 0.0f);
  fill_field(XN, 0.0f);
  S.equilibrium_pending = true;
  call(19, 4);
  // The part other than N2 is 0.28 of the gas: CO2 and H2O per kg of it.
  const float b = 1.0f - 0.72f;
  EXPECT_FLOAT_EQ(CRKBLK.GS1[2], 0.15f / (b * 44.00995f));
  EXPECT_FLOAT_EQ(CRKBLK.GS1[5], 0.12f / (b * 18.01534f));
  EXPECT_EQ(CRKBLK.GS1[8], 1.0e-10f);
  // The rest of that part is O2 at 2200 K, lean: O, OH and H appear, the gas cools.
  EXPECT_LT(cell(CRKT, 1), 2200.0f);
  EXPECT_GT(cell(XOH, 1), 0.0f);
  // N2 of the rates is GN2PR * PROD.
  Q.NS = 7;
  Q.NR = 1;
  call(19, 4);
  const HandSources h = by_hand({0, cell(XH, 1) / kW[1], 0, 0, 0.72 / kW[4], cell(XO, 1) / kW[5],
                                 cell(XOH, 1) / kW[6], cell(XO2, 1) / kW[7]},
                                0.0, cell(CRKT, 1), 0.2, 7, 1);
  EXPECT_NEAR(F[S.spr3 + 1], h.spr3, 1e-5 * h.spr3);
}

// ---- End of the run ----------------------------------------------------------------------------

class NoxReports : public NoxModel {
 protected:
  void SetUp() override {
    NoxModel::SetUp();
    lay_out_fields();
    species_form_numbers();
    LSWEEP = 10;
    I0PAT = 13000;
    IAEX = 13600;
    IAHZ = 13700;
    for (int32_t i = 1; i <= kNxny; ++i) {
      cell(P1, i) = 1.0f + 0.25f * i;
      F[IAEX + i] = 0.1f * i;
      F[IAHZ + i] = 0.02f * i;
      cell(XNO, i) = 1.0e-4f * i;
      cell(YCO, i) = 0.01f;
      cell(YCO2, i) = 0.1f + 0.001f * i;
      cell(YH2, i) = 0.002f;
      cell(YH2O, i) = 0.08f;
      cell(YO2, i) = 0.05f;
      cell(YN2, i) = 0.758f - 0.001f * i;
      cell(CRKT, i) = 1500.0f + i;
    }
  }
  // The patch OUTLET: type, cells IX = 4, IY 1..3 of slabs izf..izl; the mass-flow COVAL of P1
  // (kept under R1 for a patch of these types).
  static void outlet(float type, float coef, int32_t izf = 2, int32_t izl = 2) {
    NUMPAT = 1;
    NAMPAT[1] = "OUTLET";
    patch_word(1, 1) = 1.0f;
    patch_word(1, 2) = type;
    const float extent[8] = {4, 4, 1, 3, static_cast<float>(izf), static_cast<float>(izl), 1, 1};
    for (int k = 0; k < 8; ++k) patch_word(1, 3 + k) = extent[k];
    const int32_t q = I0PAT + 10;
    for (int32_t v = 1; v <= NPHI; ++v) {
      I0PHCV[v] = q + 4;
      I0PHCL[v] = 0;
    }
    I0PHCV[R1] = q;
    I0PHCL[R1] = 4;
    F[q + 1] = 1.0f, F[q + 2] = coef, F[q + 3] = 0.5f, F[q + 4] = 0.0f;
    NPATCV = 14;
  }
  struct Summary {
    double flow = 0, no = 0, no_moles = 0, c = 0, h = 0, o = 0, n = 0;
  };
  // The outlet's sums by hand over cells (4, 1..3), `slabs` times, with face areas `area`.
  Summary by_hand(double coef, int32_t area, int slabs) const {
    Summary s;
    for (int iy = 1; iy <= 3; ++iy) {
      const int32_t i = 3 * kNy + iy;
      const double m = coef * (cell(P1, i) - 0.5) * F[area + i];
      const double moles = cell(YH2O, i) / 18.01534 + cell(YH2, i) / 2.01594 +
                           cell(YCO2, i) / 44.00995 + cell(YN2, i) / 28.0134 +
                           cell(YO2, i) / 31.9988 + cell(YCO, i) / 28.01055;
      s.flow += slabs * m;
      s.no += slabs * m * cell(XNO, i);
      s.no_moles += slabs * m * (moles > 0 ? cell(XNO, i) / 30.0061 / moles : 0.0);
      s.c += slabs * m * (cell(YCO2, i) * 12 / 44 + cell(YCO, i) * 12 / 28);
      s.h += slabs * m * (cell(YH2O, i) * 2 / 18 + cell(YH2, i));
      s.o += slabs * m * (cell(YH2O, i) * 16 / 18 + cell(YCO2, i) * 32 / 44 + cell(YCO, i) * 16 / 28 + cell(YO2, i));
      s.n += slabs * m * cell(YN2, i);
    }
    return s;
  }
  // The report's value after `label` in `lines`; NaN when there is none.
  static double reported(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& l : lines)
      if (l.rfind("       Exit " + label, 0) == 0) return std::stod(l.substr(l.find('=') + 1));
    return std::nan("");
  }
  // The report of the outlet summary against the sums by hand (printed to 4 digits).
  static void expect_report(const std::vector<std::string>& lines, const Summary& s) {
    EXPECT_TRUE(has_line(lines, "       * NOX FORMATION : OUTLET DATA *"));
    const double mass_ppm = s.flow != 0 ? 1e6 * s.no / s.flow : 0.0;
    const double volume_ppm = s.flow != 0 ? 1e6 * s.no_moles / s.flow : 0.0;
    const std::pair<const char*, double> values[] = {
        {"mass flow rate    =", s.flow}, {"NO mass flow rate =", s.no},
        {"NO mass fraction  =", mass_ppm}, {"NO vol fraction   =", volume_ppm},
        {"C mass flow rate  =", s.c},    {"H mass flow rate  =", s.h},
        {"O mass flow rate  =", s.o},    {"N mass flow rate  =", s.n}};
    for (const auto& [label, value] : values)
      EXPECT_NEAR(reported(lines, label), value, 6e-4 * std::fabs(value)) << label;
  }
};

TEST_F(NoxReports, DerivedFieldsAtTheSweepBeforeTheLast) {
  outlet(2.0f, 2.0f);
  fill_field(EQUI, -1.0f);
  fill_field(DEGF, -1.0f);
  ISWEEP = 3;
  call(19, 6);
  EXPECT_EQ(cell(EQUI, 1), -1.0f);
  ISWEEP = LSWEEP - 1;
  call(19, 6);
  for (int32_t i = 1; i <= kNxny; ++i) {
    const double need = cell(YCO, i) / 7 + cell(YCO2, i) / 11 + cell(YH2O, i) / 9 + cell(YH2, i);
    const double have = cell(YO2, i) / 8 + cell(YH2O, i) / 9 + cell(YCO2, i) / 11 + cell(YCO, i) / 14;
    EXPECT_NEAR(cell(EQUI, i), need / have, 1e-6 * need / have) << i;
    EXPECT_FLOAT_EQ(cell(DEGF, i), (1500.0f + i - 273.0f) * 1.8f + 32.0f) << i;
  }
  // The report waits for the last sweep.
  EXPECT_FALSE(has_line(printed(), "NOX FORMATION"));
}

TEST_F(NoxReports, OutletSummaryByHandOfEachFaceType) {
  struct Case {
    const char* what;
    float type;
    int32_t area;
  };
  const Case cases[] = {{"EAST", 2.0f, 13600}, {"WEST takes the east face areas", 3.0f, 13600},
                        {"LOW takes the high face areas", 7.0f, 13700}};
  ISWEEP = LSWEEP;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    outlet(c.type, 2.0f);
    expect_report(printed_while([] { call(19, 6); }), by_hand(2.0, c.area, 1));
  }
  // Over three slabs the sums go on from the first slab of the patch to its last.
  outlet(2.0f, 2.0f, 1, 3);
  const auto lines = printed_while([] {
    for (IZ = 1; IZ <= 3; ++IZ) call(19, 6);
  });
  IZ = 2;
  expect_report(lines, by_hand(2.0, 13600, 3));
}

TEST_F(NoxReports, OutletSummaryOfZeroFlowOfAGasWithoutMolesAndOfAnotherType) {
  ISWEEP = LSWEEP;
  // No flow: zeros, not 0/0.
  outlet(2.0f, 0.0f);
  expect_report(printed_while([] { call(19, 6); }), Summary{});
  // A cell of the outlet without any of the six species adds no NO moles (and no NaN).
  for (int32_t n : {YCO, YCO2, YH2, YH2O, YO2, YN2}) cell(n, 3 * kNy + 1) = 0.0f;
  outlet(2.0f, 2.0f);
  expect_report(printed_while([] { call(19, 6); }), by_hand(2.0, 13600, 1));
  // A CELL patch has no face area: the run goes on without the summary.
  outlet(1.0f, 2.0f);
  const auto lines = printed_while([] { call(19, 6); });
  EXPECT_FALSE(has_line(lines, "NOX FORMATION"));
  EXPECT_TRUE(has_line(lines, " Outlet boundary is not an AREA type."));
  EXPECT_TRUE(has_line(lines, " Outlet summary coding skipped."));
}

TEST_F(NoxReports, LastSlabSummaryOfTheProductsForm) {
  S.species_form = false;
  ISWEEP = LSWEEP;
  IZ = NZ;
  for (int32_t i = 1; i <= kNxny; ++i) {
    cell(FUEL, i) = 0.01f * i;
    cell(MIXF, i) = 0.05f * i;
    cell(XN, i) = 1.0e-8f * i;
  }
  for (const float coefficient : {0.1f, 0.0f}) {
    SCOPED_TRACE(coefficient);
    RDAT[69] = coefficient;
    const auto lines = printed_while([] { call(19, 6); });
    double m = 0, z = 0, f = 0, n = 0, no = 0;
    for (int32_t i = 1; i <= kNxny; ++i) {
      const double mi = coefficient * cell(P1, i);
      m += mi, z += mi * cell(MIXF, i), f += mi * cell(FUEL, i), n += mi * cell(XN, i);
      no += mi * cell(XNO, i);
    }
    const double s = m + 1e-10;
    char text[5][96];
    std::snprintf(text[0], 96, "       Exit mass flow rate =         %12.4E kg/s", m);
    std::snprintf(text[1], 96, "       Exit mixture fraction =       %12.4E", z / s);
    std::snprintf(text[2], 96, "       Exit fuel mass fraction =     %12.4E", f / s);
    std::snprintf(text[3], 96, "       Exit  N mass fraction = %12.4E ppm", 1e6 * n / s);
    std::snprintf(text[4], 96, "       Exit  NO mass fraction =      %12.4E ppm", 1e6 * no / s);
    for (const char* line : text) EXPECT_TRUE(has_line(lines, line)) << line;
    EXPECT_TRUE(has_line(lines, " * NOX FORMATION : OUTLET DATA *"));
    EXPECT_TRUE(has_line(lines, "    Isweep =           10"));
  }
}

}  // namespace
}  // namespace braxo::testing_support
