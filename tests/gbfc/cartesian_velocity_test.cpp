// The Cartesian-velocity option: the entry's order, the CCVG block and the stores, the geometric
// kernels, GEOPRM, and the driver's SCCDIF slots, cross-diffusion sum and component correction.
// Every term of the option is built: the cases check that no stand-in is entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_driver.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/stop.hpp"
#include "gbfc/cartesian_velocity.hpp"
#include "gbfc/cartesian_velocity_kernels.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "gbfc/ccv_fixture.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/standard_variables.hpp"
#include "support/global_state.hpp"
#include "util/misc/not_built.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

using testing_support::box;
using testing_support::Ccv;
using testing_support::kUC1;
using testing_support::kVC1;
using testing_support::kWC1;
using testing_support::kDxu;
using testing_support::kDyv;
using testing_support::kDzw;
using testing_support::kVal;


// Each call of GXCCV: GXCCVG (BUOY.. patches, then the body-fitted wall value at section 12),
// SOUDGR unless QUIK, then CCVGR's own call points: each runs through to its end (the routines'
// own tests show what each does at its call point).
TEST_F(Ccv, EntryHandsEachCallPointOnInOrder) {
  struct Case {
    const char* what;
    int32_t group, section;
    const char* patch;
    bool bfc, quik;
    int32_t indvar;
  };
  const Case kCases[] = {
      {"BUOY wall patch on a body-fitted grid (then the wall value)", 13, 12, "BUOY1", true,
       false, kUC1},
      {"QUIK: no second-order corrections", 13, 12, "BUOY1", true, true, kUC1},
      {"no wall value on a grid not body-fitted", 13, 12, "WALL", false, false, kUC1},
      {"another patch at section 21", 13, 21, "DPD", false, false, kUC1},
      {"end of P1", 19, 10, "", false, false, stdvar::P1},
      {"first sweep: no correction", 19, 11, "", false, true, kUC1},
  };
  grid(3, 3, 2, false);
  NUMPAT = 0;
  patch("BUOY1", 17, {3, 3, 1, 3, 1, 2});
  set_up();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    not_built_calls.clear();
    CURPAT = c.patch;
    BFC = c.bfc;
    QUIK = c.quik;
    LSG[1] = true;
    ISWEEP = 1;
    INDVAR = c.indvar;
    IGR = c.group, ISC = c.section;
    GXCCV();
    EXPECT_TRUE(not_built_calls.empty()) << ::testing::PrintToString(not_built_calls);
    EXPECT_EQ(NAMSUB, "gxccv");
  }
}

// The version line at group 1 section 1, unless NULLPR.
TEST_F(Ccv, VersionLineUnlessNullpr) {
  grid(3, 3, 1, false);
  for (const bool nullpr : {true, false}) {
    NULLPR = nullpr;
    IGR = 1, ISC = 1;
    GXCCVG();
    EXPECT_EQ(shown("GXCCVG of 13.03.96 has been called"), !nullpr) << shown_lines();
  }
}

