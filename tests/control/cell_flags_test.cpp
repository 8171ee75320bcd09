// The cell flag words of small grids against bits computed here, their text form, the patch bits
// and the display fields.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "control/cell_flags.hpp"
#include "control/flag_display.hpp"
#include "control/startup_case.hpp"
#include "control/startup_words.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "util/patch/patch_access.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo::testing_support {
namespace {

uint32_t bits(std::initializer_list<int> list) {
  uint32_t w = 0;
  for (int b : list) w |= 1u << b;
  return w;
}

class CellFlags : public StartupCase {};

TEST_F(CellFlags, SidesOfSmallGrids) {
  {
    SCOPED_TRACE("1 x 1 x 4");
    BrxdatRun r = startup_run(1, 1, 4);
    r.variable(16, "C1").set("ISLN", 2);
    start(r);
    for (int iz = 1; iz <= 4; ++iz) {
      uint32_t expect = bits({7, 8, 9, 10});
      if (iz == 1) expect |= bits({12});
      if (iz == 4) expect |= bits({11});
      EXPECT_EQ(flags(1, 1, iz), expect) << iz;
    }
  }
  {
    SCOPED_TRACE("parabolic, one slab");
    fresh_state();
    BrxdatRun r = startup_run(2, 1, 3);
    r.set("PARAB", true).set("LITHYD", 1);
    r.variable(7, "W1").set("ISLN", 2);
    start(r);
    EXPECT_EQ(flags(1, 1, 1), bits({7, 8, 10}));
    EXPECT_EQ(flags(2, 1, 1), bits({7, 8, 9}));
  }
}

TEST_F(CellFlags, PatchBitsAndDisplayFields) {
  BrxdatRun r = startup_run(3, 2, 2);
  r.set("STEADY", false).set("LSTEP", 10);
  r.variable(9, "R1").set("ISLN", 2);
  r.variable(16, "#EWP").set("ISLN", 2);
  r.variable(17, "#XYZ").set("ISLN", 2);
  r.patch("WALLE", "EWALL", {.ixf = 2, .ixl = 2, .iyl = 2, .izl = 2, .itf = 5, .itl = 10});
  r.patch("WALLN", "NWALL", {.ixl = 1, .iyl = 1, .izl = 1, .itl = 10});
  // Mass sources: R1 COVALs mark the patches.
  const int src = r.patch("SRC", "NORTH", {.ixf = 3, .ixl = 3, .izf = 2, .izl = 2, .itl = 10});
  const int cells = r.patch("CELLS", "CELL", {.ixl = 1, .iyf = 2, .iyl = 2, .izl = 1, .itl = 10});
  r.coval(src, 9, r.get_real("FIXFLU"), 1.0f);
  r.coval(cells, 9, r.get_real("FIXFLU"), 1.0f);
  start(r);
  for (int iz = 1; iz <= 2; ++iz) FILLNXY(M0F[17] + (iz - 1) * NFM, 3.0f);
  EXPECT_EQ(flags(2, 1, 1) & bits({24}), 0u) << "the east wall acts from step 5 on";
  EXPECT_NE(flags(1, 1, 1) & bits({22}), 0u);
  EXPECT_NE(flags(3, 1, 2) & bits({29}), 0u) << "a NORTH mass source sets bit 29";
  EXPECT_EQ(flags(1, 2, 1) & bits({28, 29, 30}), 0u) << "a CELL mass source sets nothing";
  SETWPT(6);
  EXPECT_NE(flags(2, 1, 1) & bits({24}), 0u);
  EXPECT_NE(flags(1, 1, 1) & bits({22}), 0u) << "bits are only set";

  FACDSP(L0FACE, NX, NY, NZ, NFM);
  for (int iz = 1; iz <= 2; ++iz) {
    for (int ix = 1; ix <= 3; ++ix) {
      for (int iy = 1; iy <= 2; ++iy) {
        EXPECT_EQ(at(16, ix, iy, iz), ix == 2 ? 1.11111f : 0.0f);
        EXPECT_EQ(at(17, ix, iy, iz), 3.0f) << "#XYZ is no bit name";
      }
    }
  }
}

TEST_F(CellFlags, DisplayFieldsOutOfCoreKeepTheOtherStores) {
  auto run = [] {
    BrxdatRun r = startup_run(2, 2, 5);
    r.variable(16, "#WBO").set("ISLN", 2);
    r.variable(17, "C1").set("ISLN", 2).set("FIINIT", 8.0);
    return r;
  };
  start(run());
  const int32_t full = NFTOT;
  fresh_state();
  try {
    start(run(), [full] { NFMAX = full - 1; });
  } catch (...) {
    std::string seen;
    for (const std::string& l : printed()) seen += l + "\n";
    FAIL() << seen;
  }
  ASSERT_FALSE(ALLSLB);
  FACDSP(L0FACE, NX, NY, NZ, NFM);
  for (int iz = 1; iz <= 5; ++iz) {
    REDSLB(IDAT[DEPENDENT_SCRATCH_UNIT_WORD], iz, M0FRST, NM);
    for (int ix = 1; ix <= 2; ++ix) {
      for (int iy = 1; iy <= 2; ++iy) {
        const int i = (ix - 1) * NY + iy;
        EXPECT_EQ(F[M0F[16] + i], ix == 1 ? 1.11111f : 0.0f) << iz;
        EXPECT_EQ(F[M0F[17] + i], 8.0f) << iz;
      }
    }
  }
}

TEST_F(CellFlags, TextOfAFlagWord) {
  NX = NY = NZ = 1;
  NXNYST = 1;
  L0FACE = 100;
  const struct {
    std::initializer_list<int> set;
    const char* text;
  } cases[] = {
      {{13}, "00000 00000 00100 00000 00000 00000 00"},
      {{1, 32 - 1}, "10000 00000 00000 00000 00000 00000 10"},
      {{}, "00000 00000 00000 00000 00000 00000 00"},
  };
  for (const auto& c : cases) {
    set_word_int(101, static_cast<int32_t>(bits(c.set)));
    std::string s;
    BITSTR(s, 38, 1);
    EXPECT_EQ(s, c.text);
  }
}

}  // namespace
}  // namespace braxo::testing_support
