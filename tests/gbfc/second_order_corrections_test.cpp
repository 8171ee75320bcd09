// SOUDGR, SOUDSB, FNSOUD, FNSOLD: second-order upwind and central corrections on CONM patches.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "gbfc/cartesian_velocity.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/second_order_corrections.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/second_order_weights.hpp"

namespace braxo {
namespace {

using testing_support::box;

constexpr int32_t kPhi = 9;
constexpr int32_t kBase = 2600000;
constexpr int32_t kDx = kBase, kDy = kBase + 100, kDz = kBase + 200;
constexpr int32_t kFluxE = kBase + 1000, kFluxN = kBase + 2000, kFluxH = kBase + 3000,
                  kFluxL = kBase + 4000, kVal = kBase + 5000, kStor = kBase + 6000,
                  kIval = kBase + 7000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using Field = std::function<float(float, float, float)>;

class SecondOrder : public testing_support::Gbfs {
 protected:
  std::vector<float> dx_, dy_, dz_;

  // An nx x ny x nz grid of the cell widths given, slab iz current, variable PHI (and U1)
  // solved with convection; the uniform flags of group 1 section 2.
  void make(std::vector<float> dx, std::vector<float> dy, std::vector<float> dz, int32_t iz) {
    dx_ = dx, dy_ = dy, dz_ = dz;
    const auto nx = static_cast<int32_t>(dx.size()), ny = static_cast<int32_t>(dy.size()),
               nz = static_cast<int32_t>(dz.size());
    grid_with(nx, ny, nz, box(1, 1, 1));
    IZ = IZSTEP = iz;
    variables({{kPhi, "PHI", true}, {stdvar::U1, "U1", true}});
    ITERMS[kPhi] = ITERMS[stdvar::U1] = 3 * 11;  // convection, first phase
    KXDX = kDx, KYDY = kDy, KZDZ = kDz;
    KCEA = kFluxE, KCNA = kFluxN, KCHA = kFluxH, KCLA = kFluxL;
    std::fill(&F[kBase], &F[kBase + 8000], 0.0f);
    for (int32_t i = 0; i < 100; ++i) F[kDx + i] = F[kDy + i] = F[kDz + i] = kNaN;
    for (int32_t i = 1; i <= nx; ++i) F[kDx + i] = dx[static_cast<size_t>(i - 1)];
    for (int32_t i = 1; i <= ny; ++i) F[kDy + i] = dy[static_cast<size_t>(i - 1)];
    for (int32_t i = 1; i <= nz; ++i) F[kDz + i] = dz[static_cast<size_t>(i - 1)];
    XULAST = std::accumulate(dx.begin(), dx.end(), 0.0f);
    YVLAST = std::accumulate(dy.begin(), dy.end(), 0.0f);
    ZWLAST = std::accumulate(dz.begin(), dz.end(), 0.0f);
    VAL = -kVal;
    soud.stor = kStor, soud.ival = kIval;
    IGR = 1, ISC = 2;
    SOUDGR();
    STEADY = true;
    RG[11] = 0.0f;
    NUMPAT = 0;
    INDVAR = kPhi;
  }
  static float centre(const std::vector<float>& d, int32_t i) {
    return std::accumulate(d.begin(), d.begin() + (i - 1), 0.0f) + 0.5f * d[static_cast<size_t>(i - 1)];
  }
  static float face(const std::vector<float>& d, int32_t i) {  // the high face of cell i
    return std::accumulate(d.begin(), d.begin() + i, 0.0f);
  }
  // PHI := f at every cell centre of every slab; the slabs around the store are NaN.
  void fill(const Field& f) {
    const int32_t l = L0WFZ(kPhi, 1);
    for (int32_t c = -2 * NFM; c <= (NZ + 3) * NFM; ++c) F[l + c] = kNaN;
    for (int32_t k = 1; k <= NZ; ++k)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy)
          phi(ix, iy, k) = f(centre(dx_, ix), centre(dy_, iy), centre(dz_, k));
  }
  static float& phi(int32_t ix, int32_t iy, int32_t k) {
    return F[L0WFZ(kPhi, k) + (ix - 1) * NY + iy];
  }
  static float& at(int32_t l, int32_t ix, int32_t iy) { return F[l + (ix - 1) * NY + iy]; }
  // The face fluxes: flux(code, ix, iy).
  static void fluxes(const std::function<float(int32_t, int32_t, int32_t)>& flux) {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        at(kFluxE, ix, iy) = flux(3, ix, iy);
        at(kFluxN, ix, iy) = flux(1, ix, iy);
        at(kFluxH, ix, iy) = flux(5, ix, iy);
        at(kFluxL, ix, iy) = flux(6, ix, iy);
      }
  }
  // SOUDGR on patch `name` (CELL unless told) over the extents given, at section isc.
  static void run(const std::string& name, int32_t isc, std::array<int32_t, 6> ext, int32_t type = 1) {
    NUMPAT = 0;
    patch(name, type, ext);
    CURPAT = name;
    for (int32_t c = 1; c <= NX * NY; ++c) F[kVal + c] = 0.0f;
    IGR = 13, ISC = isc;
    IXF = 1, IXL = -NX, IYF = 1, IYL = NY;
    SOUDGR();
  }
  std::array<int32_t, 6> whole() const { return {1, NX, 1, NY, 1, NZ}; }
  static std::vector<float> vals() { return std::vector<float>(&F[kVal + 1], &F[kVal + 1 + NX * NY]); }
};

