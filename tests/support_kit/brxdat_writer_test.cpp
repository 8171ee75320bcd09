// The BRXDAT writer writes every record in the file's own line formats, under the reader's
// conditions, with counts and COVAL offsets that agree with what a test added.
#include "support/brxdat_writer.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace braxo::testing_support {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string zeros(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "         0";
  return s;
}

TEST(BrxdatWriter, MinimalRunIsEveryRecordInItsFormat) {
  BrxdatFile file;
  file.add_run();
  const std::vector<std::string> lines = lines_of(file.text());

  // LDAT: 78 + 6 logicals; CARTES (1), ONEPHS (4) and STEADY (19) are on.
  ASSERT_EQ(lines.size(), 43u);
  EXPECT_EQ(lines[0],
            "TFFTFFFFFFFFFFFFFFTFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
  EXPECT_EQ(lines[1], "FFFFFF");
  // IDAT: 18 lines of 7 (the last holds NPHI alone): NX NY NZ; IRUNN (18), IOPTN (19); NRUN (22),
  // LITHYD, FSTEP, LSTEP, FSWEEP, LSWEEP; the fraction counts (41..43); NPNAM1 (97).
  EXPECT_EQ(lines[2], "         1         1         1" + zeros(4));
  EXPECT_EQ(lines[4], zeros(3) + "         1         9" + zeros(2));
  EXPECT_EQ(lines[5], "         1         1         1         1         1         1         0");
  EXPECT_EQ(lines[7], zeros(5) + "         1         1");
  EXPECT_EQ(lines[8], "         1" + zeros(6));
  EXPECT_EQ(lines[15], zeros(5) + "      5000         0");
  EXPECT_EQ(lines[19], "         0");
  // NHDAT: 19 + 11 names; NAMFI (20), NSAVE (22) and NAMXYZ (29) keep the configured files.
  EXPECT_EQ(lines[20], std::string(76, ' '));
  EXPECT_EQ(lines[21], "QELM    QELM                        QELM    ");
  // RDAT: 15 lines of 6; TINY, GREAT; TLPX (26) ... TLPX10 (58) 10 apart from -10110; FIXFLU
  // (28) tiny and positive, FIXVAL (62) large; FILE, CONDFILE.
  EXPECT_EQ(lines[22],
            " 1.000000E-10 1.000000E+20 0.000000E+00 0.000000E+00 0.000000E+00 0.000000E+00");
  EXPECT_EQ(lines[26],
            " 0.000000E+00-1.011000E+04-2.000000E+04 1.000000E-20-2.200000E+04-2.300000E+04");
  EXPECT_EQ(lines[30],
            "-1.012000E+04-1.013000E+04-1.014000E+04-1.015000E+04-1.016000E+04-1.017000E+04");
  EXPECT_EQ(lines[31],
            "-1.018000E+04-1.019000E+04-1.020000E+04-1.021000E+04 0.000000E+00 0.000000E+00");
  EXPECT_EQ(lines[32],
            "-2.500000E+04 1.000000E+10 0.000000E+00 0.000000E+00 0.000000E+00 0.000000E+00");
  EXPECT_EQ(lines[36], " 0.000000E+00");
  // An empty variable mask, record 16 holding only the named-data flag, an empty user-array
  // mask, no patch block, and the X, Y, Z fractions of one cell.
  EXPECT_EQ(lines[37], "");
  EXPECT_EQ(lines[38], "F");
  EXPECT_EQ(lines[39], "");
  for (int i = 40; i < 43; ++i) EXPECT_EQ(lines[i], " 1.000000E+00");
}

TEST(BrxdatWriter, RunWithoutDataIsLdatAndIdatOnly) {
  BrxdatFile file;
  file.add_run().set("NX", 4);
  file.add_run().set("LSWEEP", -999).variable(1, "P1");
  file.add_run().set("NX", 5);
  const std::string text = file.text();

  const std::string skipped = file.run(2).records(2, 3);
  const std::vector<std::string> lines = lines_of(skipped);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[4], zeros(3) + "         2         9" + zeros(2));  // IRUNN 2, IOPTN
  EXPECT_EQ(lines[5], "         3         1         1         1         1      -999         0");
  EXPECT_EQ(text, file.run(1).records(1, 3) + skipped + file.run(3).records(3, 3));
  EXPECT_EQ(file.run(3).written(3, 3).blocks.IDAT[22], 3);
}

