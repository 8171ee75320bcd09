// The start-up of the LUXOMERE model (LXMINI): the words and switches its two passes leave for a
// table of runs, and the stores it requires, each missing one reported with its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "luxomere_fixture.hpp"
#include "models/radiation/radiation_startup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/named_data.hpp"

namespace braxo::testing_support {
namespace {

class LuxomereStartup : public LuxomereSlab {
 protected:
  static constexpr int32_t kH1 = 14, kQrx = 21, kQry = 22, kQrz = 23;

  // The run's stored variables: T3, WGAP unless left out, TEM1 and H1 when asked for, QRX..QRZ;
  // T3 solved slab-wise, TEM1 point by point.
  void run_with(bool wgap, bool tem1, bool h1) {
    NPHI = 23;
    NPHI2 = 46;
    NPHI3 = 69;
    NPHI4 = 92;
    std::vector<Variable> v = {{kT3, "T3", store(1), true}};
    if (wgap) v.push_back({kWgap, "WGAP", store(2), false});
    if (tem1) v.push_back({kTem1, "TEM1", store(5), true});
    if (h1) v.push_back({kH1, "H1", store(6), true});
    v.push_back({kQrx, "QRX", store(7), false});
    v.push_back({kQry, "QRY", store(8), false});
    v.push_back({kQrz, "QRZ", store(9), false});
    std::fill(&F[L0IST + 1], &F[L0SL + MAX_NPHI + 1], 0.0f);
    std::fill(std::begin(M0F), std::end(M0F), 0);
    NSTO = 0;
    int32_t k = 0, solved = 0;
    for (const Variable& x : v) {
      NAME[x.n] = x.name;
      F[L0IST + x.n] = static_cast<float>(++k);
      F[L0ST + k] = static_cast<float>(x.n);
      M0F[x.n] = x.whole_field + (IZ - 1) * NFM;
      if (x.solved) F[L0ISL + x.n] = static_cast<float>(++solved);
      ++NSTO;
    }
    LBT3 = kT3;
    LBWGAP = wgap ? kWgap : 0;
    ITEM1 = tem1 ? kTem1 : 0;
    TEMP1 = -10;
    TEMP2 = -11;
    ISPH1 = -14;
    IPRPS = 0;
    ISLN[kT3] = 6;
    ISLN[kTem1] = 42;
    ISLN[kH1] = 6;
    for (int32_t n : {kT3, kTem1, kH1}) {
      FIINIT[n] = 1.0E-10f;
      VARMIN[n] = -1.0E10f;
    }
  }
};

// Pass 0 for a table of runs: the whole-field switches of T3 and of its partner (NZ > 1 only; the
// partner's point-by-point switch goes in any case), the partner ITEMPR, T3's floor of 10 K and
// its start value.
TEST_F(LuxomereStartup, FirstPassTable) {
  struct Case {
    const char* what;
    bool tem1, h1;
    int32_t nz;
    float fiinit_t3, fiinit_partner;
    int32_t isln_t3, isln_partner, itempr;
    float t3_start;
  };
  const float readfi = -1.0f;  // stands for READFI in the table
  const Case cases[] = {
      {"TEM1, 3-D, T3 unset", true, false, 3, 1.0E-10f, 800.0f, 30, 30, kTem1, 800.0f},
      {"TEM1, 2-D", true, false, 1, 1.0E-10f, 800.0f, 6, 6, kTem1, 800.0f},
      {"TEM1, both unset", true, false, 3, 1.0E-10f, 1.0E-10f, 30, 30, kTem1, 300.0f},
      {"TEM1, T3 given", true, false, 3, 450.0f, 800.0f, 30, 30, kTem1, 450.0f},
      {"TEM1, T3 restarts", true, false, 3, readfi, 800.0f, 30, 30, kTem1, readfi},
      {"H1 with the property code of TMP1", false, true, 3, 1.0E-10f, 0.0f, 30, 30, -10, 300.0f},
      {"T3 alone", false, false, 3, 1.0E-10f, 0.0f, 30, 0, 0, 1.0E-10f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    run_with(true, c.tem1, c.h1);
    if (c.h1) ISPH1 = 30;  // a stored specific heat
    NZ = c.nz;
    FIINIT[kT3] = c.fiinit_t3 == readfi ? READFI : c.fiinit_t3;
    FIINIT[c.tem1 ? kTem1 : kH1] = c.fiinit_partner;
    const int32_t partner = c.tem1 ? kTem1 : kH1;
    if (c.tem1) ISLN[kTem1] = 42;  // point by point
    LXMINI(0);
    EXPECT_EQ(ISLN[kT3], c.isln_t3);
    if (c.isln_partner != 0) {
      EXPECT_EQ(ISLN[partner], c.isln_partner);
    }
    EXPECT_EQ(ITEMPR, c.itempr);
    EXPECT_EQ(FIINIT[kT3], c.t3_start == readfi ? READFI : c.t3_start);
    EXPECT_EQ(VARMIN[kT3], 10.0f - kTemp0);
    EXPECT_EQ(SIGMA, 5.6697E-08f);
    EXPECT_EQ(FOURSG, 4.0f * 5.6697E-08f);
    EXPECT_EQ(IQRX, kQrx);
    EXPECT_EQ(IQRY, kQry);
    EXPECT_EQ(IQRZ, kQrz);
  }
}

// The named data may give the Stefan-Boltzmann constant (found by its first 15 characters); a
// floor of T3 set above 10 K stays.
TEST_F(LuxomereStartup, StefanBoltzmannConstantAndTheFloor) {
  run_with(true, false, false);
  NSPDAT = 1;
  SPEDAT[1] = "LUXOMERE  STEFAN-BOLTZMANR5.67E-8";
  VARMIN[kT3] = 50.0f;
  LXMINI(0);
  EXPECT_EQ(SIGMA, 5.67E-8f);
  EXPECT_EQ(FOURSG, 4.0f * 5.67E-8f);
  EXPECT_EQ(VARMIN[kT3], 50.0f);
}

// Pass 1: with a partner T3 is not alone, ENTHEQ tells H1 from TEM1, TLINK is a new store of
// NX*NY*NZ words; alone, no store. The wall temperatures start at T3's start value (300 when T3
// restarts from the field file).
TEST_F(LuxomereStartup, SecondPassTable) {
  struct Case {
    bool tem1, h1;
    float fiinit_t3;
    bool t3only, entheq, tlink;
    float wall;
  };
  const Case cases[] = {{true, false, 650.0f, false, false, true, 650.0f},
                        {false, true, 650.0f, false, true, true, 650.0f},
                        {false, false, 650.0f, true, false, false, 650.0f},
                        {true, false, -1.0f, false, false, true, 300.0f}};
  for (const Case& c : cases) {
    fresh();
    run_with(true, c.tem1, c.h1);
    ISPH1 = 30;
    LXMINI(0);
    FIINIT[kT3] = c.fiinit_t3 < 0 ? READFI : c.fiinit_t3;
    // One wall patch with its wall temperatures.
    NUMPAT = IR2 = 1;
    I0PAT = 11000;
    const float record[] = {1, 17, 4, 4, 1, 3, 1, 3, 1, 1};
    for (int k = 1; k <= 10; ++k) patch_word(1, k) = record[k - 1];
    pwv_h0 = pwv_h1 = 0;
    pwv_h2 = 1;
    L0PWV[IPVTW] = 11200;
    set_word_int(11201, 11300);
    for (int32_t k = 1; k <= 10; ++k) F[11300 + k] = kSentinel;
    NFTOT = 12000;
    NFMAX = NFDIM;
    NXNYNZ = kNxny * kNz;
    ENTHEQ = false;
    LXMINI(1);
    EXPECT_EQ(static_cast<bool>(T3ONLY), c.t3only);
    EXPECT_EQ(static_cast<bool>(ENTHEQ), c.entheq);
    EXPECT_EQ(TLINK, c.tlink ? 12000 : 0);
    EXPECT_EQ(NFTOT, c.tlink ? 12000 + kNxny * kNz : 12000);
    for (int32_t k = 1; k <= 9; ++k) EXPECT_EQ(F[11300 + k], c.wall) << k;
    EXPECT_EQ(F[11310], kSentinel);
  }
}

// The stores the model needs, in the order of the checks: the first missing one is reported with
// its lines and ends the run with an error stop.
TEST_F(LuxomereStartup, MissingStoresStopTheRun) {
  struct Case {
    const char* what;
    bool wgap;
    int32_t iprps, isph1;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no WGAP", false, 5, -14, {"LUXOMERE model needs STORE(WGAP) in Q1!"}},
      {"no TMP1 with PRPS", true, 5, -14, {"LUXOMERE model needs STORE(TMP1) in Q1!"}},
      {"no specific heat", true, 0, -14,
       {"LUXOMERE with H1 solved requires storage", "of specific heat",
        "Insert STORE(SPH1) or STORE(CP1) in Q1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    run_with(c.wgap, false, true);
    runs_left();
    IPRPS = c.iprps;
    ISPH1 = c.isph1;
    int32_t code = 0;
    try {
      LXMINI(0);
    } catch (const RunStop& stop) {
      code = stop.code;
    }
    EXPECT_EQ(code, 1);
    const std::vector<std::string> lines = printed();
    for (const std::string& l : c.lines) EXPECT_TRUE(has_line(lines, " " + l)) << l;
  }
  // H1 solved with TMP1 stored but no specific heat: the three lines all the same.
  fresh();
  run_with(true, false, true);
  runs_left();
  TEMP1 = 30;
  IPRPS = 5;
  EXPECT_THROW(LXMINI(0), RunStop);
  EXPECT_TRUE(has_line(printed(), "Insert STORE(SPH1) or STORE(CP1) in Q1"));
}

}  // namespace
}  // namespace braxo::testing_support
