// The Cartesian-velocity option's pressure-gradient source (SORCMP, PRSDIF, BPRSDF), the cell
// sums of face diffusion coefficients (DIFUSN) and momentum interpolation (INTERM, CLFCVL,
// BCFCVL), each entered through the driver at its call point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "util/messages/stop.hpp"
#include "gbfc/cartesian_velocity.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "gbfc/ccv_fixture.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::kUC1;
using testing_support::kVal;
using testing_support::kVC1;
using testing_support::kWC1;

constexpr int32_t kPrps = 20, kEpor = 21;
constexpr int32_t kSlabStores = 6000000;  // the assembly's slab stores of the tests, 100 words each

class CcvMomentum : public testing_support::Ccv {
 protected:
  void SetUp() override {
    Ccv::SetUp();
    PRPS = 0, EPOR = 0, NPOR = 0, HPOR = 0, DEN1 = 0;
    UDIFF = false;
    ISWEEP = 1;
    std::fill(&F[kSlabStores], &F[kSlabStores + 3000], 0.0f);
    int32_t k = 0;
    for (int32_t* w : {&KAP, &KSU, &KAE, &KAW, &KAN, &KAS,
                       &KAH, &KAL, &KCH, &KCL, &KDU, &KDV,
                       &KDW, &KXYAE, &KXYAN, &KXYAH, &IVOL})
      *w = kSlabStores + 100 * k++;
  }
  static float* slab(int32_t l0) { return F + l0; }
  // The slab loop's view of slab k: the variables' current slabs and the option's slab offset.
  static void to_slab(int32_t k) {
    IZ = IZSTEP = k;
    for (int32_t n = 1; n <= NPHI; ++n)
      if (M0F[n] != 0) M0F[n] = L0WFZ(n, k);
    call(19, 9);
  }
  static void call(int32_t group, int32_t section) {
    IGR = group, ISC = section;
    CCVGR();
  }
  // The DPDC value of variable n over the whole slab.
  static void dpdc(int32_t n) {
    CURPAT = "DPDC";
    INDVAR = n;
    IXF = 1, IXL = NX, IYF = 1, IYL = NY;
    call(13, 21);
  }
};