TEST(BrxdatWriter, VariablesLeftOutOfTheMaskCarryNoData) {
  BrxdatRun run;
  run.variable(1, "P1").set("ISLN", 6).set("DTFALS", -0.5);
  run.variable(3, "H1").set("LITER", 12).set("ITERMS", 2730);
  const std::vector<std::string> lines = lines_of(run.records());

  // After the 37 lines of the four blocks: mask, 12 integers, 2 names, 16 reals.
  EXPECT_EQ(lines[37], "TFT");
  // ITERMS, LITER, I0PHCV, I0PHCL, ISLN, IPRN; without COVALs the offsets point at the end of
  // an empty patch block.
  EXPECT_EQ(lines[38], "     30030      2730         1        12         0         0        -4");
  EXPECT_EQ(lines[39], "        -4         6         1         7         7");
  EXPECT_EQ(lines[40], "P1  H1  ");
  EXPECT_EQ(lines[41],
            "-5.000000E-01 1.000000E+04 1.000000E-08 1.000000E-08 1.000000E+00 1.000000E+00");
  EXPECT_EQ(lines[43], " 1.000000E+10 1.000000E+10 1.000000E-10 1.000000E-10");
  EXPECT_EQ(lines[44], "F");  // no PHINT/CINT group in a one-phase run

  run.set("ONEPHS", false).set("DISTIL", true);
  run.variable("H1").set("PHINT", 2.0).set("EX", 0.25);
  const std::vector<std::string> two_phase = lines_of(run.records());
  EXPECT_EQ(two_phase[44], "-2.022000E+04 2.000000E+00 1.000000E+00 1.000000E+00");
  EXPECT_EQ(two_phase[45], " 0.000000E+00 2.500000E-01");
}

TEST(BrxdatWriter, SpecialSettingsUserArraysAndNamedDataAreSparse) {
  BrxdatRun run;
  run.set("SEGMAL", true).set("MAXSEC", 100).set_word("ISG", 5, 7).set("CSG1", "FGEM");
  run.set_word("RSG", 3, 2.5);
  run.set_word("LG", 3, true).set_word("IG", 2, 5).set_word("CG", 1, "AB").set_word("RG", 4, -1);
  run.named_data("KIT", "ITEM1", 'R', "1.5").named_data_line("RAW       LINE");
  const std::vector<std::string> lines = lines_of(run.records());

  // LSG 1..59 whole, the ISG mask 1..20, CSG 1, RSG 1..3, the named-data flag: 84 logicals.
  EXPECT_EQ(lines[38], std::string(58, 'F') + "T" + "FFFFT" + std::string(14, 'F'));
  EXPECT_EQ(lines[39], "TTFFTT");
  EXPECT_EQ(lines[40], "         7       100");
  EXPECT_EQ(lines[41], "FGEM");
  EXPECT_EQ(lines[42], " 2.500000E+00");
  EXPECT_EQ(lines[43], "     2");
  EXPECT_EQ(lines[44], "KIT       ITEM1          R1.5" + std::string(51, ' '));
  EXPECT_EQ(lines[45], "RAW       LINE" + std::string(66, ' '));
  // LG 1..3, the IG mask 1..2, CG 1, RG 1..4; then the values.
  EXPECT_EQ(lines[46], "FFTFTTFFFT");
  EXPECT_EQ(lines[47], "         5");
  EXPECT_EQ(lines[48], "AB  ");
  EXPECT_EQ(lines[49], "-1.000000E+00");

  const RunBlocks b = run.written().blocks;
  EXPECT_EQ(b.IDAT[35], 59);  // NLSG .. NCSG, NLG1 .. NCG1 follow what was set
  EXPECT_EQ(b.IDAT[36], 20);
  EXPECT_EQ(b.IDAT[37], 3);
  EXPECT_EQ(b.IDAT[38], 1);
  EXPECT_EQ(b.IDAT[93], 3);
  EXPECT_EQ(b.IDAT[96], 1);

  // A count set larger than needed pads the mask; the values stay those that are present.
  run.set("NISG", 22);
  EXPECT_EQ(lines_of(run.records())[39], "TFFTFFTT");
}

