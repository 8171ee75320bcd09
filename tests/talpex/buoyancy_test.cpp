// Buoyancy sources of a fabricated slab: the Boussinesq cell, solid neighbours, the
// density-difference form, polar grids and the general linear form.
#include "talpex/buoyancy.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "props/property_slab.hpp"

namespace braxo {
namespace {

class Buoyancy : public testing_support::PropertySlab {
 protected:
  void SetUp() override {
    PropertySlab::SetUp();
    KD10 = 12000;
    VAL = NPHI4 + static_cast<int32_t>(&KD10 - KPTR);
    fill(KD10, [](int) { return -99.0f; });
    IGR = 13;
    CARTES = true;
    ITERMS[5] = 11;  // V1 is a first-phase variable
    ITERMS[3] = 11;
    ITERMS[7] = 11;
    ITEM1 = 0;       // the enthalpy stands in for the temperature
    NAME[kTem1] = "TX";
    whole_slab();
  }
  static void whole_slab() {
    IXF = 1;
    IXL = kNx;
    IYF = 1;
    IYL = kNy;
  }
  // The patch of one cell (ix, iy).
  static void one_cell(int ix, int iy) {
    IXF = IXL = ix;
    IYF = IYL = iy;
  }
  static float val(int i) { return F[KD10 + i]; }
  static int cell(int ix, int iy) { return (ix - 1) * kNy + iy; }
};

TEST_F(Buoyancy, BoussinesqSourceOfACell) {
  INDVAR = 5;  // V1
  ISC = 15;    // value TLPX3
  BUOYB = -9.81f;
  BUOYE = 500.0f;
  DVO1DT = 3.0E-3f;
  fill(KCP1, [](int) { return 1000.0f; });
  F[M0F[14] + cell(2, 1)] = 600.0f;
  F[M0F[14] + cell(2, 2)] = 700.0f;  // north
  one_cell(2, 1);
  GXBUOY(false, true, false, DEN1, DEN2);
  EXPECT_NEAR(val(cell(2, 1)), 4.4145E-3, 1.0E-8);
  EXPECT_EQ(val(cell(2, 2)), -99.0f) << "outside the patch";
  EXPECT_EQ(NAMSUB, "gxbuoy");

  // A solid north cell takes the source away.
  SOLIDM = true;
  set_flag(2, cell(2, 2), 13);
  GXBUOY(false, true, false, DEN1, DEN2);
  EXPECT_EQ(val(cell(2, 1)), 0.0f);
}

TEST_F(Buoyancy, DensityDifferenceAtTheReferenceDensityIsZero) {
  INDVAR = 7;  // W1
  ISC = 14;    // value TLPX2
  BUOYC = -9.81f;
  BUOYD = 1.2f;
  fill(KD9, [](int i) { return i == 5 ? 1.2f : 1.0f; });
  GXBUOY(false, true, false, DEN1, DEN2);
  EXPECT_EQ(val(5), 0.0f);
  EXPECT_NEAR(val(6), -9.81 * (1.0 - 1.2 / 1.0), 1.0E-5);
}

TEST_F(Buoyancy, GravityOfThePolarCrossSection) {
  CARTES = false;
  INDVAR = 3;  // U1, at the east face of its column
  ISC = 13;    // value TLPX1
  BUOYA = 0.0f;
  BUOYB = -9.81f;
  const float pi = 4.0f * std::atan(1.0f);
  // Face angles 0, pi/2 and pi - 1/8 after the first three columns.
  const float xg[] = {-0.25f, 0.25f, pi - 0.25f, pi};
  for (int ix = 1; ix <= kNx; ++ix) F[KXXG + ix] = xg[ix - 1];
  GXBUOY(false, false, false, DEN1, DEN2);
  EXPECT_NEAR(val(cell(1, 2)), 0.0, 1.0E-6) << "face angle 0";
  EXPECT_NEAR(val(cell(2, 2)), 9.81, 1.0E-5) << "face angle pi/2";
  EXPECT_EQ(val(cell(4, 2)), -99.0f) << "no face beyond the last column without XCYCLE";

  // x-cyclic: the last face lies between the last centre and the first one a turn on.
  XCYCLE = true;
  F[KXXG + 4] = pi + 0.5f;
  GXBUOY(false, false, false, DEN1, DEN2);
  const double theta = (pi + 0.5 + (-0.25 + 2.0 * pi)) / 2.0;
  EXPECT_NEAR(val(cell(4, 3)), 9.81 * std::sin(theta), 1.0E-4);
}

TEST_F(Buoyancy, NeighboursBeyondTheSlabAreNotSolid) {
  ISC = 13;
  BUOYA = 1.0f;
  BUOYB = 2.0f;
  BUOYC = 3.0f;
  SOLIDM = SOLIDN = true;
  // Solid: the first cell of column 2 (after the last row of column 1) and the first cell of
  // the next slab.
  set_flag(2, cell(2, 1), 13);
  set_flag(3, cell(1, 1), 13);
  INDVAR = 5;  // y: the last row of a column has no north neighbour
  GXBUOY(false, true, false, DEN1, DEN2);
  EXPECT_EQ(val(cell(1, kNy)), 2.0f) << "the next column's first cell is not its neighbour";
  EXPECT_EQ(val(cell(1, 1)), 2.0f);
  EXPECT_EQ(val(cell(2, 1)), 0.0f) << "its own cell solid";

  INDVAR = 3;  // x: the last column has no east neighbour
  GXBUOY(false, true, false, DEN1, DEN2);
  EXPECT_EQ(val(cell(1, 1)), 0.0f) << "east neighbour solid";
  EXPECT_EQ(val(cell(kNx, 1)), 1.0f) << "the next slab's first cell is not its neighbour";

  INDVAR = 7;  // z: on the last slab there is no next slab
  GXBUOY(false, true, false, DEN1, DEN2);
  EXPECT_EQ(val(cell(1, 1)), 0.0f) << "high neighbour solid";
  go_to_slab(3);
  GXBUOY(false, true, false, DEN1, DEN2);
  EXPECT_EQ(val(cell(1, 1)), 0.0f) << "its own cell on slab 3 is solid";
  EXPECT_EQ(val(cell(1, 2)), 3.0f) << "the last slab: nothing beyond it";
}

TEST_F(Buoyancy, BoussinesqWithAnExpansionPropertyKeepsTheSourceCallPoint) {
  INDVAR = 5;
  ISC = 15;
  BUOYB = -10.0f;
  BUOYE = 9000.0f;
  DVO1DT = TLPXN(5);  // the expansion is a property field
  ITEM1 = kTem1;
  NAME[kTem1] = "TEM1";
  fill_variable(kTem1, [](int i) { return 500.0f + 10.0f * static_cast<float>(i) - 273.0f; });
  GXBUOY(false, true, false, DEN1, DEN2);
  EXPECT_EQ(IGR, 13) << "the call point of the source, not of the property";
  EXPECT_EQ(ISC, 15);
  // The face temperature is the mean of the cell and its north neighbour.
  const int i = cell(2, 1);
  const double tface = 0.5 * (F[M0F[kTem1] + i] + F[M0F[kTem1] + i + 1]);
  EXPECT_NEAR(val(i), (9000.0 - tface) * -10.0 * F[KDVO1 + i], 1.0E-6);
  EXPECT_GT(F[KDVO1 + i], 1.0E-5f) << "the tabulated expansion was computed";
}

TEST_F(Buoyancy, GeneralLinearForm) {
  INDVAR = 5;
  ISC = 17;
  BUOYA = 1.0f;
  BUOYB = 2.0f;
  BUOYC = 3.0f;
  BUOYD = 99.0f;  // ignored
  IBUOYB = kC1;
  IBUOYC = kC3;
  one_cell(3, 2);
  GXBUOY(false, false, false, DEN1, DEN2);
  const int i = cell(3, 2);
  EXPECT_NEAR(val(i), 1.0 + 2.0 * 0.5 * (c1(i) + c1(i + 1)) + 3.0 * 0.5 * (c3(i) + c3(i + 1)),
              1.0E-5);
}

}  // namespace
}  // namespace braxo
