// STRAHL, STRSTF, STRANU, STRANV and STRANW: the face coefficients of the displacement
// equations next to solid, against the rules worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "rundata/blocks.hpp"
#include "solid_slab.hpp"

namespace braxo::testing_support {
namespace {

class DisplacementFaces : public SolidSlab {
 protected:
  void SetUp() override {
    SolidSlab::SetUp();
    fill_var(kU1, [](int32_t i) { return 0.3f + 0.05f * i; });
    fill_var(kW1, [](int32_t i) { return -0.2f + 0.07f * i; });
    fill_var(kV1, [](int32_t i) { return 0.1f * i * i; });
  }
  // The variable being assembled: its number and slab.
  static void assembling(int32_t n) {
    INDVAR = n;
    MVAR = slab_of(n);
    UVLCTY = n == kU1;
    VVLCTY = n == kV1;
    WVLCTY = n == kW1;
  }
  static float ap(int32_t i) { return F[KAP + i]; }
  static float su(int32_t i) { return F[KSU + i]; }
  static float d6(int32_t i) { return F[KD6 + i]; }
  static float phi(int32_t i) { return F[MVAR + i]; }
  static float start(int32_t i) { return 0.1f * i; }  // every assembly store's value at entry
};

TEST_F(DisplacementFaces, HighFaceOfUCutWhereFourCellsAreMixed) {
  assembling(kU1);
  slabs_with_solid(false, true, true);
  solid(IZ, {cell(2, 1), cell(3, 1)});
  solid(IZ + 1, {cell(2, 1), cell(3, 1)});
  STRAHL(false);
  for (int32_t i = 1; i <= kNxny; ++i) {
    // U(1,1) and U(3,1): two of their four cells solid; U(2,1): all four solid.
    const bool cut = i == cell(1, 1) || i == cell(3, 1);
    EXPECT_EQ(F[KAH + i], cut ? 0.0f : start(i)) << i;
    EXPECT_EQ(F[KDRH + i], cut ? 0.0f : start(i)) << i;
    EXPECT_EQ(ap(i), start(i)) << i;
  }
}

TEST_F(DisplacementFaces, WInTheFirstSlab) {
  IZ = IZSTEP = 1;
  use_flag_words();
  DZ = kDz[1];
  assembling(kW1);
  MVAR = slab_of(kW1, 1);
  slabs_with_solid(false, true, true);
  const int32_t s = cell(2, 2), f = cell(3, 1);
  solid(1, {s});
  solid(2, {f});
  STRAHL(false);
  // Over a solid cell: zero displacement below the domain, a wall link of AHZ/DZ.
  const float v = F[IAHZ + s] / kDz[1];
  EXPECT_FLOAT_EQ(ap(s), start(s) + v);
  EXPECT_FLOAT_EQ(su(s), start(s) - v * phi(s));
  EXPECT_FLOAT_EQ(d6(s), start(s) + v);
  // A fluid cell under solid: AP grows by AHZ/DZ of the next slab, KD6 1E25.
  EXPECT_FLOAT_EQ(ap(f), start(f) + F[IAHZ + f] / kDz[2]);
  EXPECT_EQ(d6(f), 1.0E25f);
  EXPECT_EQ(su(f), start(f));
  EXPECT_EQ(totflo(), 0.0f);
  // NUSTRA divides the links by the stiffness field, the next slab's for the fluid cell.
  fresh();
  IZ = IZSTEP = 1;
  use_flag_words();
  DZ = kDz[1];
  assembling(kW1);
  MVAR = slab_of(kW1, 1);
  slabs_with_solid(false, true, true);
  solid(1, {s});
  solid(2, {f});
  NUSTRA = true;
  IDRH1 = kDrh1;
  fill_var(kDrh1, [](int32_t i) { return 2.0f + i; }, 1);
  fill_var(kDrh1, [](int32_t i) { return 40.0f + i; }, 2);
  STRAHL(false);
  EXPECT_FLOAT_EQ(ap(s), start(s) + v / (2.0f + s));
  EXPECT_FLOAT_EQ(d6(s), start(s) + v);
  EXPECT_FLOAT_EQ(ap(f), start(f) + F[IAHZ + f] / kDz[2] / (40.0f + f));
}

TEST_F(DisplacementFaces, WAboveTheFirstSlab) {
  NZ = 4;  // so that slab 2 is NZ - 2
  assembling(kW1);
  slabs_with_solid(false, true, true);
  const int32_t over = cell(1, 1), under = cell(2, 3), two_up = cell(4, 2), inside = cell(3, 3);
  solid(IZ, {over, inside});
  solid(IZ + 1, {under, inside});
  solid(IZ + 2, {two_up});
  STRAHL(false);
  // Solid under fluid: the high link cut, AP += KARL/DZ, KD6 1E25.
  const float v_over = F[KARL + over] / kDz[2];
  EXPECT_EQ(F[KAH + over], 0.0f);
  EXPECT_FLOAT_EQ(ap(over), start(over) + v_over);
  EXPECT_EQ(d6(over), 1.0E25f);
  // Fluid under solid: AP += AHZ/DZ of the next slab; the high link stays.
  const float v_under = F[IAHZ + under] / kDz[3];
  EXPECT_FLOAT_EQ(ap(under), start(under) + v_under);
  EXPECT_EQ(d6(under), 1.0E25f);
  EXPECT_EQ(F[KAH + under], start(under));
  // Fluid under fluid under solid: no link to the displacement cell above (slab NZ - 2 too).
  EXPECT_EQ(F[KAH + two_up], 0.0f);
  EXPECT_EQ(ap(two_up), start(two_up));
  // Inside the solid nothing changes.
  EXPECT_EQ(F[KAH + inside], start(inside));
  EXPECT_EQ(ap(inside), start(inside));
  EXPECT_FLOAT_EQ(totflo(), v_over + v_under);
}

TEST_F(DisplacementFaces, StiffnessHookLeavesTheEquationsAlone) {
  assembling(kV1);
  slabs_with_solid(true, true, true);
  solid(IZ, {cell(2, 2)});
  STRSTF(kV1, true);
  for (int32_t i = 1; i <= kNxny; ++i) EXPECT_EQ(su(i), start(i));
  EXPECT_TRUE(has_line(printed(), "v-section of strstf entered"));
}

// The sixteen configurations of the four cells around U1's north face between U cells
// P = cell(2,1) (cells SW, SE) and Q = cell(2,2) (cells NW, NE). Grid coefficients: west half
// D(SW) = 0.4, east half D(SE) = 0.7.
struct CrossCase {
  bool sw, se, nw, ne;
  const char* label;
  float d;           // the face coefficient after the hook
  int32_t link = 0;  // 1: wall link of 0.55 at P, 2: at Q
};
const CrossCase kCross[] = {
    {false, false, false, false, "case 1 or 2", 0.55f},
    {true, true, true, true, "case 1 or 2", 0.55f},
    {true, true, false, false, "case 3", 0.0f, 2},
    {false, false, true, true, "case 4", 0.0f, 1},
    {false, true, false, true, "case 5", 0.35f},
    {true, false, true, false, "case 6", 0.2f},
    {true, false, false, false, "case 7", 0.0f, 2},
    {false, false, true, false, "case 8", 0.0f, 1},
    {false, false, false, true, "case 9", 0.0f, 1},
    {false, true, false, false, "case 10", 0.0f, 2},
    {false, true, true, true, "case 11", 0.35f},
    {true, true, false, true, "case 12", 0.35f},
    {true, true, true, false, "case 13", 0.2f},
    {true, false, true, true, "case 14", 0.2f},
    {true, false, false, true, "case 15", 0.0f},
    {false, true, true, false, "case 16", 0.0f},
};

TEST_F(DisplacementFaces, CrossPassOfUInSixteenConfigurations) {
  const int32_t p = cell(2, 1), q = cell(2, 2);
  const int32_t sw = p, se = cell(3, 1), nw = q, ne = cell(3, 2);
  for (const CrossCase& c : kCross) {
    fresh();
    assembling(kU1);
    slabs_with_solid(false, true, false);
    NDIREC = 1;
    IXPRF = IYPRF = 1;
    IXPRL = IYPRL = 100;
    std::initializer_list<std::pair<bool, int32_t>> cells_ = {{c.sw, sw}, {c.se, se},
                                                              {c.nw, nw}, {c.ne, ne}};
    for (auto [on, i] : cells_)
      if (on) solid(IZ, {i});
    STRANU(true);
    EXPECT_FLOAT_EQ(F[KAN + p], c.d) << c.label;
    const float v = 0.55f;
    EXPECT_FLOAT_EQ(ap(p), start(p) + (c.link == 1 ? v : 0.0f)) << c.label;
    EXPECT_FLOAT_EQ(su(p), start(p) - (c.link == 1 ? v * phi(p) : 0.0f)) << c.label;
    EXPECT_FLOAT_EQ(ap(q), start(q) + (c.link == 2 ? v : 0.0f)) << c.label;
    EXPECT_FLOAT_EQ(su(q), start(q) - (c.link == 2 ? v * phi(q) : 0.0f)) << c.label;
    EXPECT_TRUE(has_line(printed(), c.label)) << c.label;
  }
}

TEST_F(DisplacementFaces, CrossPassOfVInSixteenConfigurations) {
  // V cells P = cell(2,1) (own, north) and Q = cell(3,1) (east, north-east); the south half
  // (own, east) has D(own) = 0.4, the north half D(north) = 0.5.
  const int32_t p = cell(2, 1), q = cell(3, 1);
  const int32_t own = p, east = q, north = cell(2, 2), ne = cell(3, 2);
  for (const CrossCase& c : kCross) {
    fresh();
    assembling(kV1);
    slabs_with_solid(false, true, false);
    NDIREC = 3;
    // The same labels name own, east, north, north-east; the halves are the rows.
    std::initializer_list<std::pair<bool, int32_t>> cells_ = {{c.sw, own}, {c.se, east},
                                                              {c.nw, north}, {c.ne, ne}};
    for (auto [on, i] : cells_)
      if (on) solid(IZ, {i});
    STRANV(false);
    const bool p_solid = c.sw || c.nw, q_solid = c.se || c.ne;
    const int n = c.sw + c.se + c.nw + c.ne;
    float d = 0.0f;
    int32_t link = 0;
    if (n == 0 || n == 4) {
      d = 0.45f;
    } else if (!p_solid) {
      link = 1;
    } else if (!q_solid) {
      link = 2;
    } else if (c.sw && c.se) {
      d = 0.2f;
    } else if (c.nw && c.ne) {
      d = 0.25f;
    }
    EXPECT_FLOAT_EQ(F[KAE + p], d) << c.label;
    EXPECT_FLOAT_EQ(ap(p), start(p) + (link == 1 ? 0.45f : 0.0f)) << c.label;
    EXPECT_FLOAT_EQ(ap(q), start(q) + (link == 2 ? 0.45f : 0.0f)) << c.label;
    EXPECT_FLOAT_EQ(su(q), start(q) - (link == 2 ? 0.45f * phi(q) : 0.0f)) << c.label;
  }
}

TEST_F(DisplacementFaces, AllFluidGivesTheStaggeredAverage) {
  assembling(kU1);
  NDIREC = 1;
  STRANU(false);
  for (int32_t ix = 1; ix <= kNx - 1; ++ix)
    for (int32_t iy = 1; iy <= kNy - 1; ++iy) {
      const int32_t i = cell(ix, iy);
      EXPECT_FLOAT_EQ(F[KAN + i], 0.5f * (start(i) + start(i + kNy))) << i;
    }
  // The north boundary row and the last column stay as they were.
  EXPECT_EQ(F[KAN + cell(2, 3)], start(cell(2, 3)));
  EXPECT_EQ(F[KAN + cell(4, 1)], start(cell(4, 1)));
}

TEST_F(DisplacementFaces, XCyclicLastColumnReadsTheFirstColumnAsItWas) {
  assembling(kU1);
  NDIREC = 1;
  XCYCLE = true;
  // Column 1's face changes (SW solid only: a wall link, D 0); column 4's all-fluid face and its
  // east-half face (SE, NE of column 4 are column 1's cells) read the saved column 1.
  solid(IZ, {cell(1, 1)});
  STRANU(false);
  EXPECT_EQ(F[KAN + cell(1, 1)], 0.0f);
  EXPECT_FLOAT_EQ(F[KAN + cell(4, 2)], 0.5f * (start(cell(4, 2)) + start(cell(1, 2))));
  // U(4,1): SE = cell(1,1) solid, the others fluid: case 10, a wall link of the saved mean.
  const float v = 0.5f * (start(cell(4, 1)) + start(cell(1, 1)));
  EXPECT_EQ(F[KAN + cell(4, 1)], 0.0f);
  EXPECT_FLOAT_EQ(ap(cell(4, 2)), start(cell(4, 2)) + v);
  // Three solid cells with the east half in the first column: half its saved coefficient.
  fresh();
  assembling(kU1);
  NDIREC = 1;
  XCYCLE = true;
  solid(IZ, {cell(1, 1), cell(1, 2), cell(4, 2)});
  STRANU(false);
  EXPECT_FLOAT_EQ(F[KAN + cell(4, 1)], 0.5f * start(cell(1, 1)));
}

TEST_F(DisplacementFaces, InLineFacesByTheClosedFaceBits) {
  assembling(kU1);
  NDIREC = 3;
  // U(1,1) fluid cell 1, solid cell 4 with its east face closed: a wall link at the U cell.
  solid(IZ, {cell(2, 1)});
  set_flag(IZ, cell(2, 1), kEastFace);
  // U(2,2) over solid cell 5 with its own east face closed: KD6 1E30 and AP += D.
  solid(IZ, {cell(2, 2)});
  set_flag(IZ, cell(2, 2), kEastFace);
  LSG57 = true;
  STRANU(false);
  const int32_t a = cell(1, 1), b = cell(2, 2);
  EXPECT_EQ(F[KAE + a], 0.0f);
  EXPECT_FLOAT_EQ(ap(a), start(a) + start(a));
  EXPECT_FLOAT_EQ(su(a), start(a) - start(a) * phi(a));
  EXPECT_EQ(F[KAE + b], 0.0f);
  EXPECT_FLOAT_EQ(ap(b), start(b) + start(b));
  EXPECT_EQ(d6(b), 1.0E30f);
  // LSG57: every solid cell ends with KD6 1E30; U(3,*) is skipped (IX = NX - 1).
  EXPECT_EQ(d6(cell(2, 1)), 1.0E30f);
  EXPECT_EQ(F[KAE + cell(3, 1)], start(cell(3, 1)));
}

TEST_F(DisplacementFaces, InLineFacesOfVAndTheirResidualReference) {
  assembling(kV1);
  NDIREC = 1;
  // V(2,1) touches solid cell(2,2), no closed face: the first-row cell gets AP += D.
  solid(IZ, {cell(2, 2)});
  STRANV(false);
  const int32_t a = cell(2, 1);
  EXPECT_FLOAT_EQ(ap(a), start(a) + start(a));
  EXPECT_EQ(F[KAN + a], start(a));
  // TOTFLO after every visited cell: its D plus the running first-row sum.
  double expected = 0.0, first_row = 0.0;
  for (int32_t ix = 1; ix <= kNx; ++ix)
    for (int32_t iy = 1; iy <= kNy - 1; ++iy) {
      const int32_t i = cell(ix, iy);
      if (i == a) first_row += start(a);
      expected += F[KAN + i] + first_row;
    }
  EXPECT_TRUE(near(totflo(), expected, 1e-5));
}

TEST_F(DisplacementFaces, WAtMixedLateralFaces) {
  assembling(kW1);
  NDIREC = 3;
  slabs_with_solid(false, true, true);
  solid(IZ, {cell(2, 1)});
  solid(IZ + 1, {cell(3, 3)});
  STRANW(false);
  // This slab: W(1,1) fluid beside W(2,1) over solid: wall link of D at the fluid cell.
  const int32_t f = cell(1, 1);
  EXPECT_EQ(F[KAE + f], 0.0f);
  EXPECT_FLOAT_EQ(ap(f), start(f) + start(f));
  EXPECT_FLOAT_EQ(su(f), start(f) - start(f) * phi(f));
  // W(2,1) solid beside fluid W(3,1): wall link at W(3,1).
  EXPECT_EQ(F[KAE + cell(2, 1)], 0.0f);
  EXPECT_FLOAT_EQ(ap(cell(3, 1)), start(cell(3, 1)) + start(cell(2, 1)));
  // Next slab mixed: the face is cut, no link.
  EXPECT_EQ(F[KAE + cell(2, 3)], 0.0f);
  EXPECT_EQ(F[KAE + cell(3, 3)], 0.0f);
  EXPECT_EQ(ap(cell(2, 3)), start(cell(2, 3)));
  // The east face of the last column of a grid that is not X-cyclic stays.
  EXPECT_EQ(F[KAE + cell(4, 3)], start(cell(4, 3)));
}

TEST_F(DisplacementFaces, WHoopTermsOfAPolarGrid) {
  CARTES = false;
  assembling(kW1);
  NDIREC = 1;
  slabs_with_solid(false, true, false);
  solid(IZ, {cell(2, 1), cell(2, 2), cell(2, 3)});
  const float* vol = F + IVOL;
  const float* r = F + KXYR;
  const float* dyg = F + KXYDYG;
  const int32_t i1 = cell(2, 1), i2 = cell(2, 2), i3 = cell(2, 3);
  const float su1 = su(i1), su2 = su(i2), su3 = su(i3), d61 = d6(i1);
  STRANW(false);
  // First row: a link to the cell above.
  const float g1 = vol[i1] / r[i1];
  const float c = 2.0f / (dyg[i1] + dyg[i1 + 1]);
  EXPECT_FLOAT_EQ(d6(i1), d61 + g1 * c);
  EXPECT_FLOAT_EQ(su(i1), su1 + g1 * c * (phi(i2) - phi(i1)));
  EXPECT_FLOAT_EQ(totflo(), g1 * c);
  // Middle row, solid with solid above: the central difference.
  const float g2 = vol[i2] / r[i2], d = dyg[i2];
  const float n = (dyg[i3] * phi(i2) + d * phi(i3)) / (dyg[i3] + d);
  const float s = (dyg[i1] * phi(i2) + d * phi(i1)) / (dyg[i1] + d);
  EXPECT_FLOAT_EQ(su(i2), su2 + g2 * (n - s) / d);
  // Last row: the one-sided south difference (its north neighbour by index is the next column).
  const float g3 = vol[i3] / r[i3];
  EXPECT_FLOAT_EQ(su(i3), su3 + g3 * 2.0f * (phi(i3) - phi(i2)) / (dyg[i3] + dyg[i2]));
}

}  // namespace
}  // namespace braxo::testing_support
