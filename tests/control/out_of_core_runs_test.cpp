// A three-dimensional run that its work array cannot hold keeps slab stores on scratch files.
// The grids here are small: the run's own in-core limit NFMAX (IDEB(11) = -m holds F to
// m + NX*NY*NZ words) takes the layout through its cuts as a grid too large for the ceiling does,
// one cut more for each limit a word below what the last one used; a low ceiling in the
// installation's settings takes them too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/tmpfs_mount.hpp"

namespace braxo::testing_support {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVelocityCut = "* 3D velocity coeffs stored out of core";
constexpr const char* kPreviousTimeCut = "* last-time variables stored out of core";
constexpr const char* kDependentCut = "* Dependent variables stored out of core";
constexpr const char* kWholeFieldCut = "*** whf solver cut out to reduce storage";

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The lid cavity of lid_cavity_3d moving for three steps of 0.1 s: every store group of the
// layout, the previous time step's values too.
BrxdatFile transient_cube(int n) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Lid-driven cube, three steps", n, n, n);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("IOPTN", 9);
  run.set("LSWEEP", 40).set("RHO1", 1.0).set("ENUL", 0.01).set("RESFAC", 1.0e-2);
  run.time_step_ends({0.1, 0.2, 0.3});
  flow_variables(run, 0.3);
  run.variable("P1").set("ISLN", 30).set("LITER", 20);
  run.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.3).set("IPRN", 14);
  for (const char* v : {"U1", "V1", "W1"})
    run.variable(v).set("ITERMS", run.variable(v).data().ITERMS * 7);
  run.patch("LID", "NWALL", {.ixl = n, .iyf = n, .iyl = n, .izl = n, .itl = 3});
  run.patch("BOTTOM", "SWALL", {.ixl = n, .izl = n, .itl = 3});
  run.coval("LID", "U1", 1.0f, 1.0f);
  run.coval("BOTTOM", "U1", 1.0f, 0.0f);
  return file;
}

// The cuts the screen unit names, in order.
std::vector<std::string> cuts(const std::string& screen) {
  std::vector<std::string> found;
  for (size_t at = 0; at < screen.size();) {
    const size_t end = std::min(screen.find('\n', at), screen.size());
    const std::string line = screen.substr(at, end - at);
    for (const char* cut : {kVelocityCut, kPreviousTimeCut, kDependentCut, kWholeFieldCut})
      if (line.ends_with(cut)) found.emplace_back(cut);
    at = end + 1;
  }
  return found;
}

// The whole number at the end of the last line holding `text`; -1 when none does.
int64_t last_number_after(const std::string& screen, const std::string& text) {
  const size_t at = screen.rfind(text);
  if (at == std::string::npos) return -1;
  return std::stoll(screen.substr(at + text.size()));
}

// The line with which the run's sweeps ended, the one before the run's end line.
std::string ending_line(const std::string& screen) {
  const size_t end = screen.find("   ended. Libref=");
  if (end == std::string::npos) return "no ending";
  const size_t last = screen.rfind('\n', end);
  const size_t first = screen.rfind('\n', last - 1);
  return screen.substr(first + 1, last - first - 1);
}

// The files left in a folder.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().string());
  return names;
}

// The words the run takes with its first `cuts` cuts, each taken by a limit a word below what
// the run took without it.
int64_t words_with_cuts(const BrxdatFile& file, int cuts) {
  CaseDirectory dir;
  BrxdatFile measured = file;
  measured.run(1).set("LSWEEP", 1);
  int64_t used = 0;
  for (int k = 0; k <= cuts; ++k) {
    dir.write_brxdat(k == 0 ? measured : held_to_words(measured, used - 1));
    const SolverRun run = run_solver(dir);
    used = last_number_after(run.out, "Number used after BFC allowance is");
    if (used < 0) ADD_FAILURE() << run.out;
  }
  return used;
}

struct ChainCase {
  const char* name;
  BrxdatFile (*file)();
  std::vector<const char*> cuts;  // in the order the layout takes them
};

class OutOfCoreChain : public ::testing::TestWithParam<ChainCase> {};

