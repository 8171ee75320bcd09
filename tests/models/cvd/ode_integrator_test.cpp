// The ODE integrator on problems with known answers: the Robertson kinetics (published values),
// a stiff linear system and the harmonic oscillator (closed forms); its tasks, options, work-array
// lengths, dense output and every illegal input with its message.
#include "models/cvd/ode_integrator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "chemlib/numeric/machine_constants.hpp"
#include "models/cvd/cvd_files.hpp"
#include "models/cvd/ode_test_problems.hpp"
#include "platform/recio/recio.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using namespace cvd;
using testing_support::no_jacobian;
using testing_support::robertson;
using testing_support::robertson_jacobian;

// ---- Problems ---------------------------------------------------------------------------------

// u' = 998u + 1998v, v' = -999u - 1999v: eigenvalues -1 and -1000.
void stiff_linear(int32_t, double, const double* y, double* yd, double*, int32_t*) {
  yd[0] = 998.0 * y[0] + 1998.0 * y[1];
  yd[1] = -999.0 * y[0] - 1999.0 * y[1];
}
double stiff_u(double t) { return 2.0 * std::exp(-t) - std::exp(-1000.0 * t); }
double stiff_v(double t) { return -std::exp(-t) + std::exp(-1000.0 * t); }

// y'' = -y from (0, 1): y = sin t, y' = cos t.
void oscillator(int32_t, double, const double* y, double* yd, double*, int32_t*) {
  yd[0] = y[1];
  yd[1] = -y[0];
}

// ---- The fixture ------------------------------------------------------------------------------

class OdeIntegrator : public testing_support::CvdFiles {
 public:
  static constexpr int32_t kRoom = 4000;

  void SetUp() override {
    CvdFiles::SetUp();
    rwork_.assign(kRoom, 0.0);
    iwork_.assign(kRoom, 0);
  }

  // One call of DVODE with the fixture's work arrays; returns ISTATE.
  struct Call {
    OdeRhs f = robertson;
    OdeJacobian jac = no_jacobian;
    int32_t neq = 3;
    double* y = nullptr;
    double* t = nullptr;
    double tout = 0.0;
    int32_t itol = 1;
    const double* rtol = nullptr;
    const double* atol = nullptr;
    int32_t itask = 1;
    int32_t istate = 1;
    int32_t iopt = 0;
    int32_t lrw = kRoom, liw = kRoom;
    int32_t mf = 22;
  };
  // A call on f from (t, y) with scalar tolerances (or ITOL 2 when atol is an array).
  static Call problem(OdeRhs f, int32_t neq, double* y, double& t, const double* rtol,
                      const double* atol, int32_t mf, int32_t itol = 1) {
    Call c;
    c.f = f;
    c.neq = neq;
    c.y = y;
    c.t = &t;
    c.rtol = rtol;
    c.atol = atol;
    c.mf = mf;
    c.itol = itol;
    return c;
  }
  int32_t call(Call& c) {
    DVODE(c.f, c.neq, c.y, *c.t, c.tout, c.itol, c.rtol, c.atol, c.itask, c.istate, c.iopt,
          rwork_.data(), c.lrw, iwork_.data(), c.liw, c.jac, c.mf, nullptr, nullptr);
    return c.istate;
  }
  double& rwork(int k) { return rwork_[k - 1]; }
  int32_t& iwork(int k) { return iwork_[k - 1]; }

  std::vector<double> rwork_;
  std::vector<int32_t> iwork_;
};

// ---- Robertson ----------------------------------------------------------------------------------

struct RobertsonRun {
  double y40[3], y1e5[3];
  int32_t istate;
};

class Robertson : public OdeIntegrator, public ::testing::WithParamInterface<int32_t> {
 protected:
  RobertsonRun run_robertson(int32_t mf, double scale) {
    RobertsonRun r{};
    double y[3] = {1.0, 0.0, 0.0}, t = 0.0;
    const double rtol = 1.0e-4 * scale;
    const double atol[3] = {1.0e-8 * scale, 1.0e-14 * scale, 1.0e-6 * scale};
    Call c = problem(robertson, 3, y, t, &rtol, atol, mf, 2);
    c.jac = robertson_jacobian;
    // Tight tolerances take more than the 500 steps of one call: go on after ISTATE -1.
    auto to = [&](double tout) {
      c.tout = tout;
      do {
        if (c.istate == -1) c.istate = 2;
        call(c);
      } while (c.istate == -1);
      return c.istate;
    };
    // The classic output sequence 0.4, 4, 40, ... 4E4, then 1E5.
    for (double tout : {0.4, 4.0, 40.0, 400.0, 4.0e3, 4.0e4, 1.0e5}) {
      r.istate = to(tout);
      if (r.istate != 2) return r;
      if (tout == 40.0) std::copy(y, y + 3, r.y40);
    }
    std::copy(y, y + 3, r.y1e5);
    return r;
  }
};

