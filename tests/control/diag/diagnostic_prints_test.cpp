// The diagnostic print-outs: slab tables with dots for blocked cells, runs of F words, the
// storage index table, plane tables and patch-wise values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/diag/diagnostic_prints.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/run_switches.hpp"
#include "support/slab_run.hpp"
#include "talpex/print_threshold.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"
#include "window/printout/field_print.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// Each test sets the global print settings and words of F, calls one print routine and compares
// the captured lines with text worked out by hand. A slab's words are numbered from 1 with IY
// running fastest, so on the 4 x 3 grid cell (ix, iy) is word (ix - 1) * 3 + iy.
class DiagnosticPrints : public testing_support::SlabRun {
 protected:
  const int32_t L = store(1);

  void SetUp() override {
    // The base set-up runs first so that the window and limits set below are the ones that stand
    // when a test prints.
    SlabRun::SetUp();
    // The whole slab in the print window, every cell, ten columns a block.
    IXF = 1;
    IXL = kNx;
    IYF = 1;
    IYL = kNy;
    IXPRF = IYPRF = IZPRF = 1;
    // 100 lies beyond the grid in every direction, so these limits cut nothing until a test lowers
    // one.
    IXPRL = IYPRL = IZPRL = 100;
    NXPRIN = NYPRIN = NZPRIN = 1;
    // Ten is more than the four columns, so a table stays in one block unless a test sets fewer.
    NUMCLS = 10;
    print_threshold = 1.0E-11f;
    // Word i holds 1.5 * i, which lets a printed value be traced to its cell: 6.0 is word 4,
    // column 2, row 1.
    fill(L, [](int i) { return 1.5f * i; });
  }
};

TEST_F(DiagnosticPrints, SlabTablePrintsDotsForTheMarkerAndZeroForInsignificantValues) {
  F[L + 5] = SOLID_MARKER;  // column 2, row 2
  // Word 7 is column 3, row 1. Its 10.5 gives way to a value under the 1.0E-11 threshold, printed
  // as 0.000E+00 and not as dots.
  F[L + 7] = 1.0E-12f;      // below the print threshold
  PRSLAB(L);
  const std::vector<std::string> expected = {
      " IY=   3   4.500E+00   9.000E+00   1.350E+01   1.800E+01",
      " IY=   2   3.000E+00   .........   1.200E+01   1.650E+01",
      " IY=   1   1.500E+00   6.000E+00   0.000E+00   1.500E+01",
      "  IX=       1           2           3           4",
  };
  EXPECT_EQ(printed(), expected);
}

TEST_F(DiagnosticPrints, SlabTableBlocksStridesAndPatchLimits) {
  // Four columns at two a block give two tables, each closed by its own IX line.
  NUMCLS = 2;
  NXPRIN = 1;
  IYL = 2;  // the patch range cuts the top row
  PRSLAB(L);
  const std::vector<std::string> expected = {
      " IY=   2   3.000E+00   7.500E+00",
      " IY=   1   1.500E+00   6.000E+00",
      "  IX=       1           2",
      " IY=   2   1.200E+01   1.650E+01",
      " IY=   1   1.050E+01   1.500E+01",
      "  IX=       3           4",
  };
  EXPECT_EQ(printed(), expected);
}

TEST_F(DiagnosticPrints, SingleColumnIsPrintedAcrossWithItsRowIndices) {
  NX = 1;
  // The slab's cell counts have to shrink along with NX: one column of three rows is three words.
  NXNY = NXNYST = kNy;
  F[L + 2] = SOLID_MARKER;
  PRSLAB(L);
  // The single column runs from the highest IY to the lowest: word 3 (4.5), the marker in word 2,
  // then word 1 (1.5).
  const std::vector<std::string> expected = {
      "  IX= 1   4.500E+00   .........   1.500E+00",
      "  IY=       3           2           1",
  };
  EXPECT_EQ(printed(), expected);
}

TEST_F(DiagnosticPrints, NothingIsPrintedForNoStoreOrWhilePrintOutsAreOff) {
  // Called while print-outs are still on, so its silence comes from the zero index alone.
  PRSLAB(0);
  NOPRIN = true;
  PRSLAB(L);
  EXPECT_TRUE(printed().empty());
}

