// The field print-out: headings once per key, field tables with dots for blocked cells, the
// single-column pages, the residual table with the relaxation report, the nett sources at the
// patches with their sums, the energy balance and the transfer rates, and the print datum.
// Printing leaves the solution as it found it, also when a stop unwinds through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/dispatcher.hpp"
#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "models/two_phase/interphase_coupling.hpp"
#include "objects/object_setup.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_switches.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"
#include "util/slab/slab_primitives.hpp"
#include "window/printout/field_print.hpp"
#include "window/printout/field_printout.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// Tests of GENOUT, whose argument picks the part printed: here 0 and 1 give only a heading or its
// closing blank line, 2 the slab tables, 3 the plane print, 4 the residual table and 5 the
// sources, energy balance and transfer rates. The run's state lives in globals and in the work
// array F, so a test sets switches, lays out its variables, writes values into F, calls GENOUT and
// compares the captured lines. The layout has to come before any write through M0F, L0WF or ISTOF,
// because these locate a variable's storage. The derived fixtures reuse the base set-up and add a
// one-column grid, residual data or a patch table.
constexpr int32_t kPRPS = 20;

// Base fixture on a grid of 4 by 3 cells per slab. It holds the helpers that place variables and
// solid cells in F and those that build expected lines, so a change of print format is mostly made
// in heading() and text40().
class FieldPrintout : public testing_support::SlabRun {
 protected:
  static constexpr int32_t kBlk = 14000;       // feature word of each slab
  static constexpr int32_t kResiduals = 12000; // slab-wise, then whole-field residual tables

  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 30;
    NPHI2 = 60;
    NPHI3 = 90;
    NPHI4 = 120;
    // Every variable starts unlisted: IPRN 1 prints nothing. Tests then raise single entries, to 2
    // for a field table, 7 for a row of the residual table, or 10 for a field table plus the
    // slab-wise residual sum.
    for (int v = 1; v <= NPHI; ++v) {
      NAME[v] = "nul";
      IPRN[v] = 1;
      ISLN[v] = 1;
      ITERMS[v] = 1;
    }
    // The print window runs from 1 to 100, far past the grid. The expected tables still stop at IX
    // 4 and IY 3, so the print has to cut the window to the grid.
    IXPRF = IYPRF = IZPRF = 1;
    IXPRL = IYPRL = IZPRL = 100;
    NXPRIN = NYPRIN = NZPRIN = 1;
    NUMCLS = 10;
    ISTEP = 1;
    ISWEEP = 5;
    ITHYD = 1;
    ITHY = 1;
    LITHYD = 1;
    STEADY = true;
    ISTPRF = 1;
    ISTPRL = 100000;
    // This huge value keeps the relaxation report out of the residual print. The report test
    // lowers it to 0.5, which then appears as relaxfac.
    DTFALS[2] = 1.0E9f;
    KZBLK = kBlk;
    L0STRS = kResiduals;
    // The whole-field sums start 100 words after the slab-wise ones, so with 30 variables at most
    // the two tables cannot overlap.
    L0TTRS = kResiduals + 100;
  }

  // The stored variables laid out, with the count of the solved ones among them.
  static void lay(std::initializer_list<Variable> variables) {
    lay_out(variables);
    // NSOL is recounted from the layout's own solved markers, so it follows the variables just
    // laid out and must be rebuilt after each layout. P1 and C1 solved with PRPS only stored gives
    // 2.
    NSOL = 0;
    for (int32_t n = 1; n <= NPHI; ++n) NSOL += F[L0ISL + n] > 0.0f ? 1 : 0;
  }
  // Cell iy (column ix) of slab iz of the store whose slab 1 follows wf.
  static float& at(int32_t wf, int32_t ix, int32_t iy, int32_t iz) {
    // Cells run up a column first and then across, all indices counting from 1. With NY = 3,
    // column 2 and row 2 give word (2-1)*3 + 2 = 5 of the slab; each further slab adds kNfm words.
    return F[wf + (iz - 1) * kNfm + (ix - 1) * NY + iy];
  }
  // Slab iz of the material field: the cells listed are solid (material 150), the rest fluid.
  static void solid_cells(int32_t iz, std::initializer_list<int32_t> cells) {
    // The whole slab is cleared before the listed cells are set, so a second call replaces the
    // earlier solid cells instead of adding to them. An empty list makes the slab all fluid.
    for (int32_t i = 1; i <= kNxny; ++i) F[store(14) + (iz - 1) * kNfm + i] = 0.0f;
    for (int32_t i : cells) F[store(14) + (iz - 1) * kNfm + i] = 150.0f;
    F[kBlk + iz] = 11.0f;  // the slab has material blockage
  }

  // The heading of a first print at the fixture's key (steady run).
  static std::vector<std::string> heading() {
    // The text fixes step 1, sweep 5, slab 2 and iteration 1. A test that changes one of these
    // before its first print cannot compare with this heading. The closing blank is part of it.
    return {" ", " " + std::string(60, '*'),
            " TIME STP=     1 SWEEP NO=     5 ZSLAB NO=     2 ITERN NO=     1", " "};
  }
  static std::vector<std::string> join(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The message line WRTX40 writes: the text right-justified in 40 columns after one blank.
  static std::string text40(std::string_view text) {
    std::string field(40, ' ');
    // A 22-character text starts at column 18 of the field, so the line has 19 leading blanks. A
    // text above 40 characters would wrap the unsigned subtraction and make replace throw
    // std::out_of_range.
    field.replace(40 - text.size(), text.size(), text);
    const std::string line = " " + field;
    // Trailing blanks are cut, which matters for a message that itself ends in blanks, such as the
    // fixval one. An all-blank text comes out as an empty line, not as one blank.
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
};

// ---- Headings --------------------------------------------------------------------------------

TEST_F(FieldPrintout, HeadingOncePerKeyTimeOnlyInTransientRunsNothingUnderNullprOrNoprin) {
  lay({{1, "P1", store(1), true}});
  GENOUT(0);
  GENOUT(1);  // the same key: only the closing blank line
  // A new sweep number changes the key, so the next call prints a full heading again. Leaving
  // steady mode adds the line with TIME and DT.
  ISWEEP = 6;
  STEADY = false;
  TIM = 2.5f;
  DT = 0.5f;
  GENOUT(0);
  const std::vector<std::string> expected = join(
      join(heading(), {" "}),
      {" ", " " + std::string(60, '*'),
       " TIME STP=     1 SWEEP NO=     6 ZSLAB NO=     2 ITERN NO=     1",
       "     TIME= 2.500000E+00       DT= 5.000000E-01", " "});
  EXPECT_EQ(printed(), expected);
}

TEST_F(FieldPrintout, NullprNoprinAndInifldSuppressTheHeading) {
  lay({{1, "P1", store(1), true}});
  // Each switch is set alone and cleared before the next, and the output is checked once at the
  // end, so a line from any of the three calls fails the test. INIFLD silences GENOUT(1) here,
  // while GENOUT(2) under INIFLD does print the initial fields.
  NULLPR = true;
  GENOUT(0);
  NULLPR = false;
  NOPRIN = true;
  GENOUT(2);
  NOPRIN = false;
  INIFLD = true;
  GENOUT(1);
  EXPECT_TRUE(printed().empty());
}

// ---- Field tables of a slab ------------------------------------------------------------------

TEST_F(FieldPrintout, SlabTablesWithLongNameHeadingsDotsForSolidCellsAndTheSolutionUntouched) {
  lay({{1, "P1", store(1), true}, {16, "C1", store(2), true}, {kPRPS, "PRPS", store(14), false}});
  IPRPS = kPRPS;
  IPRN[1] = IPRN[16] = 2;
  // Each value carries its cell number: cell 5 is IX 2, IY 2 and would print as 50, but it is
  // solid and shows dots. The top row reads cells 3, 6, 9 and 12, hence 30, 60, 90 and 120.
  fill(M0F[1], [](int i) { return 10.0f * i; });
  fill(M0F[16], [](int i) { return 1.0f * i; });
  solid_cells(2, {5});
  const std::vector<float> p1 = cells(M0F[1]);
  const std::vector<float> c1 = cells(M0F[16]);
  // INDVAR gets a value that belongs to neither printed variable, so a print that leaves its own
  // loop index behind is noticed.
  INDVAR = 4;
  const float solprp = SOLPRP;

  GENOUT(2);
  const std::vector<std::string> expected = join(
      heading(),
      {" Flow Field at ITHYD=   1, IZ=   2, ISWEEP=     5, ISTEP=    1",
       " ",
       " Field Values of P1",
       " IY=   3   3.000E+01   6.000E+01   9.000E+01   1.200E+02",
       " IY=   2   2.000E+01   .........   8.000E+01   1.100E+02",
       " IY=   1   1.000E+01   4.000E+01   7.000E+01   1.000E+02",
       "  IX=       1           2           3           4",
       " ",
       " Field Values of C1",
       " IY=   3   3.000E+00   6.000E+00   9.000E+00   1.200E+01",
       " IY=   2   2.000E+00   .........   8.000E+00   1.100E+01",
       " IY=   1   1.000E+00   4.000E+00   7.000E+00   1.000E+01",
       "  IX=       1           2           3           4"});
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(cells(M0F[1]), p1);
  EXPECT_EQ(cells(M0F[16]), c1);
  EXPECT_EQ(INDVAR, 4);
  EXPECT_EQ(SOLPRP, solprp);
  EXPECT_EQ(IXL, kNx);
  EXPECT_EQ(IYL, kNy);
}

TEST_F(FieldPrintout, AStopUnwindingThroughThePrintRestoresIndvarAndSolprp) {
  lay({{16, "C1", store(2), true}, {kPRPS, "PRPS", store(14), false}});
  IPRPS = kPRPS;
  IPRN[16] = 2;
  fill(M0F[16], [](int i) { return 1.0f * i; });
  solid_cells(2, {5});
  const std::vector<float> c1 = cells(M0F[16]);
  INDVAR = 4;
  const float solprp = SOLPRP;
  USETLX = true;
  // The hook changes SOLPRP before it stops the run, so the later check proves that the old value
  // is put back and not merely that it was never touched. The stop comes only when IGR is 23.
  talpex_entry = [] {
    SOLPRP = 7.0f;
    if (IGR == 23) BRXOUT(1);
  };
  runs_left();
  EXPECT_THROW(GENOUT(2), RunStop);
  // The hook is global and would fire in later tests. EXPECT_THROW does not leave the test when it
  // fails, so this reset is still reached.
  talpex_entry = nullptr;
  EXPECT_EQ(INDVAR, 4);
  EXPECT_EQ(SOLPRP, solprp);
  EXPECT_EQ(cells(M0F[16]), c1);
}

TEST_F(FieldPrintout, InitialFieldsAndUserFieldsOffset) {
  lay({{16, "C1", store(2), true}});
  IPRN[16] = 2;
  fill(M0F[16], [](int i) { return 1.0f * i; });
  INIFLD = true;
  NFUSER = -1984;
  IURINI = 1;  // the printed values start one word further on
  GENOUT(2);
  const std::vector<std::string> lines = printed();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], " ********   INITIAL FIELDS   ********");
  EXPECT_EQ(lines[1], " Flow Field at ITHYD=   1, IZ=   2, ISWEEP=     5, ISTEP=    1");
  // With the shift of one word the top row reads cells 4, 7, 10 and 13 instead of 3, 6, 9 and 12.
  // Word 13 lies past the 12 filled cells and still holds -777.
  EXPECT_EQ(lines[4], " IY=   3   4.000E+00   7.000E+00   1.000E+01  -7.770E+02");
  EXPECT_EQ(L0PR[1], M0F[16] + 1);
}

