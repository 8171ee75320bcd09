// Thin plates and the edits of the unsorted patch area: partners, pressure-drop patches,
// roughness from the named data or the material, the plate COVALs, ADDPAT and ADDCOV.
#include "rundata/patches/thin_plates.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "objects/object_setup.hpp"
#include "props/material_reader.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/patches/patch_case.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_table_edits.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_tables.hpp"
#include "rundata/patches/roughness.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::testing_support {
namespace {

using ThinPlates = PatchCase;

float coefficient(const char* patch, int32_t v) {
  float coef = 0.0f, val = 0.0f;
  GETCOV(IRPAT(patch), v, coef, val);
  return coef;
}

// One-phase run on 4 x 3 x 2 cells with the three velocities stored.
BrxdatRun plate_run() {
  BrxdatRun run = new_run(4, 3, 2);
  run.variable(1, "P1").set("ISLN", 6);
  run.variable(3, "U1").set("ISLN", 6);
  run.variable(5, "V1").set("ISLN", 6);
  run.variable(7, "W1").set("ISLN", 6);
  return run;
}

TEST_F(ThinPlates, AnXPlateGetsAPartnerAndItsCovals) {
  BrxdatRun run = plate_run();
  run.patch("PLT*A", "EWALL", {.ixf = 2, .ixl = 2, .iyl = 3, .izl = 2});
  run.named_data("ROUGHNESS", "PLT*A", 'R', "1.0E-3");
  read_run(run);
  INDPAT();

  ASSERT_EQ(NUMPAT, 2);
  EXPECT_EQ(NAMPAT[2].trimmed(), "PLT_A");
  EXPECT_EQ(PATW02(2), 18);  // WWALL
  EXPECT_EQ(PATIXF(2), 3);
  EXPECT_EQ(PATIXL(2), 3);
  EXPECT_EQ(PATIYL(2), 3);
  EXPECT_TRUE(LPLTPA);
  EXPECT_TRUE(LPLTX);
  EXPECT_FALSE(LPLTY);
  EXPECT_FALSE(LPLTVL);
  EXPECT_TRUE(LPBIT3(1));
  EXPECT_TRUE(LPBIT3(2));
  // Tangential velocities on both sides; the normal one blocked on the EWALL side only.
  for (const char* p : {"PLT*A", "PLT_A"}) {
    EXPECT_EQ(coefficient(p, 5), 0.5f) << p;
    EXPECT_EQ(coefficient(p, 7), 0.5f) << p;
  }
  EXPECT_EQ(coefficient("PLT*A", 3), FIXVAL);
  EXPECT_EQ(coefficient("PLT_A", 3), -999.0f);
  // The partner takes the plate's roughness.
  EXPECT_NE(roughness_entry(Text8("PLT_A")), 0);
  // Plate temperatures: only the odd-typed (EWALL) side of the pair has one.
  INDPWV();
  INDXPV();
  EXPECT_TRUE(STORPV(PV_TEMP, IRPAT("PLT*A")));
  EXPECT_FALSE(STORPV(PV_TEMP, IRPAT("PLT_A")));
}

TEST_F(ThinPlates, PorousPlatesGetAPressureDropPatch) {
  struct Case {
    const char* type;
    int plate_x, partner_x, drop_x;
    const char* partner_type_name;
  };
  // The pressure drop lies on the plate's own cells for an EWALL, on the partner's for a WWALL.
  for (const Case c : {Case{"EWALL", 2, 3, 2, "WWALL"}, Case{"WWALL", 3, 2, 2, "EWALL"}}) {
    SCOPED_TRACE(c.type);
    SetUp();
    BrxdatRun run = plate_run();
    run.patch("PLT*P", c.type, {.ixf = c.plate_x, .ixl = c.plate_x, .iyl = 3, .izl = 2});
    run.named_data("ROUGHNESS", "PLT*P", 'R', "1.0E-3");
    run.named_data("POROSITY", "PLT*P", 'R', "0.3");
    run.named_data("PDROP_LAW", "PLT*P", 'R', "5.0");
    read_run(run);
    INDPAT();
    EXPECT_TRUE(LPLTVL);
    EXPECT_EQ(PATIXF(IRPAT("PLT_P")), c.partner_x);
    EXPECT_EQ(patch_type_name(PATW02(IRPAT("PLT_P"))), c.partner_type_name);
    const int32_t drop = IRPAT("PPD*P");
    EXPECT_EQ(PATW02(drop), 2);  // EAST
    EXPECT_EQ(PATIXF(drop), c.drop_x);
    EXPECT_EQ(coefficient("PPD*P", 3), 5.0f);  // the pressure-drop law
    EXPECT_EQ(coefficient("PLT*P", 3), -999.0f);
    EXPECT_EQ(coefficient("PLT_P", 3), -999.0f);
    EXPECT_TRUE(LPBIT4(IRPAT("PLT*P")));
    TearDown();
  }
}

TEST_F(ThinPlates, RoughnessComesFromTheMaterialWhenNotGiven) {
  BrxdatRun run = plate_run();
  run.variable(16, "PRPS").set("ISLN", 2);
  run.patch("PLT*M", "NWALL", {.ixl = 4, .iyf = 2, .iyl = 2, .izl = 2});
  run.coval("PLT*M", "PRPS", 100.0f, 0.0f);
  read_run(run);
  IPRPS = 16;
  // The plate's material in the properties file: its column-2 entry is the roughness.
  dir_.write_file("props", "100 7800. 4.0E-3 460. 45. 0. 0.\n");
  FileReference& props = FREFTB[PROPS_REFERENCE];
  props.name = "props";
  props.LU = 28;
  props.IOPEN = 2;
  props.ICLOSE = 1;
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path("."));
  INDPAT();
  std::filesystem::current_path(here);
  EXPECT_TRUE(LPLTY);
  EXPECT_EQ(PATIYF(IRPAT("PLT_M")), 3);
  const int32_t n = roughness_entry(Text8("PLT_M"));
  ASSERT_NE(n, 0);
  float r = 0.0f;
  SPDGTR("ROUGHNESS", "PLT_M", r);
  EXPECT_EQ(r, 4.0e-3f);
}

