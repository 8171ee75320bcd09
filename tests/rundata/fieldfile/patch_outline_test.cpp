// The patch outline command file of runs with patches stored by the patch storage, read back as
// plain text lines.
#include "rundata/fieldfile/patch_outline.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/dispatcher.hpp"
#include "util/files/file_opening.hpp"
#include "control/env/file_references.hpp"
#include "control/env/settings_files.hpp"
#include "rundata/patches/patch_case.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "support/run_solver.hpp"
#include "util/scoped_word.hpp"

namespace braxo::testing_support {
namespace {

using Lines = std::vector<std::string>;
using PatchOutline = PatchCase;
// Unit number given to reference 52 wherever a test sets up the outline file.
constexpr int kOutlineUnit = 49;
// The whole domain is expected as one line, with its X and Y sides and none in Z; a run with
// NUMBLK above 1 has no such line.
const std::string kDomain = "GR OU X 1; GR OU X M; GR OU Y 1; GR OU Y M";

// Returns the outline as text lines by running GROULS directly, without going through GR. The
// caller must already have done read_run and INDPAT, so that the patches are in storage.
Lines write_outline(const CaseDirectory& dir) {
  // The case directory's path is longer than a reference's name: "*" stands for it.
  ScopedWord prefix(config_settings.program_prefix, dir.path() + "/");
  // The whole entry is replaced, so any field not named here goes back to its default.
  FREFTB[52] = {.name = "*outline", .LU = kOutlineUnit, .IOPEN = 3, .ICLOSE = 1};
  GROULS();
  return read_text_lines(dir.path("outline"));
}

// A high-side face is drawn one past its last cell and a low-side face at its first cell: EAST at
// ix 5 gives X 6, LOW at iz 1 gives Z 1. A CELL patch gives two X and two Y planes and none in Z,
// so BLOCK, with ix 2 to 3 and iy 4 to 6, gives X 4, X 2, Y 7 and Y 4.
TEST_F(PatchOutline, FacesVolumesCommentsAndColours) {
  BrxdatRun run = new_run(10, 10, 20);
  run.variable(1, "P1").set("ISLN", 6);
  run.patch("INLET", "EAST", {.ixf = 5, .ixl = 5, .iyl = 10, .izl = 20});
  run.patch("BLOCK", "CELL", {.ixf = 2, .ixl = 3, .iyf = 4, .iyl = 6, .izf = 7, .izl = 9});
  run.patch("KESOURCE", "CELL", {.ixl = 10, .iyl = 10, .izl = 20});
  run.patch("TOP", "HIGH", {.ixl = 10, .iyl = 10, .izf = 20, .izl = 20});
  run.patch("FLOOR", "LOW", {.ixl = 10, .iyf = 1, .iyl = 10});
  // Its outline is expected commented out with "* ", though TOP, also on the domain's edge, is
  // drawn live; position alone does not decide this.
  run.patch("NORTH-1", "NORTH", {.ixl = 4, .iyf = 10, .iyl = 10, .izl = 3});
  run.patch("S", "SOUTH", {.ixl = 4});
  run.patch("W", "WEST", {.iyl = 3});
  // Eight patches precede these, so the number in the name is also the patch number. Bounds left
  // out mean cell 1, hence X 2 and 1 to 1 in Y and Z.
  for (int k = 9; k <= 15; ++k) run.patch("P" + std::to_string(k), "EAST");
  read_run(run);
  INDPAT();
  const Lines lines = write_outline(dir_);
  // One domain line, 15 name lines, four planes each for BLOCK and KESOURCE, one for each of the
  // six named face patches and one for each of P9 to P15: 37. A wrong count must stop the test
  // here, since the slices below index into the list.
  ASSERT_EQ(lines.size(), 1u + 15 + 4 + 4 + 6 + 7) << ::testing::PrintToString(lines);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 19),
            (Lines{kDomain,
                   "* INLET   ",
                   "GR OU X     6Y     1    10Z     1    20 COL     2",
                   "* BLOCK   ",
                   "GR OU X     4Y     4     6Z     7     9 COL     3",
                   "GR OU X     2Y     4     6Z     7     9 COL     3",
                   "GR OU Y     7X     2     3Z     7     9 COL     3",
                   "GR OU Y     4X     2     3Z     7     9 COL     3",
                   "* KESOURCE",
                   "* GR OU X    11Y     1    10Z     1    20 COL     4",
                   "* GR OU X     1Y     1    10Z     1    20 COL     4",
                   "* GR OU Y    11X     1    10Z     1    20 COL     4",
                   "* GR OU Y     1X     1    10Z     1    20 COL     4",
                   "* TOP     ",
                   "GR OU Z    21X     1    10Y     1    10 COL     5",
                   "* FLOOR   ",
                   "GR OU Z     1X     1    10Y     1    10 COL     6",
                   "* NORTH-1 ",
                   "* GR OU Y    11X     1     4Z     1     3 COL     7"}));
  EXPECT_EQ(Lines(lines.begin() + 19, lines.begin() + 23),
            (Lines{"* S       ", "GR OU Y     1X     1     4Z     1     1 COL     8", "* W       ",
                   "GR OU X     1Y     1     3Z     1     1 COL     9"}));
  // Patch 14 takes the last colour, 15, and patch 15 starts again at 2.
  EXPECT_EQ(lines[lines.size() - 3], "GR OU X     2Y     1     1Z     1     1 COL    15");
  EXPECT_EQ(lines.back(), "GR OU X     2Y     1     1Z     1     1 COL     2");
}