TEST_F(FieldPrintout, NoListedVariablePrintsOnlyTheHeading) {
  lay({{16, "C1", store(2), true}});
  // Both calls share one key, so the first prints the heading and the second adds only a blank
  // line. MPR at 0 shows that no field was collected for printing.
  GENOUT(2);
  GENOUT(3);
  EXPECT_EQ(printed(), join(heading(), {" "}));
  EXPECT_EQ(MPR, 0);
}

TEST_F(FieldPrintout, ParabolicPrintHasTheSlabWidthsAndEndsWithTheSlabWiseResidualSums) {
  lay({{1, "P1", store(1), true}, {16, "C1", store(2), true}});
  PARAB = true;
  IPRN[1] = IPRN[16] = 10;  // field print and slab-wise sum
  // The sums are indexed by position among the solved variables, not by variable number: word 1
  // belongs to P1 and word 2 to C1, although C1 is variable 16.
  F[L0STRS + 1] = 0.5f;
  F[L0STRS + 2] = 0.25f;
  // The low face is derived as ZZW - DZ, so 0.75 - 0.25 gives the 0.5 printed as LOW ZW.
  ZZW = 0.75f;
  DZ = 0.25f;
  XULAST = 2.0f;
  YVLAST = 1.0f;
  GENOUT(2);
  const std::vector<std::string> lines = printed();
  ASSERT_GE(lines.size(), 10u);
  const std::vector<std::string> head(lines.begin(), lines.begin() + 8);
  std::vector<std::string> stars = heading();
  stars.pop_back();  // the slab widths come before the heading's blank line
  EXPECT_EQ(head, join(stars, {"  HIGH ZW= 7.500000E-01   LOW ZW= 5.000000E-01", " HIGH-LOW= 2.500000E-01",
                        "  X WIDTH= 2.000000E+00  Y WIDTH= 1.000000E+00", " ",
                        " Flow field at IZSTEP=   2, ITHYD=   1"}));
  const std::vector<std::string> tail(lines.end() - 2, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      " SLAB-WISE SUM OF ABS(VOL.FLOW RESIDUALS)=  5.000E-01",
                      " SLAB-WISE SUM OF ABS(RESIDUALS) OF C1   =  2.500E-01"}));
}