// PRSDIF on a uniform grid not body-fitted, dx 0.5, p = 2x, A = 1: VAL = -1 in every fluid cell,
// at the end cells (extrapolated across the boundary face), beside a solid cell or a face of
// porosity 0; a solid cell has both faces closed: 0. With SMS the interior cells take the
// smoothed form 0.5 (P_W - P_E) A + 0.25 (S_W + S_E - 2 S_P), S = KSU = IX^2: -1 + 0.5; the end
// cells keep the FNDPDC form.
TEST_F(CcvMomentum, PressureSourceOfALinearPressure) {
  struct Case {
    const char* what;
    bool solid, porosity, sms;
    float expected[5];
  };
  const Case kCases[] = {
      {"open faces", false, false, false, {-1, -1, -1, -1, -1}},
      {"solid cell 3", true, false, false, {-1, -1, 0, -1, -1}},
      {"porosity 0 east of cell 2", false, true, false, {-1, -1, -1, -1, -1}},
      {"SMS", false, false, true, {-1, -0.5f, -0.5f, -0.5f, -1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    shaped_grid(5, 3, 1, false, testing_support::box(0.5f, 1, 1), 0.5f, 1, 1,
                {kUC1, kVC1, kWC1}, {{kPrps, "PRPS", false}, {kEpor, "EPOR", false}});
    PRPS = c.solid ? kPrps : 0;
    EPOR = c.porosity ? kEpor : 0;
    set_up();
    to_slab(1);
    if (c.sms) {
      ccv.SMS = true;
      ccv.store.component[CCV_X].S = kSlabStores + 2000;
    }
    for (int32_t ix = 1; ix <= 5; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) {
        phi(1, ix, iy) = 2.0f * (0.5f * ix - 0.25f);
        phi(kPrps, ix, iy) = ix == 3 ? SOLPRP : 0.0f;
        phi(kEpor, ix, iy) = ix == 2 ? 0.0f : 1.0f;
        slab(KSU)[(ix - 1) * 3 + iy] = float(ix * ix);
      }
    dpdc(kUC1);
    for (int32_t ix = 1; ix <= 5; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy)
        EXPECT_NEAR(F[kVal + (ix - 1) * 3 + iy], c.expected[ix - 1], 1e-5) << ix << "," << iy;
    EXPECT_EQ(NAMSUB, "ccvgr");
  }
}

// WC1 along z: p = 2z, dz 0.5, A = DXU DYV = 1: -1 in every slab, the last one included (its
// high face extrapolated, nothing read above it).
TEST_F(CcvMomentum, PressureSourceAlongZ) {
  grid(1, 2, 4, false, 1, 1, 0.5f);
  set_up();
  for (int32_t k = 1; k <= 4; ++k)
    for (int32_t iy = 1; iy <= 2; ++iy) phi(1, 1, iy, k) = 2.0f * (0.5f * k - 0.25f);
  for (int32_t k = 1; k <= 4; ++k) {
    to_slab(k);
    dpdc(kWC1);
    EXPECT_NEAR(F[kVal + 1], -1.0f, 1e-5) << k;
    EXPECT_NEAR(F[kVal + 2], -1.0f, 1e-5) << k;
  }
}

// SORCMP: SP = KAP, less rho IVOL / DTFALS when DTFALS > 0 (rho = RHO1 without a DEN1 field);
// SU = KSU + SP phi.
TEST_F(CcvMomentum, SourceKeptForInterpolation) {
  grid(2, 2, 1, false);
  set_up();
  to_slab(1);
  RHO1 = 2.0f;
  for (int32_t c = 1; c <= 4; ++c) {
    slab(KAP)[c] = -float(c);
    slab(KSU)[c] = 10.0f * c;
    slab(IVOL)[c] = 0.5f;
    phi(kVC1, (c - 1) / 2 + 1, (c - 1) % 2 + 1) = 3.0f;
  }
  const CcvComponentStores& v = ccv.store.component[CCV_Y];
  for (const float dt : {0.0f, -1.0f, 0.25f}) {
    DTFALS[kVC1] = dt;
    dpdc(kVC1);
    for (int32_t c = 1; c <= 4; ++c) {
      const float sp = -float(c) - (dt > 0 ? 2.0f * 0.5f / 0.25f : 0.0f);
      EXPECT_FLOAT_EQ(at(v.SP, c), sp) << dt;
      EXPECT_FLOAT_EQ(at(v.SU, c), 10.0f * c + sp * 3.0f) << dt;
    }
  }
}

// A DPDC value for a variable other than UC1, VC1, WC1, or on a body-fitted grid for a component
// whose direction has one cell, stops the run.
TEST_F(CcvMomentum, PressureSourceOfAnotherVariableStops) {
  grid(3, 3, 1, false);
  set_up();
  to_slab(1);
  EXPECT_THROW(dpdc(stdvar::P1), ProgramStop);
  grid(3, 3, 1, true);
  set_up();
  to_slab(1);
  EXPECT_THROW(dpdc(kWC1), ProgramStop);
}

// BPRSDF on an affine grid skewed by 20 degrees, p linear: the pressure differences along the
// grid directions weighted by the mid-section area vectors give -V grad p, for each component.
// The differences are formed on the calls of the first variable only.
TEST_F(CcvMomentum, BodyFittedPressureSourceOfALinearPressure) {
  const double skew = 20.0 * M_PI / 180.0, a = 0.5, b = 0.4, h = 0.3;
  auto corner = [&](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = float((i - 1) * a + (j - 1) * b * std::sin(skew));
    p[1] = float((j - 1) * b * std::cos(skew));
    p[2] = float((k - 1) * h + (i - 1) * 0.1 * a);
  };
  shaped_grid(3, 3, 3, true, corner);
  set_up();
  const double g[3] = {2.0, -1.0, 0.5};
  for (int32_t k = 1; k <= 3; ++k)
    for (int32_t i = 1; i <= 3; ++i)
      for (int32_t j = 1; j <= 3; ++j) {
        float lo[3], hi[3];
        corner(i, j, k, lo);
        corner(i + 1, j + 1, k + 1, hi);
        double p = 0;
        for (int32_t d = 0; d < 3; ++d) p += g[d] * 0.5 * (lo[d] + hi[d]);
        phi(1, i, j, k) = float(p);
      }
  const double volume = a * b * std::cos(skew) * h;
  for (int32_t k = 1; k <= 3; ++k) {
    to_slab(k);
    for (const int32_t n : {kUC1, kVC1, kWC1}) {
      dpdc(n);
      const int32_t i = n - kUC1;
      for (int32_t c = 1; c <= 9; ++c)
        EXPECT_NEAR(F[kVal + c], -volume * g[i], 2e-5) << "slab " << k << " var " << n << " c " << c;
    }
  }
  // A new pressure seen by VC1 alone changes nothing: the differences stay those of UC1's call.
  for (int32_t c = 1; c <= 9; ++c) F[L0WFZ(1, 3) + c] = 0.0f;
  dpdc(kVC1);
  EXPECT_NEAR(F[kVal + 5], -volume * g[1], 2e-5);
}

// DIFUSN on a 3 x 3 x 3 grid: each cell sums the coefficients of its interior faces (checked
// face by face); a second assembly of a slab in the same sweep, or the calls of another
// variable, leave the sums as they are.
TEST_F(CcvMomentum, DiffusionSumsOfEachCell) {
  UDIFF = true;
  grid(3, 3, 3, false);
  set_up();
  ASSERT_EQ(ccv.first_cartesian, kUC1);
  auto coefficient = [](int32_t dir, int32_t k, int32_t c) { return float(dir * 100 + k * 10 + c) / 64.0f; };
  float* d = F + kSlabStores + 2500;
  diffusion_link_slab = kSlabStores + 2500;
  for (int32_t k = 1; k <= 3; ++k) {
    to_slab(k);
    for (const int32_t n : {kUC1, kUC1, kVC1})
      for (const int32_t dir : {3, 1, 5, 6}) {
        INDVAR = n;
        NDIREC = dir;
        for (int32_t c = 1; c <= 9; ++c) d[c] = n == kUC1 ? coefficient(dir, k, c) : 1000.0f;
        call(8, 9);
      }
  }
  std::vector<double> sum(28, 0.0);
  auto cell = [](int32_t ix, int32_t iy, int32_t k) { return (k - 1) * 9 + (ix - 1) * 3 + iy; };
  for (int32_t k = 1; k <= 3; ++k)
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) {
        const int32_t c = (ix - 1) * 3 + iy;
        if (iy < 3) sum[cell(ix, iy, k)] += coefficient(1, k, c), sum[cell(ix, iy + 1, k)] += coefficient(1, k, c);
        if (ix < 3) sum[cell(ix, iy, k)] += coefficient(3, k, c), sum[cell(ix + 1, iy, k)] += coefficient(3, k, c);
        if (k < 3) sum[cell(ix, iy, k)] += coefficient(5, k, c), sum[cell(ix, iy, k + 1)] += coefficient(5, k, c);
      }
  for (int32_t w = 1; w <= 27; ++w) EXPECT_NEAR(at(ccv.store.DIFF, w), sum[w], 1e-4) << w;
}

// INTERM on slab 2 of a 3 x 3 x 3 grid: PGC = 1/(SP + sum of the links + 2 TINY) and
// H = (SU + sum of the links times the neighbours' values) PGC, the z links with the convection
// links to the neighbouring slabs; links of faces on the boundary are 0.
TEST_F(CcvMomentum, InterpolationCoefficientsOfAComponent) {
  grid(3, 3, 3, false);
  set_up();
  auto value = [](int32_t ix, int32_t iy, int32_t k) { return float(ix + 10 * iy + 100 * k); };
  for (int32_t k = 1; k <= 3; ++k)
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) phi(kUC1, ix, iy, k) = value(ix, iy, k);
  to_slab(2);
  const CcvComponentStores& u = ccv.store.component[CCV_X];
  for (int32_t ix = 1; ix <= 3; ++ix)
    for (int32_t iy = 1; iy <= 3; ++iy) {
      const int32_t c = (ix - 1) * 3 + iy;
      F[u.SP + c] = 0.5f, F[u.SU + c] = 2.0f;
      slab(KAE)[c] = ix < 3 ? 1.0f : 0.0f, slab(KAW)[c] = ix > 1 ? 2.0f : 0.0f;
      slab(KAN)[c] = iy < 3 ? 3.0f : 0.0f, slab(KAS)[c] = iy > 1 ? 4.0f : 0.0f;
      slab(KAH)[c] = 5.0f, slab(KCH)[c] = 0.25f, slab(KAL)[c] = 6.0f, slab(KCL)[c] = 0.75f;
    }
  INDVAR = kUC1;
  call(19, 10);
  for (int32_t ix = 1; ix <= 3; ++ix)
    for (int32_t iy = 1; iy <= 3; ++iy) {
      const int32_t c = (ix - 1) * 3 + iy;
      double ap = 0.5 + 5.25 + 6.75, s = 2.0 + 5.25 * value(ix, iy, 3) + 6.75 * value(ix, iy, 1);
      if (ix < 3) ap += 1, s += 1 * value(ix + 1, iy, 2);
      if (ix > 1) ap += 2, s += 2 * value(ix - 1, iy, 2);
      if (iy < 3) ap += 3, s += 3 * value(ix, iy + 1, 2);
      if (iy > 1) ap += 4, s += 4 * value(ix, iy - 1, 2);
      EXPECT_NEAR(at(u.PGC, 9 + c), 1.0 / ap, 1e-7) << c;
      EXPECT_NEAR(at(u.H, 9 + c), s / ap, 1e-4) << c;
    }
}

