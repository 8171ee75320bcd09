// The MONITR print-out of runs read from case-kit BRXDAT files, and its refusal of counts and
// pointers that reach past their arrays.
#include "util/patch/run_data_printout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rundata/patches/patch_case.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {
namespace {

using Lines = std::vector<std::string>;
using RunDataPrintout = PatchCase;
// The recorder and MONPRT must be given the same unit number, or the records stay empty.
constexpr int kUnit = 45;

// A transient two-phase run of 2 x 3 x 1 cells with two patches, printed right after its read:
// the patch area and the fraction tables are not in F yet, so their words show what F holds
// (the guard words and the variable lists of the layout).
TEST_F(RunDataPrintout, TransientTwoPhaseRunAsRead) {
  BrxdatRun run = new_run(2, 3, 1);
  // ONEPHS false brings in the PHINT and CINT blocks, and STEADY false the KTFR block. NPNAM1 = 2
  // asks for both patch names.
  run.title("MONITR").set("NPNAM1", 2).set("ONEPHS", false).set("STEADY", false);
  run.variable(1, "P1").set("ISLN", 6).set("ITERMS", 1).set("LITER", 20);
  // Variable 2 is not described, so the second column of the variable lists shows defaults, such
  // as ISLN 1 and the name nul. The highest variable given, 3, sets NPHI and with it the length of
  // these lists.
  run.variable(3, "U1").set("ISLN", 6).set("ITERMS", 2310);
  run.patch("INLET", "WEST", {.iyl = 3});
  // The eight-character name shows that the print-out keeps only the first four, OUTL.
  run.patch("OUTLETXY", "EAST", {.ixf = 2, .ixl = 2, .iyl = 3});
  // Two patch records of ten words and one entry of four make NPATCV = 24. The entry belongs to
  // variable 3, so its I0PHCV is 20, right after the patches, while variables 1 and 2, which have
  // none, point to the end at 24.
  run.coval("INLET", "U1", 1.0e10f, 2.0f);
  read_run(run);
  RecordedUnit out(kUnit);
  MONPRT(kUnit);
  // The whole print-out is compared, so a change in the order of blocks, in a default or in a
  // column width shows up here. Logicals and integers stand seven to a record and reals six: the
  // 120 words of IDAT fill 17 records and leave the single 3 on the last. A new word in one of the
  // blocks shifts the columns after it.
  const Lines expected = {
      " ",
      " Print-out of data elicited by MONITR=T, with NPHI =            3",
      " ",
      "LDAT",
      "         T         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      "         F         F         F         F         F         F         F",
      " ",
      "IDAT",
      "         2         3         1         6         0         0         0",
      "         0         0         0         0         0         0         0",
      "         0         0         0         1         9         0         0",  // IOPTN 9
      "         1         1         1         1         1         1         0",
      "         0         0         0         0         0         0         0",
      "         0         0         0         0         0         2         3",
      "         1         1         0         0         0         0         0",
      "         0         0         0         0         0         0         0",
      "         0         0         0         0         0         0         0",
      "         0         0         0         0         0         0         0",
      "         2        24         0         0         0         0         0",
      "         0         0         0         0         0         0         0",
      "         0         0         0         0         0         0         0",
      "         0         0         0         0         0         2         0",
      "         0         0         0         0         0         0         0",
      "         0         0         0         0         0         0         0",
      "         0         0         0         0         0         0         0",
      "         3",
      " ",
      "NHDAT",
      "      MONI      TR                                                    ",
      "                                                                      ",
      "                                                        QELM          ",
      "      QELM                                                            ",
      "      QELM          ",
      " ",
      "RDAT",
      "   0.100E-09   0.100E+21   0.000E+00   0.000E+00   0.000E+00   0.000E+00",
      "   0.000E+00   0.000E+00   0.000E+00   0.000E+00   0.100E+01   0.100E+01",
      "   0.100E+01   0.100E+01   0.000E+00   0.000E+00   0.000E+00   0.000E+00",
      "   0.000E+00   0.000E+00   0.000E+00   0.000E+00   0.000E+00   0.000E+00",
      "   0.000E+00  -0.101E+05  -0.200E+05   0.100E-19  -0.220E+05  -0.230E+05",
      "   0.000E+00   0.000E+00   0.000E+00   0.000E+00   0.000E+00   0.000E+00",
      "   0.000E+00   0.000E+00   0.000E+00   0.000E+00   0.000E+00   0.000E+00",
      "   0.000E+00  -0.240E+05   0.000E+00   0.000E+00   0.000E+00   0.000E+00",
      "  -0.101E+05  -0.101E+05  -0.101E+05  -0.102E+05  -0.102E+05  -0.102E+05",
      "  -0.102E+05  -0.102E+05  -0.102E+05  -0.102E+05   0.000E+00   0.000E+00",
      "  -0.250E+05   0.100E+11   0.000E+00   0.000E+00   0.000E+00   0.000E+00",
      "   0.000E+00   0.000E+00   0.000E+00   0.000E+00   0.000E+00   0.000E+00",
      "   0.000E+00   0.000E+00   0.000E+00   0.000E+00   0.500E+00   0.000E+00",
      "   0.000E+00   0.000E+00   0.000E+00   0.000E+00  -0.270E+05  -0.280E+05",
      "   0.000E+00",
      " ",
      "ITERMS",
      "         1      2730      2310",
      " ",
      "LITER",
      "        20         1         1",
      " ",
      "I0PHCV",
      "        24        24        20",
      " ",
      "I0PHCL",
      "        20        20        20",
      " ",
      "ISLN",
      "         6         1         6",
      " ",
      "IPRN",
      "         7         7         7",
      " ",
      "NAME",
      "      P1        nul       U1  ",
      " ",
      "DTFALS",
      "   0.100E+10   0.100E+10   0.100E+05",
      " ",
      "RESREF",
      "   0.100E-07   0.100E-07   0.100E-07",
      " ",
      "PRNDTL",
      "   0.100E+01   0.100E+01   0.100E+01",
      " ",
      "PRT",
      "   0.100E+01   0.100E+01   0.100E+01",
      " ",
      "ENDIT",
      "   0.100E-07   0.100E-07   0.100E-07",
      " ",
      "VARMIN",
      "  -0.100E+11  -0.100E+11  -0.100E+11",
      " ",
      "VARMAX",
      "   0.100E+11   0.100E+11   0.100E+11",
      " ",
      "FIINIT",
      "   0.100E-09   0.100E-09   0.100E-09",
      " ",
      "PHINT",
      "  -0.202E+05  -0.202E+05  -0.202E+05",
      " ",
      "CINT",
      "   0.100E+01   0.100E+01   0.100E+01",
      " ",
      " NAMPAT for NPNAM1 =            2",
      "      INLE      OUTL",
      " ",
      " F from 1 to NPATCV namely          24",
      "  -0.101E+05  -0.101E+05  -0.101E+05  -0.101E+05  -0.101E+05  -0.101E+05",
      "  -0.101E+05  -0.101E+05  -0.101E+05   0.100E+01   0.300E+01   0.000E+00",
      "   0.000E+00   0.100E+01   0.300E+01   0.100E+01   0.000E+00   0.200E+01",
      "   0.100E+01   0.000E+00   0.200E+01   0.000E+00   0.000E+00   0.000E+00",
      " ",
      " KXFR for NXFR1 =            2",
      "  -0.101E+05  -0.101E+05",
      " ",
      " KYFR for NYFR1 =            3",
      "  -0.101E+05  -0.101E+05  -0.101E+05",
      " ",
      " KZFR for NZFR1 =            1",
      "  -0.101E+05",
      " ",
      " KTFR for NTFR1 =            1",
      "  -0.101E+05"
  };
  EXPECT_EQ(out.records(), expected);
}

// Matches a whole record, blanks included. In a check that a line is absent the text must
// therefore be spelt exactly as it would be printed, or the check passes without testing anything.
bool has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One phase and steady: no PHINT, CINT or KTFR block; zero counts leave their blocks out, label
// included; positive ones print theirs.
TEST_F(RunDataPrintout, BlocksFollowPhasesTimeAndCounts) {
  BrxdatRun run = new_run(2, 2, 1);
  run.set("NPNAM1", 0);
  run.variable(1, "P1").set("ISLN", 6);
  // The highest word set decides how many are printed: setting only word 3 of ISG gives a record
  // of three values, 0 0 5, and word 2 of RG gives a count of 2 with 0 in front of 1.5.
  run.set_word("ISG", 3, 5).set_word("RG", 2, 1.5).set_word("CG", 1, "ABCD");
  read_run(run);
  RecordedUnit out(kUnit);
  MONPRT(kUnit);
  const Lines lines = out.records();
  // These labels are searched for inside the records rather than as whole lines, so a block would
  // be noticed whatever count or blanks stood beside its label.
  for (const char* absent : {"PHINT", "CINT", "LSG", "RSG", "CSG", "LG for NLG1 ="}) {
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(absent) != std::string::npos;
    })) << absent;
  }
  // The same run made transient would print this line, because the count NTFR1 is 1 there too; it
  // is the steady setting that leaves the block out.
  EXPECT_FALSE(has(lines, " KTFR for NTFR1 =            1"));
  EXPECT_FALSE(has(lines, " NAMPAT for NPNAM1 =            0"));
  const auto isg = std::find(lines.begin(), lines.end(), "ISG");
  // Must be fatal: if the label were missing, the next line would read past the end of the
  // records.
  ASSERT_NE(isg, lines.end());
  EXPECT_EQ(*(isg + 1), "         0         0         5");
  // The RG and CG labels carry their count in the same record, unlike ISG, whose label stands
  // alone with its values in the record after it.
  EXPECT_TRUE(has(lines, " RG for NRG1 =            2"));
  EXPECT_TRUE(has(lines, "   0.000E+00   0.150E+01"));
  EXPECT_TRUE(has(lines, " CG for NCG1 =            1"));
  EXPECT_TRUE(has(lines, "      ABCD"));
}