TEST_F(FieldPrintout, PlanePrintOfTheListedFieldsWithTheirHeadings) {
  IZ = 1;  // the slab pointers are back at slab 1 after a sweep
  lay({{1, "P1", store(1), true}, {16, "C1", store(2), true}});
  IPRN[16] = 2;
  // P1 is laid out but keeps IPRN 1, so its heading must be absent; the four heading lines put the
  // flow-field line at index 4.
  const float solprp = SOLPRP;
  GENOUT(3);
  const std::vector<std::string> lines = printed();
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[4], " Flow field at ITHYD=   1, ISWEEP=     5, ISTEP=   1");
  EXPECT_EQ(lines[5], " XZPR    =       1");
  EXPECT_TRUE(has_line(lines, " Field Values of C1"));
  EXPECT_FALSE(has_line(lines, " Field Values of P1"));
  EXPECT_EQ(SOLPRP, solprp);
}

// ---- Single-column pages ---------------------------------------------------------------------

class SingleColumn : public FieldPrintout {
 protected:
  void SetUp() override {
    FieldPrintout::SetUp();
    // One column makes the slab kNy cells long, so the cell count has to shrink along with NX. The
    // slab spacing kNfm in F stays as it was.
    NX = 1;
    NXNY = NXNYST = kNy;
  }
  // Variables n (store k) with the values 10*n + iy in every slab.
  void listed(std::initializer_list<std::pair<int32_t, const char*>> vars) {
    std::vector<Variable> v;
    int k = 1;
    for (auto [n, name] : vars) v.push_back({n, name, store(k++), true});
    v.push_back({kPRPS, "PRPS", store(14), false});
    lay_out_vector(v);
    IPRPS = kPRPS;
    for (auto [n, name] : vars) {
      IPRN[n] = 2;
      for (int iz = 1; iz <= kNz; ++iz)
        for (int iy = 1; iy <= kNy; ++iy) at(L0WF(n), 1, iy, iz) = 10.0f * n + iy;
    }
  }
  // lay() takes an initializer_list, which cannot be built from a vector at run time, so each size
  // in use is spelled out. The sizes are the 2, 7 or 12 listed variables plus PRPS; a test with
  // another number needs a new case.
  static void lay_out_vector(const std::vector<Variable>& v) {
    switch (v.size()) {
      case 3: lay({v[0], v[1], v[2]}); break;
      case 8: lay({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}); break;
      case 13:
        lay({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]});
        break;
      default: FAIL() << "no layout for " << v.size() << " variables";
    }
  }
  // The printed lines after the heading and the flow-field line.
  std::vector<std::string> pages() {
    std::vector<std::string> lines = printed();
    EXPECT_GE(lines.size(), 5u);
    // The five lines are the four of the heading and the flow-field line. EXPECT_GE does not stop
    // the test, so the bound keeps erase inside a shorter print.
    lines.erase(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(5, lines.size()));
    return lines;
  }
};