// The fields momentum interpolation reads, cell (ix, iy) of slab k: P1, and PGC and H of the three
// components (h_i the component i of the pseudo-velocity vector).
struct InterpolationFields {
  std::function<float(int32_t, int32_t, int32_t)> p, pgc;
  std::function<float(int32_t, int32_t, int32_t, int32_t)> h;
};

class CcvFaces : public CcvMomentum {
 protected:
  void fill(const InterpolationFields& f) {
    for (int32_t k = 1; k <= NZ; ++k)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t w = (k - 1) * NX * NY + (ix - 1) * NY + iy;
          phi(1, ix, iy, k) = f.p(ix, iy, k);
          for (int32_t i = 0; i < 3; ++i) {
            const CcvComponentStores& cs = ccv.store.component[i];
            F[cs.PGC + w] = f.pgc(ix, iy, k);
            F[cs.H + w] = f.h(i, ix, iy, k);
          }
        }
  }
  // The face velocity and coefficient of face variable n, sentinels first.
  void faces(int32_t n) {
    for (int32_t c = 1; c <= NX * NY; ++c) {
      F[L0F(n) + c] = 7.0f;
      slab(KDU)[c] = slab(KDV)[c] = slab(KDW)[c] = 9.0f;
    }
    INDVAR = n;
    call(19, 10);
  }
  static float u(int32_t n, int32_t ix, int32_t iy) { return F[L0F(n) + (ix - 1) * NY + iy]; }
  static float d(int32_t kd, int32_t ix, int32_t iy) { return F[kd + (ix - 1) * NY + iy]; }
};

