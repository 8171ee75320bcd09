// The object set-up from the run data and facetdat: facet blocks, limb and normal stores, the
// placement and geometry codes, PLTSFT, and the reader's answers to malformed files. Every
// expected number is worked out here from the shapes the test writes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "control/run_defaults.hpp"
#include "objects/object_case.hpp"
#include "objects/object_classes.hpp"
#include "objects/object_data.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_placement.hpp"
#include "objects/object_setup.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::testing_support {
namespace {

using ObjectSetUp = ObjectCase;
using P = std::array<std::array<float, 3>, 4>;

// 4 x 4 x 4 unit cells with model-editor objects.
BrxdatRun object_run() {
  BrxdatRun run = new_run(4, 4, 4);
  run.set("XULAST", 4.0).set("YVLAST", 4.0).set("ZWLAST", 4.0).set("ASAP", true);
  run.variable(1, "P1").set("ISLN", 6);
  return run;
}

// An object patch: record word 3 its facetdat number n, word 4 its face code.
void object(BrxdatRun& run, const char* name, const char* type, int n, int face) {
  run.patch(name, type, {.ixf = n, .ixl = face, .iyf = 1, .iyl = 4, .izf = 1, .izl = 4});
}

std::array<int, 6> extent(int32_t ip) {
  std::array<int, 6> e{};
  for (int w = 0; w < 6; ++w) e[w] = patch_extent(ip, 3 + w);
  return e;
}

TEST_F(ObjectSetUp, AUnitCubeSharedByTwoPatches) {
  BrxdatRun run = object_run();
  object(run, "^CUBE1", "CELL", 7, 18);
  object(run, "^CUBE2", "CELL", 7, 18);
  object(run, "^OTHER", "CELL", 1, 2);  // not in the file
  read_run(run);
  write_facetdat(Facetdat().object(7, 6, 7).box({1, 2, 1, 2, 1, 2}).cube(1.0f, 2.0f).text());
  INDPAT();

  ASSERT_EQ(NVROBJ, 3);
  EXPECT_TRUE(OBJPRS);
  const int32_t a = IRPAT("CUBE1"), b = IRPAT("CUBE2");  // the "^" is gone
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  const int32_t ka = object_of_patch(a), kb = object_of_patch(b);
  EXPECT_TRUE(object_found[ka] && object_found[kb]);
  EXPECT_FALSE(object_found[object_of_patch(IRPAT("OTHER"))]);
  // One block: the offset is the first section's, T = NVROBJ + 12*6 + 8.
  EXPECT_EQ(word_int(NFMAX - ka + 1), 3 + 80);
  EXPECT_EQ(word_int(NFMAX - kb + 1), 3 + 80);
  EXPECT_EQ(facet_block(ka), NFMAX - 83);
  EXPECT_EQ(LIMBL0[ka], LIMBL0[kb]);
  const int32_t base = facet_block(ka);
  const float header[8] = {6, 1, 2, 1, 2, 1, 2, 7};
  for (int w = 0; w < 8; ++w) EXPECT_EQ(F[base + 1 + w], header[w]) << w;
  // First facet P1 (1,1,1) P2 (1,2,1) P3 (2,2,1) P4 (2,1,1): normal (P1-P3)x(P2-P4) =
  // (-1,-1,0)x(-1,1,0) = (0,0,-2), centre (1.5,1.5,1).
  const float normal[3] = {0, 0, -2}, centre[3] = {1.5f, 1.5f, 1.0f};
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(F[NORML0[7] + 1 + d], normal[d]) << d;
    EXPECT_EQ(F[CNRML0[7] + 1 + d], centre[d]) << d;
  }
  // The one-limb store: 1 limb, 1 frame, facets 1..6, the box over them, no velocity.
  const int32_t limb = LIMBL0[ka];
  const float record[10] = {1, 1, 1, 6, 1, 2, 1, 2, 1, 2};
  for (int w = 0; w < 10; ++w) EXPECT_EQ(F[limb + 1 + w], record[w]) << w;
  // A solid given as a cell (TYPE 1, FACE 18): code 7, word 4 its volume; the cell of centre
  // (1.5, 1.5, 1.5).
  EXPECT_EQ(VRINFO(ka, 3), 7.0f);
  EXPECT_FLOAT_EQ(VRINFO(ka, 4), 1.0f);
  EXPECT_EQ(extent(a), (std::array<int, 6>{2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(VRLIMS(ka, 1), 7.0f);  // the record as it arrived
  EXPECT_EQ(VRLIMS(ka, 2), 18.0f);
  // The object that facetdat does not name keeps its record and GEOTYP 1.
  EXPECT_EQ(VRINFO(object_of_patch(IRPAT("OTHER")), 3), 1.0f);
  EXPECT_EQ(extent(IRPAT("OTHER")), (std::array<int, 6>{1, 2, 1, 4, 1, 4}));
  // POLCAR of the cube: volume 1, surface 6, each projected area 1.
  ObjectShape s = object_shape(ka);
  shape_measures(ka, s);
  EXPECT_FLOAT_EQ(s.volume, 1.0f);
  EXPECT_FLOAT_EQ(s.surface, 6.0f);
  for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(s.ratio[j], 1.0f) << j;
}

TEST_F(ObjectSetUp, RealsWithoutExponentReadAsWritten) {
  // The unit cube 1..2 with its box and points written as a user may write them.
  struct Form {
    const char* what;
    const char* one;
    const char* two;
  };
  const Form forms[] = {{"a point, no exponent", "          1.0", "          2.0"},
                        {"no point", "            1", "            2"},
                        {"left-justified", "1.           ", "2.0          "},
                        {"an exponent, no point", "         1E+0", "        20E-1"}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    TearDown();
    SetUp();
    BrxdatRun run = object_run();
    object(run, "^CUBE1", "CELL", 7, 18);
    read_run(run);
    std::string text = Facetdat().object(7, 6, 7).box({1, 2, 1, 2, 1, 2}).cube(1.0f, 2.0f).text();
    for (const auto& [from, to] : {std::pair{e13(1.0f), form.one}, std::pair{e13(2.0f), form.two}})
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to);
    write_facetdat(text);
    INDPAT();
    const int32_t k = object_of_patch(IRPAT("CUBE1"));
    ASSERT_TRUE(object_found[k]);
    const float header[8] = {6, 1, 2, 1, 2, 1, 2, 7};
    for (int w = 0; w < 8; ++w) EXPECT_EQ(F[facet_block(k) + 1 + w], header[w]) << w;
    const float normal[3] = {0, 0, -2}, centre[3] = {1.5f, 1.5f, 1.0f};
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(F[NORML0[7] + 1 + d], normal[d]) << d;
      EXPECT_EQ(F[CNRML0[7] + 1 + d], centre[d]) << d;
    }
    EXPECT_EQ(extent(IRPAT("CUBE1")), (std::array<int, 6>{2, 2, 2, 2, 2, 2}));
  }
}

TEST_F(ObjectSetUp, TwoLimbsWithVelocitiesInTwoFrames) {
  BrxdatRun run = object_run();
  object(run, "^ROBOT", "CELL", 3, 18);
  read_run(run);
  const P arm = {{{1, 1, 1}, {1, 2, 1}, {1.5f, 2, 1}, {1.5f, 1, 1}}};
  const P leg = {{{3, 3, 3}, {3, 3.5f, 3}, {3.5f, 3.5f, 3}, {3.5f, 3, 3}}};
  Facetdat f;
  f.object(3, 2, 7).keyword("* NFRAME=", 2).keyword("* NLIMBS=", 2);
  for (int frame = 1; frame <= 2; ++frame) {
    f.box({0, 4, 0, 4, 0, 4}).keyword("* FRAME =", frame);
    f.limb(1, "ARM").facet(arm).velocity('X', {1, 2, 3, 4});
    f.limb(2, "LEG").velocity('Z', {5, 6, 7, 8}).facet(leg);
  }
  write_facetdat(f.text());
  INDPAT();
  const int32_t ip = IRPAT("ROBOT"), k = object_of_patch(ip);
  ASSERT_TRUE(object_found[k]);
  const int32_t l = LIMBL0[k];
  EXPECT_EQ(F[l + 1], 2.0f);  // NLIMBS
  EXPECT_EQ(F[l + 2], 2.0f);  // NFRAME
  EXPECT_EQ(object_frames(k), 2);
  // Record r = (frame-1)*NLIMBS + limb at words 3 + 20(r-1)..
  auto word = [&](int frame, int limb, int w) { return F[l + 2 + 20 * ((frame - 1) * 2 + limb - 1) + w]; };
  for (int frame = 1; frame <= 2; ++frame) {
    EXPECT_EQ(word(frame, 1, 1), 1.0f);
    EXPECT_EQ(word(frame, 1, 2), 1.0f);  // the next limb closed it
    EXPECT_EQ(word(frame, 2, 1), 2.0f);
    EXPECT_EQ(word(frame, 2, 2), 2.0f);
    const float arm_box[6] = {1, 1.5f, 1, 2, 1, 1}, leg_box[6] = {3, 3.5f, 3, 3.5f, 3, 3};
    for (int w = 0; w < 6; ++w) {
      EXPECT_EQ(word(frame, 1, 3 + w), arm_box[w]) << frame << w;
      EXPECT_EQ(word(frame, 2, 3 + w), leg_box[w]) << frame << w;
    }
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(word(frame, 1, 9 + j), 1.0f + j);   // X velocity of the arm
      EXPECT_EQ(word(frame, 2, 17 + j), 5.0f + j);  // Z velocity of the leg
      EXPECT_EQ(word(frame, 2, 9 + j), 0.0f);
    }
  }
  EXPECT_EQ(LIMNAM[1].trimmed(), "ARM");
  EXPECT_EQ(LIMNAM[2].trimmed(), "LEG");
  // A moving object may reach every cell.
  EXPECT_EQ(extent(ip), (std::array<int, 6>{1, 4, 1, 4, 1, 4}));
}

