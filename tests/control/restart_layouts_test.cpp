// Restarts from a field file of the same sizes written by another layout: blocks cut elsewhere
// in one index space, or an embedded grid placed elsewhere or of other sizes. The fields would
// land in other cells, so the run stops naming the run's layout and the file's; a file of the
// run's own layout restarts as before. The stopped run leaves the file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/field_dump.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/multiblock_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

struct Layout {
  BrxdatFile file;
  CaseFiles files;
};

struct Restart {
  const char* what;
  bool phida;
  Layout written, restarting;
  std::vector<const char*> restarted;  // the variables read from the file
  std::vector<std::string> lines;      // of the stop; none: the run restarts
};

std::vector<std::string> with(std::vector<std::string> lines, const std::string& last) {
  lines.push_back(last);
  return lines;
}

BrxdatFile with_sweeps(BrxdatFile file, int sweeps) {
  file.run(1).set("LSWEEP", sweeps);
  return file;
}

Layout conduction(const BlockCut& cut) {
  return {multiblock_conduction_cut(cut, 1.0f), multiblock_conduction_cut_files(cut)};
}
Layout channel(const BlockCut& cut) {
  return {with_sweeps(multiblock_channel_cut(cut), 3), multiblock_channel_cut_files(cut)};
}
Layout fine_box(CellBox box) {
  return {with_sweeps(fgem_plane_channel(20, 8), 400), fgem_plane_channel_files(20, 8, box)};
}

void run_restarts(const std::vector<Restart>& cases) {
  for (const Restart& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    if (c.phida) dir.set_prefix("PHIDA", "T");
    write_case_files(dir, c.written.files);
    dir.write_brxdat(c.written.file);
    ASSERT_EQ(run_solver(dir).exit_status, 0);
    const std::string field_file = dir.settings().restart_file();
    const std::string written = dir.read_file(field_file);
    write_case_files(dir, c.restarting.files);
    BrxdatFile again = c.restarting.file;
    const double readfi = again.run(1).get_real("READFI");
    for (const char* v : c.restarted) again.run(1).variable(v).set("FIINIT", readfi);
    if (c.lines.empty()) {
      // The run goes on from the stored fields: those of a converged run stay as they were.
      const DumpedFields stored = read_dumped_fields(dir.read_lines(field_file));
      const CaseResult r = run_case(dir, again);
      for (const char* v : c.restarted) {
        const std::vector<float>& a = stored.fields.at(v);
        const std::vector<float>& b = r.fields.at(v);
        ASSERT_EQ(a.size(), b.size()) << v;
        float d = 0.0f;
        for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
        EXPECT_LT(d, 1.0e-5f) << v;
      }
      continue;
    }
    dir.write_brxdat(again);
    const SolverRun r = run_solver(dir);
    EXPECT_EQ(r.exit_status, 1) << r.out;
    expect_lines_in_order(dir.read_file("result"), c.lines);
    EXPECT_TRUE(dir.read_file(field_file) == written) << "the stopped run wrote " << field_file;
  }
}

// The blocks of a multi-block run share one index space, a line of no block between each two, so
// another cut of the same cells has the same sizes and block count. Its field file shows its
// blocks through the materials' field, VACPRP in every cell of no block.
TEST(RestartLayouts, AnotherBlockLayoutStopsNamingBoth) {
  const std::vector<std::string> cut_8_12 = {
      " blocks in Q1 and PHI(DA) differ:",
      " Block  1 in Q1:  IX    1 to    8, IY    1 to    1, IZ    1 to    1",
      " Block  2 in Q1:  IX   10 to   21, IY    1 to    1, IZ    1 to    1",
      " Block  1 in PHI: IX    1 to   10, IY    1 to    1, IZ    1 to    1",
      " Block  2 in PHI: IX   12 to   21, IY    1 to    1, IZ    1 to    1"};
  run_restarts({
      {"the same cut, PHI", false, conduction({{10, 10}}), conduction({{10, 10}}), {"H1"}, {}},
      {"cut 8 + 12 for 10 + 10, PHI", false, conduction({{10, 10}}), conduction({{8, 12}}), {"H1"},
       with(cut_8_12, " Cell IX 9, IY 1, IZ 1 of no block has PRPS 0 in phi, not VACPRP 199.")},
      {"cut 8 + 12 for 10 + 10, PHIDA", true, conduction({{10, 10}}), conduction({{8, 12}}),
       {"H1"}, with(cut_8_12, " Cell IX 9, IY 1, IZ 1 of no block has PRPS 0 in phida, not VACPRP 199.")},
      {"along y, 5 + 15 for 10 + 10", false, conduction({{10, 10}, true}),
       conduction({{5, 15}, true}), {"H1"},
       {" Block  2 in Q1:  IX    1 to    1, IY    7 to   21, IZ    1 to    1",
        " Block  2 in PHI: IX    1 to    1, IY   12 to   21, IZ    1 to    1",
        " Cell IX 1, IY 6, IZ 1 of no block has PRPS 0 in phi, not VACPRP 199."}},
      {"a channel's blocks moved downstream", false, channel({{15, 25}}), channel({{20, 20}}),
       {"P1", "UC1", "VC1"},
       {" blocks in Q1 and PHI(DA) differ:",
        " Block  1 in Q1:  IX    1 to   20, IY    1 to   16, IZ    1 to    1",
        " Block  1 in PHI: IX    1 to   15, IY    1 to   16, IZ    1 to    1",
        " Cell IX 21, IY 1, IZ 1 of no block has PRPS -1 in phi, not VACPRP 199."}},
  });
}

// An embedded grid's domain carries its grid lines in the field file: the same number of cells
// placed elsewhere in the main grid, or another number, is not the run's domain.
TEST(RestartLayouts, AnotherEmbeddedGridStopsNamingBoth) {
  const CellBox box{3, 6, 2, 5};
  const std::vector<std::string> moved = {
      " domain grids in Q1 and PHI(DA) differ:",
      " x in Q1= 7.0000E-01 to 1.3000E+00   in PHI= 1.0000E-01 to 7.0000E-01"};
  run_restarts({
      {"the same box", false, fine_box(box), fine_box(box), {"P1", "U1", "V1"}, {}},
      {"the box moved along x, PHI", false, fine_box(box), fine_box({9, 12, 2, 5}),
       {"P1", "U1", "V1"}, with(moved, " File phi holds domain 2 on other grid lines than the run data.")},
      {"the box moved along x, PHIDA", true, fine_box(box), fine_box({9, 12, 2, 5}),
       {"P1", "U1", "V1"}, with(moved, " File phida holds domain 2 on other grid lines than the run data.")},
      {"a longer box", false, fine_box(box), fine_box({3, 8, 2, 5}), {"P1", "U1", "V1"},
       {" grid sizes in Q1 and PHI(DA) differ:", " NX in Q1=      16   in PHI=      12",
        " NY in Q1=      12   in PHI=      12",
        " File phi holds domain 2 on 12 x 12 x 1 cells, the run data on 16 x 12 x 1."}},
  });
}

}  // namespace
}  // namespace braxo::testing_support