// Counts and pointers that reach past their arrays or past F: a line names them and their block
// is left out; nothing is read outside the arrays.
TEST_F(RunDataPrintout, CountsAndPointersPastTheirArraysAreRefused) {
  BrxdatRun run = new_run(2, 2, 1);
  run.variable(1, "P1").set("ISLN", 6);
  read_run(run);
  // The values are changed after the read, so that they reach MONPRT exactly as set here. NLSG and
  // NPATCV are just one past their limits, which tests the boundary itself.
  NLSG = MAX_NLSG + 1;
  NPATCV = NFDIM + 1;
  // The pointer alone is still inside F, but its two fractions would be the words NFDIM and NFDIM
  // + 1, the second of them past the end. The check has to take pointer and count together.
  XFRAC = NFDIM - 1;
  // A negative pointer has to be caught as well: two fractions after -5 would be the words -4 and
  // -3, before the start of the array.
  YFRAC = -5;
  NPNAM1 = MAX_NPNAM + 7;
  RecordedUnit out(kUnit);
  MONPRT(kUnit);
  const Lines lines = out.records();
  // The limits 100 and 5000 are written out here, so this line and the next must change along with
  // MAX_NLSG and MAX_NPNAM.
  EXPECT_TRUE(has(lines, " NLSG =         101 exceeds         100: not printed"));
  EXPECT_TRUE(has(lines, " NPNAM1 =        5007 exceeds        5000: not printed"));
  // The values in their 12 columns: the work array's length is the build's.
  const auto i12 = [](int64_t v) {
    const std::string digits = std::to_string(v);
    // v may have at most 12 characters, sign included: a longer one would make the unsigned
    // subtraction wrap round and the string constructor throw.
    return std::string(12 - digits.size(), ' ') + digits;
  };
  // 1LL makes the sum 64 bits wide, so that it cannot overflow however large NFDIM is in the
  // build.
  EXPECT_TRUE(has(lines, " NPATCV =" + i12(NFDIM + 1LL) + " exceeds" + i12(NFDIM) + ": not printed"));
  EXPECT_TRUE(has(lines, " XFRAC =" + i12(NFDIM - 1) +
                             " NXFR1 =           2: beyond F(NFDIM), not printed"));
  EXPECT_TRUE(has(lines, " YFRAC =          -5 NYFR1 =           2: beyond F(NFDIM), not printed"));
  // The refusal line contains LSG within NLSG, but has compares whole records, so only the bare
  // label of a printed block would match.
  EXPECT_FALSE(has(lines, "LSG"));
}

}  // namespace
}  // namespace braxo::testing_support