TEST_F(SingleColumn, PagesOfNumclsColumnsFromTheTopRowDownWithDotsAndZeroNorthFaces) {
  listed({{1, "P1"}, {3, "U1"}, {5, "V1"}, {7, "W1"}, {16, "C1"}, {17, "C2"}, {18, "C3"}});
  NUMCLS = 3;
  // Cell 2 is solid, so row 2 is dotted for all variables. V1 is also dotted at IY 1, because its
  // north neighbour is that cell, while its top row prints zero. W1 at IY 1 is dotted because of
  // the slab above. Seven variables at three per page give pages of 3, 3 and 1.
  solid_cells(2, {2});
  solid_cells(3, {1});  // the high neighbour of W1 at IY = 1
  GENOUT(2);
  const std::vector<std::string> expected = {
      "   IY     P1          U1          V1",
      "     3   1.300E+01   3.300E+01   0.000E+00",
      "     2   .........   .........   .........",
      "     1   1.100E+01   3.100E+01   .........",
      "   IY     W1          C1          C2",
      "     3   7.300E+01   1.630E+02   1.730E+02",
      "     2   .........   .........   .........",
      "     1   .........   1.610E+02   1.710E+02",
      "   IY     C3",
      "     3   1.830E+02",
      "     2   .........",
      "     1   1.810E+02",
  };
  EXPECT_EQ(pages(), expected);
}