// Each cut, taken by a limit one word below what the run took with the cuts before it, gives
// the fields of the run held in memory bit for bit and the same ending; the scratch files are
// nameless from their opening on, so the run's temporary folder stays empty.
TEST_P(OutOfCoreChain, EachCutGivesTheFieldsOfTheRunInMemory) {
  const ChainCase& c = GetParam();
  CaseDirectory dir;
  const std::string tmp = dir.path("tmp");
  fs::create_directory(tmp);
  const RunOptions options{.environment = {{"TMPDIR", tmp}}};

  dir.write_brxdat(c.file());
  const SolverRun in_core = run_solver(dir, options);
  ASSERT_EQ(in_core.exit_status, 0) << in_core.out;
  const std::string fields = dir.read_file("phi");
  const std::string ending = ending_line(in_core.out);
  int64_t used = last_number_after(in_core.out, "Number used after BFC allowance is");
  ASSERT_GT(used, 0);

  for (size_t k = 1; k <= c.cuts.size(); ++k) {
    SCOPED_TRACE(c.cuts[k - 1]);
    dir.write_brxdat(held_to_words(c.file(), used - 1));
    const SolverRun run = run_solver(dir, options);
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_EQ(cuts(run.out), std::vector<std::string>(c.cuts.begin(), c.cuts.begin() + k));
    EXPECT_EQ(dir.read_file("phi"), fields);
    EXPECT_EQ(ending_line(run.out), ending);
    EXPECT_TRUE(files_in(tmp).empty());
    const int64_t now = last_number_after(run.out, "Number used after BFC allowance is");
    EXPECT_LT(now, used);
    used = now;
  }
}

BrxdatFile steady_cube() {
  BrxdatFile file = lid_cavity_3d(12);
  file.run(1).set("LSWEEP", 400);
  return file;
}
BrxdatFile moving_cube() { return transient_cube(10); }

// The cube of 16 x 16 x 16 cells for 60 sweeps with SMART velocities (the deferred correction
// reads two slabs below and above a face along z) or upwind, the velocities solved slab by slab
// or over the whole field (which keeps them in core: their d(vel)/dp stay whole-field stores).
BrxdatFile cube16(bool smart, bool whole_field_velocities) {
  BrxdatFile file = lid_cavity_3d(16);
  BrxdatRun& run = file.run(1);
  run.set("LSWEEP", 60);
  if (smart) limited_scheme_velocities(run, 16, 16, 16, 6);
  if (whole_field_velocities)
    for (const char* v : {"U1", "V1", "W1"}) run.variable(v).set("ISLN", 30);
  return file;
}
BrxdatFile smart_slab_cube() { return cube16(true, false); }
BrxdatFile smart_whole_field_cube() { return cube16(true, true); }
BrxdatFile upwind_whole_field_cube() { return cube16(false, true); }