TEST_F(ObjectSetUp, KeywordLinesARepeatedPointFrameZeroAndObjectsAbove80) {
  BrxdatRun run = object_run();
  object(run, "^TRI", "CELL", 5, 18);
  object(run, "^BIG", "CELL", 81, 18);
  read_run(run);
  const P tri = {{{1, 1, 1}, {3, 1, 1}, {1, 3, 1}, {1, 3, 1}}};  // P4 repeats P3
  Facetdat f;
  f.object(5, 2, 7).box({1, 3, 1, 3, 1, 1}).keyword("* FRAME =", 0).line("* a remark").facet(tri);
  f.line("* another remark").facet(tri);
  f.object(81, 1, 7).box({1, 3, 1, 3, 1, 1}).facet(tri);
  write_facetdat(f.text());
  INDPAT();
  const int32_t k = object_of_patch(IRPAT("TRI"));
  ASSERT_TRUE(object_found[k]);
  EXPECT_EQ(object_facet_count(k), 2);
  // (P1-P3) x (P2-P4) = (0,-2,0) x (2,-2,0) = (0,0,4); centre (1.5, 2, 1).
  const float normal[3] = {0, 0, 4}, centre[3] = {1.5f, 2.0f, 1.0f};
  for (int j = 0; j < 2; ++j)
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(F[NORML0[5] + 3 * j + 1 + d], normal[d]);
      EXPECT_EQ(F[CNRML0[5] + 3 * j + 1 + d], centre[d]);
    }
  // Facet 2 follows facet 1 directly: the remark lines are no facets.
  EXPECT_EQ(F[frame_facets(k, 1) + 12 + 1], 1.0f);
  const int32_t big = object_of_patch(IRPAT("BIG"));
  EXPECT_TRUE(object_found[big]);
  EXPECT_EQ(object_facet_count(big), 1);
  for (int n = 1; n <= MAX_NORMAL_OBJECT; ++n)
    if (n != 5) { EXPECT_EQ(NORML0[n], 0) << n; }
}