TEST_F(SingleColumn, NeighboursOutsideTheSlabOrFieldAreNotSolid) {
  IZ = kNz;  // the last slab: W1 has no high neighbour
  listed({{5, "V1"}, {7, "W1"}});
  // This must come before the next two writes, since it clears kNxny words of the slab, including
  // word kNy + 1 that is then made solid. In the other order the test would no longer show that
  // the print ignores that word.
  solid_cells(3, {});
  // What lies beyond the top row and beyond the last slab reads as solid material.
  F[store(14) + 2 * kNfm + kNy + 1] = 150.0f;
  for (int i = 1; i <= kNy; ++i) F[store(14) + 3 * kNfm + i] = 150.0f;
  GENOUT(2);
  const std::vector<std::string> expected = {
      "   IY     V1          W1",
      "     3   0.000E+00   7.300E+01",
      "     2   5.200E+01   7.200E+01",
      "     1   5.100E+01   7.100E+01",
  };
  EXPECT_EQ(pages(), expected);
}

TEST_F(SingleColumn, ColumnsPerPageAreClampedToOneToTenAndRowStrideToAtLeastOne) {
  struct Case {
    int32_t numcls;
    std::size_t pages;
    std::size_t widest_page;
  };
  // Twelve variables are listed. A request of 25 is held to 10 and gives pages of 10 and 2; 0 and
  // -3 are raised to 1 and give 12 pages; 5 gives 5, 5 and 2.
  for (const Case c : {Case{25, 2, 10}, Case{0, 12, 1}, Case{-3, 12, 1}, Case{5, 3, 5}}) {
    TearDown();  // a fresh fixture for each case
    SetUp();
    listed({{1, "P1"}, {3, "U1"}, {5, "V1"}, {7, "W1"}, {9, "R1"}, {11, "K1"}, {12, "C0"},
            {13, "C9"}, {16, "C1"}, {17, "C2"}, {18, "C3"}, {19, "C4"}});
    NUMCLS = c.numcls;
    // A row stride of 0 must act as 1, so all three rows appear on every page and the line count
    // below is four per page: 8, 48, 48 and 12.
    NYPRIN = 0;
    GENOUT(2);
    const std::vector<std::string> lines = pages();
    std::size_t column_lines = 0, widest = 0;
    for (const std::string& l : lines) {
      // A row takes 6 characters for IY and 12 for each column, so ten columns reach 6 + 10*12 =
      // 126.
      EXPECT_LE(l.size(), 126u) << l;
      if (l.rfind("   IY", 0) == 0) {
        ++column_lines;
        // With two-letter names the heading line is exactly 12 characters per column, the first
        // one including the IY label, so three columns give 36 / 12 = 3.
        widest = std::max(widest, l.size() / 12);
      }
    }
    EXPECT_EQ(column_lines, c.pages) << "NUMCLS " << c.numcls;
    EXPECT_EQ(widest, c.widest_page) << "NUMCLS " << c.numcls;
    EXPECT_EQ(lines.size(), c.pages * (1 + kNy)) << "NUMCLS " << c.numcls;
  }
}

