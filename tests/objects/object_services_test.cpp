// Classes and queries, masks, size ratios, dump codes, plate objects and plate temperatures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "control/not_built.hpp"
#include "control/run_defaults.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "objects/object_case.hpp"
#include "objects/object_classes.hpp"
#include "objects/object_data.hpp"
#include "objects/object_dump.hpp"
#include "objects/object_masks.hpp"
#include "objects/object_patch_sources.hpp"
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
  VRMASK();
  const int32_t a = IRPAT("BOXA"), b = IRPAT("BOXB");
  // The cube 1..3 holds the centres of cells 2 and 3 in every direction; BOXB copies BOXA.
  for (const int32_t ip : {a, b}) {
    EXPECT_EQ(mask(ip, 2, 2, 2), 0b110);
    EXPECT_EQ(mask(ip, 3, 3, 3), 0b110);
  }
  DBINDX = true;
  IXPRF = IYPRF = 1;
  IXPRL = IYPRL = 4;
  IZDB1 = 1;
  IZDB2 = 4;
  NXPRIN = NYPRIN = NZPRIN = 1;
  DBMASK(b, 2, 2, 2, 2, 2, 2);
  EXPECT_TRUE(window_has_line(" VR-MASK(  2,  2,  2) = 11000 00000 00000 00000 00000 00000 00"));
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

// An object patch ^OB over columns 2-3, rows 1-3 of slab 1 of the 4 x 4 x 4 grid, its mask
// words set by the test, two slabs of NX*NY words in free F for the field functions, cell widths
// DX 1, DY 0.1, DZ 0.2 (cell volume 0.02).
class MaskedCells : public MaskCase {
 protected:
  int32_t ip = 0, k = 0, y = 0, x = 0;
  void make(float code, std::array<int32_t, 6> mask_words) {
    BrxdatRun run = object_run();
    run.patch("^OB", "VOLUME", {.ixf = 2, .ixl = 3, .iyf = 1, .iyl = 3, .izf = 1, .izl = 1});
    lay_out(run);
    ip = IRPAT("OB");
    k = object_of_patch(ip);
    VRINFO(k, 3) = code;
    for (int32_t c = 1; c <= 6; ++c) set_word_int(L0PVAR(PV_MASK, ip, 1) + c, mask_words[c - 1]);
    object_mask_location = L0PVAR(PV_MASK, ip, 1);
    IREG = ip;
    IXF = 2, IXL = 3, IYF = 1, IYL = 3;
    IZ = IZSTEP = 1;
    y = NFTOT + 100;
    x = y + 40;
    KXDX = x + 40, KYDY = KXDX + 10, KZDZ = KYDY + 10;
    for (int i = 1; i <= 4; ++i) F[KXDX + i] = 1.0f, F[KYDY + i] = 0.1f, F[KZDZ + i] = 0.2f;
    for (int32_t i = 1; i <= 16; ++i) F[y + i] = 1.0f, F[x + i] = 10.0f + static_cast<float>(i);
  }
  // Slab cell (ix, iy) of a 4 x 4 slab at location l.
  static float& at(int32_t l, int32_t ix, int32_t iy) { return F[l + (ix - 1) * 4 + iy]; }
  // The mask index of slab cell (ix, iy) in the patch (IY fastest), 0 outside the patch.
  static int32_t mask_index(int32_t ix, int32_t iy) {
    return ix >= 2 && ix <= 3 && iy <= 3 ? (ix - 2) * 3 + iy : 0;
  }
};