INSTANTIATE_TEST_SUITE_P(
    Cubes, OutOfCoreChain,
    ::testing::Values(ChainCase{"Steady", steady_cube, {kVelocityCut, kDependentCut}},
                      ChainCase{"Transient", moving_cube,
                                {kVelocityCut, kPreviousTimeCut, kDependentCut}},
                      ChainCase{"SmartSlabVelocities", smart_slab_cube,
                                {kVelocityCut, kDependentCut}},
                      ChainCase{"SmartWholeFieldVelocities", smart_whole_field_cube,
                                {kDependentCut}},
                      ChainCase{"UpwindWholeFieldVelocities", upwind_whole_field_cube,
                                {kDependentCut}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// Whole-field velocities that the words do not hold even with their slabs out of core are solved
// slab by slab, as the run says: the fields are those of the run that solves them so in memory.
TEST(OutOfCoreRuns, WholeFieldVelocitiesCutToSlabsSolveAsTheSlabWiseRunInMemory) {
  CaseDirectory dir;
  dir.write_brxdat(smart_slab_cube());
  ASSERT_EQ(run_solver(dir).exit_status, 0);
  const std::string slab_wise = dir.read_file("phi");

  const BrxdatFile whole_field = smart_whole_field_cube();
  dir.write_brxdat(held_to_words(whole_field, words_with_cuts(whole_field, 1) - 1));
  const SolverRun cut = run_solver(dir);
  ASSERT_EQ(cut.exit_status, 0) << cut.out;
  EXPECT_EQ(cuts(cut.out), (std::vector<std::string>{kDependentCut, kVelocityCut}));
  for (const char* v : {"U1", "V1", "W1"})
    EXPECT_TRUE(contains(cut.out, std::string("* ") + v + " now solved slab by slab")) << v;
  EXPECT_EQ(dir.read_file("phi"), slab_wise);
}

// The cuts follow the work array's ceiling, not only the run's own limit: the example's cube of
// 32 x 32 x 32 cells, which takes more than the least ceiling the installation's settings may
// set (1 000 000 words) in core, keeps its velocity coefficients out of core, the first cut,
// under a ceiling a word below what it takes, with the same fields.
TEST(OutOfCoreRuns, ALowCeilingInTheSettingsTakesTheCuts) {
  CaseDirectory dir;
  BrxdatFile file = lid_cavity_3d(32);
  file.run(1).set("LSWEEP", 3);
  dir.write_brxdat(file);
  const SolverRun in_core = run_solver(dir);
  ASSERT_EQ(in_core.exit_status, 0) << in_core.out;
  EXPECT_TRUE(cuts(in_core.out).empty()) << in_core.out;
  const int64_t in_core_words =
      last_number_after(in_core.out, "Number used after BFC allowance is");
  ASSERT_GT(in_core_words, 1000000);
  const std::string fields = dir.read_file("phi");

  const int64_t ceiling = in_core_words - 1;
  dir.set_config("NFDIM", std::to_string(ceiling));
  const SolverRun cut = run_solver(dir);
  ASSERT_EQ(cut.exit_status, 0) << cut.out;
  EXPECT_EQ(cuts(cut.out), std::vector<std::string>{kVelocityCut});
  EXPECT_EQ(last_number_after(cut.out, "Number of F-array locations available is"), ceiling);
  EXPECT_LE(last_number_after(cut.out, "Number used after BFC allowance is"), ceiling);
  EXPECT_EQ(dir.read_file("phi"), fields);
}

// Past the out-of-core cuts the whole-field solution is cut: the run says which variables it now
// solves slab by slab and the words with which they stay whole-field, and with those words the
// cut is not taken.
TEST(OutOfCoreRuns, TheWholeFieldCutNamesTheVariablesItSolvesSlabBySlab) {
  CaseDirectory dir;
  BrxdatFile file = steady_cube();
  file.run(1).set("LSWEEP", 3);
  // A word short of the layout with the velocity coefficients and the variables' slabs out of
  // core.
  const int64_t out_of_core = words_with_cuts(file, 2);
  dir.write_brxdat(held_to_words(file, out_of_core - 1));
  const SolverRun cut = run_solver(dir);
  // The whole-field cut takes the variables back into core; where the words do not hold them
  // there, they go out of core again.
  std::vector<std::string> taken = cuts(cut.out);
  if (taken.size() == 4 && taken.back() == kDependentCut) taken.pop_back();
  ASSERT_EQ(taken, (std::vector<std::string>{kVelocityCut, kDependentCut, kWholeFieldCut}));
  const size_t at = cut.out.find(kWholeFieldCut);
  const std::string notice = cut.out.substr(at, cut.out.find("Number of F-array", at) - at);
  EXPECT_TRUE(contains(notice, "* P1 now solved slab by slab")) << notice;
  EXPECT_FALSE(contains(notice, "* U1 now")) << notice;  // solved slab by slab already
  EXPECT_TRUE(contains(notice, "* kept whole-field by a larger F:")) << notice;
  const std::string needs = "Needs ";
  ASSERT_TRUE(contains(notice, needs)) << notice;
  const int64_t whole_field = std::stoll(notice.substr(notice.find(needs) + needs.size()));
  EXPECT_EQ(whole_field, out_of_core);
  // The notice is in the printed output too.
  const std::string printed = dir.read_file("result");
  EXPECT_TRUE(contains(printed, "* P1 now solved slab by slab")) << printed;

  dir.write_brxdat(held_to_words(file, whole_field));
  const SolverRun kept = run_solver(dir);
  EXPECT_EQ(kept.exit_status, 0) << kept.out;
  EXPECT_EQ(cuts(kept.out), (std::vector<std::string>{kVelocityCut, kDependentCut}));
}

// ---- Scratch files --------------------------------------------------------------------------------

// The steady cube out of core, sweeping until it is stopped.
BrxdatFile endless_out_of_core_cube() {
  BrxdatFile file = steady_cube();
  file.run(1).set("LSWEEP", 1000000).set("RESFAC", 1.0e-20).set("SELREF", false);
  for (const char* v : {"P1", "U1", "V1", "W1"}) file.run(1).variable(v).set("RESREF", 1.0e-30);
  return held_to_words(file, words_with_cuts(file, 2));
}

// Killed while its scratch files are open, the run leaves none: they were nameless all along,
// yet open.
TEST(OutOfCoreRuns, AKilledRunLeavesNoScratchFile) {
  CaseDirectory dir;
  const std::string tmp = dir.path("tmp");
  fs::create_directory(tmp);
  dir.write_brxdat(endless_out_of_core_cube());
  int nameless_open = -1;
  std::vector<std::string> seen;
  RunOptions options{.environment = {{"TMPDIR", tmp}}};
  options.while_running = [&](pid_t pid, double, const SolverRun& so_far) {
    if (nameless_open >= 0 || !contains(so_far.out, "file for d(vel)/dp storage opened")) return;
    seen = files_in(tmp);
    nameless_open = 0;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
      std::error_code ec;
      const std::string target = fs::read_symlink(fd.path(), ec).string();
      if (target.starts_with(tmp + "/braxo_scratch_") && target.ends_with(" (deleted)"))
        ++nameless_open;
    }
    kill(pid, SIGKILL);
  };
  const SolverRun run = run_solver(dir, options);
  EXPECT_EQ(run.exit_status, 128 + SIGKILL) << run.out;
  // The variables' slabs and the d(vel)/dp coefficients, and the field watch's copies once the
  // solution has begun (the run may get that far before the kill).
  EXPECT_GE(nameless_open, 2);
  EXPECT_LE(nameless_open, 3);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(files_in(tmp).empty());
}

// A temporary folder of its own under a short name, which the messages' lines of 80 columns
// hold whole; removed at the end of the test. Root writes past a folder's modes, so it gets a
// small file system of its own there, which can be made read-only.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    if (mkdtemp(path_.data()) == nullptr) path_.clear();
    if (!path_.empty() && running_as_root()) disk_.emplace(path_, "size=16k");
  }
  ~TemporaryFolder() {
    disk_.reset();
    if (path_.empty()) return;
    fs::permissions(path_, fs::perms::owner_all);
    fs::remove_all(path_);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }
  // Why the folder cannot be made read-only, or full; empty when it is.
  std::string make_read_only() {
    if (!disk_) {
      fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
      return {};
    }
    if (!disk_->mounted()) return "cannot mount a tmpfs here: " + disk_->error();
    return disk_->make_read_only() ? "" : "cannot make the tmpfs read-only: " + disk_->error();
  }
  std::string make_small() {
    if (!disk_) return "mounting a tmpfs needs root";
    return disk_->mounted() ? "" : "cannot mount a tmpfs here: " + disk_->error();
  }

 private:
  std::string path_ = "/tmp/bxs-XXXXXX";
  std::optional<TmpfsMount> disk_;
};