// ---- Residual table --------------------------------------------------------------------------

class ResidualTable : public FieldPrintout {
 protected:
  // The stored whole-field values are already divided by resref, and the print multiplies back:
  // 0.5 * 1.0E-3 gives 5.0E-4 for P1, and 4 * 2.0E-2 gives 8.0E-2 for U1. C1 is solved but keeps
  // IPRN 1, so it has no row.
  void SetUp() override {
    FieldPrintout::SetUp();
    lay({{1, "P1", store(1), true}, {3, "U1", store(2), true}, {16, "C1", store(3), true}});
    IPRN[1] = IPRN[3] = 7;
    RESREF[1] = 1.0E-3f;
    RESREF[3] = 2.0E-2f;
    F[L0TTRS + 1] = 0.5f;
    F[L0TTRS + 2] = 4.0f;
    SELREF = true;
    RESFAC = 0.01f;
    DTFALS[3] = 0.25f;
  }
  static std::vector<std::string> table() {
    return {" ",
            text40("Whole-field residuals before solution"),
            text40("with resref values determined by BRAXO"),
            " & resfac= 1.000000E-02",
            "  variable   resref  (res sum)/resref  (res sum)",
            "     P1     1.000E-03   5.000E-01      5.000E-04",
            "     U1     2.000E-02   4.000E+00      8.000E-02"};
  }
};

TEST_F(ResidualTable, RowsOfTheListedVariablesThenTheRelaxationReport) {
  // This value turns the report on. Only U1 gets a dtf line, with the 0.25 set in the fixture; P1
  // is in the table but not in the report.
  DTFALS[2] = 0.5f;
  GENOUT(4);
  const std::vector<std::string> expected = join(
      join(heading(), table()),
      {" ", " SARAH = Self-Adjusting Relxtn. algoritHm", " DTFALS values set in BRAXO by SARAH with",
       " relaxfac= 5.000000E-01", " ", " U1   dtf= 2.500000E-01"});
  EXPECT_EQ(printed(), expected);
}

TEST_F(ResidualTable, NoRelaxationReportWhenSarahIsOff) {
  GENOUT(4);
  EXPECT_EQ(printed(), join(heading(), table()));
}