// The bit a field function reads follows the class code: bit 1 for codes divisible by 2 or 3,
// else bit 4 for plates (5), else bit 2. Only the cells whose word has that bit change; the rest
// of the range and the cells outside it keep their values.
TEST_F(MaskedCells, FieldFunctionsActOnTheMaskedCellsOnly) {
  struct Case {
    float code;
    int32_t bit;
  };
  for (const Case c : {Case{2.0f, 0b10}, Case{9.0f, 0b10}, Case{35.0f, 0b10000}, Case{7.0f, 0b100}}) {
    SCOPED_TRACE(c.code);
    TearDown();
    SetUp();
    // Every other cell carries the class's bit; the others every other bit.
    const int32_t others = 0b10110 & ~c.bit;
    make(c.code, {c.bit, others, c.bit, others, others, c.bit});
    FNVR0(-y, -x);
    for (int32_t ix = 1; ix <= 4; ++ix)
      for (int32_t iy = 1; iy <= 4; ++iy) {
        const int32_t m = mask_index(ix, iy);
        const bool inside = m == 1 || m == 3 || m == 6;
        EXPECT_EQ(at(y, ix, iy), inside ? at(x, ix, iy) : 1.0f) << ix << "," << iy;
      }
    FNVR60(-y, -x);
    for (int32_t ix = 1; ix <= 4; ++ix)
      for (int32_t iy = 1; iy <= 4; ++iy) {
        const int32_t m = mask_index(ix, iy);
        const bool inside = m == 1 || m == 3 || m == 6;
        EXPECT_EQ(at(y, ix, iy), inside ? 2.0f * at(x, ix, iy) : 1.0f) << ix << "," << iy;
      }
  }
}

// A solid (code 7) with three of its six cells masked (bit 2), each of volume 0.02: OBJINI gives
// 1/V with FACE above 18 and R0/V otherwise (R0 = 0.09, the solid's own volume). VRRSTR on the
// patch-source value store zeroes the cells outside and scales those inside, so that the source
// summed over the masked cells' volumes is the whole-object value (FACE 19) or value*R0 spread
// over the cells that represent the object. On another store the cells outside are left alone;
// with LNORAT the value moves into the accumulation store KD4 and KD6 is cleared.
TEST_F(MaskedCells, SourcesConfinedToTheSolidAndScaledToItsSize) {
  struct Case {
    float face, ratio;
  };
  for (const Case c : {Case{19.0f, 1.0f / 0.06f}, Case{12.0f, 0.09f / 0.06f}}) {
    SCOPED_TRACE(c.face);
    TearDown();
    SetUp();
    make(7.0f, {0b100, 0, 0b100, 0, 0, 0b100});
    VRINFO(k, 4) = 0.09f;
    VRLIMS(k, 2) = c.face;
    IR1 = 1;
    IR2 = NUMPAT;
    OBJINI();
    EXPECT_NEAR(OBJGRT(ip), c.ratio, 1e-4f * c.ratio);
    KD8 = y;  // the value store of the patch sources
    KD11 = y + 20;
    for (int32_t i = 1; i <= 16; ++i) F[y + i] = 5.0f;
    VRRSTR(-y, ip, false);
    double volume_sum = 0.0;
    for (int32_t ix = 1; ix <= 4; ++ix)
      for (int32_t iy = 1; iy <= 4; ++iy) {
        const int32_t m = mask_index(ix, iy);
        const bool inside = m == 1 || m == 3 || m == 6;
        if (m == 0 || !inside) {
          EXPECT_EQ(at(y, ix, iy), m == 0 ? 5.0f : 0.0f);
        }
        volume_sum += inside ? at(y, ix, iy) * 0.02 : 0.0;
      }
    EXPECT_NEAR(volume_sum, c.face > 18.0f ? 5.0 : 5.0 * 0.09, 1e-5);
    // Another store: outside unchanged, inside scaled.
    KD8 = KD11 = 0;
    for (int32_t i = 1; i <= 16; ++i) F[x + i] = 2.0f;
    VRRSTR(-x, ip, false);
    EXPECT_EQ(at(x, 2, 2), 2.0f);
    EXPECT_NEAR(at(x, 2, 1), 2.0f * c.ratio, 1e-4f * c.ratio);
    // LNORAT: moved into KD4, KD6 cleared at the cell, the store itself left.
    KD4 = x + 20, KD6 = x + 40;
    for (int32_t i = 1; i <= 16; ++i) F[KD4 + i] = -1.0f, F[KD6 + i] = -1.0f;
    VRRSTR(-y, ip, true);
    EXPECT_EQ(F[KD4 + (3 - 1) * NYST + 3], at(y, 3, 3));
    EXPECT_EQ(F[KD6 + (3 - 1) * NYST + 3], 0.0f);
    EXPECT_EQ(F[KD4 + (2 - 1) * NYST + 2], -1.0f);
  }
}

