// Transfers between the solver's cell fields (IY fastest) and the library's arrays (I fastest,
// components and stencil points per point), and the plane print of a field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "amg/field_transfer.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/slab_run.hpp"

namespace braxo::testing_support {
namespace {

using FieldTransfer = SlabRun;

constexpr int32_t kField = 3000, kLibrary = 4000, kBack = 6000;

// A 3 x 2 x 2 grid, NPTS 7, NCOMP 2: the cell field c = IY + 2 (IX-1) + 6 (IZ-1) holds 100 + c;
// TOMGL puts it at component 2 of the high neighbour's point (6): word 2 + 2*5 + 14*(I-1 + 3(J-1)
// + 6(K-1)) of the array; nothing else of the array changes. FRMGL brings it back.
TEST_F(FieldTransfer, WordsOfTheLibraryArrayAndTheRoundTrip) {
  NX = 3, NY = 2, NZ = 2;
  NXNY = 6;
  for (int32_t c = 1; c <= 12; ++c) F[kField + c] = 100.0f + c;
  std::fill(&F[kLibrary + 1], &F[kLibrary + 1 + 12 * 14], -1.0f);
  TOMGL(kLibrary, kField, 0, 0, 1, 2, 3, 2, 2, 7, 2, false);
  for (int32_t k = 1; k <= 2; ++k) {
    for (int32_t j = 1; j <= 2; ++j) {
      for (int32_t i = 1; i <= 3; ++i) {
        const int32_t word = 2 + 2 * 5 + 14 * ((i - 1) + 3 * (j - 1) + 6 * (k - 1));
        const int32_t c = j + 2 * (i - 1) + 6 * (k - 1);
        EXPECT_EQ(F[kLibrary + word], 100.0f + c) << i << " " << j << " " << k;
        F[kLibrary + word] = -1.0f;
      }
    }
  }
  for (int32_t w = 1; w <= 12 * 14; ++w) EXPECT_EQ(F[kLibrary + w], -1.0f) << w;

  // NPTS 1 and one component: a plain transposition; the round trip gives the field back.
  TOMGL(kLibrary, kField, 0, 0, 0, 1, 3, 2, 2, 1, 1, false);
  EXPECT_EQ(F[kLibrary + 1], 101.0f);
  EXPECT_EQ(F[kLibrary + 2], 103.0f);  // I = 2, J = 1
  EXPECT_EQ(F[kLibrary + 4], 102.0f);  // I = 1, J = 2
  FRMGL(kLibrary, kBack, 0, 0, 0, 1, 3, 2, 2, 1, 1, false);
  for (int32_t c = 1; c <= 12; ++c) EXPECT_EQ(F[kBack + c], F[kField + c]) << c;
}

// With printing: each slab under its title, and an empty grid copies and prints nothing.
TEST_F(FieldTransfer, PrintedSlabsAndAnEmptyGrid) {
  NX = 3, NY = 2;
  NXNY = 6;
  TOMGL(kLibrary, kField, 0, 0, 0, 1, 3, 2, 2, 1, 1, true);
  FRMGL(kLibrary, kBack, 0, 0, 0, 1, 3, 2, 2, 1, 1, true);
  const std::vector<std::string> lines = printed();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("2mgl") != std::string::npos; }),
            2);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("from") != std::string::npos; }),
            2);
  F[kBack + 1] = 5.0f;
  FRMGL(kLibrary, kBack, 0, 0, 0, 1, 0, 2, 2, 1, 1, true);
  EXPECT_EQ(F[kBack + 1], 5.0f);
}

// PRTXY: a title, rows IY from NY down to 1 with the values of slab K (counted from the slab
// L0F gives), the column numbers.
TEST_F(FieldTransfer, PlanePrint) {
  IZ = 1;
  lay_out({{3, "U1", store(1), true}});
  for (int32_t i = 1; i <= kNxny; ++i) F[store(1) + kNfm + i] = 0.5f * i;
  PRTXY(3, kNx, kNy, kNz, kNfm, 2, kPrintUnit);
  const std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], " PRTXY  :");
  EXPECT_EQ(lines[1], " IY    3      1.500      3.000      4.500      6.000");
  EXPECT_EQ(lines[3], " IY    1      0.500      2.000      3.500      5.000");
  EXPECT_EQ(lines[4], " IX        1          2          3          4");
}

}  // namespace
}  // namespace braxo::testing_support
