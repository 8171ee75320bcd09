// The CCM forms of the wall velocity and of the k-e buoyancy terms on a 2 x 4 body-fitted slab of
// unit cells: UNWFUN's relative speeds by hand (a moving wall, OPPVAL, SAME, no COVAL), and
// UNKEGB's GENB, coefficient and value for the temperature, enthalpy and density forms, with
// GXKEGB handing over and stopping on a density that is not stored.
#include <gtest/gtest.h>

#include <cmath>

#include "block_grid.hpp"
#include "util/messages/stop.hpp"
#include "models/turbulence/ke_buoyancy.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/turbulence_hooks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;
using testing_support::Mat3;

const Mat3 kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr int32_t kTem1 = 16, kVist = 25, kDen1 = 26, kGenb = 27;

class CcmTurbulence : public BlockGrid {
 protected:
  void SetUp() override {
    BlockGrid::SetUp();
    grid_with_patches(2, 4, 1);
    unit_body_fitted(kIdentity);
    lay_out({{12, "KE", field()}, {13, "EP", field()}, {14, "H1", field()}, {kTem1, "TEM1", field()},
             {21, "UC1", field()}, {22, "VC1", field()}, {23, "WC1", field()}, {kVist, "VIST", field()},
             {kDen1, "DEN1", field()}, {kGenb, "GENB", field()}});
    NUC1 = 21, NVC1 = 22, NWC1 = 23;
    LUSCRN = kPrintUnit;
    VIST = kVist;
    CO = -slab_store(), VAL = -slab_store();  // the coefficient and value slabs of group 13
    for (int32_t ix = 1; ix <= 2; ++ix) {
      for (int32_t iy = 1; iy <= 4; ++iy) {
        value(12, ix, iy) = 0.5f, value(13, ix, iy) = 0.2f, value(kVist, ix, iy) = 0.1f;
      }
    }
  }
  float& value(int32_t n, int32_t ix, int32_t iy) { return F[at(L0WF(n), ix, iy, 1)]; }
  // A field of the cell-centre y.
  void of_y(int32_t n, float a, float b) {
    for (int32_t ix = 1; ix <= 2; ++ix) {
      for (int32_t iy = 1; iy <= 4; ++iy) value(n, ix, iy) = a + b * centre(ix, iy, 1).y;
    }
  }
  void call(int32_t igr, int32_t isc, int32_t var) {
    IGR = igr, ISC = isc, INDVAR = var;
    try {
      UNKEGB();
    } catch (...) {
      for (const std::string& line : printed()) ADD_FAILURE() << line;
      throw;
    }
  }
  float genb(int32_t ix, int32_t iy) { return value(kGenb, ix, iy); }
  float slab_word(int32_t n, int32_t ix, int32_t iy) { return F[L0F(n) + cell(ix, iy)]; }
};

// Temperature T = 2y under gravity (0, -9.81, 0): GENB = DVO1DT b nu_t / PRT with b = -19.62, a
// stable stratification: KE's coefficient -GENB/k and value 0 (a sink). T = -2y turns it into a
// source: the coefficient FIXFLU, the values GENB/FIXFLU (KE) and GENB EP/(KE FIXFLU) (EP). An
// enthalpy h = 2y gives the same divided by CP1.
TEST_F(CcmTurbulence, BoussinesqBuoyancyByHand) {
  ITEM1 = kTem1;
  RHO1 = 1.2f;
  PRT[kTem1] = 0.5f, PRT[14] = 0.5f;
  DVO1DT = 0.01f;
  BUOYA = 0.0f, BUOYB = -9.81f, BUOYC = 0.0f;
  CP1 = 1000.0f;
  call(1, 2, 0);
  EXPECT_TRUE(ccm_buoyancy().boussinesq);
  EXPECT_TRUE(ccm_buoyancy().direction[2]);
  EXPECT_FALSE(ccm_buoyancy().direction[1]);
  const float stable = 0.01f * (-9.81f * 2.0f) * 0.1f / 0.5f;
  of_y(kTem1, 1.0f, 2.0f);
  call(19, 4, 1);
  for (int32_t ix = 1; ix <= 2; ++ix) {
    for (int32_t iy = 1; iy <= 4; ++iy) EXPECT_NEAR(genb(ix, iy), stable, 1e-6f) << ix << "," << iy;
  }
  call(13, 5, 12);
  EXPECT_NEAR(slab_word(CO, 1, 2), -stable / 0.5f, 1e-6f);
  call(13, 16, 12);
  EXPECT_EQ(slab_word(VAL, 1, 2), 0.0f);
  of_y(kTem1, 1.0f, -2.0f);
  call(19, 4, 1);
  EXPECT_NEAR(genb(2, 3), -stable, 1e-6f);
  call(13, 5, 12);
  EXPECT_EQ(slab_word(CO, 2, 3), FIXFLU);
  call(13, 16, 12);
  EXPECT_NEAR(slab_word(VAL, 2, 3) * FIXFLU, -stable, 1e-6f);
  call(13, 16, 13);
  EXPECT_NEAR(slab_word(VAL, 2, 3) * FIXFLU, -stable * 0.2f / 0.5f, 1e-6f);
  call(19, 4, 11);  // a variable above 10 leaves GENB as it is
  EXPECT_NEAR(genb(2, 3), -stable, 1e-6f);

  ITEM1 = 0;
  call(1, 2, 0);
  EXPECT_TRUE(ccm_buoyancy().enthalpy);
  of_y(14, 0.0f, 2.0f);
  call(19, 4, 1);
  EXPECT_NEAR(genb(1, 1), stable / 1000.0f, 1e-9f);
}