// CLFCVL on a 3 x 3 x 2 grid, f = 0.5, face areas 2: D = mean PGC times the area, u = D dp +
// mean H (east faces of U1, north faces of V1, high faces of W1 in slab 1). Beside a solid cell
// D = 0 and u is the mean H alone. With UDIFF, D takes G = 1/(1/PGC - DIFF) and u keeps the plain
// coefficient. The high faces of the last slab are boundary faces: W1 and KDW are left alone.
TEST_F(CcvFaces, FaceVelocitiesOnAGridNotBodyFitted) {
  struct Case {
    const char* what;
    bool solid, udiff;
  };
  for (const Case& c : {Case{"linear fields", false, false}, Case{"solid cell (2,2)", true, false},
                        Case{"UDIFF", false, true}}) {
    SCOPED_TRACE(c.what);
    UDIFF = c.udiff;
    shaped_grid(3, 3, 2, false, testing_support::box(1, 1, 1), 1, 1, 1, {kUC1, kVC1, kWC1},
                {{kPrps, "PRPS", false}});
    PRPS = c.solid ? kPrps : 0;
    set_up();
    auto pgc = [](int32_t ix, int32_t iy, int32_t k) { return 0.1f * ix + 0.05f * iy + 0.2f * k; };
    auto h = [](int32_t i, int32_t ix, int32_t iy, int32_t k) { return float(3 * ix - iy + 2 * k + i); };
    auto p = [](int32_t ix, int32_t iy, int32_t k) { return 2.0f * ix + 1.5f * iy - 0.5f * k; };
    fill({p, pgc, h});
    for (int32_t k = 1; k <= 2; ++k)
      for (int32_t ix = 1; ix <= 3; ++ix)
        for (int32_t iy = 1; iy <= 3; ++iy) phi(kPrps, ix, iy, k) = ix == 2 && iy == 2 && k == 1 ? SOLPRP : 0.0f;
    const float diff = 3.0f;
    if (c.udiff)
      for (int32_t w = 1; w <= 18; ++w) F[ccv.store.DIFF + w] = diff;
    to_slab(1);
    for (int32_t cc = 1; cc <= 9; ++cc) slab(KXYAE)[cc] = slab(KXYAN)[cc] = slab(KXYAH)[cc] = 2.0f;
    auto g = [&](float pg) { return 1.0 / (1.0 / pg - diff); };
    // Face variable, its direction's step (ix, iy, k), coefficient store, the Cartesian component.
    struct Face {
      int32_t n, dx, dy, dk, kd, i;
    };
    for (const Face f : {Face{stdvar::U1, 1, 0, 0, KDU, 0}, Face{stdvar::V1, 0, 1, 0, KDV, 1},
                         Face{stdvar::W1, 0, 0, 1, KDW, 2}}) {
      faces(f.n);
      for (int32_t ix = 1; ix + f.dx <= 3; ++ix)
        for (int32_t iy = 1; iy + f.dy <= 3; ++iy) {
          const int32_t jx = ix + f.dx, jy = iy + f.dy, k2 = 1 + f.dk;
          const bool closed = c.solid && ((ix == 2 && iy == 2) || (jx == 2 && jy == 2));
          const double dd = closed ? 0.0 : 0.5 * (pgc(ix, iy, 1) + pgc(jx, jy, k2)) * 2.0;
          const double vel = (p(ix, iy, 1) - p(jx, jy, k2)) * dd +
                             0.5 * (h(f.i, ix, iy, 1) + h(f.i, jx, jy, k2));
          const double dexp = c.udiff && !closed ? 0.5 * (g(pgc(ix, iy, 1)) + g(pgc(jx, jy, k2))) * 2.0 : dd;
          EXPECT_NEAR(u(f.n, ix, iy), vel, 2e-5) << f.n << " " << ix << "," << iy;
          EXPECT_NEAR(d(f.kd, ix, iy), dexp, 2e-5) << f.n << " " << ix << "," << iy;
        }
    }
    to_slab(2);
    faces(stdvar::W1);
    EXPECT_EQ(u(stdvar::W1, 2, 2), 7.0f);
    EXPECT_EQ(d(KDW, 2, 2), 9.0f);
  }
}