// A plate (code 2 * 5: bit 1 confines): VRRSTR only zeroes the cells whose bit 1 is clear.
TEST_F(MaskedCells, ConfiningCodesOnlyClearTheUnmaskedCells) {
  make(10.0f, {0b10, 0, 0b10, 0b10000, 0b100, 0b10});
  VRINFO(k, 4) = 7.0f;
  for (int32_t i = 1; i <= 16; ++i) F[y + i] = 3.0f;
  VRRSTR(-y, ip, false);
  for (int32_t ix = 1; ix <= 4; ++ix)
    for (int32_t iy = 1; iy <= 4; ++iy) {
      const int32_t m = mask_index(ix, iy);
      const bool cleared = m == 2 || m == 4 || m == 5;
      EXPECT_EQ(at(y, ix, iy), cleared ? 0.0f : 3.0f) << ix << "," << iy;
    }
}

// The patch sources' form of VRRSTR on a confining object over slabs 2-3 confines each slab of
// the sweep by the mask slab it belongs to: slabs 2 and 3 by their own, slab 1 (where a W inflow
// through the object's low face enters) by slab 2's, slab 4 by none. The six words before the
// block, which slab 1 would address as its own, differ from slab 2's mask.
TEST_F(MaskCase, TheSlabBelowAnObjectIsConfinedByItsFirstSlab) {
  BrxdatRun run = object_run();
  run.patch("^OB", "VOLUME", {.ixf = 2, .ixl = 3, .iyf = 1, .iyl = 3, .izf = 2, .izl = 3});
  lay_out(run);
  const int32_t ip = IRPAT("OB");
  VRINFO(object_of_patch(ip), 3) = 10.0f;  // bit 1 confines
  const std::array<bool, 7> slab2 = {false, true, false, true, false, false, true};
  const std::array<bool, 7> slab3 = {false, false, true, true, true, false, false};
  bool before_differs = false;
  for (int32_t c = 1; c <= 6; ++c) {
    set_word_int(L0PVAR(PV_MASK, ip, 2) + c, slab2[c] ? 0b10 : 0);
    set_word_int(L0PVAR(PV_MASK, ip, 3) + c, slab3[c] ? 0b10 : 0);
    const bool before = (word_int(L0PVAR(PV_MASK, ip, 2) - 6 + c) & 0b10) != 0;
    before_differs = before_differs || before != slab2[c];
  }
  ASSERT_TRUE(before_differs);
  IREG = ip;
  IXF = 2, IXL = 3, IYF = 1, IYL = 3;
  const int32_t y = NFTOT + 100;
  struct Case {
    int32_t iz;
    const std::array<bool, 7>* kept;  // nullptr: no cell is the object's
  };
  for (const Case c : {Case{1, &slab2}, Case{2, &slab2}, Case{3, &slab3}, Case{4, nullptr}}) {
    SCOPED_TRACE(c.iz);
    IZ = IZSTEP = c.iz;
    for (int32_t i = 1; i <= 16; ++i) F[y + i] = 3.0f;
    VRRSTR(-y);
    for (int32_t ix = 1; ix <= 4; ++ix)
      for (int32_t iy = 1; iy <= 4; ++iy) {
        const int32_t m = ix >= 2 && ix <= 3 && iy <= 3 ? (ix - 2) * 3 + iy : 0;
        const bool kept = m == 0 || (c.kept != nullptr && (*c.kept)[m]);
        EXPECT_EQ(F[y + (ix - 1) * 4 + iy], kept ? 3.0f : 0.0f) << ix << "," << iy;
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