// Initial-value patches are drawn by the porosity they set; a multi-block run has no domain line.
TEST_F(PatchOutline, InitialValuePatchesByTheirPorosity) {
  BrxdatRun run = new_run(6, 6, 6);
  // These words tie each porosity to the number of the variable that holds it, so they must match
  // the variables added below.
  run.set("NUMBLK", 2).set("EPOR", 20).set("NPOR", 21).set("VPOR", 22).set("HPOR", 23);
  run.variable(1, "P1").set("ISLN", 6);
  run.variable(20, "EP").set("ISLN", 2);
  run.variable(21, "NP").set("ISLN", 2);
  run.variable(22, "VP").set("ISLN", 2);
  run.variable(23, "HP").set("ISLN", 2);
  run.patch("FACES", "INIVAL", {.ixf = 2, .ixl = 3, .iyf = 2, .iyl = 3, .izf = 2, .izl = 3});
  run.patch("VOLUME", "INIVAL", {.ixf = 4, .ixl = 4, .iyf = 4, .iyl = 4, .izf = 4, .izl = 4});
  run.patch("HFACE", "INIVAL", {.ixl = 2, .iyl = 2, .izf = 5, .izl = 5});
  // Two porosities are set, yet one plane is expected: X 4, from EP at ix 3 + 1, and no Y plane
  // for NP.
  run.coval("FACES", "EP", 1.0f, 0.0f).coval("FACES", "NP", 1.0f, 0.0f);
  // A VP value of 0.5 is outlined like a CELL patch, with two X and two Y planes.
  run.coval("VOLUME", "VP", 1.0f, 0.5f);
  run.coval("HFACE", "HP", 1.0f, 0.0f);
  read_run(run);
  INDPAT();
  EXPECT_EQ(write_outline(dir_),
            (Lines{"* FACES   ", "GR OU X     4Y     2     3Z     2     3 COL     2",
                   "* VOLUME  ", "GR OU X     5Y     4     4Z     4     4 COL     3",
                   "GR OU X     4Y     4     4Z     4     4 COL     3",
                   "GR OU Y     5X     4     4Z     4     4 COL     3",
                   "GR OU Y     4X     4     4Z     4     4 COL     3", "* HFACE   ",
                   "GR OU Z     6X     1     2Y     1     2 COL     4"}));
}

TEST_F(PatchOutline, WithoutPatchesOnlyTheDomain) {
  BrxdatRun run = new_run(3, 3, 3);
  run.variable(1, "P1").set("ISLN", 6);
  read_run(run);
  // INDPAT runs here too, with no patch to store.
  INDPAT();
  EXPECT_EQ(write_outline(dir_), Lines{kDomain});
}

// The library writes the file at group 1 section 2, after the Q1 re-read when READQ1 is set.
TEST_F(PatchOutline, WrittenAtGroupOneSectionTwo) {
  BrxdatRun run = new_run(3, 3, 3);
  run.set("USEGRX", true).set("READQ1", true).set("NAMTLX", "NONE");
  run.variable(1, "P1").set("ISLN", 6);
  run.patch("IN", "WEST", {.iyl = 3, .izl = 3});
  read_run(run);
  INDPAT();
  // write_outline would call GROULS itself, so its set-up is repeated here and the file has to
  // come from GR. The prefix is a named local because it must last until GR(1, 2) has opened
  // "*outline".
  ScopedWord prefix(config_settings.program_prefix, dir_.path() + "/");
  FREFTB[52] = {.name = "*outline", .LU = kOutlineUnit, .IOPEN = 3, .ICLOSE = 1};
  GR(1, 1);  // the start of the run re-reads Q1
  EXPECT_TRUE(window_has_line(" >>>>>> End of data reading from Q1 <<<<<")) << "no Q1: only the end";
  GR(1, 2);
  EXPECT_EQ(read_text_lines(dir_.path("outline")),
            (Lines{kDomain, "* IN      ", "GR OU X     1Y     1     3Z     1     3 COL     2"}));
}

}  // namespace
}  // namespace braxo::testing_support
