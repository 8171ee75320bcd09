// The fine-grid result files of a small two-domain case, read back by an independent reader
// (Python): TECFGE.DAT in both forms and GRADPT.OLD, with their texts verbatim, the zone sizes,
// the variable lists and the values against the geometry of the grids; a file that cannot be
// put in place is reported and leaves the old one.
#include "finegrid/fine_grid_results.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "util/messages/stop.hpp"
#include "finegrid/fine_grid_fields_case.hpp"
#include "finegrid/grid_adaptation_file.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/standard_variables.hpp"
#include "support/case_directory.hpp"
#include "support/printed_lines.hpp"
#include "support/run_solver.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

using testing_support::PrintedLines;

// Reads TECFGE.DAT ("tec") or GRADPT.OLD ("adapt") and prints what it found: the structure lines
// as they stand ("L ..."), the name tokens ("V ..."), each zone or section ("Z i j k"), and each
// block's values ("B v v ..."). Every number line is checked field by field.
const char* kReader = R"PY(
import re, sys
kind, path = sys.argv[1], sys.argv[2]
lines = open(path).read().split('\n')
assert lines[-1] == '', 'the last line ends'
lines = lines[:-1]
field = re.compile(r'^  (-| )0\.\d{3}E[+-]\d\d$')
def blocks(i, count, points):
    for b in range(count):
        values = []
        while len(values) < points:
            l = lines[i]; i += 1
            assert len(l) % 12 == 0 and 0 < len(l) <= 72, repr(l)
            n = len(l) // 12
            assert n == 6 or len(values) + n == points, repr(l)
            for k in range(n):
                f = l[12 * k:12 * k + 12]
                assert field.match(f), repr(f)
                values.append(float(f))
        print('B ' + ' '.join(repr(v) for v in values))
    return i
if kind == 'tec':
    assert lines[0] == 'VARIABLES="X","Y","Z"', lines[0]
    i, tokens = 1, []
    while not lines[i].startswith(' ZONE'):
        l = lines[i]; i += 1
        width = 8 if l.endswith('"BLANK"') or l.endswith('" ') else 7
        assert len(l) % width == 0 and len(l) // width <= 10, repr(l)
        tokens += [l[k:k + width] for k in range(0, len(l), width)]
    for t in tokens:
        assert t.startswith(',"') and t[6:7] == '"' or t == ',"BLANK"', repr(t)
        print('V [' + t + ']')
    header = re.compile(r'^ ZONE F=BLOCK, I= +(\d+) +J= +(\d+) +K= +(\d+)$')
    while i < len(lines):
        m = header.match(lines[i]); i += 1
        assert m, repr(lines[i - 1])
        nx, ny, nz = map(int, m.groups())
        print('Z %d %d %d' % (nx, ny, nz))
        i = blocks(i, 3 + len(tokens), nx * ny * nz)
else:
    i = 0
    while not lines[i].startswith(' BLOCK NUMBER='):
        print('L ' + lines[i]); i += 1
    nvar = int(re.search(r'NUMBER OF VARIABLES +(\d+)', '\n'.join(lines)).group(1))
    header = re.compile(r'^ BLOCK NUMBER= +(\d+) +I= +(\d+) +J= +(\d+) +K= +(\d+)$')
    while i < len(lines):
        m = header.match(lines[i]); i += 1
        assert m, repr(lines[i - 1])
        n, nx, ny, nz = map(int, m.groups())
        print('Z %d %d %d' % (nx, ny, nz))
        i = blocks(i, 3, (nx + 1) * (ny + 1) * (nz + 1))
        i = blocks(i, nvar, nx * ny * nz)
)PY";

struct Zone {
  int32_t nx = 0, ny = 0, nz = 0;
  std::vector<std::vector<float>> blocks;
};
struct FileRead {
  std::vector<std::string> structure, names;
  std::vector<Zone> zones;
};

FileRead parse(const std::string& out) {
  FileRead r;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::string tag = line.substr(0, 2), rest = line.substr(2);
    if (tag == "L ") r.structure.push_back(rest);
    if (tag == "V ") r.names.push_back(rest.substr(1, rest.size() - 2));
    if (tag == "Z ") {
      Zone z;
      std::istringstream(rest) >> z.nx >> z.ny >> z.nz;
      r.zones.push_back(z);
    }
    if (tag == "B ") {
      std::vector<float> v;
      std::istringstream s(rest);
      for (double x; s >> x;) v.push_back(static_cast<float>(x));
      r.zones.back().blocks.push_back(v);
    }
  }
  return r;
}