// Plates normal to x, y and z and solids on a wall: the side prime, word 4 and the cell range.
TEST_F(ObjectSetUp, GeometryCodesOfPlatesAndSolids) {
  struct Case {
    const char* what;
    int orientation;
    std::array<float, 6> box;
    const char* type;
    int face;
    float code;
    int ratio;  // 1..6 the projected area +y -y +x -x +z -z, 7 the volume, 0 none
    std::array<int, 6> cells;
  };
  const Case cases[] = {
      {"x plate inside cell 3, west half", 1, {2.3f, 2.3f, 1, 2, 1, 2}, "CELL", 2, 95, 4, {3, 3, 2, 2, 2, 2}},
      {"x plate over two cells: onto the face of the first", 2, {1.2f, 2.8f, 1, 2, 1, 2}, "CELL", 2, 85, 3, {2, 2, 2, 2, 2, 2}},
      {"x plate at the far boundary moved up: kept in cell 4", 1, {4, 4, 1, 2, 1, 2}, "CELL", 21, 85, 3, {4, 4, 2, 2, 2, 2}},
      {"y plate in the north half of cell 2", 3, {1, 2, 1.8f, 1.8f, 1, 2}, "CELL", 2, 55, 1, {2, 2, 2, 2, 2, 2}},
      {"z plate in the low half of cell 1", 6, {1, 2, 1, 2, 0.2f, 0.2f}, "CELL", 2, 145, 6, {2, 2, 2, 2, 1, 1}},
      {"solid cell, face 19", 7, {1, 2, 1, 2, 1, 2}, "CELL", 19, 7, 7, {2, 2, 2, 2, 2, 2}},
      {"solid volume patch", 7, {1, 2, 1, 2, 1, 2}, "VOLUME", 2, 7, 7, {2, 2, 2, 2, 2, 2}},
      {"solid on an east wall", 7, {1, 2, 1, 2, 1, 2}, "EWALL", 2, 85, 3, {2, 2, 2, 2, 2, 2}},
      {"solid cell with face 25: low side", 7, {1, 2, 1, 2, 1, 2}, "CELL", 25, 145, 5, {2, 2, 2, 2, 2, 2}},
      {"solid cell with face 2: no code", 7, {1, 2, 1, 2, 1, 2}, "CELL", 2, 0, 0, {2, 2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    BrxdatRun run = object_run();
    object(run, "^OBJ", c.type, 1, c.face);
    read_run(run);
    const float x0 = c.box[0], x1 = c.box[1], y0 = c.box[2], y1 = c.box[3], z0 = c.box[4], z1 = c.box[5];
    // A plate is one facet in its plane (normal along +axis); a solid the box's six faces.
    Facetdat f;
    if (c.orientation == 7) {
      f.object(1, 6, 7).box(c.box).cube(1.0f, 2.0f);
    } else {
      P p{};
      if (c.orientation <= 2) p = {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}};
      if (c.orientation == 3 || c.orientation == 4) p = {{{x0, y0, z0}, {x0, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}};
      if (c.orientation >= 5) p = {{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}};
      f.object(1, 1, c.orientation).box(c.box).facet(p);
    }
    write_facetdat(f.text());
    INDPAT();
    const int32_t ip = IRPAT("OBJ"), k = object_of_patch(ip);
    ObjectShape s = object_shape(k);
    snap_plate(s);
    shape_measures(k, s);
    EXPECT_EQ(VRINFO(k, 3), c.code);
    const float word4 = c.ratio == 0 ? 0.0f : c.ratio == 7 ? s.volume : s.ratio[c.ratio - 1];
    EXPECT_FLOAT_EQ(VRINFO(k, 4), word4);
    EXPECT_EQ(extent(ip), c.cells);
  }
}

TEST_F(ObjectSetUp, PlatesNamedForAFaceMoveOntoIt) {
  struct Case {
    const char* name;
    const char* type;
    int ix, moved_ix;
  };
  // A PLATE "_E" of type WWALL onto the cell east of it; at the last cell it stays there.
  for (const Case c : {Case{"^SH_E", "WWALL", 2, 3}, Case{"^SH_E", "WWALL", 4, 4},
                       Case{"^SH_W", "EWALL", 1, 1}, Case{"^SH_W", "EWALL", 3, 2}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.ix));
    TearDown();
    SetUp();
    BrxdatRun run = object_run();
    run.patch(c.name, c.type, {.ixf = c.ix, .ixl = c.ix, .iyf = 1, .iyl = 2, .izf = 1, .izl = 2});
    run.named_data("IGESTYPE", c.name, 'C', "PLATE");
    read_run(run);
    INDPAT();
    const int32_t ip = IRPAT(std::string(c.name).substr(1)), k = object_of_patch(ip);
    EXPECT_EQ(patch_extent(ip, 3), c.moved_ix);
    EXPECT_EQ(patch_extent(ip, 4), c.moved_ix);
    EXPECT_EQ(VRINFO(k, 3), c.name[4] == 'E' ? 95.0f : 85.0f);
    EXPECT_EQ(VRINFO(k, 4), 1.0f);
  }
}

// Malformed files: the section's object (of no class that needs its facets) keeps its run-data
// extent and GEOTYP 1, with a message naming the file, the line and the object; nothing is
// written outside the file's blocks.
TEST_F(ObjectSetUp, MalformedFacetdatIsSkippedWithItsLine) {
  const P square = {{{1, 1, 1}, {1, 2, 1}, {2, 2, 1}, {2, 1, 1}}};
  auto section = [&](int nfacet) { return Facetdat().object(1, nfacet, 7).box({1, 2, 1, 2, 1, 1}); };
  const std::string good = section(1).facet(square).text();
  const std::string cut = good.substr(0, good.rfind('\n', good.size() - 2) + 1);
  std::string letters = good;
  letters.replace(7, 6, "   abc");
  const std::string long_lines = [&] {
    std::string t;
    Facetdat f = section(1);
    f.facet(square);
    for (const std::string& l : f.lines) t += l + std::string(200 - l.size(), ' ') + "\n";
    return t;
  }();
  struct Case {
    const char* what;
    std::string text;
    bool found;
    const char* message;  // a window line holds it ("" none)
  };
  const std::vector<Case> cases = {
      {"a complete section", good, true, ""},
      {"cut inside a facet", cut, false, "facetdat line 3, object 1: section cut short"},
      {"no BOUNDING BOX", Facetdat().object(1, 1, 7).facet(square).text(), false, "section cut short"},
      {"letters in an I6 field", letters, false, "facetdat line 1"},
      {"NFACET 0", section(0).text(), false, "object 1: NFACET below 1"},
      {"NFACET -1", section(-1).text(), false, "object 1: NFACET below 1"},
      {"LIMB ID 0", Facetdat().object(1, 1, 7).keyword("* NLIMBS=", 2).box({1, 2, 1, 2, 1, 1}).limb(0, "A").facet(square).text(), false, "LIMB ID outside 1..NLIMBS"},
      {"LIMB ID above NLIMBS", Facetdat().object(1, 1, 7).keyword("* NLIMBS=", 2).box({1, 2, 1, 2, 1, 1}).limb(3, "A").facet(square).text(), false, "LIMB ID outside 1..NLIMBS"},
      {"FRAME above NFRAME", Facetdat().object(1, 1, 7).keyword("* NFRAME=", 2).box({1, 2, 1, 2, 1, 1}).keyword("* FRAME =", 3).facet(square).text(), false, "FRAME above NFRAME"},
      {"OBJECT 0", Facetdat().object(0, 1, 7).box({1, 2, 1, 2, 1, 1}).facet(square).text(), false, "object numbers start at 1"},
      {"200-character lines", long_lines, true, ""},
      {"CRLF line ends", section(1).facet(square).text("\r\n"), true, ""},
      {"an empty file", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    BrxdatRun run = object_run();
    // A VOLUME object: a solid whatever its face code (record word 4).
    run.patch("^BOX", "VOLUME", {.ixf = 1, .ixl = 3, .iyf = 1, .iyl = 3, .izf = 1, .izl = 3});
    read_run(run);
    write_facetdat(c.text);
    INDPAT();
    const int32_t ip = IRPAT("BOX"), k = object_of_patch(ip);
    EXPECT_EQ(static_cast<bool>(object_found[k]), c.found);
    if (c.found) {
      EXPECT_EQ(VRINFO(k, 3), 7.0f);
      EXPECT_EQ(extent(ip), (std::array<int, 6>{2, 2, 2, 2, 1, 1}));
    } else {
      EXPECT_EQ(VRINFO(k, 3), 1.0f);
      EXPECT_EQ(extent(ip), (std::array<int, 6>{1, 3, 1, 3, 1, 3}));
      EXPECT_EQ(facet_block(k), 0);
    }
    if (*c.message != '\0') { EXPECT_TRUE(window_has(c.message)); }
  }
}

// Object input that would leave a body out of the run stops the set-up naming the object, the
// file and the line: a BLOCKAGE (or a NULL object on its facets) without a shape, whose facets
// face inwards or whose box lies outside the grid. A closed outward cube inside the grid is
// built, and an object of an application class without a section keeps its run-data extent.
TEST_F(ObjectSetUp, ABodyThatCannotBeBuiltStops) {
  const std::string cube = Facetdat().object(1, 6, 7).box({1, 2, 1, 2, 1, 2}).cube(1.0f, 2.0f).text();
  const std::string other = Facetdat().object(2, 6, 7).box({1, 2, 1, 2, 1, 2}).cube(1.0f, 2.0f).text();
  // Mirrored in x, the cube's facets turn the other way: inwards.
  const std::string inward =
      Facetdat().object(1, 6, 7).box({1, 2, 1, 2, 1, 2}).cuboid(2.0f, 1.0f, 1.0f, 2.0f, 1.0f, 2.0f).text();
  const std::string outside =
      Facetdat().object(1, 6, 7).box({5, 6, 1, 2, 1, 2}).cuboid(5.0f, 6.0f, 1.0f, 2.0f, 1.0f, 2.0f).text();
  const std::string counted_eight =
      Facetdat().object(1, 8, 7).box({1, 2, 1, 2, 1, 2}).cube(1.0f, 2.0f).text() + other;
  const std::string cut = cube.substr(0, cube.rfind('\n', cube.size() - 2) + 1);
  struct Case {
    const char* what;
    const char* cls;          // the class of ^BODY
    std::optional<std::string> file;  // facetdat, none when absent
    std::vector<const char*> lines;   // the message ({} the set-up goes through)
  };
  const char* head = "VRBBOX: object ^BODY (OBJECT 1 of facetdat) cannot be built:";
  const std::vector<Case> cases = {
      {"a closed outward cube", "BLOCKAGE", cube, {}},
      {"no facetdat", "BLOCKAGE", std::nullopt, {head, " there is no facetdat file"}},
      {"no section of its number", "BLOCKAGE", other, {head, " facetdat (14 lines) holds no OBJECT 1"}},
      {"a hold with no section", "NULL", other, {head, " facetdat (14 lines) holds no OBJECT 1"}},
      {"facets facing inwards", "BLOCKAGE", inward,
       {head, " facetdat line 1: its facets face inwards (they enclose -1.000E+00 m3)"}},
      {"a box outside the grid", "BLOCKAGE", outside,
       {head, " facetdat line 1: its BOUNDING BOX lies outside the grid in x:",
        "  5.000E+00 to 6.000E+00 against 0 to 4.000E+00"}},
      {"more facets counted than given", "BLOCKAGE", counted_eight,
       {head, " facetdat line 15: NFACET 8 but 6 facets given"}},
      {"a section cut short", "BLOCKAGE", cut, {head, " facetdat line 13: section cut short"}},
      {"an inlet without a section", "INLET", other, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    RUNDEF(1);  // the object-type table
    BrxdatRun run = object_run();
    run.patch("^BODY", "VOLUME", {.ixf = 1, .ixl = 3, .iyf = 1, .iyl = 3, .izf = 1, .izl = 3});
    run.named_data("IGESTYPE", "^BODY", 'C', c.cls);
    read_run(run);
    if (c.file) {
      write_facetdat(*c.file);
    } else {
      std::remove("facetdat");  // the working directory is the case's
    }
    runs_left();
    if (c.lines.empty()) {
      EXPECT_NO_THROW(INDPAT());
      continue;
    }
    EXPECT_THROW(INDPAT(), RunStop);
    for (const char* line : c.lines)
      EXPECT_TRUE(window_has_line(line)) << line << "\n" << testing::PrintToString(window_lines());
  }
}

TEST_F(ObjectSetUp, BlocksBeyondTheWorkArrayStopTheRun) {
  BrxdatRun run = object_run();
  run.patch("^BOX", "CELL", {.ixf = 1, .ixl = 3, .iyf = 1, .iyl = 3, .izf = 1, .izl = 3});
  read_run(run);
  // 999999 facets in 9999 frames: (12*999999 + 8)*9999 words, beyond any 32-bit total.
  write_facetdat(
      Facetdat().object(1, 999999, 7).keyword("* NFRAME=", 9999).box({1, 2, 1, 2, 1, 2}).text());
  runs_left();
  EXPECT_THROW(INDPAT(), RunStop);
  EXPECT_TRUE(window_has("F() conflict, enlarge its size"));
}

// The refinement factors of a fine-grid volume: below 1, or a value that is not a number,
// stops the run with a line naming the object.
TEST_F(ObjectSetUp, BadRefinementFactorsStopNamingTheObject) {
  struct Case {
    const char* item;
    const char* value;
    const char* line;
  };
  const Case cases[] = {
      {"FINEX", "0", " Refinement factor FINEX = 0 of object ^FINE must be at least 1"},
      {"FINEY", "-2", " Refinement factor FINEY = -2 of object ^FINE must be at least 1"},
      {"FINEZ", "two", "columns 27-66 (^FINE FINEZ): \"two\" is no integer."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TearDown();
    SetUp();
    RUNDEF(1);  // the object-type table
    BrxdatRun run = object_run();
    object(run, "^FINE", "CELL", 7, 2);
    run.set_word("CSG", 3, "FGEM");  // the fine-grid embedding, which FINE_GRID_VOL objects use
    run.named_data("IGESTYPE", "^FINE", 'C', "FINE_GRID_VOL");
    // Typed C, a value that is no number passes the reader (which refuses it typed I).
    run.named_data("^FINE", c.item, 'C', c.value);
    read_run(run);
    write_facetdat(Facetdat().object(7, 6, 7).box({1, 2, 1, 2, 1, 2}).cube(1.0f, 2.0f).text());
    runs_left();
    EXPECT_THROW(INDPAT(), RunStop);
    EXPECT_TRUE(window_has(c.line)) << testing::PrintToString(window_lines());
  }
}

TEST_F(ObjectSetUp, AnUnplacedObjectOutsideTheGridStops) {
  BrxdatRun run = object_run();
  object(run, "^LOST", "CELL", 12, 20);  // not in facetdat: IXF 12, IXL 20
  read_run(run);
  runs_left();
  EXPECT_THROW(INDPAT(), RunStop);
  EXPECT_TRUE(window_has("PATCH extent outside the grid:"));
}

}  // namespace
}  // namespace braxo::testing_support