// The stores PRELMN makes, by case: body-fitted or not, UC1 solved or only stored, NZ 1 or 2,
// UDIFF, SCCDIF patches, SMS; and the first Cartesian variable.
TEST_F(Ccv, StoresByCase) {
  struct Case {
    const char* what;
    bool bfc, uc1_solved, udiff, sccdif, sms;
    int32_t nz;
  };
  const Case kCases[] = {
      {"Cartesian, 3-D", false, true, true, false, true, 2},
      {"body-fitted, 3-D, cross diffusion", true, true, false, true, true, 2},
      {"UC1 only stored", false, false, false, false, false, 2},
      {"one slab", true, true, true, true, false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> solved = {kVC1, kWC1};
    if (c.uc1_solved) solved.push_back(kUC1);
    grid(3, 2, c.nz, c.bfc, 1, 1, 1, solved);
    use_q1({"CCVGBEGIN", c.sms ? "SMS T" : "SMS F", "CCVGEND"});
    UDIFF = c.udiff;
    ccv_sccdif_patches = c.sccdif;
    int32_t adjw = -5;
    IGR = 1, ISC = 3;
    ccv = CcvWords{};
    PRELMN(true, adjw);
    const CcvStores& s = ccv.store;
    const CcvComponentStores& u = s.component[CCV_X];
    const bool z = c.nz > 1;
    EXPECT_EQ(u.SP > 0 && u.SU > 0 && u.H > 0 && u.PGC > 0, c.uc1_solved);
    EXPECT_EQ(u.CAR > 0, c.uc1_solved && !c.bfc) << "ECAR";
    EXPECT_EQ(u.S > 0, c.uc1_solved && !c.bfc && c.sms) << "Su";
    EXPECT_EQ(s.component[CCV_Y].CAR > 0, !c.bfc) << "NCAR";
    EXPECT_EQ(s.weight[CCV_Z] > 0, z) << "FH";
    EXPECT_EQ(s.mid_section[0][CCV_X] > 0, c.bfc) << "B1P1";
    EXPECT_EQ(s.mid_section[2][CCV_Z] > 0, c.bfc && z) << "B3P3";
    EXPECT_EQ(s.face_vector[CCV_X][0] > 0, c.bfc && c.uc1_solved) << "B1E1";
    EXPECT_EQ(s.face_vector[CCV_Y][2] > 0, c.bfc && z) << "B3N2";
    EXPECT_EQ(s.pressure_difference[CCV_Z] > 0, c.bfc && z) << "DP3P";
    EXPECT_EQ(s.DIFF > 0, c.udiff);
    EXPECT_EQ(s.DIFL > 0, c.udiff && z);
    EXPECT_EQ(s.ADJw > 0, z);
    EXPECT_EQ(adjw, z ? s.ADJw : -5) << "LADJW left alone without ADJw";
    EXPECT_EQ(s.unit_vector[CCV_Y][0] > 0 && s.reciprocal[2][1] > 0 && s.gradient[2] > 0,
              c.sccdif);
    EXPECT_EQ(s.face_product[CCV_X][CCV_Z] > 0, c.sccdif && z) << "LAEH";
    EXPECT_EQ(s.derivative[CCV_Z] > 0, c.sccdif && z) << "WRES";
    EXPECT_EQ(s.derivative[CCV_X] > 0, c.sccdif) << "URES";
    EXPECT_TRUE(s.buoyancy_work[0] > 0 && s.buoyancy_work[2] > 0);
    EXPECT_EQ(ccv.first_cartesian, c.udiff ? 11 : 0);
    EXPECT_EQ(ccv.velocity, (std::array<int32_t, 3>{kUC1, kVC1, kWC1}));
  }
  ccv_sccdif_patches = false;
}

// The first Cartesian variable: the smallest of UC1, VC1, WC1 present, 50 when none is.
TEST_F(Ccv, FirstCartesianVariable) {
  grid_with(2, 2, 1, box(1, 1, 1));
  UDIFF = true;
  int32_t adjw = 0;
  variables({{1, "P1", true}, {7, "UC1", true}, {9, "WC1", true}});
  PRELMN(false, adjw);
  EXPECT_EQ(ccv.first_cartesian, 7);
  variables({{1, "P1", true}});
  PRELMN(false, adjw);
  EXPECT_EQ(ccv.first_cartesian, 50);
}

// The CCVG block of Q1: its items, and what cut or malformed blocks leave.
TEST_F(Ccv, CcvgBlock) {
  struct Case {
    const char* what;
    std::vector<std::string> q1;
    bool sms;
    float ucle, wc1l;
  };
  const Case kCases[] = {
      {"items", {"title", "CCVGBEGIN", "SMS T", "UC1E 1.5", "WC1L -2", "CCVGEND"}, true, 1.5f, -2.f},
      {"no block", {"SMS T", "UC1E 1.5"}, false, 0.f, 0.f},
      {"no END: read to the end of Q1", {"CCVGBEGIN", "SMS T", "UC1E 1.5"}, true, 1.5f, 0.f},
      {"item missing", {"CCVGBEGIN", "UC1E 1.5", "CCVGEND"}, false, 1.5f, 0.f},
      {"item twice: the first line", {"CCVGBEGIN", "UC1E 3", "UC1E 4", "CCVGEND"}, false, 3.f,
       0.f},
      {"in another block", {"XPRTBEGIN", "UC1E 3", "XPRTEND"}, false, 0.f, 0.f},
  };
  grid(2, 2, 1, false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    use_q1(c.q1);
    ccv.SMS = !c.sms;
    ccv.wall_velocity.fill(9.0f);
    int32_t adjw = 0;
    IGR = 1, ISC = 3;
    PRELMN(false, adjw);
    EXPECT_EQ(ccv.SMS, c.sms);
    EXPECT_EQ(ccv.wall_velocity[0], c.ucle);
    EXPECT_EQ(ccv.wall_velocity[17], c.wc1l);
    EXPECT_EQ(ccv.wall_velocity[8], 0.0f) << "WC1N";
  }
  // A value that does not read stops the run with a line naming it.
  use_q1({"CCVGBEGIN", "UC1E 1.5x", "CCVGEND"});
  int32_t adjw = 0;
  IGR = 1, ISC = 3;
  EXPECT_ANY_THROW(PRELMN(false, adjw));
  EXPECT_TRUE(shown("line 2: value 1.5X of UC1E not read.")) << shown_lines();
}

// FRCCEL 0.5 on a uniform grid (the last cell too), 1/3 for widths 1 and 2; FRCSLB fills a slab.
TEST_F(Ccv, FaceFractions) {
  grid(3, 2, 2, true);
  for (int32_t ix = 1; ix <= 3; ++ix) EXPECT_FLOAT_EQ(FRCCEL(3, ix, 1, 1), 0.5f) << ix;
  EXPECT_FLOAT_EQ(FRCCEL(1, 1, 2, 2), 0.5f);
  EXPECT_FLOAT_EQ(FRCCEL(5, 1, 1, 2), 0.5f);
  grid_with(2, 1, 1, [](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = i == 1 ? 0.f : i == 2 ? 1.f : 3.f;
    p[1] = float(j - 1), p[2] = float(k - 1);
  });
  EXPECT_NEAR(FRCCEL(3, 1, 1, 1), 1.0f / 3.0f, 1e-6);
  EXPECT_NEAR(FRCCEL(3, 2, 1, 1), 1.0f / 3.0f, 1e-6) << "the last cell: the last interior face";
  EXPECT_FLOAT_EQ(FRCCEL(1, 1, 1, 1), 0.5f) << "a direction of one cell";
  FRCSLB(-kVal, 3, 1);
  EXPECT_NEAR(F[kVal + 1], 1.0f / 3.0f, 1e-6);
  EXPECT_NEAR(F[kVal + 2], 1.0f / 3.0f, 1e-6);
}

// FCAREA of the east face of a unit cube, (1, 0, 0); a component at location 0 is not written.
// MDAREA pairs each corner with the one K = 1 position earlier: the square of side 1 at x = 1
// with the square of side 3 at x = -1 gives the mid-section of side 2 at x = 0, (4, 0, 0).
TEST_F(Ccv, AreaVectors) {
  NX = 1, NY = 1;  // one cell; its corner (1, 1) is word 1 of each corner slab
  constexpr int32_t kCorner = 2700000, kOut = 2701000;
  const int32_t A[3] = {kCorner, kCorner + 10, kCorner + 20};
  const int32_t B[3] = {kCorner + 30, kCorner + 40, kCorner + 50};
  const int32_t C[3] = {kCorner + 60, kCorner + 70, kCorner + 80};
  const int32_t D[3] = {kCorner + 90, kCorner + 100, kCorner + 110};
  const int32_t* slabs[4] = {A, B, C, D};
  const float square[4][3] = {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}};
  for (int32_t k = 0; k < 4; ++k)
    for (int32_t i = 0; i < 3; ++i) {
      F[slabs[k][i] + 1] = square[k][i];
      F[slabs[k][i]] = i == 0 ? -1.0f : 3.0f * square[k][i];  // the partner, one word earlier
    }
  F[kOut + 21] = 7.0f;
  FCAREA(kOut, kOut + 10, 0, A, B, C, D);
  EXPECT_FLOAT_EQ(F[kOut + 1], 1.0f);
  EXPECT_FLOAT_EQ(F[kOut + 11], 0.0f);
  EXPECT_FLOAT_EQ(F[kOut + 21], 7.0f) << "no z location: untouched";
  MDAREA(kOut + 30, kOut + 40, kOut + 50, A, B, C, D, 1);
  EXPECT_FLOAT_EQ(F[kOut + 31], 4.0f);
  EXPECT_FLOAT_EQ(F[kOut + 41], 0.0f);
  EXPECT_FLOAT_EQ(F[kOut + 51], 0.0f);
}