TEST_F(DiagnosticPrints, XVelocitiesAreScaledByTheRadiusAndWOfTheLastSlabIsLeftOut) {
  lay_out({{3, "U1", store(10), true}, {7, "W1", store(11), true}});
  const int32_t u = M0F[3];
  fill(u, [](int i) { return static_cast<float>(i); });
  KYR = store(12);
  for (int iy = 1; iy <= kNy; ++iy) F[KYR + iy] = 2.0f * iy;
  // With 2 here the stored velocity is multiplied by the radius squared. Row 2 holds 2 at radius
  // 4, giving 2 * 16 = 32.
  IURPRN = 2;
  NUMCLS = 1;
  IXL = 1;
  PRSLAB(u);
  // Set after U1 is printed. Both W1 calls must then add no line, so the expected text is U1's
  // table alone.
  IZEQNZ = true;
  PRSLAB(M0F[7]);
  PRSLAB(M0F[7] + kNfm);  // its high-slab copy too
  const std::vector<std::string> expected = {
      " IY=   3   1.080E+02",  // 3 * 6**2
      " IY=   2   3.200E+01",
      " IY=   1   4.000E+00",
      "  IX=       1",
  };
  EXPECT_EQ(printed(), expected);
}

TEST_F(DiagnosticPrints, OneDimensionalArraysArePrintedAlongTheirDirection) {
  // PRSLAB is given just a start index, so these pointers are what marks an array as
  // one-dimensional. Steps of ten keep the arrays, at most four words long here, from overlapping.
  KXDX = store(20);
  KYDY = KXDX + 10;
  KZDZ = KYDY + 10;
  KXY0 = KZDZ + 10;
  for (int k = 1; k <= 4; ++k) F[KXDX + k] = 0.25f * k;
  for (int k = 1; k <= 3; ++k) F[KZDZ + k] = 10.0f * k;
  PRSLAB(KXDX);
  PRSLAB(KZDZ);
  const std::vector<std::string> expected = {
      "    2.500E-01   5.000E-01   7.500E-01   1.000E+00",
      "    1.000E+01   2.000E+01   3.000E+01",
  };
  EXPECT_EQ(printed(), expected);
}

TEST_F(DiagnosticPrints, TitledPrintsAndRunsOfWords) {
  PRSLB0(0, "none");
  PRSLBT(L, "dudx and more");
  // The run starts one word after the index given and takes every third word up to the seventh:
  // words 1, 4 and 7, hence 1.5, 6.0 and 10.5.
  PRFIDS(L, 7, 3);
  // Words beyond the work array are left out. A ceiling the index line's eight digits hold
  // (F's mapping reaches further).
  const ScopedWord<int32_t> ceiling(NFDIM, 30000000);
  // Five words are asked for, but just NFDIM - 1 and NFDIM lie within the ceiling, so two values
  // are printed.
  PRFIDX(NFDIM - 2, 5);
  const auto lines = printed();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], " dudx    =    -999");
  EXPECT_EQ(lines[5], " F INDEX =    " + std::to_string(L));
  EXPECT_EQ(lines[6], "    1.500E+00   6.000E+00   1.050E+01");
  EXPECT_EQ(lines[7], " F INDEX =" + std::to_string(NFDIM - 2));
  EXPECT_EQ(lines[8], "    0.000E+00   0.000E+00");
}

TEST_F(DiagnosticPrints, IndexNamesForEachRangeOfStorageNumbers) {
  NAME[3] = "U1";
  // Steps of ten lead from U1 (3) to its low (13), high (23) and old (33) copies. The pointer
  // names start at 41 and end at 340, which makes 300.
  for (int idx : {1, 3, 13, 23, 33, 41, 340, 341}) PRINDX(idx);
  const std::vector<std::string> expected = {
      " index outside allowable range",
      " index is U1  ",
      " index is low U1  ",
      " index is high U1  ",
      " index is old U1  ",
      " index KXDX  ",
      " index KDRH2 ",
      " index outside allowable range",  // only 300 of the 302 K-pointers are reachable
  };
  EXPECT_EQ(printed(), expected);
}