TEST(BrxdatWriter, PatchesAndCovalsStandTogetherByVariable) {
  BrxdatRun run;
  run.variable(1, "P1");
  run.variable(2, "P2");
  run.variable(5, "V1");
  const int in = run.patch("INLET", "WEST", {.iyl = 3, .izl = 2});
  run.patch("OUT", 2, {.ixf = 4, .ixl = 4, .itl = 9});
  run.coval("OUT", "V1", 1.0f, 2.0f);
  run.coval(in, 1, run.get_real("FIXVAL"), 3.0f);
  run.coval("OUT", "P1", 1000.0f, 0.0f);

  const WrittenRun w = run.written();
  EXPECT_EQ(w.blocks.IDAT[71], 2);           // NUMPAT
  EXPECT_EQ(w.blocks.IDAT[72], 20 + 3 * 4);  // NPATCV
  // Offsets relative to the patch block: the entries of P1 are the first two, V1's the third.
  ASSERT_EQ(w.variables.size(), 3u);
  EXPECT_EQ(w.variables[0].I0PHCV, 20);
  EXPECT_EQ(w.variables[0].I0PHCL, 24);
  EXPECT_EQ(w.variables[1].I0PHCV, 32);
  EXPECT_EQ(w.variables[1].I0PHCL, 28);
  EXPECT_EQ(w.variables[2].I0PHCV, 28);
  EXPECT_EQ(w.variables[2].I0PHCL, 28);

  const std::vector<std::string> lines = lines_of(run.records());
  const std::size_t n = lines.size();
  EXPECT_EQ(lines[n - 8], "INLET   OUT     ");
  EXPECT_EQ(lines[n - 7], "     1.     3.     1.     1.     1.     3.     1.     2.     1.     1.");
  EXPECT_EQ(lines[n - 6], "     2.     2.     4.     4.     1.     1.     1.     1.     1.     9.");
  EXPECT_EQ(lines[n - 5], "     1.     2.     2.");
  EXPECT_EQ(lines[n - 4],
            " 1.000000E+10 3.000000E+00 1.000000E+03 0.000000E+00 1.000000E+00 2.000000E+00");
}

TEST(BrxdatWriter, TransientBodyFittedXCyclicRunEndsWithItsOwnRecords) {
  BrxdatRun run;
  run.set("STEADY", false).set("NX", 2).set("NZ", 3).set("LSTEP", 4);
  run.set("BFC", true).set("XCYCLE", true);
  run.fractions('Y', {0.25f});
  run.bfc_switches({true, false, false, false, false, false, true});
  run.xcyclic_offsets({0.5f, -1.0f, 0.0f});
  const std::vector<std::string> lines = lines_of(run.records());
  const std::size_t n = lines.size();

  EXPECT_EQ(lines[n - 6], " 5.000000E-01 1.000000E+00");
  EXPECT_EQ(lines[n - 5], " 2.500000E-01");
  EXPECT_EQ(lines[n - 4], " 3.333333E-01 6.666667E-01 1.000000E+00");
  EXPECT_EQ(lines[n - 3], " 2.500000E-01 5.000000E-01 7.500000E-01 1.000000E+00");
  EXPECT_EQ(lines[n - 2], "TFFFFFTFFFFFF");
  EXPECT_EQ(lines[n - 1], " 0.500000E+00-0.100000E+01 0.000000E+00");
  EXPECT_EQ(run.written().blocks.IDAT[44], 4);  // NTFR1
}

TEST(BrxdatWriter, MistakesInTheTestFailWithTheirReason) {
  struct Case {
    const char* what;
    std::function<void(BrxdatRun&)> use;
    const char* message;
  };
  const Case cases[] = {
      {"unknown name", [](BrxdatRun& r) { r.set("NXX", 3); }, "no setting named \"NXX\""},
      {"logical as integer", [](BrxdatRun& r) { r.set("STEADY", 1); },
       "STEADY (LDAT 19) is a logical word"},
      {"integer as logical", [](BrxdatRun& r) { r.set("NX", true); },
       "NX (IDAT 1) is an integer word"},
      {"real as text", [](BrxdatRun& r) { r.set("TINY", "1E-10"); },
       "TINY (RDAT 1) is a real word"},
      {"long name", [](BrxdatRun& r) { r.set("NAMXYZ", "QELMX"); }, "holds 4 characters"},
      {"layout word", [](BrxdatRun& r) { r.set("NXNY", 4); },
       "block ISTATE, which the run-data file"},
      {"index", [](BrxdatRun& r) { r.set_word("IG", 201, 1); }, "IG has words 1..200"},
      {"variable array", [](BrxdatRun& r) { r.variable(1, "P1").set("ISOL", 6); },
       "no per-variable array named \"ISOL\""},
      {"variable kind", [](BrxdatRun& r) { r.variable(1, "P1").set("DBGPHI", 1); },
       "DBGPHI of variable 1 is a logical"},
      {"COVAL of no variable", [](BrxdatRun& r) { r.coval(1, 2, 1.0f, 0.0f); },
       "variable 2, which was not added"},
      {"patch type", [](BrxdatRun& r) { r.patch("A", "WESTT"); }, "no patch type named \"WESTT\""},
      {"count too small", [](BrxdatRun& r) { r.set("MAXSEC", 9).set("NISG", 10).records(); },
       "NISG (IDAT 36) is set to 10 but the run needs 20"},
      {"patch count", [](BrxdatRun& r) { r.set("NUMPAT", 1).records(); },
       "NUMPAT (IDAT 71) is set to 1 but what was added makes it 0"},
      {"named data past column 66",
       [](BrxdatRun& r) { r.named_data_line(std::string(66, 'A') + "B"); },
       "a named-data line ends in column 66"},
  };
  for (const Case& c : cases) {
    BrxdatRun run;
    try {
      c.use(run);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const KitError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support
