// What the kit writes, the run-data reader reads back word for word: every block, the
// per-variable arrays with their gaps, the sparse special and user arrays, named data, patches
// and COVAL entries, fractions and the records the layout reads, run after run.
#include <gtest/gtest.h>

#include <span>

#include "control/env/file_references.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/global_state.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo::testing_support {
namespace {

// Each test writes run data, opens it on this unit and reads it back into the global blocks, which
// are then compared with the kit's own copy of the run. The unit is read forward only, so the
// checks have to follow the file's order: settings, patch block, fractions, body-fitted switches,
// offsets, then the next run. Every mode 1 read replaces the globals, so a run is compared before
// the next one is read.
constexpr int kDataUnit = 41;

template <class T>
auto comparable(const T& v) {
  // Logical words are compared by truth value and texts by their string; numbers are compared
  // exactly, without a tolerance.
  if constexpr (std::is_same_v<T, Logical>)
    return static_cast<bool>(v);
  else if constexpr (std::is_same_v<T, Text4> || std::is_same_v<T, Text8>)
    return v.str();
  else
    return v;
}

// Words 1..count of a global block against the kit's copy.
template <class T, std::size_t N>
void expect_block(const char* name, const T* global, const std::array<T, N>& written, int count) {
  // Both sides count from 1, so element 0 is not compared. The count must stay below N, as the
  // array index is unchecked; a count of 0 compares nothing.
  for (int i = 1; i <= count; ++i)
    EXPECT_EQ(comparable(global[i]), comparable(written[i])) << name << "(" << i << ")";
}

void expect_settings_read_as_written(const WrittenRun& w) {
  const RunBlocks& b = w.blocks;
  expect_block("LDAT", LDAT, b.LDAT, NLDAT);
  expect_block("IDAT", IDAT, b.IDAT, NIDAT);
  expect_block("NHDAT", NHDAT, b.NHDAT, NNHDAT);
  expect_block("RDAT", RDAT, b.RDAT, NRDAT);
  // The same switch decides about the debug blocks here and about DBGPHI in the variable loop
  // below.
  const bool debug = b.LDAT[62];
  if (debug) {
    expect_block("LDEB", LDEB, b.LDEB, NLDEB);
    expect_block("IDEB", IDEB, b.IDEB, NIDEB);
    expect_block("NHDEB", NHDEB, b.NHDEB, NNHDEB);
    expect_block("RDEB", RDEB, b.RDEB, NRDEB);
  }
  // The run's own counts in IDAT bound these comparisons, so unset words between two set ones are
  // checked too, while words above the count are not.
  expect_block("LSG", LSG, b.LSG, b.IDAT[35]);
  expect_block("ISG", ISG, b.ISG, b.IDAT[36]);
  expect_block("RSG", RSG, b.RSG, b.IDAT[37]);
  expect_block("CSG", CSG, b.CSG, b.IDAT[38]);
  expect_block("LG", LG, b.LG, b.IDAT[93]);
  expect_block("IG", IG, b.IG, b.IDAT[94]);
  expect_block("RG", RG, b.RG, b.IDAT[95]);
  expect_block("CG", CG, b.CG, b.IDAT[96]);

  // The sizes must agree first, or the loop could index past the end of named_data. SPEDAT counts
  // from 1, the vector from 0. A failure here leaves only this helper; the calling test carries
  // on.
  ASSERT_EQ(NSPDAT, static_cast<int>(w.named_data.size()));
  for (int i = 1; i <= NSPDAT; ++i) EXPECT_EQ(SPEDAT[i].str(), w.named_data[i - 1]) << i;
  for (std::size_t p = 0; p < w.patches.size(); ++p)
    EXPECT_EQ(NAMPAT[p + 1].str(), w.patches[p].name.str()) << p + 1;

  const bool property_settings = b.LDAT[71] || !b.LDAT[4];
  const bool distil = b.LDAT[63];
  const int nphi = b.IDAT[120], npatcv = b.IDAT[72];
  // v advances only when n reaches its number, so the variables must stand in ascending order.
  // Given variables 1, 3 and 7 with NPHI 9, the numbers 2, 4 to 6, 8 and 9 take the else branch;
  // the test against end() covers 8 and 9.
  auto v = w.variables.begin();
  for (int n = 1; n <= nphi; ++n) {
    if (v != w.variables.end() && v->number == n) {
      EXPECT_EQ(NAME[n].str(), v->NAME.str()) << n;
      EXPECT_EQ(ISLN[n], v->ISLN) << n;
      EXPECT_EQ(ITERMS[n], v->ITERMS) << n;
      EXPECT_EQ(IPRN[n], v->IPRN) << n;
      EXPECT_EQ(LITER[n], v->LITER) << n;
      EXPECT_EQ(I0PHCV[n], v->I0PHCV) << n;
      EXPECT_EQ(I0PHCL[n], v->I0PHCL) << n;
      EXPECT_EQ(DTFALS[n], v->DTFALS) << n;
      EXPECT_EQ(RESREF[n], v->RESREF) << n;
      EXPECT_EQ(PRNDTL[n], v->PRNDTL) << n;
      EXPECT_EQ(PRT[n], v->PRT) << n;
      EXPECT_EQ(ENDIT[n], v->ENDIT) << n;
      EXPECT_EQ(VARMIN[n], v->VARMIN) << n;
      EXPECT_EQ(VARMAX[n], v->VARMAX) << n;
      EXPECT_EQ(FIINIT[n], v->FIINIT) << n;
      if (property_settings) {
        EXPECT_EQ(PHINT[n], v->PHINT) << n;
        EXPECT_EQ(CINT[n], v->CINT) << n;
      }
      if (distil) {
        EXPECT_EQ(EX[n], v->EX) << n;
      }
      if (debug) {
        EXPECT_EQ(static_cast<bool>(DBGPHI[n]), v->DBGPHI) << n;
      }
      ++v;
    } else {
      // A number without a variable must read back as these defaults. I0PHCV is then the length of
      // the patch block in words, and I0PHCL is four words less, the size of one COVAL entry.
      EXPECT_EQ(NAME[n].str(), "nul ") << n;
      EXPECT_EQ(ISLN[n], 1) << n;
      EXPECT_EQ(IPRN[n], 7) << n;
      EXPECT_EQ(I0PHCV[n], npatcv) << n;
      EXPECT_EQ(I0PHCL[n], npatcv - 4) << n;
    }
  }
}

// The patch block as mode 2 reads it into F[first..]: the records, then the COVAL entries.
void expect_patch_block_read_as_written(const WrittenRun& w, int first) {
  const int npatcv = w.blocks.IDAT[72];
  // The last index is inclusive, hence the - 1 for a block of npatcv words.
  RDDF10(2, first, first + npatcv - 1);
  ASSERT_NE(LSWEEP, -999);
  int k = first;
  for (const PatchData& p : w.patches)
    for (float word : p.record) EXPECT_EQ(F[k++], word) << "patch word " << k - first;
  // k runs on from the last patch record. An entry takes four words: the patch number as a float,
  // the coefficient, the value and a zero.
  for (const CovalEntry& c : w.covals) {
    EXPECT_EQ(F[k], static_cast<float>(c.patch)) << k;
    EXPECT_EQ(F[k + 1], c.coefficient) << k;
    EXPECT_EQ(F[k + 2], c.value) << k;
    EXPECT_EQ(F[k + 3], 0.0f) << k;
    k += 4;
  }
}

void expect_fractions_read_as_written(const WrittenRun& w, int first) {
  // With word 19 of LDAT set the run has no time fractions, and only X, Y and Z are read.
  const int axes = w.blocks.LDAT[19] ? 3 : 4;
  for (int a = 0; a < axes; ++a) {
    const std::vector<float>& values = w.fractions[a];
    const int n = static_cast<int>(values.size());
    // One read per axis, each placed behind the one before: three X values from 2001 fill 2001 to
    // 2003, and Y starts at 2004.
    RDDF10(3, first, first + n - 1);
    ASSERT_NE(LSWEEP, -999) << "fractions "
                            << "XYZT"[a];
    for (int i = 0; i < n; ++i) EXPECT_EQ(F[first + i], values[i]) << "XYZT"[a] << i + 1;
    first += n;
  }
}

class RunDataRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { reset_global_state(); }
  // Runs after a failed assertion as well, so the next test can open the same unit. dir_ is
  // destroyed only after this.
  void TearDown() override { recio::close_unit(kDataUnit); }

