// Classes and queries, masks, size ratios, dump codes, plate objects and plate temperatures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "control/not_built.hpp"
#include "control/run_defaults.hpp"
#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "objects/cut_cell_geometry_standin.hpp"
#include "objects/object_case.hpp"
#include "objects/object_classes.hpp"
#include "objects/object_data.hpp"
#include "objects/object_dump.hpp"
#include "objects/object_masks.hpp"
#include "objects/object_setup.hpp"
#include "objects/object_startup.hpp"
#include "objects/plate_temperatures.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_tables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::testing_support {
namespace {

using ObjectServices = ObjectCase;

BrxdatRun object_run() {
  BrxdatRun run = new_run(4, 4, 4);
  run.set("XULAST", 4.0).set("YVLAST", 4.0).set("ZWLAST", 4.0).set("ASAP", true);
  run.variable(1, "P1").set("ISLN", 6);
  return run;
}

TEST_F(ObjectServices, ClassesFromTheObjectTypeTable) {
  struct Case {
    const char* what;
    const char* igestype;  // nullptr: no attribute
    int slot16;            // write "MYCLASS" into entry 16
    int index;             // 0: the run stops
  };
  const Case cases[] = {{"trailing blanks match", "PLATE   ", 0, 2},
                        {"lower case does not", "plate", 0, 0},
                        {"a class an application wrote", "MYCLASS", 1, 16},
                        {"an empty slot matches its own name only", "USER OBJECT", 0, 16},
                        {"the attribute absent", nullptr, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    RUNDEF(1);
    BrxdatRun run = object_run();
    run.patch("^OBJ", "VOLUME", {.ixf = 1, .ixl = 2, .iyf = 1, .iyl = 2, .izf = 1, .izl = 2});
    if (c.igestype != nullptr) run.named_data("IGESTYPE", "^OBJ", 'C', c.igestype);
    read_run(run);
    INDPAT();
    if (c.slot16) OBJTYPL[16] = "MYCLASS";
    runs_left();
    if (c.index == 0) {
      EXPECT_THROW(VRCLNM(), RunStop);
      EXPECT_TRUE(window_has_line(" Patch ^OBJ     is associated with VR object"));
      EXPECT_TRUE(window_has_line(" and related subroutines in TALPEX and re-run!"));
      continue;
    }
    VRCLNM();
    const int32_t ip = IRPAT("OBJ");
    EXPECT_EQ(IOBJTP(ip), c.index);
    EXPECT_EQ(COBJTP(ip), OBJTYPL[c.index]);
  }
}

TEST_F(ObjectServices, QueriesOfAPlainPatchStop) {
  BrxdatRun run = object_run();
  run.patch("PLAIN", "VOLUME", {.ixf = 1, .ixl = 2, .iyf = 1, .iyl = 2, .izf = 1, .izl = 2});
  read_run(run);
  INDPAT();
  runs_left();
  const int32_t ip = IRPAT("PLAIN");
  EXPECT_THROW(IVRGTP(ip), RunStop);
  EXPECT_TRUE(window_has("IVRGTP is failed to get geometry type!"));
  EXPECT_TRUE(window_has_line(" Patch PLAIN    is not ^NAME-patch!"));
  EXPECT_THROW(OBJGRT(ip), RunStop);
  EXPECT_THROW(ISGTP5(ip), RunStop);
  EXPECT_THROW(COBJTP(ip), RunStop);
  EXPECT_TRUE(window_has_line(" Patch PLAIN    is not object-related"));
}

TEST_F(ObjectServices, DumpCodesOfTheMaskBitsAndBack) {
  struct Case {
    int32_t word;
    float code;
  };
  for (const Case c : {Case{0b110, 15.0f}, Case{0b10010, 33.0f}, Case{0, 1.0f}}) {
    EXPECT_EQ(mask_dump_code(c.word), c.code);
    EXPECT_EQ(mask_from_dump_code(c.code), c.word);
  }
}

// Two objects of one facetdat shape in one domain: the builder runs once, the second copies
// its mask; a one-cell EWALL plate on the west face of its cell moves to the cell below.
class MaskCase : public ObjectCase {
 protected:
  void lay_out(BrxdatRun& run) {
    read_run(run);
    INDPAT();
    INDPWV();
    INDXPV();
  }
  int32_t mask(int32_t ip, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t l0 = L0PVAR(PV_MASK, ip, iz);
    const int32_t rows = patch_extent(ip, 6) - patch_extent(ip, 5) + 1;
    return word_int(l0 + (ix - patch_extent(ip, 3)) * rows + (iy - patch_extent(ip, 5)) + 1);
  }
};

TEST_F(MaskCase, ASharedShapeIsBuiltOnceAndOneCellPlatesMove) {
  BrxdatRun run = object_run();
  run.patch("^BOXA", "VOLUME", {.ixf = 1, .ixl = 18, .iyf = 1, .iyl = 4, .izf = 1, .izl = 4});
  run.patch("^BOXB", "VOLUME", {.ixf = 1, .ixl = 18, .iyf = 1, .iyl = 4, .izf = 1, .izl = 4});
  read_run(run);
  write_facetdat(Facetdat().object(1, 6, 7).box({1, 3, 1, 3, 1, 3}).cube(1.0f, 3.0f).text());
  INDPAT();
  INDPWV();
  INDXPV();
  not_built_record_only = true;
  int builds = 0;
  vrpbgmcc_cells = [&](int32_t, int32_t ip, int32_t code, const int32_t* box) {
    ++builds;
    EXPECT_EQ(code, 7);
    for (int32_t iz = box[4]; iz <= box[5]; ++iz) {
      const int32_t l0 = L0PVAR(PV_MASK, ip, iz);
      for (int32_t c = 1; c <= patch_slab_cells(ip); ++c) set_word_int(l0 + c, c == 1 ? 0b110 : 0);
    }
  };
  VRMASK();
  EXPECT_EQ(builds, 1);
  const int32_t b = IRPAT("BOXB");
  EXPECT_EQ(mask(b, 2, 2, 2), 0b110);
  EXPECT_EQ(mask(b, 3, 3, 3), 0);
  DBINDX = true;
  IXPRF = IYPRF = 1;
  IXPRL = IYPRL = 4;
  IZDB1 = 1;
  IZDB2 = 4;
  NXPRIN = NYPRIN = NZPRIN = 1;
  DBMASK(b, 2, 2, 2, 2, 2, 2);
  EXPECT_TRUE(window_has_line(" VR-MASK(  2,  2,  2) = 11000 00000 00000 00000 00000 00000 00"));
  vrpbgmcc_cells = nullptr;
  not_built_record_only = false;
}

TEST_F(MaskCase, OneCellPlatesOnTheFarFaceMoveToTheNeighbour) {
  struct Case {
    int ix, moved;
  };
  for (const Case c : {Case{3, 2}, Case{1, 1}}) {
    SCOPED_TRACE(c.ix);
    TearDown();
    SetUp();
    BrxdatRun run = object_run();
    run.patch("^PL", "EWALL", {.ixf = c.ix, .ixl = c.ix, .iyf = 1, .iyl = 2, .izf = 1, .izl = 2});
    lay_out(run);
    const int32_t ip = IRPAT("PL"), k = object_of_patch(ip);
    VRINFO(k, 3) = 5.0f * 19.0f;  // on the west face of its cell
    VRMASK();
    EXPECT_EQ(patch_extent(ip, 3), c.moved);
    EXPECT_EQ(patch_extent(ip, 4), c.moved);
    EXPECT_EQ(VRINFO(k, 3), -(5.0f * 17.0f));
    EXPECT_EQ(IVRGTP(ip), 85);
  }
}

// A plate of six masked faces of area 0.02 whose own area is 0.09: ratio 0.09/0.12 = 0.75; with
// no masked face R0/TINY, finite.
TEST_F(MaskCase, SizeRatiosOfPlates) {
  for (const bool masked : {true, false}) {
    SCOPED_TRACE(masked);
    TearDown();
    SetUp();
    BrxdatRun run = object_run();
    run.patch("^PL", "EWALL", {.ixf = 2, .ixl = 2, .iyf = 1, .iyl = 3, .izf = 1, .izl = 2});
    lay_out(run);
    const int32_t ip = IRPAT("PL"), k = object_of_patch(ip);
    VRINFO(k, 3) = 85.0f;
    VRINFO(k, 4) = 0.09f;
    VRLIMS(k, 2) = 12.0f;  // FACE: a quantity per unit of the object's true area
    // Widths: DY 0.1, DZ 0.2 -> each x face 0.02.
    const int32_t widths = NFTOT + 10;
    KXDX = widths;
    KYDY = widths + 10;
    KZDZ = widths + 20;
    for (int i = 1; i <= 4; ++i) {
      F[KXDX + i] = 1.0f;
      F[KYDY + i] = 0.1f;
      F[KZDZ + i] = 0.2f;
    }
    for (int32_t iz = 1; iz <= 2; ++iz)
      for (int32_t c = 1; c <= 3; ++c) set_word_int(L0PVAR(PV_MASK, ip, iz) + c, masked ? 0b10010 : 0);
    IR1 = 1;
    IR2 = NUMPAT;
    OBJINI();
    if (masked) {
      EXPECT_NEAR(OBJGRT(ip), 0.75f, 1e-5f);
    } else {
      EXPECT_FLOAT_EQ(OBJGRT(ip), 0.09f / TINY);
      EXPECT_TRUE(std::isfinite(OBJGRT(ip)));
    }
  }
}

// The surface temperatures of a plate: r1 = d1/(2 G1) = 0.5, r2 = 0.25, R = 0.25.
TEST(PlateTemperatures, SurfacesFromTheCellTemperatures) {
  struct Case {
    float r, ts1, ts2;
  };
  for (const Case c : {Case{0.25f, 350.0f, 325.0f},
                       Case{0.0f, (400.0f * 0.25f + 300.0f * 0.5f) / 0.75f,
                            (400.0f * 0.25f + 300.0f * 0.5f) / 0.75f}}) {
    PlateBalance b;
    b.t1 = 400.0f;
    b.t2 = 300.0f;
    b.d1 = 1.0f;
    b.g1 = 1.0f;
    b.d2 = 0.5f;
    b.g2 = 1.0f;
    b.r = c.r;
    PLTTMP(false, b);
    EXPECT_NEAR(b.ts1, c.ts1, 1e-3f);
    EXPECT_NEAR(b.ts2, c.ts2, 1e-3f);
    EXPECT_NEAR(b.tm, 0.5f * (c.ts1 + c.ts2), 1e-3f);
  }
}

TEST(PlateTemperatures, WithRadiationThePlateNeitherStoresNorLosesHeat) {
  TEMP0 = 273.0f;
  PlateBalance b;
  b.t1 = 400.0f - 273.0f;
  b.t2 = 300.0f - 273.0f;
  b.d1 = b.d2 = 0.1f;
  b.g1 = b.g2 = 0.05f;
  b.r = 0.01f;
  b.tr1 = 450.0f - 273.0f;
  b.tr2 = 280.0f - 273.0f;
  b.w1 = b.w2 = 5.0e-8f;
  b.start = 50.0f;
  PLTTMP(true, b);
  auto g = [&](float ts, float tr, float t, float w, float gg, float d) {
    const double s = ts + 273.0, r = tr + 273.0, tc = t + 273.0;
    return w * (s * s * s * s - r * r * r * r) + 2.0 * gg / d * (s - tc);
  };
  const double g1 = g(b.ts1, b.tr1, b.t1, b.w1, b.g1, b.d1);
  const double g2 = g(b.ts2, b.tr2, b.t2, b.w2, b.g2, b.d2);
  EXPECT_NEAR(g1 + g2, 0.0, 1e-4 * std::fabs(g1));
  EXPECT_NEAR(g2 + (b.ts2 - b.ts1) / b.r, 0.0, 1e-3 * std::fabs(g1));
  EXPECT_LE(ITER, 10);
  TEMP0 = 0.0f;
}

TEST_F(ObjectServices, PlateObjectsGetTheirWallTypes) {
  struct Case {
    int face, type;
  };
  for (const Case c : {Case{20, 17}, Case{6, 18}, Case{15, 19}, Case{14, 20}, Case{9, 21},
                       Case{16, 22}, Case{3, 1}}) {
    SCOPED_TRACE(c.face);
    TearDown();
    SetUp();
    // 30 cells in x: the face code (record word 4) stays a cell index of the grid.
    BrxdatRun run = new_run(30, 4, 4);
    run.set("ASAP", true);
    run.patch("^SHELF", "CELL", {.ixf = 1, .ixl = c.face, .iyf = 1, .iyl = 2, .izf = 1, .izl = 2});
    run.named_data("IGESTYPE", "^SHELF", 'C', "PLATE");
    read_run(run);
    INDPAT();
    EXPECT_EQ(patch_type(IRPAT("SHELF")), c.type);
  }
}

TEST_F(ObjectServices, PorosityFallsBackBetweenThePlateAndItsPartner) {
  BrxdatRun run = object_run();
  run.patch("PLT*A", "EWALL", {.ixf = 2, .ixl = 2, .iyf = 1, .iyl = 2, .izf = 1, .izl = 2});
  run.patch("PLT_A", "WWALL", {.ixf = 3, .ixl = 3, .iyf = 1, .iyl = 2, .izf = 1, .izl = 2});
  run.patch("OBJ_B", "VOLUME", {.ixf = 3, .ixl = 3, .iyf = 1, .iyl = 2, .izf = 1, .izl = 2});
  run.named_data("POROSITY", "PLT*A", 'R', "0.25");
  run.named_data("PDROP_LAW", "PLT_A", 'R', "3.0");
  run.named_data("POROSITY", "^OBJ*B", 'R', "0.5");
  read_run(run);
  EXPECT_EQ(OBJPOR(false, IRPAT("PLT*A"), false), 0.25f);
  EXPECT_EQ(OBJPOR(false, IRPAT("PLT_A"), false), 0.25f);  // "_" -> "*"
  EXPECT_EQ(OBJPOR(true, IRPAT("PLT*A"), false), 3.0f);    // "*" -> "_"
  EXPECT_EQ(OBJPOR(false, IRPAT("OBJ_B"), true), 0.5f);    // "^OBJ_B" -> "^OBJ*B"
  EXPECT_EQ(OBJPOR(true, IRPAT("OBJ_B"), true), 0.0f);
}

}  // namespace
}  // namespace braxo::testing_support