// A linear field: each face's correction is the flux times (exact face value - upwind value), and
// each cell gets its inner face's minus its outer face's, over the faces each scheme corrects
// (second-order upwind keeps its two-cell stencil inside the patch).
TEST_F(SecondOrder, LinearFieldGivesTheExactFaceValueMinusUpwind) {
  struct Case {
    const char* what;
    int32_t section;
    bool non_uniform;
    float sign;
  };
  const Case kCases[] = {{"upwind, uniform, positive flux", 12, false, 1.0f},
                         {"upwind, non-uniform, positive flux", 12, true, 1.0f},
                         {"upwind, non-uniform, negative flux", 12, true, -1.0f},
                         {"central, uniform", 16, false, 1.0f},
                         {"central, non-uniform", 16, true, -1.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> dx = c.non_uniform ? std::vector<float>{1, 1.5f, 0.5f, 2, 1, 0.75f, 1.25f, 1}
                                                : std::vector<float>(8, 1.0f);
    // Central differencing must not take the plain average a previous call left set.
    SOUAVG = true;
    for (const char dir : {'E', 'N'}) {
      SCOPED_TRACE(dir);
      const bool east = dir == 'E';
      if (east) make(dx, {1, 2}, {1}, 1);
      else make({1, 2}, dx, {1}, 1);
      const std::vector<float>& d = east ? dx_ : dy_;
      auto value = [](float s) { return 3.0f * s - 2.0f; };
      fill([&](float x, float y, float) { return value(east ? x : y); });
      auto flux_of = [&](int32_t i) { return c.sign * (1.0f + 0.1f * static_cast<float>(i)); };
      fluxes([&](int32_t code, int32_t ix, int32_t iy) {
        return code == (east ? 3 : 1) ? flux_of(east ? ix : iy) : 0.0f;
      });
      std::array<int32_t, 6> ext = whole();
      run(east ? "CONM3" : "CONM5", c.section, ext);
      const int32_t n = 8;
      const int32_t first = c.section == 12 ? 2 : 1, last = c.section == 12 ? n - 2 : n - 1;
      auto correction = [&](int32_t i) {
        if (i < first || i > last) return 0.0f;
        const float up = flux_of(i) > 0 ? value(centre(d, i)) : value(centre(d, i + 1));
        return (value(face(d, i)) - up) * flux_of(i);
      };
      for (int32_t i = 1; i <= n; ++i) {
        const float got = east ? at(kVal, i, 2) : at(kVal, 2, i);
        EXPECT_NEAR(got, correction(i - 1) - correction(i), 2e-5f) << i;
      }
    }
  }
}

// High and low faces: the high face's correction leaves the cell, the low face's enters it.
TEST_F(SecondOrder, HighAndLowFacesOfALinearField) {
  const std::vector<float> dz = {1, 0.5f, 1.5f, 1, 2, 1};
  for (const float sign : {1.0f, -1.0f}) {
    make({1, 1}, {1, 1}, dz, 3);
    auto value = [](float z) { return 2.0f * z + 1.0f; };
    fill([&](float, float, float z) { return value(z); });
    fluxes([&](int32_t code, int32_t, int32_t) { return code >= 5 ? sign * (code == 5 ? 2.0f : 3.0f) : 0.0f; });
    run("CONM7", 12, whole());
    const float fh = sign * 2.0f, fl = sign * 3.0f;
    const float up_h = fh > 0 ? value(centre(dz, 3)) : value(centre(dz, 4));
    const float up_l = fl > 0 ? value(centre(dz, 2)) : value(centre(dz, 3));
    const float expected = -(value(face(dz, 3)) - up_h) * fh + (value(face(dz, 2)) - up_l) * fl;
    EXPECT_NEAR(at(kVal, 1, 1), expected, 2e-5f) << sign;
  }
}

// The fifth character picks the directions: 2 all four, 3 east, 5 north, 7 high and low, 9 none.
TEST_F(SecondOrder, PatchNameSelectsTheDirections) {
  make({1, 1.5f, 0.5f, 2, 1, 1}, {1, 2, 1, 1, 0.5f}, {1, 0.5f, 1.5f, 1, 2}, 3);
  fill([](float x, float y, float z) { return x * x - 2 * y * x + 0.5f * z * z * z + y; });
  fluxes([](int32_t code, int32_t ix, int32_t iy) {
    return ((ix + iy + code) % 3 == 0 ? -1.0f : 1.0f) * (0.5f + 0.1f * static_cast<float>(ix * iy));
  });
  std::vector<float> sum(static_cast<size_t>(NX * NY), 0.0f);
  for (const char* name : {"CONM3", "CONM5", "CONM7"}) {
    run(name, 12, whole());
    const std::vector<float> v = vals();
    EXPECT_TRUE(std::any_of(v.begin(), v.end(), [](float x) { return x != 0.0f; })) << name;
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += v[i];
  }
  run("CONM2", 12, whole());
  const std::vector<float> all = vals();
  for (size_t i = 0; i < sum.size(); ++i)
    EXPECT_NEAR(all[i], sum[i], 1e-4f * (1.0f + std::fabs(sum[i]))) << i;
  run("CONM9", 12, whole());
  for (const float x : vals()) EXPECT_EQ(x, 0.0f);
  // At the top slab there is no high face: the low face alone, read inside the grid.
  IZSTEP = 5;
  run("CONM7", 16, whole());
  for (const float x : vals()) EXPECT_TRUE(std::isfinite(x));
}

// Second-order upwind needs a patch at least four cells wide; the patch range (shortened for a
// staggered velocity) stays the current range after the call.
TEST_F(SecondOrder, NarrowPatchesAndStaggeredRanges) {
  make(std::vector<float>(8, 1.0f), {1, 1}, {1}, 1);
  fill([](float x, float, float) { return x * x; });
  fluxes([](int32_t code, int32_t, int32_t) { return code == 3 ? 1.0f : 0.0f; });
  run("CONM3", 12, {2, 4, 1, 2, 1, 1});
  for (const float x : vals()) EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(IXF, 2);
  EXPECT_EQ(IXL, 4);
  run("CONM3", 12, {2, 5, 1, 2, 1, 1});
  EXPECT_NE(at(kVal, 3, 1), 0.0f);
  EXPECT_EQ(IXF, 2);
  EXPECT_EQ(IXL, 5);
  // A transient run's section other than 12 and 16 has no higher-order value: no correction.
  STEADY = false;
  run("CONM3", 13, {2, 5, 1, 2, 1, 1});
  for (const float x : vals()) EXPECT_EQ(x, 0.0f);
  STEADY = true;
  INDVAR = stdvar::U1;
  const int32_t u1 = L0WFZ(stdvar::U1, 1);
  for (int32_t c = 1; c <= NX * NY; ++c) F[u1 + c] = static_cast<float>(c * c);
  run("CONM3", 12, whole());
  EXPECT_EQ(IXL, NX - 1);
  EXPECT_EQ(at(kVal, NX, 1), 0.0f);
}

// Uniform second-order upwind is 1.5 phi_U - 0.5 phi_UU; a face without flux keeps its value;
// reads past the grid are clamped to its last cell (the slabs and widths around are NaN).
TEST_F(SecondOrder, FaceValuesAndClampingAtTheGridEdges) {
  make(std::vector<float>(6, 1.0f), {1, 1}, {1, 0.5f, 2}, 3);
  fill([](float x, float, float z) { return x * x + z; });
  auto p = [](int32_t ix) { return phi(ix, 1, 3); };
  fluxes([](int32_t code, int32_t ix, int32_t) {
    if (code != 3) return code == 5 ? -1.0f : code == 6 ? 1.0f : 0.0f;
    // Cell 4's flux is tiny but positive: it is still an upwind face from the west.
    return ix == 3 ? 0.0f : ix <= 2 ? 1.0f : ix == 4 ? 1.0E-20f : -1.0f;
  });
  IXF = 1, IXL = NX - 1, IYF = 1, IYL = 1;
  for (int32_t c = 1; c <= NX * NY; ++c) F[kVal + c] = -9.0f;
  FNSOUD(VAL, kPhi, -kFluxE, 3, NY);
  EXPECT_FLOAT_EQ(at(kVal, 1, 1), p(1));  // clamped: the west neighbour is the cell itself
  EXPECT_FLOAT_EQ(at(kVal, 2, 1), 1.5f * p(2) - 0.5f * p(1));
  EXPECT_EQ(at(kVal, 3, 1), -9.0f);  // no flux
  EXPECT_FLOAT_EQ(at(kVal, 4, 1), 1.5f * p(4) - 0.5f * p(3));
  EXPECT_FLOAT_EQ(at(kVal, 5, 1), p(6));  // clamped beyond the east end
  // The top slab: inflow from above reads two slabs up, both clamped to the cell itself; the low
  // face (inflow from below) extrapolates from the two slabs beneath with their widths.
  soud.non_uniform = {false, false, true};
  FNSOUD(VAL, kPhi, -kFluxH, 5, NFM);
  EXPECT_FLOAT_EQ(at(kVal, 1, 1), phi(1, 1, 3));
  FNSOUD(VAL, kPhi, -kFluxL, 6, NFM);
  EXPECT_NEAR(at(kVal, 1, 1), phi(1, 1, 2) + (0.5f / 1.5f) * (phi(1, 1, 2) - phi(1, 1, 1)), 1e-5f);
  EXPECT_NEAR(at(kVal, 1, 1), 0.25f + 1.5f, 1e-5f);  // the exact value at the face z = 1.5
  soud.limit_c = true;
  ISC = 16;
  for (const int32_t code : {3, 5, 6}) {
    FNSOLD(-kStor, kPhi, code == 3 ? -kFluxE : code == 5 ? -kFluxH : -kFluxL, code,
           code == 3 ? NY : NFM, 0.25f);
    for (int32_t ix = 1; ix <= NX - 1; ++ix)
      if (ix != 3 || code != 3) {
        EXPECT_TRUE(at(kStor, ix, 1) == 1.0f || at(kStor, ix, 1) == 0.25f) << code << " " << ix;
      }
  }
}

// The limiter of each face by the flag D or C bounds, a rejected face getting RG(11).
TEST_F(SecondOrder, LimiterRejectsFacesOutsideTheBounds) {
  make(std::vector<float>(8, 1.0f), {1}, {1}, 1);
  const float row[8] = {0, 1, 2, 3, 2, 1, 0, 0};
  for (int32_t ix = 1; ix <= 8; ++ix) phi(ix, 1, 1) = row[ix - 1];
  fluxes([](int32_t code, int32_t, int32_t) { return code == 3 ? 1.0f : 0.0f; });
  struct Case {
    bool combined;
    float alt;
    std::vector<float> expected;  // faces 1..7
  };
  const Case kCases[] = {{true, 0.0f, {0, 1, 1, 0, 1, 1, 0}},
                         {true, 1.0f, {1, 1, 1, 1, 1, 1, 1}},
                         {false, 0.5f, {1, 1, 1, 0.5f, 1, 1, 0.5f}}};
  ISC = 12;
  for (const Case& c : kCases) {
    soud.limit_c = c.combined;
    IXF = 1, IXL = 7, IYF = 1, IYL = 1;
    FNSOLD(-kStor, kPhi, -kFluxE, 3, NY, c.alt);
    for (int32_t ix = 1; ix <= 7; ++ix) EXPECT_EQ(at(kStor, ix, 1), c.expected[static_cast<size_t>(ix - 1)]) << c.combined << c.alt << ix;
  }
  // Through the patch: with RG(11) 0 the rejected face (east of cell 4) reverts to upwind.
  RG[11] = 0.0f;
  run("CONM3C", 12, whole());
  const std::vector<float> limited = vals();
  RG[11] = 1.0f;
  run("CONM3C", 12, whole());
  const std::vector<float> kept = vals();
  run("CONM3", 12, whole());
  EXPECT_EQ(vals(), kept);
  EXPECT_EQ(limited[4 - 1], kept[4 - 1] + (1.5f * 3 - 0.5f * 2 - 3));  // its outflow is gone
}

// The four stops, each with its lines and code 1.
TEST_F(SecondOrder, BadSettingsStopWithTheirLines) {
  make(std::vector<float>(6, 1.0f), {1, 1}, {1}, 1);
  fill([](float x, float, float) { return x; });
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* line;
  };
  const Case kCases[] = {
      {"a patch not of type CELL", [&] { run("CONM3", 12, whole(), 2); }, "PATCH TYPE MUST BE \"CELL\" FOR CONVECTION"},
      {"a steady run at section 13", [&] { run("CONM3", 13, whole()); }, "FOR STEADY=TRUE;  ABORTED FROM SOUDSB!"},
      {"convection off", [&] { ITERMS[kPhi] = 11; run("CONM3", 12, whole()); }, "SWITCH ON CONVECTION IN PATCH CONM.."},
      {"a direction letter other than N, E, H, L", [&] { SOUDSB('W', 1, true, kIval); }, "INVALID CONV DIREC IN SUBROUTINE SOUDSB!"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ITERMS[kPhi] = 33;
    ISC = 12;
    try {
      c.call();
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.code, 1);
    }
    EXPECT_TRUE(shown(c.line)) << shown_lines();
  }
}

// The option's entry enters the corrections unless QUIK: a CONM patch of the wrong type stops the
// run only then.
TEST_F(SecondOrder, QuikSkipsTheCorrections) {
  make(std::vector<float>(6, 1.0f), {1, 1}, {1}, 1);
  NUMPAT = 0;
  patch("CONM3", 2, whole());
  CURPAT = "CONM3";
  IGR = 13, ISC = 12;
  QUIK = true;
  EXPECT_NO_THROW(GXCCV());
  QUIK = false;
  EXPECT_THROW(GXCCV(), ProgramStop);
}

}  // namespace
}  // namespace braxo
