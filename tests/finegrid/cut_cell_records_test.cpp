// The cut-cell records: what SETPBS stores and the readers give back, the face areas of cut and
// uncut cells, and pbcl.dat read back line for line by Python.
#include "finegrid/cut_cell_register.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "finegrid/cut_cell_case.hpp"
#include "objects/cut_cell_materials.hpp"
#include "objects/object_data.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/run_solver.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

using testing_support::Cut;
using Records = testing_support::CutCellCase;

TEST_F(Records, WhatIsStoredIsReadBack) {
  const int32_t first1 = add(1, {2, 1, 1, 0.25f, {0.0f, 1.0f, 0.0f}, 4});
  const int32_t first2 = add(2, {3, 2, 2, 0.75f, {1.0f, 0.0f, 0.0f}, 5});
  add(1, {3, 2, 2, 0.5f, {0.0f, 0.0f, 1.0f}, 6});
  EXPECT_EQ(PBFRST[1], first1) << "the first record of a domain, with another's between";
  EXPECT_EQ(PBFRST[2], first2);
  int32_t i, j, k;
  PBIJK(1, 2, i, j, k);
  EXPECT_EQ((std::array<int32_t, 3>{i, j, k}), (std::array<int32_t, 3>{3, 2, 2}));
  float xyz[3];
  PBCXYZ(2, 1, xyz);
  EXPECT_EQ(xyz[2], 0.8f);
  EXPECT_EQ(PBOBJN(2, cell(2, 3, 2, 2)), 5);
  // Fluid plus solid is the whole face and the whole cell.
  for (const auto& [d, n] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}}) {
    const int32_t l = PBIDX(d, n);
    for (int32_t f = 1; f <= 6; ++f) EXPECT_FLOAT_EQ(F[l + 12 + f] + F[l + 37 + f], 1.0f);
    int32_t ix, iy, iz;
    PBIJK(d, n, ix, iy, iz);
    const int32_t c = cell(d, ix, iy, iz);
    EXPECT_FLOAT_EQ(PBFVOL(d, c) + PBSVOL(d, c), 1.0f);
    for (int32_t w = 45; w <= 68; ++w) {
      if (w != 65) {
        EXPECT_EQ(F[l + w], 0.0f) << w;
      }
    }
  }
  // No reader goes through cut-cell number 0.
  EXPECT_EQ(PBIDX2(1, cell(1, 1, 1, 1)), 0);
  EXPECT_EQ(PBFVOL(1, cell(1, 1, 1, 1)), 0.0f);
}

TEST_F(Records, FaceAreaOfCutAndUncutCells) {
  add(1, {2, 1, 1, 0.25f, {0.0f, 1.0f, 0.0f}, 4});
  const int32_t cut = cell(1, 2, 1, 1);
  EXPECT_EQ(PBFACA(1, 1, cut, cut + 1), 0.25f);  // its own north face
  // The uncut cell west of it: its east face is the cut cell's west face.
  F[PBIDX2(1, cut) + 16] = 0.375f;
  EXPECT_EQ(PBFACA(1, 3, cut - NYDOM[1], cut), 0.375f);
  // Neither cut: the full face area (1 x 1 unit cells).
  EXPECT_EQ(PBFACA(1, 5, cell(1, 1, 2, 1), cell(1, 1, 2, 2)), 1.0f);
}

TEST_F(Records, PbclDatLineForLine) {
  BRAXO_NEEDS_PYTHON();
  const std::filesystem::path start = std::filesystem::current_path();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pbcl_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  FGPBDM();
  EXPECT_FALSE(std::filesystem::exists("pbcl.dat")) << "no cut cell, no file";
  // The cells are cut by objects 4 and 5 (record word 65). Object 4 lies on patch 2, whose
  // INIVAL entry of the material-index variable PRPS is 7; object 5 on patch 3 has none. Patch 4
  // has an entry of 9: an object number read as a patch number would find it.
  IPRPS = 20;
  NUMPAT = 5;
  I0PAT = zeros(PATREC_WORDS * NUMPAT + 8);
  for (int32_t p = 1; p <= NUMPAT; ++p) patch_word(p, 2) = p == 2 ? 26.0f : 1.0f;  // INIVAL, CELL
  I0PHCV[IPRPS] = I0PAT + PATREC_WORDS * NUMPAT;
  I0PHCL[IPRPS] = 8;
  F[I0PHCV[IPRPS] + 1] = 2.0f, F[I0PHCV[IPRPS] + 3] = 7.0f;
  F[I0PHCV[IPRPS] + 5] = 4.0f, F[I0PHCV[IPRPS] + 7] = 9.0f;
  NINIVL(NINIV);
  NVROBJ = 5;
  L0VRIN = zeros(NVRINF * NVROBJ);
  L0VRLM = zeros(VRLIMS_WORDS * NVROBJ);
  for (int32_t k = 1; k <= NVROBJ; ++k) VRLIMS(k, 1) = static_cast<float>(10 + k);
  VRINFO(4, 1) = 2.0f;
  VRINFO(5, 1) = 3.0f;
  add(2, {3, 2, 2, 0.75f, {0.0f, 0.0f, 0.0f}, 5});
  add(1, {2, 1, 1, 0.25f, {3.0f, 4.0f, 0.0f}, 4});
  FGPBDM();
  clear_object_data();
  recio::close_all_units();
  const char* reader = R"PY(
import sys
lines = open('pbcl.dat').read().split('\n')
assert lines[-1] == ''
lines = lines[:-1]
assert len(lines) % 5 == 0
for i in range(0, len(lines), 5):
    assert lines[i] == 'PBCELL id,ijkd, a1 2 3, d1 2 3, pcl1 2 3'
    h = lines[i + 1]
    assert len(h) == 18
    print('H', int(h[0:6]), int(h[6:12]), int(h[12:18]))
    for l in lines[i + 2:i + 5]:
        assert len(l) == 39 and all(l[13 * k] == ' ' and l[13 * k + 9] == 'E' for k in range(3)), l
        print('R', ' '.join('%.6g' % float(l[13 * k:13 * k + 13]) for k in range(3)))
)PY";
  const testing_support::SolverRun r =
      testing_support::run_program("/usr/bin/python3", {"-c", reader}, ".", 30);
  const std::string text = [] {
    std::ifstream in("pbcl.dat");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  std::filesystem::current_path(start);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out,
            "H 1 3 7\nR 0.4 0.5 1.5\nR 0.6 0.8 0\nR 0.6 0.7 0.8\n"
            "H 2 16 0\nR 0.4 0.5 1.5\nR 0 0 0\nR 0.6 0.7 0.8\n");
  EXPECT_NE(text.find("\n     1     3     7\n 4.000000E-01 5.000000E-01 1.500000E+00\n"),
            std::string::npos)
      << text;
}

TEST_F(Records, PointsAndWorkArrayEnd) {
  EXPECT_TRUE(PTSAME(1.0f, 2.0f, 3.0f, 1.0f, 2.0f, 3.000001f));
  EXPECT_FALSE(PTSAME(1.0f, 2.0f, 3.0f, 1.0f, 2.0f, 3.0001f));
  EXPECT_NEAR(pt_difference[2], -0.0001f, 1e-6f);
  const float a[3] = {0, 0, 0}, b[3] = {0, 2e-5f, 0};
  EXPECT_FALSE(PTSAMV(a, b));
  RDAT[60] = -3.5f;
  const int32_t top = NFTOT;
  FREETP(4);
  EXPECT_EQ(NFTOT, top - 4);
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(F[NFTOT + i], -3.5f);
}

}  // namespace
}  // namespace braxo
