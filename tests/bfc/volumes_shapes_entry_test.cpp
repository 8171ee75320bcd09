// Volumes and the shared kernels, the simple-shape grids of GXBFGR with their regrowth, and the
// library entry GXBFC with BFCVFX.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bfc/body_fitted_fixture.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/grid_generation.hpp"
#include "bfc/library_entry.hpp"
#include "bfc/pass_state.hpp"
#include "bfc/slab_vectors.hpp"
#include "bfc/volumes.hpp"
#include "control/run_state.hpp"
#include "control/time_step_words.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/named_entries.hpp"

namespace braxo {
namespace {

using testing_support::BodyFitted;
using Corner = std::function<void(int32_t, int32_t, int32_t, float*)>;

// VOLUM gets this base negated, and its results are read back from F[kVolumes + 1] onward, one
// word per cell or face.
constexpr int32_t kVolumes = 70000;  // a result slab

// Fixture for the grid tests. one_grid fills the corners directly from a function, while shape and
// build go through the GRIDS items and GXBFGR. Neither route lays out the grid twice, so a test
// that needs another grid calls TearDown and SetUp first.
class Shapes : public BodyFitted {
 protected:
  // One grid with its items laid out and its corners set (no geometry passes).
  void one_grid(int32_t nx, int32_t ny, int32_t nz, const Corner& corner) {
    grid(nx, ny, nz);
    lay_out();
    // Corners outnumber cells by one in each direction, so the loops run to nx + 1, ny + 1 and nz
    // + 1.
    for (int32_t k = 1; k <= nz + 1; ++k)
      for (int32_t i = 1; i <= nx + 1; ++i)
        for (int32_t j = 1; j <= ny + 1; ++j) {
          float p[3];
          corner(i, j, k, p);
          SETXYZ(XCORNR, YCORNR, ZCORNR, i, j, k, p[0], p[1], p[2]);
        }
  }
  // Stores the items in the GRIDS group only; no corner changes until GXBFGR runs. Values are
  // passed as text, with type C for CASEGRIDS and R for everything else.
  static void shape(std::initializer_list<std::pair<const char*, const char*>> items) {
    for (const auto& [item, value] : items)
      testing_support::add_named("GRIDS", item, std::string_view(item) == "CASEGRIDS" ? 'C' : 'R', value);
  }
  // Group 1, section 2 is where GXBFGR makes the initial grid. A test that expects this call to
  // stop sets the two words itself and makes the call inside stop_code.
  static void build() {
    IGR = 1;
    ISC = 2;
    GXBFGR();
  }
};

// ---- Volumes --------------------------------------------------------------------------------------

TEST_F(Shapes, CellVolumesOfCubesMirrorsAndAFrustum) {
  struct Case {
    const char* what;
    Corner corner;
    float volume;
  };
  const Case cases[] = {
      {"unit cube", [](int32_t i, int32_t j, int32_t k, float* p) { p[0] = i - 1.0f, p[1] = j - 1.0f, p[2] = k - 1.0f; }, 1.0f},
      {"mirrored in x", [](int32_t i, int32_t j, int32_t k, float* p) { p[0] = 1.0f - i, p[1] = j - 1.0f, p[2] = k - 1.0f; }, 1.0f},
      // Sides 2 and 1, height 1: 0.75 of the eight-tetrahedron sum gives 2.5, not 7/3.
      {"square frustum", [](int32_t i, int32_t j, int32_t k, float* p) {
         // The top square is centred over the bottom one: it spans 0.5 to 1.5 above 0 to 2. The
         // exact volume would be (4 + 2 + 1) / 3 = 7/3.
         const float s = k == 1 ? 2.0f : 1.0f, o = k == 1 ? 0.0f : 0.5f;
         p[0] = o + s * (i - 1), p[1] = o + s * (j - 1), p[2] = k - 1.0f;
       }, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh fixture, so that no layout or corner of the previous grid is
    // carried over.
    SetUp();
    one_grid(1, 1, 1, c.corner);
    // The slab's corners must be loaded before VOLUM is called for cell volumes, which is its mode
    // 0; the modes 1, 3 and 5 used further down give swept volumes.
    set_slab_corners(1);
    VOLUM(-kVolumes, 1, 0);
    EXPECT_FLOAT_EQ(F[kVolumes + 1], c.volume);
    TearDown();
  }
}

// The volume swept in DT by a face moved by delta is +-A*delta/DT: positive when the old face
// lies on the higher-index side; 0 for a face that has not moved.
TEST_F(Shapes, SweptVolumesFollowTheSignRule) {
  // Set before the grid is laid out, because the test also writes and reads the old corners
  // XCORNO, YCORNO and ZCORNO.
  MOVBFC = true;
  DT = 0.5f;
  // Cells of 2 x 3 x 4, so the faces have three different areas: 12 across x, 8 across y and 6
  // across z. A mode that used the wrong face would show in the result.
  one_grid(2, 2, 2, [](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = 2.0f * (i - 1), p[1] = 3.0f * (j - 1), p[2] = 4.0f * (k - 1);
  });
  struct Case {
    int32_t mode;
    int32_t component;  // moved coordinate of the old corners
    float delta, area;
  };
  // Modes 1, 3 and 5 are the north, east and high faces, moved along y, x and z. With DT = 0.5 the
  // expected values are 8 * 0.25 / 0.5 = 4, 12 * -0.5 / 0.5 = -12 and 6 * 0.1 / 0.5 = 1.2.
  for (const Case& c : {Case{1, 1, 0.25f, 8.0f}, Case{3, 0, -0.5f, 12.0f}, Case{5, 2, 0.1f, 6.0f}}) {
    SCOPED_TRACE(c.mode);
    const int32_t current[3] = {L0B[XCORNR], L0B[YCORNR], L0B[ZCORNR]};
    const int32_t old[3] = {L0B[XCORNO], L0B[YCORNO], L0B[ZCORNO]};
    // Two cells per direction have three corners, so each coordinate takes 27 words.
    const int32_t n = 3 * 3 * 3;
    for (int32_t m = 0; m < 3; ++m)
      for (int32_t w = 1; w <= n; ++w) F[old[m] + w] = F[current[m] + w] + (m == c.component ? c.delta : 0.0f);
    VOLUM(-kVolumes, 2, c.mode);
    for (int32_t i = 1; i <= 4; ++i) EXPECT_NEAR(F[kVolumes + i], c.area * c.delta / DT, 1e-5f) << i;
    // The old corners become bitwise copies of the current ones, which is why the next check can
    // ask for exactly zero instead of a tolerance.
    for (int32_t m = 0; m < 3; ++m) std::copy(&F[current[m] + 1], &F[current[m] + n + 1], &F[old[m] + 1]);
    VOLUM(-kVolumes, 2, c.mode);
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(F[kVolumes + i], 0.0f) << "unmoved " << i;
  }
}

TEST_F(Shapes, KernelsStayFiniteOnDegenerateVectors) {
  grid(2, 1, 1);
  set_dimension_flags();
  bfc_dimensions.three_d = true;
  // Two parallel unit vectors: the determinant is held at 1.0E-5 and the basis stays finite.
  float e1[3][2] = {{1, 1}, {0, 0}, {0, 0}}, e2[3][2] = {{1, 0}, {0, 1}, {0, 0}}, e3[3][2] = {{0, 0}, {0, 0}, {1, 1}};
  // The arrays are indexed by component, then by vector. Entry 0 has e1 = e2 = (1, 0, 0), so its
  // determinant is zero; entry 1 is the orthonormal x, y, z set, whose reciprocal basis is itself.
  float r[9][2];
  reciprocal_basis({e1[0], e1[1], e1[2]}, {e2[0], e2[1], e2[2]}, {e3[0], e3[1], e3[2]},
                   {r[0], r[1], r[2]}, {r[3], r[4], r[5]}, {r[6], r[7], r[8]}, 2);
  for (auto& row : r) EXPECT_TRUE(std::isfinite(row[0]) && std::isfinite(row[1]));
  EXPECT_FLOAT_EQ(r[0][1], 1.0f) << "orthogonal: e1* = e1";
  // The difference direction of two equal vectors: nothing, zeroed below 1.0E-5.
  float d[3][2];
  vbisect({d[0], d[1], d[2]}, {e1[0], e1[1], e1[2]}, {e1[0], e1[1], e1[2]}, 2);
  EXPECT_EQ(d[0][0], 0.0f);
  EXPECT_EQ(d[1][0], 0.0f);
  // The shifts: east and west wrap, north and south do not.
  std::vector<float> a{1, 2, 3, 4, 5, 6}, t(6);
  // The words run along IY first, so with 3 columns of 2 rows an east or west shift moves whole
  // pairs. A north or south shift moves one word within a pair and puts 0 where the column has no
  // neighbour.
  shift_east(t.data(), a.data(), 3, 2);
  EXPECT_EQ(t, (std::vector<float>{3, 4, 5, 6, 1, 2}));
  shift_west(t.data(), a.data(), 3, 2);
  EXPECT_EQ(t, (std::vector<float>{5, 6, 1, 2, 3, 4}));
  shift_north(t.data(), a.data(), 3, 2);
  EXPECT_EQ(t, (std::vector<float>{2, 0, 4, 0, 6, 0}));
  shift_south(t.data(), a.data(), 3, 2);
  EXPECT_EQ(t, (std::vector<float>{0, 1, 0, 3, 0, 5}));
}

TEST_F(Shapes, UnitVectorsPairTheCellsAtTheEnds) {
  one_grid(3, 2, 2, [](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = (i - 1) * (i - 1) * 0.5f + 0.1f * j, p[1] = j - 1.0f, p[2] = k - 1.0f;
  });
  BGEOM(1);
  // The second argument of UNIVC1 names the side, 3 for east and 4 for west. An end cell has no
  // neighbour beyond it and takes the direction of the one pair it belongs to.
  for (int32_t c = 1; c <= 3; ++c) {
    EXPECT_FLOAT_EQ(UNIVC1(c, 4, 1, 2, 1), UNIVC1(c, 3, 1, 2, 1)) << "west at IX = 1 is the pair 1-2";
    EXPECT_FLOAT_EQ(UNIVC1(c, 3, 3, 2, 1), UNIVC1(c, 3, 2, 2, 1)) << "east at IX = NX";
  }
  EXPECT_FLOAT_EQ(CELCRN(2, 1, 1, 2), 0.5f);
  EXPECT_FLOAT_EQ(CELCRN(3, 2, 2, 4), 0.5f) << "another ICOMP repeats the corners kept";
  TearDown();
  SetUp();
  one_grid(1, 2, 2, [](int32_t i, int32_t j, int32_t k, float* p) { p[0] = i - 1.0f, p[1] = j - 1.0f, p[2] = k - 1.0f; });
  runs_left();
  // With a single column there is no pair of cells to take an east direction from, so the call has
  // to stop.
  EXPECT_EQ(stop_code([] { UNIVC1(1, 3, 1, 1, 1); }), 1);
  EXPECT_TRUE(printed("error in univc1") || shown("error in univc1")) << printed_lines();
}

// ---- Simple shapes --------------------------------------------------------------------------------

TEST_F(Shapes, SphereCylinderAndWedgeCorners) {
  grid(4, 2, 2);
  lay_out();
  shape({{"CASEGRIDS", "SPHERE"}, {"RADINN", "1.0"}, {"RADOUT", "3.0"}});
  build();
  const float theta = 3.14159f * 1 / 2, phi = 6.28318f * 1 / 4, r = 3.0f;
  EXPECT_FLOAT_EQ(CORNX(2, 2, 3), std::cos(phi) * std::sin(theta) * r);
  EXPECT_FLOAT_EQ(CORNY(2, 2, 3), std::sin(phi) * std::sin(theta) * r);
  EXPECT_FLOAT_EQ(CORNZ(1, 3, 1), -std::cos(3.14159f) * 1.0f);
  EXPECT_TRUE(printed("zmax")) << printed_lines();
  TearDown();

  // An axisymmetric wedge of 0.01 radian, its outer radius raised by GAPFAC at the first corner.
  SetUp();
  grid(1, 2, 1);
  lay_out();
  shape({{"CASEGRIDS", "CYLINDER"}, {"RADIN0", "1.0"}, {"RADOUT", "1.2"}, {"XAXFAC", "1.0"},
         {"ECCFAC", "0.2"}, {"GAPFAC", "1.5"}});
  build();
  // 1.2 * 1.5 = 1.8. The first corner lies at an angle of -pi/2, so its y is minus the full outer
  // radius.
  EXPECT_FLOAT_EQ(grid_shape.radout, 1.8f);
  EXPECT_FLOAT_EQ(CORNY(1, 3, 1), -1.8f);
  // The second corner is 0.01 radian on from -pi/2. ECCFAC changes the inner radius with the
  // cosine of twice the unshifted angle, giving about 1.19996.
  const float psi = 0.01f - 1.570795f, rin = 1.0f * (1.0f + 0.2f * std::cos(2.0f * 0.01f));
  EXPECT_FLOAT_EQ(CORNX(2, 1, 2), std::cos(psi) * rin);
  EXPECT_FLOAT_EQ(CORNZ(2, 1, 2), 1.0f);
}

TEST_F(Shapes, MovingBoxRegrowsAndKeepsItsOldCorners) {
  MOVBFC = true;
  grid(2, 2, 2);
  lay_out();
  shape({{"CASEGRIDS", "BOX"}, {"XCMAX", "1.0"}, {"TFCXMN", "1.0"}, {"TFCXMX", "2.0"},
         {"TFCYMN", "1.0"}, {"TFCYMX", "1.0"}, {"TFCZMN", "1.0"}, {"TFCZMX", "1.0"}});
  build();
  EXPECT_FLOAT_EQ(CORNX(3, 1, 1), 1.0f);
  // The regrowth is reached at group 19, section 2, in a step after the first, here in the first
  // sweep and for the first variable.
  FSTEP = 1;
  ISTEP = 2;
  ISWEEP = 1;
  INDVAR = 1;
  IGR = 19;
  ISC = 2;
  GXBFGR();
  // The old corner must hold the value from before the regrowth, 1.0, while the current one has
  // grown by TFCXMX to 2.0.
  EXPECT_FLOAT_EQ(CORNXO(3, 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(CORNX(3, 1, 1), 2.0f);
  // The cell was 0.5 on each side and only its x side doubled, so 0.25. This shows that the
  // geometry was worked out again after the corners moved.
  EXPECT_FLOAT_EQ(at(VOLUME, 1, 1, 1), 0.5f * 0.5f * 0.5f * 2.0f);
  // Section 1 and other variables leave the grid alone.
  ISC = 1;
  GXBFGR();
  ISC = 2;
  INDVAR = 3;
  GXBFGR();
  EXPECT_FLOAT_EQ(CORNX(3, 1, 1), 2.0f);
}

// Shapes that fold their cells flat or whose regrowth crosses its radii: a message naming the
// items and a stop.
TEST_F(Shapes, DegenerateShapesStopNamingTheirItems) {
  // With regrow false the initial grid itself must stop; with regrow true it must succeed and the
  // later regrowth must stop. code is the expected stop code and line a piece of the printed
  // message.
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, const char*>> items;
    bool regrow;
    int code;
    const char* line;
  };
  const Case cases[] = {
      {"sphere with RADINN >= RADOUT", {{"CASEGRIDS", "SPHERE"}, {"RADINN", "2.0"}, {"RADOUT", "1.0"}}, false, 1, "RADINN"},
      {"cylinder with XAXFAC 0", {{"CASEGRIDS", "CYLINDER"}, {"RADIN0", "1.0"}, {"RADOUT", "2.0"}}, false, 1, "XAXFAC"},
      {"cylinder regrown past its outer radius",
       {{"CASEGRIDS", "CYLINDER"}, {"RADIN0", "1.0"}, {"RADOUT", "2.0"}, {"XAXFAC", "1.0"},
        {"TMFCRI", "3.0"}, {"TMFCRO", "1.0"}, {"TMFCZL", "1.0"}, {"TMFCXF", "1.0"}},
       true, 2, "radin0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    MOVBFC = c.regrow;
    grid(4, 2, 1);
    lay_out();
    shape(c.items);
    runs_left();
    // The initial radii 1 and 2 are valid, so build runs outside stop_code. Only the regrowth
    // fails: TMFCRI takes the inner radius to 3 while the outer one stays at 2.
    if (c.regrow) {
      build();
      FSTEP = 1, ISTEP = 2, ISWEEP = 1, INDVAR = 1, IGR = 19, ISC = 2;
    } else {
      IGR = 1, ISC = 2;
    }
    EXPECT_EQ(stop_code([] { GXBFGR(); }), c.code);
    EXPECT_TRUE(printed(c.line)) << printed_lines();
    if (std::string_view(c.what) == "cylinder with XAXFAC 0") { EXPECT_EQ(CORNX(3, 2, 2), 0.0f); }
    TearDown();
  }
}

// ---- The library entry ------------------------------------------------------------------------------

class Entry : public Shapes {
 protected:
  // Bases in F for the patch records, the VAL slab, the work slab and the patch-wise stores. They
  // are spaced so that the tests' data do not overlap: the records and COVAL entries take 28
  // words, and each slab 6.
  static constexpr int32_t kPatches = 40000, kVal = 42000, kWork = 42100, kPatchwise = 43000;
  // A 3 x 2 x 1 box of unit cells, the variables P1, U1, UCRT, VCRT, WCRT, and the patches
  // BFCW (WEST, column 1) and BFCE (EAST, column 3) with their mass-flow stores.
  void SetUp() override {
    Shapes::SetUp();
    lay_out_variables({{"P1", true, true}, {"P2", false, false}, {"U1", true, true},
                       {"U2", false, false}, {"V1", false, false}, {"V2", false, false},
                       {"W1", false, false}, {"W2", false, false}, {"UCRT", true, false},
                       {"VCRT", true, false}, {"WCRT", true, false}});
    ITERMS[1] = ITERMS[3] = 11;
    one_grid(3, 2, 1, [](int32_t i, int32_t j, int32_t k, float* p) { p[0] = i - 1.0f, p[1] = j - 1.0f, p[2] = k - 1.0f; });
    BGEOM(1);
    BGEOM(2);
    I0PAT = kPatches;
    // Type 3 is WEST and 2 is EAST; the last argument is the column. Both patches must exist
    // before coval and the patch-wise stores below, which are sized by NUMPAT.
    patch("BFCW", 3, 1);
    patch("BFCE", 2, 3);
    // UCRT is the ninth variable in the list above.
    coval(9, 2.0f);
    pwv_h0 = 0;
    pwv_h1 = NUMPAT;
    for (int32_t pv = PV_VMAS; pv <= PV_WRES; ++pv) {
      L0PWV[pv] = kPatchwise + 20 * pv;
      // Each store and patch gets its own block of 10 words, which works for two patches only: a
      // third patch of one store would have the same 2 * pv + ip as the first patch of the next
      // store.
      for (int32_t ip = 1; ip <= NUMPAT; ++ip) set_word_int(L0PWV[pv] + ip, kPatchwise + 200 + 10 * (pv * 2 + ip));
    }
    BFCA = 1.5f;
    RHO1 = 1.0f;
    FSWEEP = ISWEEP = 1;
    IZSTEP = 1;
    VAL = -kVal;
    bfc_entry_work_slab = kWork;
  }
  // Appends a record of ten words: patch number, type, then first and last column, row, slab and
  // step. The rows are 1 to 2, and the slab and step are 1.
  static void patch(const char* name, float type, int32_t column) {
    ++NUMPAT;
    NAMPAT[NUMPAT] = name;
    const int64_t r = I0PAT + 10 * int64_t{NUMPAT - 1};
    const float words[10] = {static_cast<float>(NUMPAT), type, float(column), float(column), 1, 2, 1, 1, 1, 1};
    for (int k = 0; k < 10; ++k) F[r + 1 + k] = words[k];
  }
  // UCRT's COVAL value on both patches (the entries follow the patch records).
  static void coval(int32_t v, float value) {
    // The entries start right after the last record, at 40020 for two patches. Each takes four
    // words, the first being the patch number and the third the value, so the second patch's value
    // is at 40027.
    const int32_t q = I0PAT + 10 * NUMPAT;
    I0PHCV[v] = q;
    for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
      F[q + 4 * (ip - 1) + 1] = static_cast<float>(ip);
      F[q + 4 * (ip - 1) + 2] = 1.0f;
      F[q + 4 * (ip - 1) + 3] = value;
      F[q + 4 * (ip - 1) + 4] = 0.0f;
    }
    I0PHCL[v] = 4 * NUMPAT;
    NPATCV = 10 * NUMPAT + 4 * NUMPAT;
    // Variables without entries point just past the last entry.
    for (int32_t w = 1; w <= NPHI; ++w)
      if (I0PHCL[w] == 0) I0PHCV[w] = I0PAT + NPATCV;
  }
  // Sets the current patch from its record, as GXBFC finds it when called. val depends on the IXF
  // set here.
  static void on_patch(int32_t ip) {
    IREG = ip;
    CURPAT = NAMPAT[ip];
    ITYPE = static_cast<int32_t>(F[I0PAT + 10 * (ip - 1) + 2]);
    IXF = IXL = static_cast<int32_t>(F[I0PAT + 10 * (ip - 1) + 3]);
    IYF = 1;
    IYL = 2;
  }
  // Reads the column of the current patch: row 1 of column 3 is word 1 + 2 * 2 = 5 of the slab.
  static float val(int32_t iy) { return F[kVal + iy + (IXF - 1) * NY]; }
};

TEST_F(Entry, MassInflowHasTheSignOfTheFaceAndIsKeptAfterTheFirstSweep) {
  IGR = 13;
  ISC = 13;
  INDVAR = 1;
  on_patch(1);
  GXBFC();
  EXPECT_EQ(NAMSUB, "gxbfc ");
  const float west = val(1);
  // A velocity of 2 times the inlet density of 1.5 gives 3 through a unit face. Only the size is
  // checked here; the sign is tested by comparing the two patches.
  EXPECT_NEAR(std::fabs(west), 2.0f * 1.5f, 1e-6f);
  on_patch(2);
  GXBFC();
  EXPECT_NEAR(val(2), -west, 1e-6f) << "WEST and EAST opposite";
  // The second sweep reuses the first sweep's values, whatever the COVAL says now.
  coval(9, 7.0f);
  // This is past FSWEEP, so the stored flow is used. Reading COVAL again would give 7 * 1.5 = 10.5
  // in place of 3.
  ISWEEP = 2;
  F[kVal + 7] = F[kVal + 8] = 0.0f;
  GXBFC();
  EXPECT_NEAR(val(1), -west, 1e-6f);
  EXPECT_NEAR(val(2), -west, 1e-6f);
  // No inlet density, or a patch that is no face: the messages and a program stop.
  ISWEEP = 1;
  BFCA = 0.0f;
  runs_left();
  EXPECT_EQ(stop_code([] { GXBFC(); }), 2);
  EXPECT_TRUE(shown("INLET DENSITY NOT SET IN GXBFC:")) << shown_lines();
  // The density is put back so that the patch type is the only thing left to stop the call.
  BFCA = 1.5f;
  ITYPE = 1;
  EXPECT_EQ(stop_code([] { GXBFC(); }), 2);
  EXPECT_TRUE(shown("GXBFC: CALL DISALLOWED.")) << shown_lines();
}

TEST_F(Entry, BfcvfxIsTheCartesianVectorAlongTheGridDirection) {
  IXF = 1, IXL = 3, IYF = 1, IYL = 2;
  // A value that the result cannot have, so that a zero read from the work slab afterwards proves
  // it was written.
  std::fill(&F[kWork + 1], &F[kWork + 7], -3.0f);
  // Arguments 1 to 3 pick the components of e1, and 4 to 6 in the later call those of e2. On this
  // box e1 is the x axis, so (0, 0, 4) gives 0, and e2 is the y axis, so (1, 2, 3) gives 2.
  BFCVFX(1, 2, 3, 0.0f, 0.0f, 4.0f, 1, VAL, -kWork);
  for (int32_t i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(F[kVal + i], 0.0f) << "e1 has no z component";
  EXPECT_FLOAT_EQ(F[kWork + 1], 0.0f) << "the z component went through the work slab";
  BFCVFX(4, 5, 6, 1.0f, 2.0f, 3.0f, 1, VAL, -kWork);
  for (int32_t i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(F[kVal + i], 2.0f) << "V . e2";
  EXPECT_EQ(NAMSUB, "bfcvfx");
}

}  // namespace
}  // namespace braxo