constexpr double kY40[3] = {0.7158271, 9.185535E-6, 0.2841637};
constexpr double kY1e5[3] = {1.786592E-2, 7.274751E-8, 0.9821340};

TEST_P(Robertson, MeetsThePublishedValuesAndConservesMass) {
  const RobertsonRun r = run_robertson(GetParam(), 1.0);
  ASSERT_EQ(r.istate, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(r.y40[i], kY40[i], 5.0e-3 * kY40[i]) << i;
    EXPECT_NEAR(r.y1e5[i], kY1e5[i], 5.0e-3 * kY1e5[i]) << i;
  }
  EXPECT_NEAR(r.y40[0] + r.y40[1] + r.y40[2], 1.0, 1.0e-5);
  EXPECT_NEAR(r.y1e5[0] + r.y1e5[1] + r.y1e5[2], 1.0, 1.0e-5);
}

// The errors against a reference run at very tight tolerances, itself checked against the
// published values: tolerances 1000 times tighter cut every error at least 100-fold.
TEST_P(Robertson, ErrorsFollowTheTolerances) {
  const RobertsonRun reference = run_robertson(GetParam(), 1.0e-8);
  ASSERT_EQ(reference.istate, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(reference.y40[i], kY40[i], 1.0e-6 * kY40[i]) << i;
    EXPECT_NEAR(reference.y1e5[i], kY1e5[i], 1.0e-6 * kY1e5[i]) << i;
  }
  const RobertsonRun loose = run_robertson(GetParam(), 1.0);
  const RobertsonRun tight = run_robertson(GetParam(), 1.0e-3);
  for (int i = 0; i < 3; ++i) {
    const double e_loose[2] = {std::fabs(loose.y40[i] - reference.y40[i]),
                               std::fabs(loose.y1e5[i] - reference.y1e5[i])};
    const double e_tight[2] = {std::fabs(tight.y40[i] - reference.y40[i]),
                               std::fabs(tight.y1e5[i] - reference.y1e5[i])};
    for (int k = 0; k < 2; ++k) {
      EXPECT_LE(100.0 * e_tight[k], e_loose[k]) << "component " << i << " output " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FullJacobian, Robertson, ::testing::Values(21, 22));

// Keeping no copy of the Jacobian (MF -22) gives the same answers; every matrix then takes a
// fresh Jacobian, where MF 22 rebuilds most of its matrices from the saved copy.
TEST_F(Robertson, WithAndWithoutTheSavedJacobianAlike) {
  const RobertsonRun saved = run_robertson(22, 1.0);
  const int32_t nje_saved = iwork(13), nlu_saved = iwork(19);
  const RobertsonRun unsaved = run_robertson(-22, 1.0);
  ASSERT_EQ(unsaved.istate, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(unsaved.y40[i], saved.y40[i], 1.0e-3 * saved.y40[i]) << i;
    EXPECT_NEAR(unsaved.y1e5[i], saved.y1e5[i], 1.0e-3 * saved.y1e5[i]) << i;
  }
  EXPECT_LT(nje_saved, nlu_saved);
  EXPECT_EQ(iwork(13), iwork(19));
}

// A continuation with ISTATE 3 and a lower MAXORD cuts the order and goes on as accurately.
TEST_F(OdeIntegrator, IState3WithALowerMaxordCutsTheOrder) {
  double y[3] = {1.0, 0.0, 0.0}, t = 0.0;
  const double rtol = 1.0e-4, atol[3] = {1.0e-8, 1.0e-14, 1.0e-6};
  Call c = problem(robertson, 3, y, t, &rtol, atol, 22, 2);
  c.tout = 40.0;
  ASSERT_EQ(call(c), 2);
  ASSERT_GT(iwork(14), 2);
  c.istate = 3;
  c.iopt = 1;
  iwork(5) = 2;
  c.itask = 2;
  int32_t highest = 0;
  while (c.istate == 3 || (c.istate == 2 && t < 1.0e5)) {
    call(c);
    highest = std::max(highest, iwork(14));
  }
  ASSERT_EQ(c.istate, 2);
  EXPECT_EQ(highest, 2);
  c.itask = 1;
  c.tout = 1.0e5;
  do {
    if (c.istate == -1) c.istate = 2;
    call(c);
  } while (c.istate == -1);
  ASSERT_EQ(c.istate, 2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(y[i], kY1e5[i], 5.0e-3 * kY1e5[i]) << i;
}

// ---- The stiff linear system ----------------------------------------------------------------------

class StiffLinear : public OdeIntegrator, public ::testing::WithParamInterface<int32_t> {};

TEST_P(StiffLinear, FollowsTheClosedForm) {
  double y[2] = {1.0, 0.0}, t = 0.0;
  const double rtol = 1.0e-6, atol = 1.0e-12;
  Call c = problem(stiff_linear, 2, y, t, &rtol, &atol, GetParam());
  iwork(1) = iwork(2) = 1;  // ML, MU of the banded forms
  for (double tout : {0.01, 1.0, 10.0}) {
    c.tout = tout;
    ASSERT_EQ(call(c), 2) << tout;
    EXPECT_EQ(t, tout);
    EXPECT_NEAR(y[0], stiff_u(tout), 1.0e-4 * std::fabs(stiff_u(tout))) << tout;
    EXPECT_NEAR(y[1], stiff_v(tout), 1.0e-4 * std::fabs(stiff_v(tout))) << tout;
  }
}

INSTANTIATE_TEST_SUITE_P(FullAndBanded, StiffLinear, ::testing::Values(22, 25));

// The non-stiff method cannot cross the interval in 500 steps: ISTATE -1 without a word; a new
// start from the T reached begins again at order 1.
TEST_F(OdeIntegrator, AdamsOnTheStiffSystemStopsSilentlyAtMxstep) {
  testing_support::RecordedUnit screen(6);
  double y[2] = {1.0, 0.0}, t = 0.0;
  const double rtol = 1.0e-6, atol = 1.0e-12;
  Call c = problem(stiff_linear, 2, y, t, &rtol, &atol, 10);
  c.tout = 10.0;
  EXPECT_EQ(call(c), -1);
  EXPECT_EQ(iwork(11), 500);
  EXPECT_GT(t, 0.0);
  EXPECT_LT(t, 10.0);
  EXPECT_EQ(t, rwork(13));
  EXPECT_NEAR(y[0], stiff_u(t), 1.0e-3 * std::fabs(stiff_u(t)));
  c.istate = 1;
  c.itask = 2;
  EXPECT_EQ(call(c), 2);
  EXPECT_EQ(iwork(11), 1);
  EXPECT_EQ(iwork(14), 1);
  EXPECT_TRUE(screen.records().empty());
}

// ---- The harmonic oscillator ------------------------------------------------------------------------

class Oscillator : public OdeIntegrator, public ::testing::WithParamInterface<int32_t> {
 protected:
  // The largest error over ten periods at the relative tolerance rtol.
  double error_at(double rtol) {
    double y[2] = {0.0, 1.0}, t = 0.0;
    const double atol = 1.0e-2 * rtol;
    Call c = problem(oscillator, 2, y, t, &rtol, &atol, GetParam());
    c.tout = 20.0 * std::numbers::pi;
    do {
      if (c.istate == -1) c.istate = 2;
      call(c);
    } while (c.istate == -1);
    EXPECT_EQ(c.istate, 2);
    return std::max(std::fabs(y[0] - std::sin(c.tout)), std::fabs(y[1] - std::cos(c.tout)));
  }
};

TEST_P(Oscillator, ErrorFallsWithTheTolerance) {
  const double e4 = error_at(1.0e-4), e6 = error_at(1.0e-6), e8 = error_at(1.0e-8);
  EXPECT_LT(e4, 5.0e-2);
  EXPECT_LT(10.0 * e6, e4);
  EXPECT_LT(10.0 * e8, e6);
}

INSTANTIATE_TEST_SUITE_P(Adams, Oscillator, ::testing::Values(10, 13));

// ---- Dense output and the tasks -------------------------------------------------------------------

// The expected record of a message text: an 80-character field after a blank.
std::string text_record(const std::string& text) {
  std::string r = " " + text;
  r.resize(81, ' ');
  return r;
}
std::string i1_record(int32_t i1) {
  return recio::format_text("(6X,'In above message,  I1 =',I10)", {i1});
}
std::string i2_record(int32_t i1, int32_t i2) {
  return recio::format_text("(6X,'In above message,  I1 =',I10,3X,'I2 =',I10)", {i1, i2});
}
std::string r1_record(double r1) {
  return recio::format_text("(6X,'In above message,  R1 =',D21.13)", {r1});
}
std::string r2_record(double r1, double r2) {
  return recio::format_text("(6X,'In above,  R1 =',D21.13,3X,'R2 =',D21.13)", {r1, r2});
}

// The value records as the system's own texts (frozen from the Fortran edit rules).
TEST(OdeMessageRecords, HaveTheirFixedShapes) {
  EXPECT_EQ(r1_record(40.0), "      In above message,  R1 =  0.4000000000000D+02");
  EXPECT_EQ(r1_record(-1.0e-4), "      In above message,  R1 = -0.1000000000000D-03");
  EXPECT_EQ(r2_record(40.0, 0.0),
            "      In above,  R1 =  0.4000000000000D+02   R2 =  0.0000000000000D+00");
  EXPECT_EQ(i2_record(67, 66), "      In above message,  I1 =        67   I2 =        66");
}

// At TCUR the interpolant gives the Nordsieck columns back, K!/H**K times column K+1; at
// TCUR - HU it gives the solution of the step before; K beyond the order and t outside the last
// step are refused with their messages.
TEST_F(OdeIntegrator, DvindyInterpolatesOverTheLastStep) {
  double y[2] = {0.0, 1.0}, t = 0.0;
  const double rtol = 1.0e-8, atol = 1.0e-10;
  Call c = problem(oscillator, 2, y, t, &rtol, &atol, 10);
  c.tout = 10.0;
  c.itask = 2;
  while (t < 3.0) ASSERT_EQ(call(c), 2);
  const int32_t q = iwork(14);
  ASSERT_GE(q, 3);
  const double tcur = rwork(13), hu = rwork(11), h = hu;  // no step change pending at ITASK 2
  const double* yh = &rwork(21);
  double dky[2];
  int32_t iflag = 9;
  double factorial = 1.0;
  for (int32_t k = 0; k <= q; ++k) {
    if (k > 0) factorial *= k;
    DVINDY(tcur, k, yh, 2, dky, iflag);
    ASSERT_EQ(iflag, 0) << k;
    for (int i = 0; i < 2; ++i)
      EXPECT_DOUBLE_EQ(dky[i], factorial * yh[k * 2 + i] / std::pow(h, k)) << k << " " << i;
    DVINDY(tcur - hu, k, yh, 2, dky, iflag);
    EXPECT_EQ(iflag, 0) << k;
  }
  // The derivatives of sin at both ends, to the accuracy of the interpolant.
  const double tol[3] = {1.0e-6, 1.0e-5, 1.0e-3};
  for (double at : {tcur, tcur - hu}) {
    for (int32_t k = 0; k <= 2; ++k) {
      DVINDY(at, k, yh, 2, dky, iflag);
      const double exact = k == 0 ? std::sin(at) : k == 1 ? std::cos(at) : -std::sin(at);
      EXPECT_NEAR(dky[0], exact, tol[k]) << at << " " << k;
    }
  }
  testing_support::RecordedUnit screen(6);
  DVINDY(tcur, q + 1, yh, 2, dky, iflag);
  EXPECT_EQ(iflag, -1);
  const double outside = tcur + 0.5 * hu;
  DVINDY(outside, 0, yh, 2, dky, iflag);
  EXPECT_EQ(iflag, -2);
  const double tp = tcur - hu - 100.0 * D1MACH(4) * (std::fabs(tcur) + std::fabs(hu));
  EXPECT_EQ(screen.records(),
            (std::vector<std::string>{text_record("DVINDY-- K (=I1) illegal"), i1_record(q + 1),
                                      text_record("DVINDY-- T (=R1) illegal"), r1_record(outside),
                                      text_record("      T not in interval TCUR - HU (= R1) to "
                                                  "TCUR (=R2)"),
                                      r2_record(tp, tcur)}));
}

// The stop points of the tasks: one step (2), the first step at or past TOUT (3), TOUT without
// passing TCRIT (4), one step that never passes TCRIT and ends on it (5). f is never evaluated
// beyond TCRIT.
double latest_t = 0.0;
void oscillator_watched(int32_t n, double t, const double* y, double* yd, double* rp, int32_t* ip) {
  latest_t = std::max(latest_t, t);
  oscillator(n, t, y, yd, rp, ip);
}

TEST_F(OdeIntegrator, TasksStopWhereAsked) {
  double y[2] = {0.0, 1.0}, t = 0.0;
  const double rtol = 1.0e-6, atol = 1.0e-8;
  Call c = problem(oscillator_watched, 2, y, t, &rtol, &atol, 10);
  latest_t = 0.0;

  // ITASK 2: one step per call, T the internal time.
  c.itask = 2;
  c.tout = 5.0;
  for (int32_t k = 1; k <= 5; ++k) {
    ASSERT_EQ(call(c), 2);
    EXPECT_EQ(iwork(11), k);
    EXPECT_EQ(t, rwork(13));
  }
  // ITASK 3: the first internal point at or past TOUT, its solution as it stands.
  c.itask = 3;
  c.tout = 1.0;
  ASSERT_EQ(call(c), 2);
  EXPECT_GE(t, 1.0);
  EXPECT_LT(t - rwork(11), 1.0);
  EXPECT_EQ(t, rwork(13));
  EXPECT_EQ(y[0], rwork(21));
  // ITASK 4: TOUT exactly, TCRIT = 2 never passed.
  c.itask = 4;
  rwork(1) = 2.0;
  c.tout = 1.5;
  ASSERT_EQ(call(c), 2);
  EXPECT_EQ(t, 1.5);
  EXPECT_NEAR(y[0], std::sin(1.5), 1.0e-5);
  EXPECT_LE(rwork(13), 2.0);
  // ITASK 5: single steps that end on TCRIT.
  c.itask = 5;
  c.tout = 2.0;
  int32_t calls = 0;
  while (t < 2.0 && calls < 100) {
    ASSERT_EQ(call(c), 2);
    ++calls;
    EXPECT_LE(rwork(13), 2.0);
  }
  EXPECT_EQ(t, 2.0);
  EXPECT_NEAR(y[0], std::sin(2.0), 1.0e-5);
  EXPECT_LE(latest_t, 2.0);
}

// ISTATE 1 with TOUT = T returns at once, Y untouched and nothing evaluated.
TEST_F(OdeIntegrator, AStartAtTheOutputTimeReturnsAtOnce) {
  double y[2] = {0.25, 1.0}, t = 3.0;
  const double rtol = 1.0e-6, atol = 1.0e-8;
  Call c = problem(oscillator_watched, 2, y, t, &rtol, &atol, 22);
  c.tout = 3.0;
  latest_t = -1.0;
  EXPECT_EQ(call(c), 1);
  EXPECT_EQ(y[0], 0.25);
  EXPECT_EQ(t, 3.0);
  EXPECT_EQ(latest_t, -1.0);
}

// ---- Work-array lengths ----------------------------------------------------------------------

// y_i' = -i*y_i: any size, mildly stiff.
void decay(int32_t n, double, const double* y, double* yd, double*, int32_t*) {
  for (int32_t i = 0; i < n; ++i) yd[i] = -(i + 1) * y[i];
}
void decay_jacobian(int32_t n, double, const double*, int32_t ml, int32_t mu, double* pd,
                    int32_t nrowpd, double*, int32_t*) {
  const bool band = ml + mu > 0;
  for (int32_t j = 1; j <= n; ++j) pd[(band ? mu : j - 1) + (j - 1) * nrowpd] = -j;
}

struct LengthCase {
  int32_t mf, neq, ml, mu, lenrw, leniw;
};

class WorkLengths : public OdeIntegrator, public ::testing::WithParamInterface<LengthCase> {
 protected:
  // ISTATE after one call with work arrays of exactly lrw and liw words.
  int32_t with_lengths(const LengthCase& k, int32_t lrw, int32_t liw) {
    std::vector<double> rw(lrw), y(k.neq, 1.0);
    std::vector<int32_t> iw(liw);
    iw[0] = k.ml;
    iw[1] = k.mu;
    double t = 0.0;
    const double rtol = 1.0e-5, atol = 1.0e-9;
    int32_t istate = 1, mf = k.mf;
    DVODE(decay, k.neq, y.data(), t, 1.0, 1, &rtol, &atol, 1, istate, 0, rw.data(), lrw, iw.data(),
          liw, decay_jacobian, mf, nullptr, nullptr);
    if (istate == 2) {
      EXPECT_EQ(iw[16], k.lenrw);
      EXPECT_EQ(iw[17], k.leniw);
      EXPECT_NEAR(y[0], std::exp(-1.0), 1.0e-3 * std::exp(-1.0));
    }
    return istate;
  }
};

TEST_P(WorkLengths, ExactLengthsSufficeAndOneWordLessIsRefused) {
  const LengthCase k = GetParam();
  EXPECT_EQ(with_lengths(k, k.lenrw, k.leniw), 2);
  {
    testing_support::RecordedUnit screen(6);
    EXPECT_EQ(with_lengths(k, k.lenrw - 1, k.leniw), -3);
    EXPECT_EQ(screen.records(),
              (std::vector<std::string>{
                  text_record("DVODE--  RWORK length needed, LENRW (=I1), exceeds LRW (=I2)"),
                  i2_record(k.lenrw, k.lenrw - 1)}));
  }
  testing_support::RecordedUnit screen(6);
  EXPECT_EQ(with_lengths(k, k.lenrw, k.leniw - 1), -3);
  EXPECT_EQ(screen.records(),
            (std::vector<std::string>{
                text_record("DVODE--  IWORK length needed, LENIW (=I1), exceeds LIW (=I2)"),
                i2_record(k.leniw, k.leniw - 1)}));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, WorkLengths,
    ::testing::Values(LengthCase{10, 3, 0, 0, 68, 30}, LengthCase{13, 3, 0, 0, 73, 30},
                      LengthCase{21, 3, 0, 0, 67, 33}, LengthCase{-22, 3, 0, 0, 58, 33},
                      LengthCase{24, 5, 1, 2, 112, 35}, LengthCase{-25, 5, 1, 2, 92, 35},
                      LengthCase{22, 30, 0, 0, 2092, 60}),
    [](const auto& info) {
      const LengthCase& k = info.param;
      return "MF" + std::string(k.mf < 0 ? "minus" : "") + std::to_string(std::abs(k.mf)) + "N" +
             std::to_string(k.neq);
    });

// ---- Illegal input ---------------------------------------------------------------------------------

// A case: how the call differs from a sound first call on the Robertson problem (NEQ 3, T 0,
// TOUT 40, scalar tolerances 1E-4 and 1E-8, MF 22), and the records the refusal writes.
struct IllegalCase {
  const char* name;
  std::function<void(OdeIntegrator::Call&, double* rw, int32_t* iw)> set;
  std::vector<std::string> records;
};

class IllegalInput : public OdeIntegrator {
 protected:
  double y_[4] = {1.0, 0.0, 0.0, 0.0};
  double t_ = 0.0;
  double rtol_ = 1.0e-4, atol_[3] = {1.0e-8, 1.0e-8, 1.0e-8};
  Call base() {
    Call c = problem(robertson, 3, y_, t_, &rtol_, atol_, 22);
    c.tout = 40.0;
    return c;
  }
  // Runs the sound call to TOUT first (for the cases that continue a problem).
  void started(Call& c) {
    t_ = 0.0;
    y_[0] = 1.0, y_[1] = y_[2] = 0.0;
    Call s = base();
    ASSERT_EQ(call(s), 2);
    c.istate = 2;
  }
};

TEST_F(IllegalInput, EachIsRefusedWithItsMessage) {
  const double tiny_step = 1.0 + D1MACH(4);
  const std::vector<IllegalCase> cases = {
      {"ISTATE above 3", [](Call& c, double*, int32_t*) { c.istate = 4; },
       {text_record("DVODE--  ISTATE (=I1) illegal"), i1_record(4)}},
      {"ISTATE 0", [](Call& c, double*, int32_t*) { c.istate = 0; },
       {text_record("DVODE--  ISTATE (=I1) illegal"), i1_record(0)}},
      {"ITASK", [](Call& c, double*, int32_t*) { c.itask = 6; },
       {text_record("DVODE--  ITASK (=I1) illegal"), i1_record(6)}},
      {"NEQ", [](Call& c, double*, int32_t*) { c.neq = 0; },
       {text_record("DVODE--  NEQ (=I1) .lt. 1"), i1_record(0)}},
      {"ITOL", [](Call& c, double*, int32_t*) { c.itol = 5; },
       {text_record("DVODE--  ITOL (=I1) illegal"), i1_record(5)}},
      {"IOPT", [](Call& c, double*, int32_t*) { c.iopt = 2; },
       {text_record("DVODE--  IOPT (=I1) illegal"), i1_record(2)}},
      {"MITER", [](Call& c, double*, int32_t*) { c.mf = 26; },
       {text_record("DVODE--  MF (=I1) illegal"), i1_record(26)}},
      {"METH", [](Call& c, double*, int32_t*) { c.mf = -32; },
       {text_record("DVODE--  MF (=I1) illegal"), i1_record(-32)}},
      {"ML", [](Call& c, double*, int32_t* iw) { c.mf = 25, iw[0] = 3, iw[1] = 0; },
       {text_record("DVODE--  ML (=I1) illegal.. .lt.0 or .ge.NEQ (=I2)"), i2_record(3, 3)}},
      {"MU", [](Call& c, double*, int32_t* iw) { c.mf = 24, iw[0] = 0, iw[1] = -1; },
       {text_record("DVODE--  MU (=I1) illegal.. .lt.0 or .ge.NEQ (=I2)"), i2_record(-1, 3)}},
      {"MAXORD", [](Call& c, double*, int32_t* iw) { c.iopt = 1, iw[4] = -1; },
       {text_record("DVODE--  MAXORD (=I1) .lt. 0"), i1_record(-1)}},
      {"MXSTEP", [](Call& c, double*, int32_t* iw) { c.iopt = 1, iw[5] = -2; },
       {text_record("DVODE--  MXSTEP (=I1) .lt. 0"), i1_record(-2)}},
      {"MXHNIL", [](Call& c, double*, int32_t* iw) { c.iopt = 1, iw[6] = -3; },
       {text_record("DVODE--  MXHNIL (=I1) .lt. 0"), i1_record(-3)}},
      {"H0 away from TOUT", [](Call& c, double* rw, int32_t*) { c.iopt = 1, rw[4] = -1.0; },
       {text_record("DVODE--  TOUT (=R1) behind T (=R2)"), r2_record(40.0, 0.0),
        text_record("      integration direction is given by H0 (=R1)"), r1_record(-1.0)}},
      {"HMAX", [](Call& c, double* rw, int32_t*) { c.iopt = 1, rw[5] = -1.0; },
       {text_record("DVODE--  HMAX (=R1) .lt. 0.0"), r1_record(-1.0)}},
      {"HMIN", [](Call& c, double* rw, int32_t*) { c.iopt = 1, rw[6] = -2.0; },
       {text_record("DVODE--  HMIN (=R1) .lt. 0.0"), r1_record(-2.0)}},
      {"RTOL", [](Call& c, double*, int32_t*) { static const double r[3] = {1e-4, 1e-4, -1e-4};
                                                c.itol = 3, c.rtol = r; },
       {text_record("DVODE--  RTOL(I1) is R1 .lt. 0.0"), i1_record(3), r1_record(-1.0e-4)}},
      {"ATOL", [](Call& c, double*, int32_t*) { static const double a[3] = {1e-8, -1.0, 1e-8};
                                                c.itol = 2, c.atol = a; },
       {text_record("DVODE--  ATOL(I1) is R1 .lt. 0.0"), i1_record(2), r1_record(-1.0)}},
      {"EWT", [](Call& c, double*, int32_t*) { static const double a[3] = {1e-8, 0.0, 1e-8};
                                               c.itol = 2, c.atol = a; },
       {text_record("DVODE--  EWT(I1) is R1 .le. 0.0"), i1_record(2), r1_record(0.0)}},
      {"TOUT too close", [&](Call& c, double*, int32_t*) { *c.t = 1.0, c.tout = tiny_step; },
       {text_record("DVODE--  TOUT (=R1) too close to T(=R2) to start integration"),
        r2_record(tiny_step, 1.0)}},
      {"TCRIT behind TOUT", [](Call& c, double* rw, int32_t*) { c.itask = 4, rw[0] = 10.0; },
       {text_record("DVODE--  ITASK = 4 or 5 and TCRIT (=R1) behind TOUT (=R2)"),
        r2_record(10.0, 40.0)}},
      {"too much accuracy", [](Call& c, double*, int32_t*) { static const double a = 1.0e-100;
                                                             static const double r = 0.0;
                                                             c.rtol = &r, c.atol = &a; },
       {text_record("DVODE--  At start of problem, too much accuracy"),
        text_record("      requested for precision of machine..  see TOLSF (=R1)"),
        r1_record(2.0 * (D1MACH(4) * std::sqrt(1.0e100 / 1.0e-100 / 3.0)))}},
  };
  for (const IllegalCase& k : cases) {
    SCOPED_TRACE(k.name);
    t_ = 0.0;
    Call c = base();
    std::fill(rwork_.begin(), rwork_.end(), 0.0);
    std::fill(iwork_.begin(), iwork_.end(), 0);
    k.set(c, rwork_.data(), iwork_.data());
    testing_support::RecordedUnit screen(6);
    EXPECT_EQ(call(c), -3);
    EXPECT_EQ(screen.records(), k.records);
  }
}

// The refusals of a continuation: before any first call, NEQ grown, TOUT or TCRIT behind the
// time reached, and an interpolation that cannot be done.
TEST_F(IllegalInput, ContinuationsAreCheckedAgainstTheStateReached) {
  {
    Call c = base();
    c.tout = 0.0;
    ASSERT_EQ(call(c), 1);  // TOUT = T: nothing started
    c.istate = 2;
    testing_support::RecordedUnit screen(6);
    EXPECT_EQ(call(c), -3);
    EXPECT_EQ(screen.records(),
              (std::vector<std::string>{
                  text_record("DVODE--  ISTATE (=I1) .gt. 1 but DVODE not initialized"),
                  i1_record(2)}));
  }
  {
    Call c = base();
    started(c);
    c.istate = 3;
    c.neq = 4;
    testing_support::RecordedUnit screen(6);
    EXPECT_EQ(call(c), -3);
    EXPECT_EQ(screen.records(),
              (std::vector<std::string>{
                  text_record("DVODE--  ISTATE = 3 and NEQ increased (I1 to I2)"), i2_record(3, 4)}));
  }
  {
    Call c = base();
    started(c);
    c.itask = 3;
    c.tout = 0.0;
    const double tp = rwork(13) - rwork(11) * (1.0 + 100.0 * D1MACH(4));
    testing_support::RecordedUnit screen(6);
    EXPECT_EQ(call(c), -3);
    EXPECT_EQ(screen.records(),
              (std::vector<std::string>{
                  text_record("DVODE--  ITASK = I1 and TOUT (=R1) behind TCUR - HU (= R2)"),
                  i1_record(3), r2_record(0.0, tp)}));
  }
  {
    Call c = base();
    started(c);
    c.itask = 5;
    rwork(1) = 10.0;
    const double tcur = rwork(13);
    testing_support::RecordedUnit screen(6);
    EXPECT_EQ(call(c), -3);
    EXPECT_EQ(screen.records(),
              (std::vector<std::string>{
                  text_record("DVODE--  ITASK = 4 or 5 and TCRIT (=R1) behind TCUR (=R2)"),
                  r2_record(10.0, tcur)}));
  }
  {
    Call c = base();
    started(c);
    c.tout = 1.0;
    const double tcur = rwork(13), hu = rwork(11);
    const double tp = tcur - hu - 100.0 * D1MACH(4) * (std::fabs(tcur) + std::fabs(hu));
    testing_support::RecordedUnit screen(6);
    EXPECT_EQ(call(c), -3);
    EXPECT_EQ(screen.records(),
              (std::vector<std::string>{
                  text_record("DVINDY-- T (=R1) illegal"), r1_record(1.0),
                  text_record("      T not in interval TCUR - HU (= R1) to TCUR (=R2)"),
                  r2_record(tp, tcur),
                  text_record("DVODE--  Trouble from DVINDY.  ITASK = I1, TOUT = R1."),
                  i1_record(1), r1_record(1.0)}));
  }
}

// A negative ISTATE on entry is a caller that ignores the failure it was told of: both texts,
// then the run ends in order.
TEST_F(IllegalInput, ANegativeIStateEndsTheRun) {
  Call c = base();
  c.istate = -1;
  testing_support::RecordedUnit screen(6);
  EXPECT_EQ(run([&] { call(c); }), End::ErrorStop);
  const std::vector<std::string> lines = screen.records();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], text_record("DVODE--  ISTATE (=I1) illegal"));
  EXPECT_EQ(lines[1], i1_record(-1));
  EXPECT_EQ(lines[2], text_record("DVODE--  Run aborted.. apparent infinite loop"));
}

// The message flag silences the writer; the unit it writes to can be changed.
TEST_F(IllegalInput, TheMessageFlagAndUnitAreKeptBehindTheirAccessors) {
  EXPECT_EQ(dvode_message_unit(), 6);
  EXPECT_EQ(dvode_message_flag(), 1);
  Call c = base();
  c.itask = 0;
  {
    testing_support::RecordedUnit screen(6);
    EXPECT_EQ(dvode_message_flag(0, true), 1);
    EXPECT_EQ(call(c), -3);
    dvode_message_flag(1, true);
    EXPECT_TRUE(screen.records().empty());
  }
  testing_support::RecordedUnit other(31);
  EXPECT_EQ(dvode_message_unit(31, true), 6);
  c.istate = 1;
  EXPECT_EQ(call(c), -3);
  dvode_message_unit(6, true);
  EXPECT_EQ(other.records().size(), 2u);
}

}  // namespace
}  // namespace braxo