TEST_F(ResidualTable, NothingUnderInifldOrAutops) {
  for (Logical* w : {&INIFLD, &AUTOPS}) {
    // The fixture is rebuilt for each switch, so the second pass starts from fresh state. The
    // calls still pair up, because the framework's own TearDown closes the last SetUp.
    TearDown();
    SetUp();
    *w = true;
    GENOUT(4);
    EXPECT_FALSE(has_line(printed(), "residuals"));
    *w = false;
  }
}

// ---- Nett sources, energy balance, transfer rates ----------------------------------------------

class SourceSummary : public FieldPrintout {
 protected:
  static constexpr int32_t kPatches = 16000;
  static constexpr int32_t kCovals = 17000;
  static constexpr int32_t kRoundOff = 18000;

  // Six patches cover the cases of the walk over the sources. Word 9 of a patch is its first
  // active step; the run is at step 1, so LATER is inactive while the others are active. Object
  // names start as NOTSET, which prints no name in brackets.
  void SetUp() override {
    FieldPrintout::SetUp();
    for (auto& name : OBJNMT) name = "NOTSET";
    ONEPHS = true;
    I0PAT = kPatches;
    NUMPAT = 6;
    IR2 = 5;
    const char* names[] = {"INLET", "OUTLET", "LATER", "GP12X", "&WALL", "PLOT"};
    for (int p = 1; p <= NUMPAT; ++p) {
      NAMPAT[p] = names[p - 1];
      patch_word(p, 9) = 1.0f;
      patch_word(p, 10) = 100.0f;
    }
    patch_word(3, 9) = 5.0f;  // LATER begins at step 5
    L0SRCP = kRoundOff;
    next_coval_ = kCovals;
  }
  void TearDown() override {
    FieldPrintout::TearDown();
  }
  // The COVAL entries (patch, nett source) of variable n.
  void sources(int32_t n, std::initializer_list<std::pair<int32_t, float>> entries) {
    // The start offset and the length in words describe one list per variable, with four words an
    // entry: seven entries give a length of 28. A second call for the same variable would replace
    // its list, so all its entries go into one call. The first word is the patch number and the
    // fourth the nett source.
    I0PHCV[n] = next_coval_;
    I0PHCL[n] = 4 * static_cast<int32_t>(entries.size());
    for (auto [p, v] : entries) {
      F[next_coval_ + 1] = static_cast<float>(p);
      F[next_coval_ + 2] = 1.0f;
      F[next_coval_ + 3] = 0.0f;
      F[next_coval_ + 4] = v;
      next_coval_ += 4;
    }
  }
  int32_t next_coval_ = 0;
};

TEST_F(SourceSummary, NettSourcesPerPatchWithTheirSumsSkippingPassiveAndSpecialPatches) {
  lay({{3, "U1", store(1), true}, {9, "R1", store(2), false}, {16, "C1", store(3), true}});
  OBJNMT[2] = "OUTBOX_LONGN";
  sources(3, {{1, 1.5f}});
  // The coefficients lie in blocks of NUMPAT words, one block per ISTOF number, with the patch
  // number as the place inside the block. This is patch 1 of U1, and it brings the three warning
  // lines ahead of that source.
  F[kRoundOff + 1 + NUMPAT * (ISTOF(3) - 1)] = 2.0f;  // fixed-value coefficient, round-off
  // Entries 1 and 5 are printed and summed: 2.5 and -2.5 give nett 0. GP12X, the zero source and
  // the inactive LATER are passed over, and the PLOT entry ends the walk, so the last 100 never
  // reaches the sums. C1 has no entries and still gets its zero sums.
  sources(9, {{1, 2.5f}, {4, 9.0f}, {2, 0.0f}, {3, 7.0f}, {2, -2.5f}, {6, 1.0f}, {1, 100.0f}});
  GENOUT(5);
  const std::vector<std::string> expected = join(
      heading(),
      {" ",
       " ",
       text40("!! the following source may be affected"),
       text40("by round-off error. Use smaller coeff.?"),
       text40("  the coefficient in coval was fixval  "),
       " Nett source of U1   at patch named: INLET    = 1.500000E+00",
       " pos. sum= 1.500000E+00 neg. sum= 0.000000E+00",
       " nett sum= 1.500000E+00",
       " ",
       " Nett source of R1   at patch named: INLET    = 2.500000E+00",
       " Nett source of R1   at patch named: OUTLET   (OUTBOX_L) =-2.500000E+00",
       " pos. sum= 2.500000E+00 neg. sum=-2.500000E+00",
       " nett sum= 0.000000E+00",
       " pos. sum= 0.000000E+00 neg. sum= 0.000000E+00",
       " nett sum= 0.000000E+00"});
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(IREG, 6);  // the entry that ended the walk
}