// FARMID of a 2 x 3 face: 6; FNDPDC with both, one and no neighbour; FNUS2 with IXL negative.
TEST_F(Ccv, MidLineAreaPressureDifferenceAndWeights) {
  grid(1, 1, 1, true, 1.0f, 2.0f, 3.0f);
  EXPECT_FLOAT_EQ(FARMID(1, 1, 1, 3), 6.0f);
  EXPECT_FLOAT_EQ(FARMID(1, 1, 1, 1), 3.0f);
  constexpr int32_t p = 2702000, f = 2702100;
  F[p + 1] = 1.0f, F[p + 2] = 4.0f, F[p + 3] = 10.0f;  // low neighbour, P, high neighbour
  F[f + 1] = 0.25f, F[f + 2] = 0.5f;                    // fractions of the low and high face
  const float e = 0.5f * 10.0f + 0.5f * 4.0f, w = 0.25f * 4.0f + 0.75f * 1.0f;
  EXPECT_FLOAT_EQ(FNDPDC(p + 3, p + 2, p + 1, f + 2, 1, 1.0f, 1.0f), w - e);
  EXPECT_FLOAT_EQ(FNDPDC(p + 3, p + 2, p + 1, f + 2, 1, 1.0f, 0.0f), 2.0f * (4.0f - e));
  EXPECT_FLOAT_EQ(FNDPDC(p + 3, p + 2, p + 1, f + 2, 1, 0.0f, 1.0f), 2.0f * (w - 4.0f));
  EXPECT_EQ(FNDPDC(p + 3, p + 2, p + 1, f + 2, 1, 0.0f, 0.0f), 0.0f);
  EXPECT_EQ(NAMFUN, "fndpdc");
  F[kVal + 1] = 9.0f;
  IXL = -1;
  FNUS2(-kVal, -kDxu, -kDyv);
  EXPECT_EQ(F[kVal + 1], 9.0f);
  IXL = 1;
  FNUS2(-kVal, -kDxu, -kDyv);
  EXPECT_FLOAT_EQ(F[kVal + 1], 1.0f / 3.0f);
}