TEST_F(DiagnosticPrints, StorageIndexTablePrintsTheThreeBlocksWithTheirNames) {
  KPTR[108] = 77;
  // Index 0 asks for the whole table instead of one name.
  PRINDX(0);
  const auto lines = printed();
  EXPECT_EQ(lines[0], "     KXFR=     0     KYFR=     0     KZFR=     0     KTFR=     0");
  EXPECT_EQ(lines[1], "  GENI COMMON SETTINGS *********");
  EXPECT_EQ(lines[2].substr(0, 57), " NXNY       12 NXM1NY      9 NXNYST     12 NDIR        0 ");
  EXPECT_TRUE(has_line(lines, "KCP1l      77"));
  EXPECT_TRUE(has_line(lines, " KDVO1       0 KDVO2       0"));
  EXPECT_TRUE(has_line(lines, "   IGE COMMON SETTINGS **********"));
  EXPECT_TRUE(has_line(lines, " IXF         1 IXL         4 IYF         1 IYL         3 IREG        0"));
  // Counts lines, not occurrences: a line naming the spare word several times adds one.
  const auto spares = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    std::size_t n = 0;
    for (std::size_t at = l.find("IGESP1"); at != std::string::npos; at = l.find("IGESP1", at + 1)) ++n;
    return n > 0;
  });
  EXPECT_EQ(spares, 2);  // nine spare words, five a line, over two lines
  // The 61 lines are what 302 pointers take at five a line.
  EXPECT_EQ(lines.size(), 2u + 12u + 61u + 1u + 5u);
}

TEST_F(DiagnosticPrints, PlaneTablesShowBlockedCellsAsDots) {
  // Variable 14 stored over three slabs; porosity blockage from variable 12.
  lay_out({{14, "H1", store(10), false}, {12, "VPOR", store(11), false}});
  VPOR = 12;
  for (int k = 1; k <= kNz; ++k) {
    for (int i = 1; i <= kNxny; ++i) {
      // kNfm is the step from a variable's words in one slab to its words in the next. The value
      // tells slab and cell: 207 is slab 2, word 7.
      F[store(10) + (k - 1) * kNfm + i] = 100.0f * k + i;
      F[store(11) + (k - 1) * kNfm + i] = 1.0f;
    }
  }
  F[store(11) + kNfm + 4] = 0.0f;  // slab 2, column 2, row 1: blocked
  // A print list of one entry: its variable number, title and first store all sit at position 1.
  MPR = 1;
  MPHIPR[1] = 14;
  NAMEPR[1] = "H1";
  L0PR[1] = store(10);
  IYPRL = 1;  // x-z planes at IY = 1 only
  OUTZ(1, 1);
  const std::vector<std::string> expected = {
      " XZPR    =       1",
      " ",
      " Field Values of H1",
      " IX=   4  1.100E+02  2.100E+02  3.100E+02",
      " IX=   3  1.070E+02  2.070E+02  3.070E+02",
      " IX=   2  1.040E+02  .........  3.040E+02",
      " IX=   1  1.010E+02  2.010E+02  3.010E+02",
      " IZ=       1          2          3",
  };
  EXPECT_EQ(printed(), expected);
}

TEST_F(DiagnosticPrints, PatchWiseValuesTablePerSlabOfThePatch) {
  NUMPAT = 1;
  I0PAT = store(20);
  NAMPAT[1] = "INLET";
  const float record[] = {1, 23, 2, 3, 1, 2, 2, 2, 1, 1};  // IX 2..3, IY 1..2, IZ 2
  // The record begins one word after I0PAT.
  for (int k = 0; k < 10; ++k) F[I0PAT + 1 + k] = record[k];
  const int32_t values = store(21);
  // Values are numbered within the patch, not the slab, with IY fastest: cell (3,1) is the third
  // word, 1.5.
  for (int k = 1; k <= 4; ++k) F[values + k] = 0.5f * k;  // (2,1) (2,2) (3,1) (3,2)
  // The store index is passed negated, yet the table shows the words that follow the positive
  // index. Rows here run upwards from the lowest IY, unlike the slab tables.
  PRNVLT("MASS", -values, 0, 0);
  const std::vector<std::string> expected = {
      "Variable=     MASS, at patch named: INLET    and  IZ=     2",
      " IX=          2          3",
      " IY=     1  5.000E-01  1.500E+00",
      " IY=     2  1.000E+00  2.000E+00",
      " ",
  };
  EXPECT_EQ(printed(), expected);
}

}  // namespace
}  // namespace braxo
