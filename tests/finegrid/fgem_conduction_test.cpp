// The whole run of examples/fgem_conduction: 1-D conduction with a uniform source across a slab
// whose middle carries an embedded ratio-4 grid with interfaces on all four sides. The main grid
// comes back from the field dump, the embedded grid from the cell-centred result file TECFGE.DAT,
// read here token by token; the embedded grid's lines from the direct-access field file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/field_dump.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/run_solver.hpp"
#include "support/tecplot_zones.hpp"
#include "support/test_readers.hpp"

namespace braxo::testing_support {
namespace {

double parabola(double x) { return 0.5 * x * (1.0 - x); }  // q x (L - x) / 2k, q = k = L = 1

// Every cell of both grids lies within 1E-3 of the parabola, and in the fine region within 1E-3
// of the uniform 80-cell run (its own closed form within 1E-5 of it, interpolated linearly); the
// wall flows into the held columns carry the source between them to 1E-5.
// Measured: 3.2E-4 on the main grid and 2.2E-4 on the embedded one (the linear interpolation of
// the interface values in a curved field; the field itself stops changing by sweep 100), the
// flows 8E-6 W short of the 18/19 W.
TEST(FgemConduction, SlabMatchesTheParabolaInBothGrids) {
  CaseDirectory dir;
  dir.write_brxdat(fgem_conduction());
  write_case_files(dir, fgem_conduction_files());
  const SolverRun run = run_solver(dir, 60);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_NE(dir.read_file("result").find("sweeping terminated before lsweep"), std::string::npos)
      << "not converged";

  const double dx = kFgemCell;
  const DumpedFields dump = read_dumped_fields(dir);
  const std::vector<float>& h = dump.fields.at("H1");
  ASSERT_EQ(h.size(), static_cast<size_t>(kFgemNx * kFgemNy));
  auto coarse = [&](int ix, int iy) { return double{h[static_cast<size_t>((ix - 1) * kFgemNy + iy - 1)]}; };
  // The grid's X runs from the centre of the first held column less half a cell.
  for (int ix = 1; ix <= kFgemNx; ++ix)
    for (int iy = 1; iy <= kFgemNy; ++iy)
      EXPECT_NEAR(coarse(ix, iy), parabola((ix - 1) * dx), 1.0e-3) << "IX " << ix << " IY " << iy;

  // Flows into the held columns: k (T2 - T1) / dx over the faces of height 1/8 each.
  double flows = 0.0;
  for (int iy = 1; iy <= kFgemNy; ++iy)
    flows += ((coarse(2, iy) - coarse(1, iy)) + (coarse(kFgemNx - 1, iy) - coarse(kFgemNx, iy))) /
             dx / kFgemNy;
  EXPECT_NEAR(flows, (kFgemNx - 2) * dx, 1.0e-5) << "the source between the held columns";
  // The printed nett source of the heat patch is the patch's own: q over the main grid's 20
  // cells, 20/19 W, the part under the embedded grid counted once, its interface cells not at
  // all (the embedded grid's pass alone gives 11/19 x 5/8 W).
  EXPECT_NEAR(printed_nett_source(dir.read_file("result"), "H1", "HEAT"), kFgemNx * dx, 1.0e-5);
  // The held columns print what holds them, the flows in and their own cells' source, half of
  // it each: the printed balance closes.
  for (const char* held : {"COLDL", "COLDH"})
    EXPECT_NEAR(printed_nett_source(dir.read_file("result"), "H1", held), -0.5 * kFgemNx * dx,
                1.0e-5)
        << held;

  const CaseResult uniform = run_case(uniform_conduction(80));
  const std::vector<float>& u = uniform.fields.at("H1");
  ASSERT_EQ(u.size(), 80u);
  auto reference = [&](double x) {  // linear between the 80 centres
    const double s = std::clamp(x * 80.0 - 0.5, 0.0, 79.0 - 1.0e-9);
    const auto c = static_cast<size_t>(s);
    return u[c] + (s - static_cast<double>(c)) * (u[c + 1] - u[c]);
  };
  for (int i = 1; i <= 80; ++i) {
    const double x = (i - 0.5) / 80.0;
    EXPECT_NEAR(u[static_cast<size_t>(i - 1)], parabola(x) + 1.0 / (8.0 * 80 * 80), 1.0e-5) << i;
  }

  const std::vector<TecplotZone> zones = read_tecplot_zones(dir.read_file("TECFGE.DAT"), 4);
  ASSERT_EQ(zones.size(), 2u);
  const TecplotZone& fine = zones[1];
  const int ratio = kFgemRatio;
  ASSERT_EQ(fine.i, (kFgemBox[1] - kFgemBox[0] + 1) * ratio);
  ASSERT_EQ(fine.j, (kFgemBox[3] - kFgemBox[2] + 1) * ratio);
  for (int i = 1; i <= fine.i; ++i)
    for (int j = 1; j <= fine.j; ++j) {
      const double x = (kFgemBox[0] - 1.5) * dx + (i - 0.5) * dx / ratio;
      EXPECT_NEAR(fine.at(0, i, j), x + dx / 2, 1.0e-3) << "the point's X, fine " << i << " " << j;
      const double t = fine.at(3, i, j);
      EXPECT_NEAR(t, parabola(x), 1.0e-3) << "fine IX " << i << " IY " << j;
      EXPECT_NEAR(t, reference(x), 1.0e-3) << "fine IX " << i << " IY " << j;
    }
}

// The held columns alone drive the field: no source, the east column held at 1, H1 relaxed
// linearly by a half. A sweep takes every cell that is not held half way to the straight line
// between the held values the solver sets; the cells not held are then in balance with each
// other while the east column stands at 1/2. The run goes on until the field is the straight
// line from 0 to 1, instead of stopping at the second sweep with half of it.
TEST(FgemConduction, FieldDrivenByHeldCellsAloneRunsToItsValues) {
  BrxdatFile file = fgem_conduction();
  BrxdatRun& run = file.run(1);
  run.remove_covals("HEAT", "H1");
  run.remove_covals("^COLDH", "H1");
  run.coval("^COLDH", "H1", run.get_real("FIXVAL"), 1.0f);
  run.variable("H1").set("DTFALS", -0.5);
  CaseDirectory dir;
  dir.write_brxdat(file);
  write_case_files(dir, fgem_conduction_files());
  const SolverRun solved = run_solver(dir, 60);
  ASSERT_EQ(solved.exit_status, 0) << solved.out << solved.err;
  EXPECT_NE(dir.read_file("result").find("sweeping terminated before lsweep"), std::string::npos)
      << "not converged";
  const DumpedFields dump = read_dumped_fields(dir);
  const std::vector<float>& h = dump.fields.at("H1");
  ASSERT_EQ(h.size(), static_cast<size_t>(kFgemNx * kFgemNy));
  for (int ix = 1; ix <= kFgemNx; ++ix)
    for (int iy = 1; iy <= kFgemNy; ++iy)
      EXPECT_NEAR(h[static_cast<size_t>((ix - 1) * kFgemNy + iy - 1)], (ix - 1.0) / (kFgemNx - 1),
                  1.0e-3)
          << "IX " << ix << " IY " << iy;
}

// A record reader of the direct-access field file PHIDA with Python's struct module: records of
// `record_bytes` holding LENREC values of 4 bytes; record 3 the header integers (NX, NY, NZ,
// NPHI, ..., LENREC the 11th, the domain count the 12th); after the main grid's blocks and fields,
// each further domain: its sizes, an unwritten record, the six grid-line blocks (the x, y and z
// cell centres, then the widths), its six flags, an unwritten record, its fields. Prints each
// further domain's sizes, grid lines and flags.
constexpr const char* kDomainHeaders = R"PY(
import sys, struct
data = open(sys.argv[1], 'rb').read()
record_bytes = int(sys.argv[2])
def record(k, n, kind='f'):
    at = (k - 1) * record_bytes
    assert at + 4 * n <= len(data), 'record %d past the end' % k
    return struct.unpack('<%d%s' % (n, kind), data[at:at + 4 * n])
ints = record(3, 14, 'i')
nx, ny, nz, nphi, lenrec, domains = ints[0], ints[1], ints[2], ints[3], ints[10], ints[11]
blocks = lambda n: max(1, -(-n // lenrec))
flags_at = 5 + blocks(nx) + blocks(ny) + 2 * blocks(nz) + 1
dumped = sum(1 for f in record(flags_at, nphi, 'i') if f & 1)
last = flags_at + nz * dumped * blocks(nx * ny)
print('domains', domains)
for d in range(2, domains + 1):
    sizes = record(last + 1, 3, 'i')
    print('sizes', *sizes)
    k = last + 3
    for n in list(sizes) + list(sizes):
        print('line', *('%.7g' % v for v in record(k, n)))
        k += blocks(n)
    print('flags', *(f & 1 for f in record(k, 6, 'i')))
    last = k + 1 + sizes[2] * dumped * blocks(sizes[0] * sizes[1])
)PY";

// The field file of a run with an embedded grid carries the embedded grid's own lines: read back
// by Python from PHIDA, its 4 x 10 by 4 x 4 cells over the coarse cells 6..15 by 3..6 with the
// two extra cells beyond each interface side, each line's centres a width apart, and the
// interfaces on the four sides of the box.
TEST(FgemConduction, TheFieldFileCarriesTheEmbeddedGridsLines) {
  BRAXO_NEEDS_PYTHON();
  CaseDirectory dir;
  dir.set_prefix("PHIDA", "T");
  BrxdatFile file = fgem_conduction();
  file.run(1).set("LSWEEP", 3);
  dir.write_brxdat(file);
  write_case_files(dir, fgem_conduction_files());
  const SolverRun run = run_solver(dir, 60);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  ASSERT_TRUE(dir.has_file("phida"));
  // The installation's CONFIG: LENREC 100 values of 4 bytes a record.
  const SolverRun read =
      run_program("/usr/bin/python3", {"-c", kDomainHeaders, dir.path("phida"), "400"}, ".", 30);
  ASSERT_EQ(read.exit_status, 0) << read.err;
  std::istringstream out(read.out);
  std::string word, line;
  int domains = 0;
  out >> word >> domains;
  ASSERT_EQ(domains, 2) << read.out;
  int sizes[3] = {};
  out >> word >> sizes[0] >> sizes[1] >> sizes[2];
  // Fine cells a quarter of the coarse ones: c/4 in x, 1/32 m in y; one slab of 1 m.
  const int extra = 2;
  const double w[3] = {kFgemCell / kFgemRatio, 1.0 / kFgemNy / kFgemRatio, 1.0};
  const int cells[3] = {(kFgemBox[1] - kFgemBox[0] + 1) * kFgemRatio + 2 * extra,
                        (kFgemBox[3] - kFgemBox[2] + 1) * kFgemRatio + 2 * extra, 1};
  // The box's low faces: the coarse cells begin at 0 in the grid's coordinates.
  const double low[3] = {(kFgemBox[0] - 1) * kFgemCell - extra * w[0],
                         (kFgemBox[2] - 1) * (1.0 / kFgemNy) - extra * w[1], 0.0};
  for (int a = 0; a < 3; ++a) EXPECT_EQ(sizes[a], cells[a]) << "direction " << a + 1;
  std::getline(out, line);
  for (int a = 0; a < 6; ++a) {
    std::getline(out, line);
    std::istringstream values(line);
    values >> word;
    std::vector<double> v;
    for (double x; values >> x;) v.push_back(x);
    const int d = a % 3;
    ASSERT_EQ(v.size(), static_cast<size_t>(cells[d])) << line;
    for (size_t k = 0; k < v.size(); ++k) {
      const double expected = a < 3 ? low[d] + (static_cast<double>(k) + 0.5) * w[d] : w[d];
      EXPECT_NEAR(v[k], expected, 2.0e-6)
          << (a < 3 ? "centre " : "width ") << d + 1 << " " << k + 1;
    }
  }
  std::getline(out, line);
  EXPECT_EQ(line, "flags 1 1 1 1 0 0") << "interfaces north, south, east, west";
}

}  // namespace
}  // namespace braxo::testing_support