// The slab pass of the face-area estimate gives FARMID's value at every face of every direction
// and slab, bit for bit, on a grid whose every corner is moved differently (a wrong corner
// offset would pick another face's corners).
TEST_F(Ccv, MidLineAreasOfASlabAreFarmidsAtEveryFace) {
  const int32_t nx = 4, ny = 3, nz = 3;
  shaped_grid(nx, ny, nz, true, [](int32_t i, int32_t j, int32_t k, float* xyz) {
    xyz[0] = i + 0.1f * j * j + 0.05f * k, xyz[1] = j + 0.07f * i * k, xyz[2] = k + 0.03f * i * j;
  });
  std::vector<float> out(static_cast<size_t>(nx * ny) + 1);
  for (const int32_t code : {1, 3, 5})
    for (int32_t iz = 1; iz <= nz; ++iz) {
      face_midline_areas(code, iz, out.data());
      for (int32_t ix = 1; ix <= nx; ++ix)
        for (int32_t iy = 1; iy <= ny; ++iy)
          EXPECT_EQ(out[static_cast<size_t>((ix - 1) * ny + iy)], FARMID(ix, iy, iz, code))
              << "face " << code << " of cell " << ix << "," << iy << "," << iz;
    }
}

// GEOPRM on a grid that is not body-fitted: ECAR = DZW DYV, NCAR = DZW DXU, HCAR = DXU DYV; the
// weights DXU / (DXU + DXU east), the last column that of the last interior face (no read past
// the slab); FH of the last slab 0.
TEST_F(Ccv, GeometryOfAGridNotBodyFitted) {
  grid(3, 2, 2, false, 2.0f, 0.5f, 4.0f);
  F[kDxu + 5] = F[kDxu + 6] = 6.0f;  // the third column three times as wide
  F[kDzw + 2] = 12.0f;
  set_up();
  const CcvStores& s = ccv.store;
  EXPECT_FLOAT_EQ(at(s.component[CCV_X].CAR, 1), 4.0f * 0.5f);
  EXPECT_FLOAT_EQ(at(s.component[CCV_X].CAR, 6 + 1), 12.0f * 0.5f) << "slab 2";
  EXPECT_FLOAT_EQ(at(s.component[CCV_Y].CAR, 5), 4.0f * 6.0f);
  EXPECT_FLOAT_EQ(at(s.component[CCV_Z].CAR, 5), 6.0f * 0.5f);
  const int32_t fe = s.weight[CCV_X];
  EXPECT_FLOAT_EQ(at(fe, 1), 0.5f);
  EXPECT_FLOAT_EQ(at(fe, 3), 2.0f / 8.0f);
  EXPECT_FLOAT_EQ(at(fe, 5), 2.0f / 8.0f) << "last column";
  EXPECT_FLOAT_EQ(at(s.weight[CCV_Y], 2), 0.5f) << "last row";
  EXPECT_FLOAT_EQ(at(s.weight[CCV_Z], 1), 4.0f / 16.0f);
  EXPECT_EQ(at(s.weight[CCV_Z], 6 + 1), 0.0f) << "the last slab has no high weight";
}

