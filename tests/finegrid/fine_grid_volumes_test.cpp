// Fine-grid volume objects before the object set-up: the extra patch names, the patch copy
// FGPADD on a patch area in its read form, and DEFVRS on facetdat files the tests write (through
// the patch storage, so that the object set-up reads what DEFVRS left).
#include "finegrid/fine_grid_volumes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "control/run_defaults.hpp"
#include "util/messages/stop.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_sizes.hpp"
#include "objects/object_case.hpp"
#include "objects/object_data.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_masks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_tables.hpp"
#include "support/global_state.hpp"
#include "util/access/named_data.hpp"
#include "util/misc/not_built.hpp"

namespace braxo {
namespace {

TEST(FineGridVolumes, ExtraPatchNames) {
  struct Row {
    const char* name;
    int32_t n;
    const char* expect;
  };
  const std::vector<Row> rows = {
      {"^BOX", 2, "^BOX#2  "},    {"^BOX", 12, "^BOX#12 "},  {"^BOX", 123, "^BOX#123"},
      {"^BOXES", 2, "^BOXES#2"},  {"^BOXES", 12, "^BOXES~ "}, {"^BOXES12", 2, "^BOXES12"},
      {"^ABCDEF", 2, "^ABCDEF~"},
  };
  for (const Row& r : rows) EXPECT_EQ(std::string(FGPNAM(Text8(r.name), r.n).view()), r.expect);
}

TEST(FineGridVolumes, MoreThan999DomainsStop) {
  testing_support::reset_global_state();
  NRUN = 2;
  EXPECT_THROW(FGPNAM(Text8("^BOX"), 1000), RunStop);
}

// A patch area in its read form: three patches; P1 has an entry for patch 3, U1 for patches 2
// and 3, the other variables none. Two copies: patch 4 of patch 2, patch 5 of patch 3.
TEST(FineGridVolumes, PatchCopiesTakeTheirRecordAndEntries) {
  testing_support::reset_global_state();
  start_layout();
  NFMAX = NFDIM;
  NPHI = 5;
  NUMPAT = 3;
  NPATCV = 30 + 12;
  allocate_words(I0PAT, NPATCV);
  for (int32_t ip = 1; ip <= 3; ++ip) {
    NAMPAT[ip] = "^P" + std::to_string(ip);
    for (int32_t k = 1; k <= 10; ++k) patch_word(ip, k) = k == 1 ? ip : -(10.0f * ip + k);
  }
  const int32_t entries = I0PAT + 30;
  const float area[12] = {3, 7, 8, 9, /* P1 */ 2, 20, 21, 22, 3, 30, 31, 32 /* U1 */};
  for (int w = 0; w < 12; ++w) F[entries + 1 + w] = area[w];
  for (int32_t v = 1; v <= NPHI; ++v) {
    I0PHCV[v] = I0PAT + NPATCV;
    I0PHCL[v] = I0PAT + NPATCV - 4;
  }
  I0PHCV[1] = I0PHCL[1] = entries;
  I0PHCV[3] = entries + 4;
  I0PHCL[3] = entries + 8;

  FGPADD(2, 4, Text8("^P2#2"));
  FGPADD(3, 5, Text8("^P3#2"));

  EXPECT_EQ(NUMPAT, 5);
  EXPECT_EQ(NPATCV, 50 + 4 * 6);
  EXPECT_EQ(NAMPAT[4].trimmed(), "^P2#2");
  EXPECT_EQ(patch_word(4, 1), 4.0f);
  for (int32_t k = 2; k <= 10; ++k) EXPECT_EQ(patch_word(5, k), patch_word(3, k)) << k;
  // P1: patch 3, then its copy 5; U1: 2, 3, then the copies 4 and 5; contiguous, in order.
  const int32_t first = I0PAT + 50;
  EXPECT_EQ(I0PHCV[1], first);
  EXPECT_EQ(I0PHCL[1], first + 4);
  EXPECT_EQ(I0PHCV[3], first + 8);
  EXPECT_EQ(I0PHCL[3], first + 20);
  const float expect[24] = {3, 7, 8, 9, 5, 7, 8, 9,  2,  20, 21, 22,
                            3, 30, 31, 32, 4, 20, 21, 22, 5, 30, 31, 32};
  for (int w = 0; w < 24; ++w) EXPECT_EQ(F[first + 1 + w], expect[w]) << w;
  for (int32_t v : {2, 4, 5}) EXPECT_EQ(I0PHCV[v], I0PAT + NPATCV) << v;  // no entries: the end
}

// DEFVRS and the object set-up behind it on a 4 x 4 x 4 grid of unit cells.
class FineGridObjects : public testing_support::ObjectCase {
 protected:
  void SetUp() override {
    ObjectCase::SetUp();
    not_built_record_only = true;  // the fine-grid print-out is not built yet
    not_built_calls.clear();
    for (int i = 1; i <= BUILTIN_OBJECT_TYPES; ++i) OBJTYPL[i] = OBJECT_TYPE_NAMES[i];
  }
  void TearDown() override {
    not_built_record_only = false;
    ObjectCase::TearDown();
  }
  static testing_support::BrxdatRun fine_grid_run() {
    testing_support::BrxdatRun run = testing_support::new_run(4, 4, 4);
    run.set("XULAST", 4.0).set("YVLAST", 4.0).set("ZWLAST", 4.0).set("ASAP", true);
    run.set_word("CSG", 3, "FGEM");
    run.variable(1, "P1").set("ISLN", 6);
    run.variable(3, "U1").set("ISLN", 6);
    return run;
  }
  // An object patch of facetdat number n and class `type`.
  // Word 4 (IXL as read) is the face code of a solid given as a cell; an object that facetdat does
  // not place keeps words 3..8 as its extent.
  static void object(testing_support::BrxdatRun& run, const char* name, const char* type, int n,
                     int face = 18) {
    run.patch(name, "CELL", {.ixf = n, .ixl = face, .iyf = 1, .iyl = 4, .izf = 1, .izl = 4});
    run.named_data("IGESTYPE", name, 'C', type);
  }
  // A facetdat section: the box (x, y, z ranges) and one facet on its low x face.
  static void section(testing_support::Facetdat& f, int n, std::array<float, 6> b,
                      int orientation = 7) {
    f.object(n, 1, orientation).box(b);
    f.facet({{{b[0], b[2], b[4]}, {b[0], b[3], b[4]}, {b[0], b[3], b[5]}, {b[0], b[2], b[5]}}});
  }
  // The patches named `name` (the set-up has removed the "^").
  static std::vector<int32_t> patches(const char* name) {
    std::vector<int32_t> found;
    for (int32_t ip = 1; ip <= NUMPAT; ++ip)
      if (NAMPAT[ip].trimmed() == name) found.push_back(ip);
    return found;
  }
  static int32_t domain_of(int32_t ip) { return static_cast<int32_t>(std::lround(DOMPAT(ip, 2))); }
};

// Volumes OUTER (0.5..3.5) and INNER (1..3) listed outer first; BLOCK inside both ends in INNER;
// CROSSING (an 8-character name) crosses OUTER's east face; the plate PLT lies on OUTER's west
// face and crosses its low y face. The two crossers get extra patches in domain 2 with their
// COVAL entries and named data; the objects themselves stay in domain 1.
TEST_F(FineGridObjects, ObjectsGoToTheirInnermostVolumeAndCrossersGetExtraPatches) {
  testing_support::BrxdatRun run = fine_grid_run();
  object(run, "^OUTER", "FINE_GRID_VOL", 1);
  object(run, "^INNER", "FINE_GRID_VOL", 2);
  object(run, "^BLOCK", "BLOCKAGE", 3);
  object(run, "^CROSSIN", "BLOCKAGE", 4);
  object(run, "^PLT", "PLATE", 5);
  run.coval("^CROSSIN", "U1", 1.5f, 2.5f).coval("^PLT", "P1", 3.5f, 4.5f);
  run.named_data("OBJNAM", "^CROSSIN", 'C', "CROSSER");
  read_run(run);
  testing_support::Facetdat f;
  section(f, 1, {0.5f, 3.5f, 0.5f, 3.5f, 0.5f, 3.5f});
  section(f, 2, {1, 3, 1, 3, 1, 3});
  section(f, 5, {0.5f, 0.5f, 0, 1, 1, 2}, 1);  // any order: the file is searched whole
  section(f, 3, {1.5f, 2.5f, 1.5f, 2.5f, 1.5f, 2.5f});
  section(f, 4, {3, 4, 1, 2, 1, 2});
  write_facetdat(f.text());
  INDPAT();

  EXPECT_EQ(NDOMFG, 3);
  EXPECT_EQ(domain_of(patches("BLOCK").at(0)), 3);
  const std::vector<int32_t> crossing = patches("CROSSIN");  // the name left no room for a tag
  ASSERT_EQ(crossing.size(), 2u);
  const std::vector<int32_t> plate = patches("PLT"), plate_copy = patches("PLT#2");
  ASSERT_EQ(plate.size(), 1u);
  ASSERT_EQ(plate_copy.size(), 1u);
  EXPECT_EQ(domain_of(plate[0]), 1);
  EXPECT_EQ(domain_of(plate_copy[0]), 2);
  // The copies' COVAL entries and named data.
  int32_t covals = 0;
  for (int32_t q = I0PHCV[3]; q < I0PHCV[3] + I0PHCL[3]; q += 4)
    if (F[q + 2] == 1.5f && F[q + 3] == 2.5f) ++covals;
  EXPECT_EQ(covals, 2);
  FixedText<14> type;
  SPDGTC("IGESTYPE", "^PLT#2", type);
  EXPECT_EQ(type, "PLATE");
  int32_t names = 0;
  for (int32_t e = 1; e <= NSPDAT; ++e)
    if (SPEDAT[e].view().substr(0, 25) == "OBJNAM    ^CROSSIN       ") ++names;
  EXPECT_EQ(names, 2);
  // The object set-up built the domains from the same tables: INNER in OUTER, and the main
  // grid's fractions and extents survived the placing of BLOCK on INNER's grid lines.
  EXPECT_EQ(PARDOM[2], 1);
  EXPECT_EQ(PARDOM[3], 2);
  EXPECT_EQ(NCELLD[3], NXDOM[3] * NYDOM[3] * NZDOM[3]);
  EXPECT_GT(NCELLD[3], 0);
  EXPECT_EQ(XULAST, 4.0f);
  EXPECT_EQ(ZWLAST, 4.0f);
  EXPECT_NE(XFRAC, 0);
  // INNER covers OUTER's cells 2..3 with interfaces on every side: 6 cells a direction, and its
  // cut-cell register has a word for each of them.
  EXPECT_EQ(NCELLD[3], 6 * 6 * 6);
  // The layout lays out, and the main loop visits, every domain: each with its whole-field
  // length, the stores that serve them all sized by the largest.
  EXPECT_EQ(NUMDMN, 3);
  for (int32_t d = 1; d <= 3; ++d) {
    EXPECT_EQ(NXYZDM[d], NCELLD[d]) << d;
    EXPECT_GE(NXDMAX, NXDOM[d]) << d;
    EXPECT_GE(NYDMAX, NYDOM[d]) << d;
    EXPECT_GE(NZDMAX, NZDOM[d]) << d;
  }
  EXPECT_EQ(overall_grid.nxny, NXDMAX * NYDMAX);
  INDPWV();
  INDXPV();
  VRMASK();
  EXPECT_GE(L0CTCL[3] - L0PBCL[3], NCELLD[3]);
}

// A volume whose box a user wrote without exponents: the box as written, cells 2..3 of each
// direction, refined 3 times as the volume INNER above.
TEST_F(FineGridObjects, ABoxWrittenWithoutExponentsReadsAsWritten) {
  testing_support::BrxdatRun run = fine_grid_run();
  object(run, "^VOL", "FINE_GRID_VOL", 1);
  read_run(run);
  testing_support::Facetdat f;
  section(f, 1, {1, 3, 1, 3, 1, 3});
  f.lines[1] = std::string("BOUNDING BOX=") + "          1.0" + "            3" + "1.0          " +
               "         3.00" + "            1" + "         3E+0";
  write_facetdat(f.text());
  INDPAT();
  EXPECT_EQ(NDOMFG, 2);
  EXPECT_EQ(NCELLD[2], 6 * 6 * 6);
}

// A run without fine-grid volumes leaves facetdat alone (there is none here) and every object in
// domain 1: an inlet, which keeps its run-data extent without a section (a body would stop the
// run without its facets).
TEST_F(FineGridObjects, NoVolumeNoFile) {
  testing_support::BrxdatRun run = fine_grid_run();
  object(run, "^BLOCK", "INLET", 1, 4);
  read_run(run);
  runs_left();
  EXPECT_NO_THROW(INDPAT()) << testing::PrintToString(window_lines());
  EXPECT_EQ(NDOMFG, 1);
  EXPECT_EQ(domain_of(patches("BLOCK").at(0)), 1);
  EXPECT_FALSE(window_has("facetdat"));
}

// Input DEFVRS refuses, each with a message naming the file or limit and the object, and an
// orderly stop.
TEST_F(FineGridObjects, BadInputStops) {
  struct Row {
    const char* what;
    int volumes;            // FINE_GRID_VOL objects, numbers 1..volumes
    std::string facetdat;   // "" for no file
    const char* message;
    int nx = 4;
  };
  auto header = [](int n) { return "OBJECT " + testing_support::i_field(n, 6) + "          1\n"; };
  auto box_line = [&](std::vector<float> v, const std::string& tail = "") {
    std::string l = "BOUNDING BOX=";
    for (float x : v) l += testing_support::e13(x);
    return header(1) + l + tail + "\n";
  };
  const std::vector<Row> rows = {
      {"no file", 1, "", "cannot be opened"},
      {"no header", 1, header(7) + "BOUNDING BOX=\n", "no OBJECT header"},
      {"cut after the header", 1, header(1), "short or does not read"},
      {"short box", 1, box_line({0, 1, 0, 1, 0}), "short or does not read"},
      {"unreadable box", 1, box_line({0, 1, 0, 1, 0}, "  1.0X00E+00"), "short or does not read"},
      {"ten volumes", 10, "", "at most 9 embedded grids"},
      {"NX=1, part of x", 1, box_line({0, 3.6f, 0, 1, 0, 1}),
       "NX=1. Check domain sizes in X-direction!", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TearDown();
    SetUp();
    testing_support::BrxdatRun run = testing_support::new_run(r.nx, 4, 4);
    run.set("XULAST", 4.0).set("YVLAST", 4.0).set("ZWLAST", 4.0).set("ASAP", true);
    run.set_word("CSG", 3, "FGEM");
    run.variable(1, "P1").set("ISLN", 6);
    for (int n = 1; n <= r.volumes; ++n)
      object(run, ("^VOL" + std::to_string(n)).c_str(), "FINE_GRID_VOL", n);
    read_run(run);
    runs_left();
    if (!r.facetdat.empty()) write_facetdat(r.facetdat);
    EXPECT_THROW(INDPAT(), RunStop);
    EXPECT_TRUE(window_has(r.message)) << testing::PrintToString(window_lines());
    if (r.volumes == 1 && r.nx == 4) {
      EXPECT_TRUE(window_has("facetdat, object ^VOL1"));
    }
    if (r.volumes == 10) {
      EXPECT_TRUE(window_has("^VOL10"));
    }
  }
}

// A refinement ratio below 1 names the object; a named-data table that the copies would fill
// stops with the two documented lines.
TEST_F(FineGridObjects, RefinementBelowOneAndAFullNamedDataTableStop) {
  {
    testing_support::BrxdatRun run = fine_grid_run();
    object(run, "^VOL", "FINE_GRID_VOL", 1);
    run.named_data("^VOL", "FINEX", 'I', "0");
    read_run(run);
    runs_left();
    testing_support::Facetdat f;
    section(f, 1, {1, 3, 1, 3, 1, 3});
    write_facetdat(f.text());
    EXPECT_THROW(INDPAT(), RunStop);
    EXPECT_TRUE(window_has("Refinement factor FINEX = 0 of object ^VOL must be at least 1"))
        << testing::PrintToString(window_lines());
  }
  TearDown();
  SetUp();
  testing_support::BrxdatRun run = fine_grid_run();
  object(run, "^VOL", "FINE_GRID_VOL", 1);
  object(run, "^CROSS", "BLOCKAGE", 2);
  read_run(run);
  runs_left();
  // The table one entry short of its limit: the crossing object's first copy would reach it.
  while (NSPDAT < NSPM - 1) SPEDAT[++NSPDAT] = "FILLER    ITEM           C";
  testing_support::Facetdat f;
  section(f, 1, {1, 3, 1, 3, 1, 3});
  section(f, 2, {2, 4, 2, 3, 2, 3});
  write_facetdat(f.text());
  EXPECT_THROW(INDPAT(), RunStop);
  EXPECT_TRUE(window_has_line("Error !!! SPEDAS array too small."));
  EXPECT_TRUE(window_has_line("To continue increase SPEDAS array size."));
}

// A 2-D grid (NX = 1) accepts a volume over the whole x extent within 1E-5 of it.
TEST_F(FineGridObjects, SingleCellDirectionSpannedWithinTolerance) {
  testing_support::BrxdatRun run = testing_support::new_run(1, 4, 4);
  run.set("XULAST", 4.0).set("YVLAST", 4.0).set("ZWLAST", 4.0).set("ASAP", true);
  run.set_word("CSG", 3, "FGEM");
  run.variable(1, "P1").set("ISLN", 6);
  object(run, "^VOL", "FINE_GRID_VOL", 1);
  read_run(run);
  testing_support::Facetdat f;
  section(f, 1, {0, 4.000004f, 1, 3, 1, 3});
  write_facetdat(f.text());
  INDPAT();
  EXPECT_EQ(NDOMFG, 2);
}

}  // namespace
}  // namespace braxo