TEST_F(SourceSummary, WithoutObjectsAsapPutsTheEqualsSignAfterTwelveBlanks) {
  lay({{9, "R1", store(2), false}});
  sources(9, {{1, 2.5f}});
  // The patch name fills 8 characters, so INLET has 3 blanks of padding; 12 more follow under
  // ASAP, against 1 otherwise.
  ASAP = true;
  GENOUT(5);
  EXPECT_TRUE(has_line(printed(),
                       " Nett source of R1   at patch named: INLET               = 2.500000E+00"));
}

TEST_F(SourceSummary, InactiveEntryLeavesItsBlankLineAndParabolicRunsHaveNoVariableNettSums) {
  lay({{9, "R1", store(2), false}});
  // The inactive patch comes first here, and the blank line it leaves adds to the one before the
  // printed source. In the longer walk above, an inactive entry after a printed line leaves none.
  // PARAB also drops the nett sum after the two partial sums.
  sources(9, {{3, 7.0f}, {1, 2.5f}});
  PARAB = true;
  GENOUT(5);
  const std::vector<std::string> lines = printed();
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  const std::vector<std::string> expected = {
      " ", text40("Outflow sources not printed for PARAB=T"), " ", " ",
      " Nett source of R1   at patch named: INLET    = 2.500000E+00",
      " pos. sum= 2.500000E+00 neg. sum= 0.000000E+00"};
  EXPECT_EQ(tail, expected);
}

TEST_F(SourceSummary, EnergyBalanceOfT3AndH1) {
  lay({{14, "H1", store(1), true}, {17, "T3", store(2), true}});
  // LBT3 tells the print which variable number is T3. The balance then adds the nett sums of both
  // variables: -3 + 5 = 2.
  LBT3 = 17;
  sources(14, {{1, 5.0f}});
  sources(17, {{2, -3.0f}});
  GENOUT(5);
  const std::vector<std::string> lines = printed();
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  const std::vector<std::string> expected = {
      " ", text40("Checking LUXOMERE energy balance"), text40("for T3 and H1 together"),
      " nett: T3=-3.000000E+00       H1= 5.000000E+00", " nett sum= 2.000000E+00"};
  EXPECT_EQ(tail, expected);
}

TEST_F(SourceSummary, TwoPhaseRunsPrintTransferRatesWithR1MinusR2EvenWithoutPatches) {
  ONEPHS = false;
  NUMPAT = 0;
  lay({{3, "U1", store(1), true}, {9, "R1", store(2), true}, {10, "R2", store(3), true},
           {16, "C1", store(4), true}});
  // The three variables marked 13 get a transfer line; C1 keeps ITERMS 1 and gets none.
  ITERMS[3] = ITERMS[9] = ITERMS[10] = 13;
  FLXSUM[3] = 1.25f;
  // This starting value must not survive: the print replaces the R1 rate by the negative of R2, so
  // 5.0 becomes -0.75 both on paper and in FLXSUM.
  FLXSUM[9] = 5.0f;
  FLXSUM[10] = 0.75f;
  GENOUT(5);
  const std::vector<std::string> expected =
      join(heading(), {" ", " Transfer rate of U1   from bulk to interface =  1.250E+00",
                       " Transfer rate of R1   from bulk to interface = -7.500E-01",
                       " Transfer rate of R2   from bulk to interface =  7.500E-01"});
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(FLXSUM[9], -0.75f);
}

}  // namespace
}  // namespace braxo