// GEOPRM on a body-fitted box of 2 x 1 x 3 cells: the face vectors are the face areas along the
// axes, the mid-sections equal them on a box, every weight is 0.5; with SCCDIF patches the unit
// vectors towards the neighbours.
TEST_F(Ccv, GeometryOfABodyFittedBox) {
  grid(2, 3, 2, true, 2.0f, 1.0f, 0.5f);
  NUMPAT = 0;
  patch("SCCDIF1", 1, {1, 2, 1, 3, 1, 2});
  set_up();
  const CcvStores& s = ccv.store;
  for (const int32_t c : {1, 6, 6 + 4}) {
    EXPECT_FLOAT_EQ(at(s.face_vector[CCV_X][0], c), 0.5f) << c;
    EXPECT_FLOAT_EQ(at(s.face_vector[CCV_X][1], c), 0.0f) << c;
    EXPECT_FLOAT_EQ(at(s.face_vector[CCV_Y][1], c), 1.0f) << c;
    EXPECT_FLOAT_EQ(at(s.face_vector[CCV_Z][2], c), 2.0f) << c;
    EXPECT_FLOAT_EQ(at(s.mid_section[0][CCV_X], c), 0.5f) << c;
    EXPECT_FLOAT_EQ(at(s.mid_section[2][CCV_Z], c), 2.0f) << c;
    EXPECT_FLOAT_EQ(at(s.weight[CCV_X], c), 0.5f) << c;
    EXPECT_FLOAT_EQ(at(s.weight[CCV_Z], c), 0.5f) << c;
    EXPECT_NEAR(at(s.unit_vector[CCV_Y][1], c), 1.0f, 1e-6) << c;
    EXPECT_NEAR(at(s.unit_vector[CCV_X][0], c), 1.0f, 1e-6) << c;
  }
  EXPECT_TRUE(ccv_sccdif_patches);
  ccv_sccdif_patches = false;
}

