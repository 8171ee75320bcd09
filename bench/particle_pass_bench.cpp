// Particle steps per second of a tracking pass over the converged plane-channel flow of the
// examples (100 x 20 cells, the solver program's own field dump), 2000 starts of heat-exchanging
// drops (GPTYPE 40) across the inlet, against a plain loop in the same process that does, for
// as many steps, only what every step must: the linear interpolation of the three staggered face
// velocities at the particle and the exact integration of its three velocity components and its
// position. A step of the pass may cost at most 30 plain steps, and a pass allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "control/constant_tables.hpp"
#include "control/run_state.hpp"
#include "control/time_step_words.hpp"
#include "models/particles/particle_momentum.hpp"
#include "models/particles/particle_tracker.hpp"
#include "models/particles/tracker_case.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_hook.hpp"
#include "models/particles/tracking_loop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/case_directory.hpp"
#include "support/global_state.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/slab_run.hpp"

// Every allocation of the process is counted: a pass must make none.
namespace {
std::atomic<long> allocations{0};
}
// The replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n > 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace braxo;

constexpr int kNx = 100, kNy = 20, kStarts = 2000;
constexpr double kMaxRatio = 30.0;

// The converged channel: U1, V1 and H1 of the solver's text field dump, cell (ix, iy) at
// (ix-1)*NY + iy-1.
struct Channel {
  std::vector<float> u, v, h;
};