constexpr int32_t U1 = stdvar::U1, V1 = stdvar::V1, PRPS_VAR = 20;
// A value as written: E10.3 keeps three digits, 0.ddd, so within half a unit of the third.
#define EXPECT_WRITTEN(a, b) EXPECT_NEAR((a), (b), 5.01e-3f * std::fabs(b) + 1e-6f)

// Main grid 4 x 3 (cells 1.0 by 0.5), a ratio-2 grid over parent cells 2..3 x 2 with interfaces
// on all four sides (8 x 6 cells); eleven stored variables: scalars linear in x and y, U1 the x
// of its cell's east face, V1 the y of its north face, PRPS 1.0; solid main cells (4,1), (1,3),
// (3,3).
class ResultFiles : public testing_support::FineGridFields {
 protected:
  void SetUp() override {
    FineGridFields::SetUp();
    main_grid(std::vector<float>(4, 1.0f), std::vector<float>(3, 0.5f), {1.0f}, 2);
    embed(2, 1, 2, 3, 2, 2, 1, 1, 2, 2, 1);
    stores({{1, "P1  ", 0, true}, {U1, "U1  ", 0, true}, {V1, "V1  ", 0, true},
            {16, "C1  ", 0, true}, {17, "C2  ", 0, true}, {18, "C3  ", 0, true},
            {19, "C4  ", 0, true}, {PRPS_VAR, "PRPS", 0, false}, {21, "C5  ", 0, true},
            {22, "C6  ", 0, true}, {23, "C7  ", 0, true}});
    for (int32_t n = 1; n <= 2; ++n)
      each_cell(n, [&](int32_t ix, int32_t iy, int32_t iz) {
        for (int32_t k = 1; k <= NSTO; ++k) {
          const int32_t v = NSTVAR(k);
          float& f = value(n, v, ix, iy, iz);
          if (v == U1) f = high_face(n, 3, ix);
          else if (v == V1) f = high_face(n, 1, iy);
          else if (v == PRPS_VAR) f = 1.0f;
          else f = linear(v, cell_centre(n, 3, ix), cell_centre(n, 1, iy));
        }
      });
    for (const auto& [ix, iy] : {std::pair{4, 1}, std::pair{1, 3}, std::pair{3, 3}})
      set_bit(1, cell(1, ix, iy, 1), 13);
    mark_covered();
    // The links of the box, as the link builder makes them.
    links({{1, 2, 2, 3, 1, 2, 1, 3, 4, 4, 4, 1, 1}, {1, 1, 2, 1, 1, 2, 2, 3, 4, 3, 3, 1, 1},
           {1, 3, 1, 2, 1, 2, 4, 3, 3, 3, 4, 1, 1}, {1, 2, 3, 3, 1, 2, 1, 5, 6, 4, 4, 1, 1},
           {1, 1, 3, 1, 1, 2, 2, 5, 6, 3, 3, 1, 1}, {1, 4, 4, 2, 1, 2, 3, 6, 6, 3, 4, 1, 1}});
    start_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() / ("fgem_results_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    recio::close_all_units();
    std::filesystem::current_path(start_);
    std::filesystem::remove_all(dir_);
    FineGridFields::TearDown();
  }
  static float linear(int32_t v, float x, float y) { return static_cast<float>(v) + 2.0f * x + 3.0f * y; }
  static FileRead read_back(const char* kind, const char* file) {
    const testing_support::SolverRun r =
        testing_support::run_program("/usr/bin/python3", {"-c", kReader, kind, file}, ".", 30);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return parse(r.out);
  }
  // Block b of zone z at point (i, j, k) of the zone, 1-based, x fastest.
  static float at(const Zone& z, size_t b, int32_t i, int32_t j, int32_t k = 1) {
    return z.blocks[b][(i - 1) + (j - 1) * z.nx + (k - 1) * z.nx * z.ny];
  }
  static std::vector<std::string> tokens(bool vertex) {
    std::vector<std::string> t;
    for (const char* n : {"P1  ", "U1  ", "V1  ", "C1  ", "C2  ", "C3  ", "C4  ", "PRPS", "C5  ",
                          "C6  ", "C7  "})
      t.push_back(std::string(",\"") + n + "\"" + (vertex ? " " : ""));
    if (vertex) t.push_back(",\"BLANK\"");
    return t;
  }
  std::filesystem::path start_, dir_;
};

TEST_F(ResultFiles, CellFormOnePointPerActiveCell) {
  BRAXO_NEEDS_PYTHON();
  FGTECP_C();
  const FileRead f = read_back("tec", "TECFGE.DAT");
  EXPECT_EQ(f.names, tokens(false));
  ASSERT_EQ(f.zones.size(), 2u);
  const Zone& main = f.zones[0];
  const Zone& fine = f.zones[1];
  EXPECT_EQ((std::vector<int32_t>{main.nx, main.ny, main.nz}), (std::vector<int32_t>{4, 3, 1}));
  EXPECT_EQ((std::vector<int32_t>{fine.nx, fine.ny, fine.nz}), (std::vector<int32_t>{4, 2, 1}));
  // Main grid: centres, the linear scalars, U1 from its usable faces, PRPS 199 when covered.
  const float u1[3][4] = {{1.0f, 1.5f, 2.0f, 3.0f}, {1.0f, 1.5f, 2.5f, 3.0f}, {1.0f, 0.0f, 2.5f, 0.0f}};
  for (int32_t j = 1; j <= 3; ++j)
    for (int32_t i = 1; i <= 4; ++i) {
      const float x = i - 0.5f, y = 0.5f * j - 0.25f;
      EXPECT_WRITTEN(at(main, 0, i, j), x);
      EXPECT_WRITTEN(at(main, 1, i, j), y);
      EXPECT_WRITTEN(at(main, 2, i, j), 0.5f);
      EXPECT_WRITTEN(at(main, 3, i, j), linear(1, x, y)) << "P1";
      EXPECT_WRITTEN(at(main, 4, i, j), u1[j - 1][i - 1]) << i << "," << j;
      EXPECT_WRITTEN(at(main, 9, i, j), linear(19, x, y)) << "C4";
      EXPECT_EQ(at(main, 10, i, j), j == 2 && (i == 2 || i == 3) ? 199.0f : 1.0f) << i << "," << j;
    }
  EXPECT_WRITTEN(at(main, 5, 2, 2), 0.75f) << "V1 at the centre of (2,2)";
  // The fine grid: its first point is cell 3 (the interface cells are not written).
  for (int32_t j = 1; j <= 2; ++j)
    for (int32_t i = 1; i <= 4; ++i) {
      const float x = 1.0f + 0.5f * i - 0.25f, y = 0.5f + 0.25f * j - 0.125f;
      EXPECT_WRITTEN(at(fine, 0, i, j), x);
      EXPECT_WRITTEN(at(fine, 1, i, j), y);
      EXPECT_WRITTEN(at(fine, 4, i, j), x) << "U1 at the centre";
      EXPECT_WRITTEN(at(fine, 5, i, j), y) << "V1 at the centre";
      EXPECT_WRITTEN(at(fine, 13, i, j), linear(23, x, y)) << "C7";
    }
}

TEST_F(ResultFiles, VertexFormAveragesAndBlanks) {
  BRAXO_NEEDS_PYTHON();
  FGTECP_V();
  const FileRead f = read_back("tec", "TECFGE.DAT");
  EXPECT_EQ(f.names, tokens(true));
  ASSERT_EQ(f.zones.size(), 2u);
  const Zone& main = f.zones[0];
  const Zone& fine = f.zones[1];
  EXPECT_EQ((std::vector<int32_t>{main.nx, main.ny, main.nz}), (std::vector<int32_t>{5, 4, 2}));
  EXPECT_EQ((std::vector<int32_t>{fine.nx, fine.ny, fine.nz}), (std::vector<int32_t>{5, 3, 2}));
  const size_t blank = 3 + 11;
  // BLANK: the corners of the solid cells and of the covered parent cells.
  auto blanked_main = [](int32_t i, int32_t j) {
    for (const auto& [cx, cy] : {std::pair{4, 1}, std::pair{1, 3}, std::pair{3, 3},
                                 std::pair{2, 2}, std::pair{3, 2}})
      if ((i == cx || i == cx + 1) && (j == cy || j == cy + 1)) return true;
    return false;
  };
  const float u1_layer[6] = {0.0f, 1.0f, 1.0f, 2.0f, 3.0f, 3.0f};
  for (int32_t k = 1; k <= 2; ++k)
    for (int32_t j = 1; j <= 4; ++j)
      for (int32_t i = 1; i <= 5; ++i) {
        const float x = i - 1.0f, y = 0.5f * (j - 1);
        EXPECT_WRITTEN(at(main, 0, i, j, k), x);
        EXPECT_WRITTEN(at(main, 1, i, j, k), y);
        EXPECT_WRITTEN(at(main, 2, i, j, k), k - 1.0f);
        EXPECT_EQ(at(main, blank, i, j, k), blanked_main(i, j) ? -1.0f : 1.0f) << i << "," << j;
        EXPECT_WRITTEN(at(main, 4, i, j, k), u1_layer[i]) << "U1 " << i << "," << j;
        // Every touching cell active and fluid: the linear field at the vertex.
        if (i > 1 && i < 5 && j > 1 && j < 4 && !blanked_main(i, j)) {
          EXPECT_WRITTEN(at(main, 3, i, j, k), linear(1, x, y)) << i << "," << j;
        }
        EXPECT_EQ(at(main, 6, i, j, 2), at(main, 6, i, j, 1)) << "the second z layer repeats";
      }
  // The fine grid: the first vertex on the box face; the interface ghosts take part in the
  // averages, the corner ghosts (no link) blank the zone's corners.
  for (int32_t j = 1; j <= 3; ++j)
    for (int32_t i = 1; i <= 5; ++i) {
      const float x = 1.0f + 0.5f * (i - 1), y = 0.5f + 0.25f * (j - 1);
      const bool corner = (i == 1 || i == 5) && (j == 1 || j == 3);
      EXPECT_WRITTEN(at(fine, 0, i, j), x);
      EXPECT_WRITTEN(at(fine, 1, i, j), y);
      EXPECT_EQ(at(fine, blank, i, j), corner ? -1.0f : 1.0f) << i << "," << j;
      EXPECT_WRITTEN(at(fine, 4, i, j), x) << "U1 on the vertex plane";
      EXPECT_WRITTEN(at(fine, 5, i, j), y) << "V1 on the vertex plane";
      if (!corner) {
        EXPECT_WRITTEN(at(fine, 12, i, j), linear(22, x, y)) << i << "," << j;
      }
    }
}

TEST_F(ResultFiles, AdaptationFileLineForLine) {
  BRAXO_NEEDS_PYTHON();
  FGADPT();
  const FileRead f = read_back("adapt", "GRADPT.OLD");
  const std::vector<std::string> structure = {
      "THIS FILE CONTAINS DATA FOR GRID ADAPTATION",
      "",
      "NUMBER OF BLOCKS    2",
      "",
      "BLOCK HIERARCHY",
      "    0    1",
      "",
      "PARENT BLOCK INDEXES",
      "BLOCK     IF     IL     JF     JL     KF     KL",
      "    1      1      4      1      3      1      1",
      "    2      2      3      2      2      1      1",
      "",
      "FINE-COARSE RATIO",
      "BLOCK    IFC    JFC    KFC",
      "    1      1      1      1",
      "    2      2      2      1",
      "",
      "FACE LINK INFORMATION",
      "BLOCK     NORTH SOUTH EAST  WEST  HIGH  LOW",
      "    1     F     F     F     F     F     F",
      "    2     T     T     T     T     F     F",
      "",
      "NUMBER OF VARIABLES   11",
      "  P1     U1     V1     C1     C2     C3     C4     PRPS   C5     C6   ",
      "  C7   ",
      "",
      "BLOCK BY BLOCK DATA: X ,Y ,Z , VAR= 1,VARMAX"};
  EXPECT_EQ(f.structure, structure);
  ASSERT_EQ(f.zones.size(), 2u);
  const Zone& main = f.zones[0];
  const Zone& fine = f.zones[1];
  EXPECT_EQ((std::vector<int32_t>{main.nx, main.ny, main.nz}), (std::vector<int32_t>{4, 3, 1}));
  // The fine grid's active cells and one ghost layer on each interface side.
  EXPECT_EQ((std::vector<int32_t>{fine.nx, fine.ny, fine.nz}), (std::vector<int32_t>{6, 4, 1}));
  ASSERT_EQ(main.blocks.size(), 14u);
  EXPECT_EQ(main.blocks[0].size(), 40u);
  EXPECT_WRITTEN(main.blocks[0][4], 4.0f) << "the last x vertex: the high face";
  EXPECT_WRITTEN(fine.blocks[0][0], 0.5f) << "the ghost cell's low face";
  EXPECT_WRITTEN(fine.blocks[1][0], 0.25f);
  // Cell values over the section: U1 at the centres, its own value at index 1 and the west
  // neighbour's at the last index; scalars as stored.
  const size_t u1 = 4, c3 = 8;
  const float main_u1[4] = {1.0f, 1.5f, 2.5f, 3.0f};
  for (int32_t i = 1; i <= 4; ++i) EXPECT_WRITTEN(at(main, u1, i, 2), main_u1[i - 1]) << i;
  for (int32_t j = 1; j <= 4; ++j)
    for (int32_t i = 1; i <= 6; ++i) {
      const float x = 0.5f * i + 0.25f, y = 0.25f + 0.25f * j + 0.125f - 0.25f;
      EXPECT_WRITTEN(at(fine, u1, i, j), x) << i << "," << j;
      EXPECT_WRITTEN(at(fine, c3, i, j), linear(18, x, y)) << i << "," << j;
    }
}

// A result file that cannot be put in place is reported with its name and stops the run; the
// file of that name is left as it was and no temporary stays behind.
TEST_F(ResultFiles, UnwritableFileIsReportedAndLeftAlone) {
  struct Row {
    const char* file;
    void (*write)();
  };
  for (const Row& r : {Row{"TECFGE.DAT", FGTECP_C}, Row{"TECFGE.DAT", FGTECP_V},
                       Row{"GRADPT.OLD", FGADPT}}) {
    std::filesystem::create_directory(r.file);  // a directory stands where the file would go
    PrintedLines printed(71);
    printed.take();
    bool stopped = false;
    try {
      r.write();
    } catch (const RunStop&) {
      stopped = true;
    }
    std::string text;
    for (const std::string& line : printed.take()) text += line + "\n";
    EXPECT_TRUE(stopped) << r.file;
    EXPECT_NE(text.find(r.file), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::is_directory(r.file));
    EXPECT_EQ(testing_support::whole_file_temporaries(".", r.file), std::vector<std::string>{});
    std::filesystem::remove(r.file);
  }
}

// A run in the y-z plane (NX = 1): the cell form writes I = 2 with every point and value twice;
// the vertex form's second x layer repeats the first.
TEST_F(ResultFiles, SingleCellAcrossXWritesTwoPoints) {
  BRAXO_NEEDS_PYTHON();
  clear_domain_tables();
  main_grid({2.0f}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.5f}, 1);
  stores({{1, "P1  ", 0, true}, {16, "C1  ", 0, true}});
  each_cell(1, [&](int32_t ix, int32_t iy, int32_t iz) {
    value(1, 16, ix, iy, iz) = linear(16, 0.0f, cell_centre(1, 1, iy)) + cell_centre(1, 5, iz);
  });
  FGTECP_C();
  const FileRead cells = read_back("tec", "TECFGE.DAT");
  FGTECP_V();
  const FileRead vertices = read_back("tec", "TECFGE.DAT");
  ASSERT_EQ(cells.zones.size(), 1u);
  ASSERT_EQ(vertices.zones.size(), 1u);
  const Zone& c = cells.zones[0];
  const Zone& v = vertices.zones[0];
  EXPECT_EQ((std::vector<int32_t>{c.nx, c.ny, c.nz}), (std::vector<int32_t>{2, 3, 2}));
  EXPECT_EQ((std::vector<int32_t>{v.nx, v.ny, v.nz}), (std::vector<int32_t>{2, 4, 3}));
  for (int32_t k = 1; k <= 2; ++k)
    for (int32_t j = 1; j <= 3; ++j) {
      const float y = j - 0.5f, z = 0.5f * k - 0.25f;
      for (int32_t i = 1; i <= 2; ++i) {
        EXPECT_WRITTEN(at(c, 0, i, j, k), 1.0f);
        EXPECT_WRITTEN(at(c, 1, i, j, k), y);
        EXPECT_WRITTEN(at(c, 2, i, j, k), z);
        EXPECT_WRITTEN(at(c, 4, i, j, k), linear(16, 0.0f, y) + z);
      }
    }
  for (int32_t k = 1; k <= 3; ++k)
    for (int32_t j = 1; j <= 4; ++j)
      for (size_t b = 3; b < v.blocks.size(); ++b) EXPECT_EQ(at(v, b, 2, j, k), at(v, b, 1, j, k));
  EXPECT_WRITTEN(at(v, 4, 1, 2, 2), linear(16, 0.0f, 1.0f) + 0.5f) << "the mean of four cells";
  EXPECT_EQ(at(v, 5, 1, 2, 2), 1.0f) << "BLANK: every cell active";
}

}  // namespace
}  // namespace braxo