// GEOPRM on a body-fitted row of three unit cells whose middle one has no width (its west
// corners its east ones). Its east face vector points along its grid direction as its
// neighbours' do: +x on the right-handed row, -x on the mirrored one (x -> -x), whose cells are
// left-handed; such a cell has no handedness of its own and takes its grid's. A folded row (the
// third cell runs back) has cells of both: there the flat cell stops the run, named.
TEST_F(Ccv, ACellOfNoWidthTakesTheHandednessOfItsGrid) {
  const struct {
    const char* what;
    float lines[4];  // x of the corner lines 1..4
    float east;      // the x component of every east face vector; 0: the run stops
  } kCases[] = {
      {"right-handed", {0.0f, 1.0f, 1.0f, 2.0f}, 1.0f},
      {"mirrored", {0.0f, -1.0f, -1.0f, -2.0f}, -1.0f},
      {"folded", {0.0f, 1.0f, 1.0f, 0.0f}, 0.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    shaped_grid(3, 1, 1, true, [&](int32_t i, int32_t j, int32_t k, float* p) {
      p[0] = c.lines[i - 1], p[1] = static_cast<float>(j - 1), p[2] = static_cast<float>(k - 1);
    });
    NUMPAT = 0;
    if (c.east == 0.0f) {
      EXPECT_THROW(set_up(), ProgramStop);
      EXPECT_TRUE(shown("IX=2 IY=1 IZ=1 (GEOPRM): degenerate or left-handed cell.")) << shown_lines();
      continue;
    }
    set_up();
    for (int32_t cell = 1; cell <= 3; ++cell)
      EXPECT_FLOAT_EQ(at(ccv.store.face_vector[CCV_X][0], cell), c.east) << "cell " << cell;
  }
}

// SCCDIF slots (three dimensions): one per variable with a TLPX value on an SCCDIF.. patch, the
// later patch giving a variable its slot again; "SCCDI" patches do not count; DUMM holds one
// slab a slot. A value for a variable above 50 stops naming the patch and the variable.
TEST_F(Ccv, CrossDiffusionSlots) {
  testing_support::set_special_values();
  grid(2, 2, 2, true);
  NUMPAT = 0;
  const int32_t a = patch("SCCDIFA", 1, {1, 2, 1, 2, 1, 2});
  const int32_t b = patch("SCCDIFB", 1, {1, 2, 1, 2, 1, 2});
  const int32_t c = patch("SCCDIX", 1, {1, 2, 1, 2, 1, 2});
  grouped_covals({{a, kUC1, 1.0f, TLPX}, {a, kVC1, 1.0f, TLPXN(10)}, {b, kUC1, 1.0f, TLPXN(10)},
                  {c, kWC1, 1.0f, TLPXN(10)}, {b, stdvar::U1, 1.0f, 2.0f}});
  set_up();
  EXPECT_EQ(ccv.sccdif_slot[kUC1], 3) << "the later patch wins";
  EXPECT_EQ(ccv.sccdif_slot[kVC1], 2);
  EXPECT_EQ(ccv.sccdif_slot[kWC1], 0) << "SCCDIX is no SCCDIF patch";
  EXPECT_EQ(ccv.sccdif_slot[stdvar::U1], 0) << "not a special value";
  ASSERT_GT(ccv.store.DUMM, 0);

  NPHI = 60;
  NAME[55] = "XV55";
  set_covals({{a, 55, 1.0f, TLPXN(10)}});
  IGR = 1, ISC = 3;
  EXPECT_THROW(CCVGR(), ProgramStop);
  EXPECT_TRUE(shown("patch SCCDIFA gives a cross-diffusion value")) << shown_lines();
  EXPECT_TRUE(shown("for variable 55 (XV55)"));
}

// On a body-fitted grid the set-up clears LSG(1) and NONORT.
TEST_F(Ccv, BodyFittedGridsHaveNoEndOfSlabCorrection) {
  grid(2, 2, 1, true);
  LSG[1] = true;
  NONORT = true;
  set_up();
  EXPECT_FALSE(LSG[1]);
  EXPECT_FALSE(NONORT);
}

// The cross-diffusion source of a 3 x 3 slab: the directional derivatives of phi = 2 IY + 3 IX
// (unit cells, Gamma = RHO1 ENUL / PRNDTL = 0.1), OCTGRD for the north and east faces only, and
// the net outflow of the face products: the gradient is 0.1 (3, 2) at every cell, the unit east
// and north faces carry 0.3 and 0.2, so the centre gets 0, the first corner 0.5, the last -0.5.
TEST_F(Ccv, CrossDiffusionSourceOfASlab) {
  grid(3, 3, 1, true);
  NUMPAT = 0;
  patch("SCCDIF", 1, {1, 3, 1, 3, 1, 1});
  set_up();
  RHO1 = 1.0f, ENUL = 0.1f, PRNDTL[kUC1] = 1.0f;
  for (int32_t ix = 1; ix <= 3; ++ix)
    for (int32_t iy = 1; iy <= 3; ++iy) phi(kUC1, ix, iy, 1) = 2.0f * iy + 3.0f * ix;
  const CcvStores& s = ccv.store;
  IGR = 19, ISC = 9, IZSTEP = 1;
  CCVGR();
  not_built_calls.clear();
  CURPAT = "SCCDIF";
  INDVAR = kUC1;
  IGR = 13, ISC = 22;
  CCVGR();
  EXPECT_NEAR(at(s.derivative[CCV_Y], 1), 0.2f, 1e-6);
  EXPECT_NEAR(at(s.derivative[CCV_X], 4), 0.3f, 1e-6);
  for (int32_t c = 1; c <= 9; ++c) {
    EXPECT_NEAR(at(s.gradient[CCV_X], c), 0.3f, 1e-6);
    EXPECT_NEAR(at(s.gradient[CCV_Y], c), 0.2f, 1e-6);
  }
  EXPECT_NEAR(F[kVal + 5], 0.0f, 1e-6);
  EXPECT_NEAR(F[kVal + 1], 0.5f, 1e-6);
  EXPECT_NEAR(F[kVal + 9], -0.5f, 1e-6);
}

// The correction of the Cartesian components on a 3 x 3 slab (not body-fitted, second sweep):
// UC1 += 0.5 (a + b) with a, b the differences U1 - SUu (SUu = 1 from CADJVL) of the west and
// east faces that exist; with U1 - SUu = c: 0.5 at IX = 1, IY = 1; 3.5 at the centre; 2.5 at IX = 3, IY = 2. VC1 with
// V1 - SUv = 1: 1 inside, 0.5 in the first and last row. With LSG(2) a line a cell goes to unit
// 14, only while it is open.
TEST_F(Ccv, CorrectionOfTheCartesianComponents) {
  grid(3, 3, 1, false);
  LSG[1] = true;
  set_up();
  const CcvStores& s = ccv.store;
  auto run = [&] {
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) {
        const int32_t c = (ix - 1) * 3 + iy;
        phi(stdvar::U1, ix, iy, 1) = c + 1.0f;
        // Momentum interpolation gives 1: pseudo-velocity 1, no pressure coefficient.
        for (const int32_t j : {CCV_X, CCV_Y}) {
          F[s.component[j].H + c] = 1.0f;
          F[s.component[j].PGC + c] = 0.0f;
        }
        phi(stdvar::V1, ix, iy, 1) = 2.0f;
        phi(kUC1, ix, iy, 1) = 0.0f;
        phi(kVC1, ix, iy, 1) = 0.0f;
      }
    not_built_calls.clear();
    IZSTEP = 1;
    IGR = 19, ISC = 11;
    CCVGR();
  };
  ISWEEP = 1;
  run();
  EXPECT_TRUE(not_built_calls.empty()) << "the first sweep";
  EXPECT_EQ(phi(kUC1, 2, 2, 1), 0.0f);
  ISWEEP = 2;
  LSG[2] = true;  // unit 14 is not open: no line, no failure
  run();
  EXPECT_FLOAT_EQ(phi(kUC1, 1, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(phi(kUC1, 2, 2, 1), 3.5f);
  EXPECT_FLOAT_EQ(phi(kUC1, 3, 2, 1), 2.5f);
  EXPECT_FLOAT_EQ(phi(kVC1, 2, 2, 1), 1.0f);
  EXPECT_FLOAT_EQ(phi(kVC1, 2, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(phi(kVC1, 2, 3, 1), 0.5f);

  recio::OpenOptions o;
  o.file = path_of("unit14");
  ASSERT_EQ(recio::open_unit(14, o), recio::IO_OK);
  run();
  recio::close_unit(14);
  std::ifstream in(path_of("unit14"));
  std::string first;
  std::getline(in, first);
  EXPECT_NE(first.find("du,x,y,z="), std::string::npos) << first;
  std::istringstream words(first.substr(first.find('=') + 1));
  float d = 0;
  int ix = 0, iy = 0, iz = 0;
  words >> d >> ix >> iy >> iz;
  EXPECT_FLOAT_EQ(d, 0.5f);
  EXPECT_EQ(ix, 1);
  EXPECT_EQ(iy, 1);
  EXPECT_EQ(iz, 1);
}

}  // namespace
}  // namespace braxo
