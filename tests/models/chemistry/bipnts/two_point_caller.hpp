// A caller of the two-point solver for the tests: it owns every array of the argument list
// (with guard words behind the work spaces), serves each request with the test's own residual,
// dense Jacobian and Gaussian elimination, and records the requests in order.
//
// The pseudo-time residual is G(x) = F(x) - (x - x_prev) / TSTEP on the rows the problem marks
// transient (boundary rows stay as they are), x_prev being the vector of the last STOSOL.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control/env/clocks.hpp"
#include "models/chemistry/bipnts/bipnts.hpp"

namespace braxo::bipnts_test {

inline constexpr int32_t GUARD_WORDS = 8;
inline constexpr double GUARD_REAL = -7.25e33;
inline constexpr int32_t GUARD_INTEGER = -777777;

// A discretised problem on the caller's mesh: x holds the scalars, then the components point
// after point.
struct Problem {
  std::function<void(const double* mesh, int32_t points, const double* x, double* f)> residual;
  // Row-major n x n Jacobian of the residual.
  std::function<void(const double* mesh, int32_t points, const double* x, double* jac)> jacobian;
  // Rows that carry the time-derivative term.
  std::function<bool(int32_t row, int32_t n)> transient = [](int32_t row, int32_t n) {
    return row > 0 && row < n - 1;
  };
};

// Dense Gaussian elimination with partial pivoting, in place; false when singular.
inline bool factor(std::vector<double>& m, std::vector<int32_t>& pivot, int32_t n) {
  pivot.assign(static_cast<size_t>(n), 0);
  for (int32_t k = 0; k < n; ++k) {
    int32_t p = k;
    for (int32_t i = k + 1; i < n; ++i) {
      if (std::fabs(m[i * n + k]) > std::fabs(m[p * n + k])) p = i;
    }
    pivot[k] = p;
    if (m[p * n + k] == 0.0) return false;
    if (p != k) {
      for (int32_t j = 0; j < n; ++j) std::swap(m[k * n + j], m[p * n + j]);
    }
    for (int32_t i = k + 1; i < n; ++i) {
      const double l = m[i * n + k] / m[k * n + k];
      m[i * n + k] = l;
      for (int32_t j = k + 1; j < n; ++j) m[i * n + j] -= l * m[k * n + j];
    }
  }
  return true;
}

inline void solve(const std::vector<double>& m, const std::vector<int32_t>& pivot, int32_t n,
                  double* b) {
  // The rows were swapped whole, multipliers too: all interchanges first, then L.
  for (int32_t k = 0; k < n; ++k) std::swap(b[k], b[pivot[k]]);
  for (int32_t k = 0; k < n; ++k) {
    for (int32_t i = k + 1; i < n; ++i) b[i] -= m[i * n + k] * b[k];
  }
  for (int32_t k = n - 1; k >= 0; --k) {
    for (int32_t j = k + 1; j < n; ++j) b[k] -= m[k * n + j] * b[j];
    b[k] /= m[k * n + k];
  }
}

// The name of the one request flag set on return; "" when none is set, "MANY" when several are.
inline std::string request_name(const BipntsArguments& a) {
  const std::pair<bool, const char*> flags[] = {
      {a.FUNCTN, "FUNCTN"}, {a.JACOBN, "JACOBN"}, {a.SOLVE, "SOLVE"},   {a.SAVSOL, "SAVSOL"},
      {a.SHOSOL, "SHOSOL"}, {a.STOSOL, "STOSOL"}, {a.REMESH, "REMESH"}};
  std::string name;
  for (const auto& [set, text] : flags) {
    if (!set) continue;
    if (!name.empty()) return "MANY";
    name = text;
  }
  return name;
}

class TwoPointCaller {
 public:
  TwoPointCaller(Problem problem, int32_t scalars, int32_t comps, int32_t pmax)
      : problem_(std::move(problem)) {
    const int32_t dim = scalars + comps * pmax;
    soln.assign(static_cast<size_t>(dim), 0.0);
    xfer.assign(static_cast<size_t>(dim), 0.0);
    upper.assign(static_cast<size_t>(dim), 1.0e30);
    lower.assign(static_cast<size_t>(dim), -1.0e30);
    mesh.assign(static_cast<size_t>(pmax), 0.0);
    newpt.assign(static_cast<size_t>(pmax), Logical(false));
    active.assign(static_cast<size_t>(comps), Logical(true));
    const int32_t ilen = 3 * pmax;
    const int32_t rlen = 2 * pmax + 7 * dim;
    iwork.assign(static_cast<size_t>(ilen + GUARD_WORDS), GUARD_INTEGER);
    rwork.assign(static_cast<size_t>(rlen + GUARD_WORDS), GUARD_REAL);
    a.PRUNIT = 0;
    a.ILEN = ilen;
    a.RLEN = rlen;
    a.SCALRS = scalars;
    a.COMPS = comps;
    a.PMAX = pmax;
    a.PASSES = 1;
    a.SSATOL = 1.0e-9;
    a.SSRTOL = 1.0e-6;
    a.SSJAGE = 20;
    a.TSATOL = 1.0e-9;
    a.TSRTOL = 1.0e-6;
    a.TSJAGE = 20;
    a.TSAGE = 2;
    a.TSINC = 2.0;
    a.TSDEC = 3.16;
    a.TSMAX = 1.0;
    a.TSMIN = 1.0e-10;
    a.TSINIT = 1.0e-3;
    a.NEWLIM = 10;
    a.TOLER0 = 0.0;
    a.TOLER1 = 1.0;
    a.TOLER2 = 1.0;
    connect();
  }