// Density rho = 1 + 0.1 y (RHO1 a built-in option, DEN1 stored): GENB = -b nu_t/(rho PRT) with
// b = -0.981 per cell, positive (lighter fluid below heavier). Without a stored DEN1, GXKEGB of a
// CCM run hands over and the run stops with the message.
TEST_F(CcmTurbulence, DensityBuoyancyAndItsStop) {
  RHO1 = TLPX;
  DEN1 = kDen1;
  PRT[kDen1] = 0.8f;
  BUOYA = 0.0f, BUOYB = -9.81f, BUOYC = 0.0f;
  call(1, 2, 0);
  EXPECT_FALSE(ccm_buoyancy().boussinesq);
  of_y(kDen1, 1.0f, 0.1f);
  call(19, 4, 1);
  for (int32_t iy = 1; iy <= 4; ++iy) {
    const float rho = 1.0f + 0.1f * centre(1, iy, 1).y;
    EXPECT_NEAR(genb(1, iy), 0.981f * 0.1f / 0.8f / rho, 1e-6f) << iy;
  }
  runs_left();
  CCM = true;
  DEN1 = 0;
  IGR = 1, ISC = 2;
  EXPECT_THROW(GXKEGB(), RunStop);
  EXPECT_TRUE(testing_support::has_line(printed(), "GXKEGB requires the STORE(DEN1) in Q1!"));
}

// A north wall over both cells of row IY = 4: the tangential components UC1 (x) and WC1 (z) of
// each cell, relative to the wall, into the cell's own entry of RLVL as a speed. A UC1 wall speed
// of 0.5 counts; OPPVAL, SAME and no COVAL leave the wall at rest.
TEST_F(CcmTurbulence, WallVelocityOfEachCell) {
  const int32_t wall = patch("WALLN", TYPE_NWALL, 1, 2, 4, 4, 1, 1);
  pwv_h0 = pwv_h1 = 0;
  pwv_h2 = 1;
  IR1 = 1, IR2 = 1;
  L0PWV[PV_RLVL] = words(4);
  const int32_t block = words(2);
  set_word_int(L0PWV[PV_RLVL] + 1, block);
  for (int32_t ix = 1; ix <= 2; ++ix) {
    value(21, ix, 4) = ix + 0.5f, value(22, ix, 4) = 7.0f, value(23, ix, 4) = 2.0f * ix;
  }
  struct Case {
    float uc1_wall;
    bool uc1_coval;
    float wc1_wall;
    bool wc1_coval;
    float u_rel[3];
  };
  const Case cases[] = {{0.5f, true, OPPVAL, true, {0, 1.0f, 2.0f}},
                        {SAME, true, 9.0f, false, {0, 1.5f, 2.5f}},
                        {0.0f, false, OPPVAL, true, {0, 1.5f, 2.5f}}};
  for (const Case& c : cases) {
    std::vector<Coval> list;
    if (c.uc1_coval) list.push_back({wall, 21, 1.0f, c.uc1_wall});
    if (c.wc1_coval) list.push_back({wall, 23, 1.0f, c.wc1_wall});
    covals(list);
    INDVAR = 21;
    UNWFUN(wall, 1);
    for (int32_t ix = 1; ix <= 2; ++ix) {
      const float w = 2.0f * ix;
      EXPECT_NEAR(F[block + ix], std::sqrt(c.u_rel[ix] * c.u_rel[ix] + w * w), 1e-6f) << ix;
    }
  }
}

}  // namespace
}  // namespace braxo
