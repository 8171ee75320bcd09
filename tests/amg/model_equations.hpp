// Model systems for the multigrid library's tests and benchmarks: scalar five- and seven-point
// equations on a grid with walls (every link beyond the grid is zero, the centre keeps the wall
// links: a Dirichlet wall), in the library's operator layout, and the control record of a
// scalar (IAR 0, NV 1) solution.
#pragma once

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "amg/library_driver.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::amg_model {

struct Grid {
  int32_t ni, nj, nk;
  int32_t cells() const { return ni * nj * nk; }
  int32_t dims() const { return nk > 1 ? 3 : 2; }
  int32_t npts() const { return nk > 1 ? 7 : 5; }
};

// Links of one cell: the coefficients of the east, west, north, south, high and low neighbours.
struct Links {
  float e, w, n, s, h, l;
};

// Diffusion with unit links, the x links scaled by `x_scale`; upwind convection along +x at cell
// Peclet number `peclet` adds it to the west link.
inline Links model_links(float x_scale, float peclet) {
  return {x_scale, x_scale + peclet, 1.0f, 1.0f, 1.0f, 1.0f};
}

// The operator A(NPTS, cells) of the scalar equations: entry numbers of the five-point plane
// (1 N, 2 W, 3 P, 4 E, 5 S) and the seven-point grid (and 6 H, 7 L).
inline std::vector<float> model_operator(const Grid& g, const Links& k) {
  const int32_t np = g.npts();
  std::vector<float> a(static_cast<size_t>(np) * g.cells(), 0.0f);
  const bool solid = g.dims() == 3;
  const float centre = k.e + k.w + k.n + k.s + (solid ? k.h + k.l : 0.0f);
  int32_t c = 0;
  for (int32_t kk = 1; kk <= g.nk; ++kk) {
    for (int32_t j = 1; j <= g.nj; ++j) {
      for (int32_t i = 1; i <= g.ni; ++i, ++c) {
        float* row = a.data() + static_cast<size_t>(np) * c;
        row[0] = j < g.nj ? -k.n : 0.0f;
        row[1] = i > 1 ? -k.w : 0.0f;
        row[2] = centre;
        row[3] = i < g.ni ? -k.e : 0.0f;
        row[4] = j > 1 ? -k.s : 0.0f;
        if (solid) {
          row[5] = kk < g.nk ? -k.h : 0.0f;
          row[6] = kk > 1 ? -k.l : 0.0f;
        }
      }
    }
  }
  return a;
}

// A start of unit size: values uniform in [-1, 1].
inline std::vector<float> random_start(const Grid& g, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> x(g.cells());
  for (float& v : x) v = u(gen);
  return x;
}

struct Method {
  int32_t icycle = 1, itype = 1, igmres = 0, ipreco = 1, nbcycle = 200;
  float resfac = 1.0e-6f, relax = 0.95f;
  int32_t nbrelax = 3, nbprer = 1;
};

// The 22 control words of an IAR 0 solution of NV unknowns per cell on unit `unit` (negative:
// no printing).
inline std::vector<float> control_words(const Grid& g, const Method& m, int32_t unit,
                                        int32_t nv = 1) {
  std::vector<float> c(22, 0.0f);
  const float words[22] = {float(g.ni), float(g.nj), float(g.nk), float(nv), float(g.npts()),
                           float(unit), float(m.icycle), 0.0f, float(m.nbcycle),
                           float(m.nbrelax), 1.0f, float(m.igmres), float(m.ipreco), 0.0f, 0.0f,
                           m.resfac, m.relax, 0.0f, float(m.nbprer), 0.0f, float(m.itype), 0.0f};
  for (int32_t k = 0; k < 22; ++k) c[k] = words[k];
  return c;
}

// Processor seconds of the process so far: on a shared machine a steadier measure of a
// single-threaded solution than the wall clock.
inline double processor_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

// What the library writes on `unit` while `solve` runs: the unit is connected to a temporary
// file for the call.
template <class Solve>
inline std::string library_print(int32_t unit, Solve&& solve) {
  std::string path = (std::filesystem::temp_directory_path() / "braxo-mg-XXXXXX").string();
  const int fd = ::mkstemp(path.data());
  if (fd >= 0) ::close(fd);
  recio::OpenOptions options;
  options.file = path;
  options.status = recio::FileStatus::Replace;
  recio::open_unit(unit, options);
  solve();
  recio::close_unit(unit);
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  std::filesystem::remove(path);
  return text.str();
}

// What a solution through MGSOLV gave: the cycles it ran, the rms residual before the first
// and after the last, the mean factor per cycle, its time.
struct Solution {
  int32_t cycles = 0;
  float first_rms = 0.0f, last_rms = 0.0f;
  double seconds = 0.0;
  std::vector<float> x;
  double factor() const {
    return cycles > 0 ? std::pow(static_cast<double>(last_rms) / first_rms, 1.0 / cycles) : 1.0;
  }
};

// The work length the library needs for the grid and method.
inline int32_t work_length(const Grid& g, const Method& m, int32_t nv = 1) {
  int32_t nc, nwfine, nwcrs, nlev, lwmin;
  MGCHCK(g.ni, g.nj, g.nk, g.npts(), nv, 0, -1, 0, 0, m.igmres, 0, 6, nc, nwfine, nwcrs, nlev,
         lwmin);
  return lwmin;
}

// Solves the IAR 0 system A x = 0 of NV unknowns per cell from x0 through MGSOLV with printing
// on `unit`, connected to a temporary file whose cycle lines ("cycle max mean rms") give the
// history.
inline Solution solve_system(const Grid& g, int32_t nv, std::vector<float> a, const Method& m,
                             const std::vector<float>& x0, int32_t unit = 91) {
  const size_t words = static_cast<size_t>(g.cells()) * nv;
  std::vector<float> x = x0, s(words, 0.0f), r(words, 0.0f);
  const int32_t lw = work_length(g, m, nv);
  std::vector<float> w(static_cast<size_t>(lw) + 1, 0.0f);
  const std::vector<float> ctrl = control_words(g, m, unit, nv);
  Solution out;
  const std::string printed = library_print(unit, [&] {
    const double t0 = processor_seconds();
    MGSOLV(w.data(), a.data(), x.data(), s.data(), r.data(), ctrl.data(), lw);
    out.seconds = processor_seconds() - t0;
  });
  std::istringstream in(printed);
  bool first = true;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    int32_t cycle;
    double mx, mean, rms;
    if (!(words >> cycle >> mx >> mean >> rms)) continue;
    if (first) out.first_rms = static_cast<float>(rms);
    first = false;
    out.cycles = cycle;
    out.last_rms = static_cast<float>(rms);
  }
  out.x = std::move(x);
  return out;
}

// The scalar model equations from x0.
inline Solution solve(const Grid& g, const Links& k, const Method& m, const std::vector<float>& x0,
                      int32_t unit = 91) {
  return solve_system(g, 1, model_operator(g, k), m, x0, unit);
}

}  // namespace braxo::amg_model