  // BRXDAT in the case directory, open on the unit of file reference 10.
  void open_run_data(const BrxdatFile& file) {
    // The file has to exist before the unit is opened, since status Old does not create it.
    dir_.write_brxdat(file);
    FREFTB[10].LU = kDataUnit;
    const std::string path = dir_.path(dir_.settings().reference(10)->name);
    ASSERT_EQ(recio::open_unit(kDataUnit, {.file = path, .status = recio::FileStatus::Old}),
              recio::IO_OK);
    restart_run_data_file();
  }

  CaseDirectory dir_;
};

TEST_F(RunDataRoundTrip, EveryBlockOfSeveralRunsReadsBackAsWritten) {
  BrxdatFile file;
  // This reference is used again after two more add_run calls, so add_run must leave references to
  // earlier runs valid.
  BrxdatRun& rich = file.add_run();
  rich.title("CASE KIT ROUND TRIP");
  rich.set("STEADY", false).set("NX", 3).set("NY", 2).set("NZ", 4).set("LSTEP", 3);
  rich.set("ONEPHS", false).set("DISTIL", true).set("DEBUG", true);
  rich.set("BFC", true).set("XCYCLE", true).set_word("LDAT", 27, true);
  rich.set("TINY", 1.0e-12).set("RESFAC", 0.1).set("LITC", 7).set("NAMTLX", "ABC");
  rich.set("FLAG", true).set("NFMAX", -5000).set("NDBF0", "XY").set("SMCHCK", 2.5);
  rich.variable(1, "P1")
      .set("ISLN", 6)
      .set("LITER", 20)
      .set("FIINIT", 101325.0)
      .set("PHINT", 0.25)
      .set("EX", 0.5)
      .set("DBGPHI", true);
  rich.variable(3, "U1").set("ISLN", 2).set("RESREF", 1.0e-3).set("VARMAX", 30.0);
  rich.variable(7, "H1").set("PRNDTL", 0.7).set("CINT", 2.0);
  // Two numbers above the last variable, so the gap defaults are also checked at the end of the
  // arrays.
  rich.set("NPHI", 9);
  rich.set("SEGMAL", true).set_word("LSG", 2, true);
  rich.set("MAXSEC", 3600).set_word("ISG", 3, -7);
  rich.set("CSG1", "FGEM").set_word("CSG", 4, "AB");
  rich.set("PORIA", 0.3).set_word("RSG", 150, 1.0e5);
  rich.set_word("LG", 1, true).set_word("LG", 10, false);
  rich.set_word("IG", 5, 42).set_word("IG", 200, -1);
  rich.set_word("CG", 2, "NAME");
  rich.set_word("RG", 1, 3.14159265).set_word("RG", 7, -2.0e-5);
  rich.named_data("COMBUST", "FUEL", 'C', "CH4").named_data("COMBUST", "RATIO", 'R', "17.2");
  // A raw entry whose value fills its 40 columns to the last (column 66).
  rich.named_data_line(std::string("MYSET     MYITEM         C42") + std::string(24, ' ') +
                       "TAIL TEXT 1234");
  rich.patch("INLET", "WEST", {.iyl = 2, .izl = 4});
  rich.patch("OUTLET", "EAST", {.ixf = 3, .ixl = 3, .iyl = 2, .izl = 4, .itl = 3});
  rich.patch("FLOOR", "SWALL", {.ixl = 3, .izl = 4});
  rich.patch("PROBE", "CELL", {.ixf = 2, .ixl = 2});
  rich.coval("INLET", "P1", rich.get_real("FIXFLU"), 1.2f);
  rich.coval("INLET", "U1", rich.get_real("FIXVAL"), 0.5f);
  rich.coval("OUTLET", "P1", 1000.0f, 0.0f);
  rich.coval("FLOOR", "H1", 1.0f, 300.0f);
  // Given by number: patch 7 is beyond the four patches above, and the entry must still come back
  // unchanged.
  rich.coval(7, 7, -999.0f, 0.0f);
  rich.fractions('X', {0.2f, 0.5f, 1.0f});
  rich.bfc_switches({true, false, true, false, false, false, false, true});
  // 1/3 does not survive seven digits: 3.333333E-01 reads back as the float just below it. The
  // exact comparison further down therefore needs written() to hold the rounded value.
  rich.xcyclic_offsets({0.1f, 0.2f, 0.3f, 1.0f / 3.0f});
  // LSWEEP -999 is the mark the other reads are asserted not to show. NX 99 proves that this run's
  // settings were read all the same.
  file.add_run().set("LSWEEP", -999).set("NX", 99);
  BrxdatRun& plain = file.add_run();
  plain.set("NX", 2).variable(2, "P2").set("ISLN", 6);
  open_run_data(file);

  const WrittenRun first = rich.written(1, 3);
  RDDF10(1, 0, 0);
  ASSERT_NE(LSWEEP, -999);
  expect_settings_read_as_written(first);
  expect_patch_block_read_as_written(first, 1001);
  expect_fractions_read_as_written(first, 2001);
  // The layout reads the body-fitted switches and the x-cyclic offsets itself.
  std::array<int32_t, 13> switches{};
  ASSERT_EQ(recio::read_formatted(kDataUnit, "(13L1)", {recio::InItem::logical_words(switches)}),
            recio::IO_OK);
  // The lowest bit of a logical word carries its truth value.
  for (int i = 0; i < 13; ++i) EXPECT_EQ((switches[i] & 1) != 0, first.bfc_switches[i]) << i;
  std::vector<float> offsets(4);
  ASSERT_EQ(recio::read_formatted(kDataUnit, "(6E13.6)", {offsets}), recio::IO_OK);
  EXPECT_EQ(offsets, first.xcyclic_offsets);

  // The second run needs no further reads: the next mode 1 read must land on the third.
  RDDF10(1, 0, 0);
  EXPECT_EQ(LSWEEP, -999);
  EXPECT_EQ(NX, 99);
  EXPECT_EQ(NRUN, 3);

  const WrittenRun third = plain.written(3, 3);
  RDDF10(1, 0, 0);
  ASSERT_NE(LSWEEP, -999);
  expect_settings_read_as_written(third);
  expect_fractions_read_as_written(third, 3001);
  std::string rest;
  // Nothing may be left over; a record read short earlier would show here.
  EXPECT_EQ(recio::read_line(kDataUnit, rest), recio::IO_END_OF_FILE);
}

