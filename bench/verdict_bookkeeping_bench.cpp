// What the sweep test's bookkeeping costs a sweep: the floors measured from the slabs and the
// fields watched from sweep to sweep. The 128 x 128 lid cavity with momentum and continuity
// coupled in the multigrid solver (examples/lid_cavity_amg), its velocities held back by a false
// time step, makes a fixed count of sweeps still on its way to its answer, once as it stands and
// once with the bookkeeping (the floors and the field watch) turned off. So does the cut channel of
// the multi-block method (examples/multiblock_channel, its second block twice as fine), whose
// solver measures the floors of its own equations. The
// solver program runs in a child of this process that sets the switch itself (the product reads
// no switch from its environment); each is run three times and the fastest kept. Reports the time
// a sweep of each and their ratio.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "assembly/sweep_verdicts.hpp"
#include "control/process_entry.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/multiblock_cases.hpp"
#include "window/display/application.hpp"

namespace {

using namespace braxo::testing_support;

constexpr int kSweeps = 200;

// The solver program in a child process started from this one, in `dir`, with the bookkeeping
// switched as asked. Its exit status (-1 where it did not end normally).
int run_in_child(const CaseDirectory& dir, bool bookkeeping) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(100);
    braxo::set_verdict_bookkeeping(bookkeeping);
    if (!braxo::claim_run_folder()) _exit(1);
    const int status = braxo::WinMain();
    braxo::release_run_folder();
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The fastest time a sweep of three runs, in ms.
double ms_per_sweep(const BrxdatFile& file, const CaseFiles& files, bool bookkeeping) {
  double best = 1.0e30;
  for (int k = 0; k < 3; ++k) {
    CaseDirectory dir;
    write_case_files(dir, files);
    dir.write_brxdat(file);
    const auto start = std::chrono::steady_clock::now();
    const int status = run_in_child(dir, bookkeeping);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(dir.path("result"));
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> ending = ending_lines(text.str());
    const int sweeps = ending.empty() ? 0 : sweeps_of(ending[0]);
    if (status != 0 || sweeps != kSweeps) {
      std::printf("  a run made %d sweeps of %d: no time a sweep is told\n", sweeps, kSweeps);
      return 0.0;
    }
    best = std::min(best, 1.0e3 * seconds / sweeps);
  }
  return best;
}

void report(const char* title, const BrxdatFile& file, const CaseFiles& files) {
  const double with = ms_per_sweep(file, files, true);
  const double without = ms_per_sweep(file, files, false);
  std::printf("%s, %d sweeps\n", title, kSweeps);
  std::printf("  with the verdict's bookkeeping     %8.3f ms/sweep\n", with);
  std::printf("  without it                         %8.3f ms/sweep\n", without);
  std::printf("  ratio                              %8.3f\n", without > 0.0 ? with / without : 0.0);
}

}  // namespace

int main() {
  BrxdatFile file = lid_cavity_amg(128, 100.0);
  // The velocities held back by a false time step that lets the lid's flow cross an eighth of a
  // cell a sweep: the fields are still on their way after kSweeps sweeps, so that every run, with
  // the bookkeeping and without, makes all of them (a run that converged or stalled earlier
  // would spread its set-up over fewer sweeps).
  for (const char* v : {"U1", "V1"}) file.run(1).variable(v).set("DTFALS", 1.0e-3);
  file.run(1).set("LSWEEP", kSweeps).set("RESFAC", 1.0e-12);
  report("Coupled lid cavity, 128 x 128", file, {});
  // References far below the rounding, which the channel reaches after some 800 sweeps.
  BrxdatFile channel = multiblock_channel(2, 2);
  channel.run(1).set("LSWEEP", kSweeps).set("SELREF", true).set("RESFAC", 1.0e-10);
  report("Multi-block channel, 20 x 16 and 40 x 32 cells", channel, multiblock_channel_files(2, 2));
  return 0;
}