  // Points the argument list's arrays at the caller's own.
  void connect() {
    a.IWORK = iwork.data();
    a.RWORK = rwork.data();
    a.UPPER = upper.data();
    a.ACTIVE = active.data();
    a.LOWER = lower.data();
    a.XFER = xfer.data();
    a.NEWPT = newpt.data();
    a.MESH = mesh.data();
    a.SOLN = soln.data();
  }

  int32_t unknowns() const { return a.SCALRS + a.COMPS * a.POINTS; }

  // One call of the solver, then the service of its request (if any). False when it finished.
  bool step() {
    BIPNTS(a);
    if (!a.RESUME) return false;
    const std::string name = request_name(a);
    EXPECT_NE(name, "") << "a return with RESUME true carries no request";
    EXPECT_NE(name, "MANY") << "a return with RESUME true carries several requests";
    requests.push_back(name);
    if (clock_tick_ms > 0) advance_clock();
    if (before_service) before_service(*this, name);
    serve(name);
    return true;
  }

  // Serves requests until the solver finishes; false when it did not within `limit` calls.
  bool run(int limit = 100000) {
    a.RESUME = false;
    for (int i = 0; i < limit; ++i) {
      if (!step()) return true;
    }
    return false;
  }

  void serve(const std::string& name) {
    const int32_t n = unknowns();
    if (name == "FUNCTN") {
      residual_at(xfer.data(), scratch_);
      for (int32_t i = 0; i < n; ++i) xfer[i] = scratch_[i];
    } else if (name == "JACOBN") {
      matrix_.assign(static_cast<size_t>(n) * n, 0.0);
      problem_.jacobian(mesh.data(), a.POINTS, xfer.data(), matrix_.data());
      if (a.TRANS) {
        for (int32_t i = 0; i < n; ++i) {
          if (problem_.transient(i, n)) matrix_[i * n + i] -= 1.0 / a.TSTEP;
        }
      }
      double largest = 0.0;
      for (double v : matrix_) largest = std::max(largest, std::fabs(v));
      EXPECT_TRUE(factor(matrix_, pivot_, n));
      double smallest = 1.0e300;
      for (int32_t i = 0; i < n; ++i) smallest = std::min(smallest, std::fabs(matrix_[i * n + i]));
      a.CONDTN = largest / smallest;
      ++jacobians;
    } else if (name == "SOLVE") {
      solve(matrix_, pivot_, n, xfer.data());
    } else if (name == "STOSOL") {
      previous.assign(xfer.begin(), xfer.begin() + n);
    } else if (name == "SAVSOL") {
      saved.assign(xfer.begin(), xfer.begin() + n);
    } else if (name == "SHOSOL") {
      shown.emplace_back(xfer.begin(), xfer.begin() + n);
    } else if (name == "REMESH") {
      ++remeshes;
    }
  }

  // The residual at x (with the time term when TRANS is set) into f.
  void residual_at(const double* x, std::vector<double>& f) {
    const int32_t n = unknowns();
    f.assign(static_cast<size_t>(n), 0.0);
    problem_.residual(mesh.data(), a.POINTS, x, f.data());
    if (a.TRANS) {
      for (int32_t i = 0; i < n; ++i) {
        if (problem_.transient(i, n)) f[i] -= (x[i] - previous[i]) / a.TSTEP;
      }
    }
  }

  int count(const std::string& name) const {
    return static_cast<int>(std::count(requests.begin(), requests.end(), name));
  }

  // The work spaces are untouched beyond ILEN and RLEN.
  void expect_guards_intact() const {
    for (int32_t k = 0; k < GUARD_WORDS; ++k) {
      EXPECT_EQ(iwork[a.ILEN + k], GUARD_INTEGER) << "IWORK written beyond ILEN";
      EXPECT_EQ(rwork[a.RLEN + k], GUARD_REAL) << "RWORK written beyond RLEN";
    }
  }

  void advance_clock() {
    auto& t = *fixed_date_time;
    int64_t ms = ((int64_t{t[4]} * 60 + t[5]) * 60 + t[6]) * 1000 + t[7] * 10 + t[8] / 10;
    ms = (ms + clock_tick_ms) % 86'400'000;
    t[4] = static_cast<int32_t>(ms / 3'600'000);
    t[5] = static_cast<int32_t>(ms / 60'000 % 60);
    t[6] = static_cast<int32_t>(ms / 1000 % 60);
    t[7] = static_cast<int32_t>(ms % 1000 / 10);
    t[8] = static_cast<int32_t>(ms % 10 * 10);
  }

  BipntsArguments a;
  std::vector<double> soln, xfer, upper, lower, mesh, rwork;
  std::vector<int32_t> iwork;
  std::vector<Logical> newpt, active;
  std::vector<double> previous, saved;
  std::vector<std::vector<double>> shown;
  std::vector<std::string> requests;
  int jacobians = 0;
  int remeshes = 0;
  // When positive, every request moves the fixed clock on by this many milliseconds.
  int clock_tick_ms = 0;
  // Called with each request before it is served (tests look at XFER as the solver left it).
  std::function<void(TwoPointCaller&, const std::string&)> before_service;

 private:
  Problem problem_;
  std::vector<double> matrix_, scratch_;
  std::vector<int32_t> pivot_;
};

// Holds the clock still (at `hour`:`minute`:`second`) while it lives; the caller can move it.
class FixedClock {
 public:
  FixedClock(int32_t hour, int32_t minute, int32_t second, int32_t hundredths = 0) {
    fixed_date_time = std::array<int32_t, 9>{0, 2024, 5, 17, hour, minute, second, hundredths, 0};
  }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
  ~FixedClock() { fixed_date_time.reset(); }
};

}  // namespace braxo::bipnts_test