TEST_F(ThinPlates, MisplacedPlatesStopTheRun) {
  struct Case {
    const char* what;
    const char* type;
    PatchExtent extent;
    bool rough;
    const char* message;
  };
  const Case cases[] = {
      {"not a wall", "CELL", {}, true, "is a reserved name"},
      {"on the boundary", "EWALL", {.ixf = 4, .ixl = 4, .iyl = 3}, true,
       "can not be set at the domain boundary"},
      {"neither roughness nor material", "EWALL", {.ixf = 2, .ixl = 2}, false,
       "is a reserved name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    BrxdatRun run = plate_run();
    run.patch("PLT*X", c.type, c.extent);
    if (c.rough) run.named_data("ROUGHNESS", "PLT*X", 'R', "1.0E-3");
    read_run(run);
    runs_left();
    EXPECT_THROW(INDPAT(), RunStop);
    EXPECT_TRUE(window_has(c.message));
    EXPECT_TRUE(window_has(" RUN terminated from PPLATE !"));
    EXPECT_TRUE(guard_words_intact());
    TearDown();
  }
}

TEST_F(ThinPlates, ThinPlateObjectsMakeTheirPlatePatch) {
  // 24 cells in x: the object's face code (record word 4, not placed by a facetdat) stays a cell
  // index of the grid.
  BrxdatRun run = plate_run();
  run.set("NX", 24);
  run.set("ASAP", true);
  // An editor object: record word 3 its facetdat number, word 4 its face code (21: the plate
  // object a WWALL, its partner an EWALL with word 4 = 3).
  run.patch("^PLT*OBJ", "CELL", {.ixf = 2, .ixl = 21, .iyl = 3, .izl = 2});
  run.named_data("OBJNAM", "^PLT*OBJ", 'C', "SHIELD");
  run.named_data("IGESTYPE", "^PLT*OBJ", 'C', "THINPLT");
  run.named_data("ROUGHNESS", "^PLT_OBJ", 'R', "1.0E-3");
  read_run(run);
  INDPAT();
  // The object set-up has taken the "^" off the names.
  EXPECT_EQ(PATW02(IRPAT("PLT*OBJ")), TYPE_WWALL);
  const int32_t plate = IRPAT("PLT_OBJ");
  EXPECT_EQ(PATW02(plate), TYPE_EWALL);
  EXPECT_EQ(PATIXL(plate), 3);
  EXPECT_TRUE(LPLTX);
  std::string object(14, ' ');
  SPDGTC("OBJNAM", "^PLT_OBJ", object);
  EXPECT_EQ(trim_right(object), "SHIELD");
  std::string kind(8, ' ');
  SPDGTC("IGESTYPE", "^PLT_OBJ", kind);
  EXPECT_EQ(trim_right(kind), "THINPLT");
  // The object's patch and the plate patch: tangential V1, W1 on both, U1 blocked on the
  // EWALL-typed one of the pair, the plate patch.
  EXPECT_EQ(coefficient("PLT*OBJ", 5), 0.5f);
  EXPECT_EQ(coefficient("PLT_OBJ", 5), 0.5f);
  EXPECT_EQ(coefficient("PLT_OBJ", 3), FIXVAL);
  EXPECT_EQ(coefficient("PLT*OBJ", 3), -999.0f);
}

// A patch area in its read form, laid out by hand: three patches, U1 entries for patches 2
// and 3, V1 without entries.
class PatchAreaEdits : public PatchCase {
 protected:
  void SetUp() override {
    PatchCase::SetUp();
    NPHI = 5;
    NX = NY = NZ = 4;
    prepare_layout();
    NUMPAT = 3;
    NPATCV = 30 + 8;
    NXNY = NPATCV;
    ALLOC1(I0PAT, true);
    NXNY = NXNYST;
    for (int32_t ip = 1; ip <= 3; ++ip) {
      NAMPAT[ip] = "P" + std::to_string(ip);
      for (int k = 1; k <= 10; ++k) F[I0PAT + 10 * (ip - 1) + k] = k == 1 ? ip : 1.0f;
    }
    const int32_t entries = I0PAT + 30;
    F[entries + 1] = 2.0f;
    F[entries + 2] = 20.0f;
    F[entries + 5] = 3.0f;
    F[entries + 6] = 30.0f;
    for (int v = 1; v <= NPHI; ++v) {
      I0PHCV[v] = I0PAT + NPATCV;
      I0PHCL[v] = I0PAT + NPATCV - 4;
    }
    I0PHCV[3] = entries;
    I0PHCL[3] = entries + 4;
  }
  static std::vector<float> patch_numbers(int v) {
    std::vector<float> p;
    for (int32_t q = I0PHCV[v]; q <= I0PHCL[v]; q += 4) p.push_back(F[q + 1]);
    return p;
  }
};

TEST_F(PatchAreaEdits, AddcovKeepsEachVariableInPatchOrder) {
  ADDCOV(1, 3, 10.0f, 0.0f);  // below every entry: first
  ADDCOV(3, 5, 50.0f, 0.0f);  // a variable without entries: at the end of the area
  ADDCOV(2, 5, 40.0f, 0.0f);
  ADDCOV(9, 3, 90.0f, 0.0f);  // beyond the last: after it
  EXPECT_EQ(patch_numbers(3), (std::vector<float>{1, 2, 3, 9}));
  EXPECT_EQ(patch_numbers(5), (std::vector<float>{2, 3}));
  EXPECT_EQ(I0PHCV[5], I0PHCL[3] + 4);
  EXPECT_EQ(F[I0PHCV[3] + 2], 10.0f);
  EXPECT_EQ(F[I0PHCV[5] + 2], 40.0f);
  EXPECT_EQ(NFTOT, I0PAT + 38 + 16);
  EXPECT_EQ(I0PHCV[1], NFTOT);  // still the end of the area
}

TEST_F(PatchAreaEdits, AddpatOpensARecordBeforeTheEntries) {
  ADDPAT("NEW", 1, 1, 2, 1, 2, 1, 1, 1, 5);
  EXPECT_EQ(NUMPAT, 4);
  EXPECT_EQ(NPATCV, 48);
  EXPECT_EQ(NAMPAT[4].trimmed(), "NEW");
  EXPECT_EQ(word(4, 1), 4.0f);
  EXPECT_EQ(word(4, 4), 2.0f);
  EXPECT_EQ(word(4, 10), 5.0f);
  EXPECT_EQ(patch_numbers(3), (std::vector<float>{2, 3}));
  EXPECT_EQ(F[I0PHCV[3] + 2], 20.0f);
  EXPECT_EQ(I0PHCV[1], I0PAT + NPATCV);
}

}  // namespace
}  // namespace braxo::testing_support