Channel converged_channel() {
  testing_support::CaseDirectory dir;
  dir.write_brxdat(testing_support::plane_channel(kNx, kNy));
  const testing_support::SolverRun run = testing_support::run_solver(dir, 300);
  if (run.exit_status != 0) std::abort();
  const std::vector<std::string> lines = dir.read_lines(dir.settings().dump_file());
  std::istringstream counts(lines.at(2));
  int nx = 0, ny = 0, nz = 0, nphi = 0;
  counts >> nx >> ny >> nz >> nphi;
  std::vector<std::string> names;
  for (int n = 0; n < nphi; ++n) {
    std::string name = lines.at(5).substr(static_cast<std::size_t>(4 * n), 4);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  std::size_t at = 6 + static_cast<std::size_t>((nx + 5) / 6 + (ny + 5) / 6 + (nz + 5) / 6);
  while (at < lines.size() && lines[at].find_first_not_of("TF") != std::string::npos) ++at;
  const std::string flags = lines.at(at++);
  Channel c;
  const int per_block = (nx * ny + 5) / 6;
  for (int n = 0; n < nphi && n < static_cast<int>(flags.size()); ++n) {
    if (flags[static_cast<std::size_t>(n)] != 'T') continue;
    std::vector<float> values;
    for (int k = 0; k < per_block; ++k, ++at) {
      for (std::size_t col = 0; col + 13 <= lines.at(at).size(); col += 13)
        values.push_back(std::stof(lines[at].substr(col, 13)));
    }
    if (names[static_cast<std::size_t>(n)] == "U1") c.u = values;
    if (names[static_cast<std::size_t>(n)] == "V1") c.v = values;
    if (names[static_cast<std::size_t>(n)] == "H1") c.h = values;
  }
  return c;
}

// The tracker in this process over the channel's fields: U1, V1 and the gas temperature
// TEM1 = 300 K + 100 K H1 in whole-field stores, an exit over the outlet, sticking walls.
void set_up_tracker(const Channel& c, const std::string& directory) {
  using testing_support::TrackerCase;
  testing_support::reset_global_state();
  testing_support::set_special_values();
  std::fill(&F[1], &F[TrackerCase::kCleared + 1], 0.0f);
  TrackerCase::steady_run_words();
  LSWEEP = 1000;
  TSTSWP = -1;  // no tracker messages
  NFTOT = 100000;
  RHO1 = 1.0f;
  ENUL = 1.0e-4f;
  TrackerCase::grid(kNx, kNy, 1, 2.0f, 0.1f, 1.0f);
  testing_support::lay_out_variables(
      {{3, "U1", 10000, false}, {5, "V1", 15000, false}, {25, "TEM1", 20000, false}});
  for (int i = 0; i < NXNY; ++i) {
    F[10001 + i] = c.u[static_cast<std::size_t>(i)];
    F[15001 + i] = c.v[static_cast<std::size_t>(i)];
    F[20001 + i] = 300.0f + 100.0f * c.h[static_cast<std::size_t>(i)];
  }
  PRNDTL[25] = 0.7f;
  recio::OpenOptions o;
  o.file = directory + "/messages";
  o.status = recio::FileStatus::Replace;
  recio::open_unit(31, o);
  IDAT[6] = 31;
  NUMPAT = 1;
  NAMPAT[1] = "GXOUT";
  const float exit_patch[10] = {1, 2, kNx, kNx, 1, kNy, 1, 1, 1, 1};
  for (int k = 0; k < 10; ++k) patch_word(1, k + 1) = exit_patch[k];
  TrackerCase::settings(40);  // drag and heat transfer, sticking walls
  RG[95] = TLPX1;             // the Nusselt number of the gas's Prandtl number
  RG[96] = 0.026f;            // gas conductivity
  RG[90] = 0.6f;
  RG[82] = 4180.0f;           // specific heat of the drops
  CG[6] = "NONE";             // no track listing
  TrackerCase::call(1, 1);
  SETIDX();
  TrackerCase::call(1, 2);
  TrackerCase::call(19, 1);
  TrackerCommon& t = TRKCOM;
  t.NWREC = 12;
  for (int k = 1; k <= kStarts; ++k) {
    float* r = F + t.FRSTF + (k - 1) * t.NWREC;
    const float y = 0.1f * (static_cast<float>(k) - 0.5f) / kStarts;
    const float words[12] = {-(static_cast<float>(k) + 0.1f), 0.05f, y, 0.5f, 0.1f, 0.0f, 0.0f,
                             1.0e-4f, 1000.0f, 1.0f, 290.0f, 0.0f};
    for (int w = 0; w < 12; ++w) r[w + 1] = words[w];
  }
  t.NTRACK = kStarts;
  t.LSTLAB = kStarts;
  t.LASTF = t.FRSTF + kStarts * t.NWREC;
  ISWEEP = 2;
  t.GLASTS = false;
}

// The plain loop: particles moved through the same staggered field; each step interpolates the
// three gas velocity components between the faces of the particle's cell (the cell found from
// the uniform grid) and integrates the three velocity components with the tracker's component
// integrator over a step of 10 ms (the third component's field is zero: the channel is plane).
struct PlainParticle {
  float x, y, z, u, v, w;
};
float plain_steps(const Channel& c, const std::vector<float>& zero, long steps) {
  const float dx = 2.0f / kNx, dy = 0.1f / kNy, dt = 0.01f, a = 1.0f / 5.6e-3f;
  const float* uf = c.u.data();
  const float* vf = c.v.data();
  const float* wf = zero.data();
  PlainParticle p[64];
  for (int k = 0; k < 64; ++k) p[k] = {0.05f, 0.1f * (k + 0.5f) / 64.0f, 0.5f, 0.0f, 0.0f, 0.0f};
  float sum = 0.0f;
  for (long s = 0; s < steps; ++s) {
    PlainParticle& q = p[s & 63];
    int ix = static_cast<int>(q.x / dx), iy = static_cast<int>(q.y / dy);
    ix = ix < 1 ? 1 : (ix > kNx - 2 ? kNx - 2 : ix);
    iy = iy < 1 ? 1 : (iy > kNy - 2 ? kNy - 2 : iy);
    const float fx = q.x / dx - static_cast<float>(ix), fy = q.y / dy - static_cast<float>(iy);
    const int i = ix * kNy + iy;
    const float ug = uf[i - kNy] + (uf[i] - uf[i - kNy]) * fx;
    const float vg = vf[i - 1] + (vf[i] - vf[i - 1]) * fy;
    const float wg = wf[i] + (wf[i] - wf[i]) * 0.5f;
    q.x += dt * q.u;
    q.y += dt * q.v;
    q.z += dt * q.w;
    q.u = integrate_component(q.u, ug, a, a, 0.0f, dt, 1);
    q.v = integrate_component(q.v, vg, a, a, 0.0f, dt, 1);
    q.w = integrate_component(q.w, wg, a, a, 0.0f, dt, 1);
    if (q.x > 1.9f) q.x = 0.05f;
    sum += q.u;
  }
  return sum;
}

// The steps of a pass, counted by the user hook at the end of every step.
long pass_steps = 0;
void count_steps(int32_t ipoint, int32_t isub) {
  if (ipoint == 5) ++pass_steps;
  TRKIUS_DEFAULT(ipoint, isub);
}

void BM_ParticlePass(benchmark::State& state) {
  static const Channel channel = converged_channel();
  const std::vector<float> zero(channel.u.size(), 0.0f);
  const std::string directory =
      (std::filesystem::temp_directory_path() / "braxo-particle-bench").string();
  std::filesystem::create_directories(directory);
  set_up_tracker(channel, directory);
  trkius_entry = count_steps;
  double pass_seconds = 0.0, plain_seconds = 0.0;
  long steps = 0, allocated = 0;
  for (auto _ : state) {
    pass_steps = 0;
    const long before = allocations.load();
    auto start = std::chrono::steady_clock::now();
    PSICEL();
    pass_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocated += allocations.load() - before;
    steps += pass_steps;
    // The plain loop's time: the least of five repeats (it is short, and the machine shared).
    double least = 1.0e30;
    for (int repeat = 0; repeat < 5; ++repeat) {
      start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(plain_steps(channel, zero, pass_steps));
      least = std::min(
          least, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    plain_seconds += least;
  }
  const double ratio = pass_seconds / plain_seconds;
  state.counters["steps_per_pass"] = static_cast<double>(steps) / state.iterations();
  state.counters["pass_steps_per_s"] = static_cast<double>(steps) / pass_seconds;
  state.counters["plain_steps_per_s"] = static_cast<double>(steps) / plain_seconds;
  state.counters["ratio"] = ratio;
  state.counters["allocations_per_pass"] = static_cast<double>(allocated) / state.iterations();
  recio::close_all_units();
  std::printf("particle pass: %.0f steps a pass, %.3g steps/s; plain loop %.3g steps/s; a step "
              "costs %.1f plain steps (at most %.0f); %ld allocations in %lld passes\n",
              static_cast<double>(steps) / static_cast<double>(state.iterations()),
              static_cast<double>(steps) / pass_seconds,
              static_cast<double>(steps) / plain_seconds, ratio, kMaxRatio, allocated,
              static_cast<long long>(state.iterations()));
  if (allocated > 0) state.SkipWithError("a tracking pass allocated");
  if (ratio > kMaxRatio) state.SkipWithError("a step costs more than 30 plain steps");
}
BENCHMARK(BM_ParticlePass)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