TEST_F(RunDataRoundTrip, TheKitsSpecialValuesReadBackAndPrintByTheirNames) {
  BrxdatFile file;
  file.add_run();
  open_run_data(file);
  RDDF10(1, 0, 0);
  ASSERT_NE(LSWEEP, -999);

  // TLPXn = -10110 - 10n: the codes of the materials file's special property values.
  EXPECT_EQ(TLPX, -10110.0f);
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(TLPXN(n), -10110.0f - 10.0f * static_cast<float>(n)) << n;
    EXPECT_TRUE(ISTLPN(n, TLPXN(n))) << n;
  }
  EXPECT_EQ(TLPX10, -10210.0f);
  EXPECT_EQ(FIXVAL, 1.0e10f);
  EXPECT_EQ(FIXFLU, 1.0e-20f);
  const float others[] = {HEATBL, READFI, ZMOVE, OPPVAL, SAME, FILE, CONDFILE};
  // These must be negative, outside the TLPX family and different from one another; j < i takes
  // each pair once.
  for (std::size_t i = 0; i < std::size(others); ++i) {
    EXPECT_LT(others[i], 0.0f) << i;
    EXPECT_FALSE(ISTLPX(others[i])) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(others[i], others[j]) << i << " " << j;
  }

  struct Named {
    float value;
    const char* text;
  };
  // The first column holds the sign, blank or minus, so a negated special value keeps its name.
  // Only trailing blanks are trimmed before comparing.
  const Named named[] = {{TLPX3, " TLPX3"},   {FIXVAL, " FIXVAL"}, {TLPX, " TLPX"},
                         {TLPX10, " TLPX10"}, {FIXFLU, " FIXFLU"}, {-TLPX3, "-TLPX3"},
                         {SAME, " SAME"},     {CONDFILE, " CONDFILE"}};
  for (const Named& n : named) EXPECT_EQ(trim_right(CVTX13(n.value)), n.text);
  // Ordinary settings near them print as numbers.
  EXPECT_EQ(CVTX13(1.0e9f), " 1.000000E+09");
  // Only 10 above TLPX, one step of the series, yet not a code.
  EXPECT_EQ(CVTX13(-10100.0f), "-1.010000E+04");
}

}  // namespace
}  // namespace braxo::testing_support