// A checkerboard pressure, H = 0, PGC = 1, area 1: every east face sees the difference of its
// two cells, +-2, where cell-centred averaging would see nothing.
TEST_F(CcvFaces, CheckerboardPressureReachesTheFaces) {
  grid(4, 3, 1, false);
  set_up();
  fill({[](int32_t ix, int32_t iy, int32_t) { return (ix + iy) % 2 ? -1.0f : 1.0f; },
        [](int32_t, int32_t, int32_t) { return 1.0f; },
        [](int32_t, int32_t, int32_t, int32_t) { return 0.0f; }});
  to_slab(1);
  for (int32_t c = 1; c <= 12; ++c) slab(KXYAE)[c] = 1.0f;
  faces(stdvar::U1);
  for (int32_t ix = 1; ix <= 3; ++ix)
    for (int32_t iy = 1; iy <= 3; ++iy) EXPECT_FLOAT_EQ(u(stdvar::U1, ix, iy), (ix + iy) % 2 ? -2.0f : 2.0f);
}

// BCFCVL on a body-fitted box gives CLFCVL's values (face vector and projected area = the face
// area, no cross terms); the same box turned 30 degrees about z, with the pseudo-velocity vectors
// turned with it, gives the same face velocities and coefficients. A face of porosity 0 keeps
// its values.
TEST_F(CcvFaces, BodyFittedFaceVelocities) {
  const double turn = 30.0 * M_PI / 180.0;
  for (const double angle : {0.0, turn}) {
    SCOPED_TRACE(angle);
    const double cs = std::cos(angle), sn = std::sin(angle);
    auto corner = [&](int32_t i, int32_t j, int32_t k, float* q) {
      const double x = (i - 1) * 0.5, y = (j - 1) * 0.8;
      q[0] = float(cs * x - sn * y), q[1] = float(sn * x + cs * y), q[2] = float((k - 1) * 1.0);
    };
    shaped_grid(3, 3, 1, true, corner, 1, 1, 1, {kUC1, kVC1, kWC1}, {{kEpor, "EPOR", false}});
    EPOR = kEpor;
    set_up();
    auto hx = [](int32_t ix, int32_t iy) { return 1.0 + ix + 0.5 * iy; };
    auto hy = [](int32_t ix, int32_t iy) { return 2.0 * iy - 0.25 * ix; };
    fill({[](int32_t ix, int32_t iy, int32_t) { return 2.0f * ix - float(iy); },
          [](int32_t ix, int32_t iy, int32_t) { return 0.1f * ix + 0.2f * iy; },
          [&](int32_t i, int32_t ix, int32_t iy, int32_t) {
            const double a = hx(ix, iy), b = hy(ix, iy);
            return float(i == 0 ? cs * a - sn * b : i == 1 ? sn * a + cs * b : 0.0);
          }});
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) phi(kEpor, ix, iy) = ix == 2 && iy == 3 ? 0.0f : 1.0f;
    to_slab(1);
    faces(stdvar::U1);
    for (int32_t ix = 1; ix <= 2; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) {
        if (ix == 2 && iy == 3) {
          EXPECT_EQ(u(stdvar::U1, ix, iy), 7.0f);
          EXPECT_EQ(d(KDU, ix, iy), 9.0f);
          continue;
        }
        const double area = 0.8, pg = 0.5 * (0.1 * ix + 0.2 * iy + 0.1 * (ix + 1) + 0.2 * iy);
        const double dp = (2.0 * ix - iy) - (2.0 * (ix + 1) - iy);
        EXPECT_NEAR(u(stdvar::U1, ix, iy), dp * pg * area + 0.5 * (hx(ix, iy) + hx(ix + 1, iy)), 2e-5)
            << ix << "," << iy;
        EXPECT_NEAR(d(KDU, ix, iy), pg * area, 2e-6) << ix << "," << iy;
      }
  }
}

}  // namespace
}  // namespace braxo