// A temporary folder that takes no scratch file stops the run, naming the file: one that cannot
// be made (a read-only folder) with the name it was to have, one that cannot be written (a
// folder of 16 kB, which the d(vel)/dp file outgrows) with the name it had.
TEST(OutOfCoreRuns, AnUnwritableTemporaryFolderStopsTheRunNamingTheFile) {
  for (const bool read_only : {true, false}) {
    const char* what = read_only ? "read-only" : "full";
    SCOPED_TRACE(what);
    TemporaryFolder tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string unusable = read_only ? tmp.make_read_only() : tmp.make_small();
    if (!unusable.empty()) {
      std::printf("[  SKIPPED ] %s: %s\n", what, unusable.c_str());
      continue;
    }
    CaseDirectory dir;
    dir.write_brxdat(held_to_words(steady_cube(), words_with_cuts(steady_cube(), 2)));
    const SolverRun run = run_solver(dir, RunOptions{.environment = {{"TMPDIR", tmp.path()}}});
    EXPECT_EQ(run.exit_status, 1) << run.out;
    const std::string printed = dir.read_file("result");
    const std::string file = " " + tmp.path() + "/braxo_scratch_";
    if (read_only) {
      EXPECT_TRUE(contains(printed, "Unable to open the called-for file\n")) << printed;
      EXPECT_TRUE(contains(printed, file + "XXXXXX: ")) << printed;
    } else {
      EXPECT_TRUE(contains(printed, "Error in writing to the file\n" + file)) << printed;
      EXPECT_TRUE(contains(printed, "\n No space left on device\n")) << printed;
    }
    EXPECT_TRUE(files_in(tmp.path()).empty());
  }
}

}  // namespace
}  // namespace braxo::testing_support
