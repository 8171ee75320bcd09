// Pressure-drop plates and density-jump faces on a fabricated 3 x 2 x 2 run: the coefficient and
// value stores against the laws worked out by hand, the named-data look-up, and the neighbour
// beyond the last column, row or slab.
#include "models/builtin/plates_density_jumps.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "control/dispatcher.hpp"
#include "rundata/blocks.hpp"
#include "builtin_fixture.hpp"
#include "support/named_entries.hpp"
#include "talpex/library.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo {
namespace {

using testing_support::add_named;

class Plates : public testing_support::SpecialRun {
 protected:
  void SetUp() override {
    SpecialRun::SetUp();
    grid(3, 2, 2);
    for (int32_t v : {stdvar::U1, stdvar::V1, stdvar::W1}) ITERMS[v] = 11;  // first phase
    lay_out({{stdvar::U1, "U1", whole_field(), true},
             {stdvar::V1, "V1", whole_field(), true},
             {stdvar::W1, "W1", whole_field(), true}});
    KD10 = take(NXNY);
    KD11 = take(NXNY);
    CO = kstore(KD10);
    VAL = kstore(KD11);
    KRHO1 = take(NXNY);
    KRHO1H = take(NXNY);
    patch("PPD*AB", 1, {1, 3, 1, 2, 1, 2, 1, 100});
    IREG = 1;
    NSPDAT = 0;
  }
  static float& co(int32_t ix, int32_t iy) { return F[KD10 + cell(ix, iy)]; }
  static float& val(int32_t ix, int32_t iy) { return F[KD11 + cell(ix, iy)]; }
  static float& rho(int32_t ix, int32_t iy, bool next = false) {
    return F[(next ? KRHO1H : KRHO1) + cell(ix, iy)];
  }
};

TEST_F(Plates, PowerAndQuadraticLaws) {
  add_named("PDROP_COE", "PLT*AB", 'R', "2.0");
  add_named("PDROP_PWR", "PLT*AB", 'R', "2.0");
  INDVAR = stdvar::U1;
  each_cell([](int32_t ix, int32_t iy) {
    at(stdvar::U1, ix, iy) = ix == 2 ? -3.0f : 3.0f;
    rho(ix, iy) = 1.0f + static_cast<float>(ix);  // 2, 3, 4 by column
  });
  ISC = 2;  // C*|u + TINY|^(P-1) = 2*3
  GXPDRP();
  each_cell([](int32_t ix, int32_t iy) { EXPECT_FLOAT_EQ(co(ix, iy), 6.0f) << ix << "," << iy; });
  ISC = 3;  // 0.5*C*rho*|u| with the upwind density: the cell's own for u > 0, east for u < 0
  GXPDRP();
  EXPECT_FLOAT_EQ(co(1, 1), 0.5f * 2.0f * 2.0f * 3.0f);
  EXPECT_FLOAT_EQ(co(2, 1), 0.5f * 2.0f * 4.0f * 3.0f) << "u < 0: the east neighbour's density";
  EXPECT_FLOAT_EQ(co(3, 2), 0.5f * 2.0f * 4.0f * 3.0f);
  // Negative velocity in the last column: no east neighbour, its own density.
  at(stdvar::U1, 3, 1) = -3.0f;
  GXPDRP();
  EXPECT_FLOAT_EQ(co(3, 1), 0.5f * 2.0f * 4.0f * 3.0f);
  // The north neighbour for V, the next slab for W.
  INDVAR = stdvar::V1;
  each_cell([](int32_t ix, int32_t iy) {
    at(stdvar::V1, ix, iy) = -1.0f;
    rho(ix, iy) = static_cast<float>(iy);
    rho(ix, iy, true) = 10.0f;
  });
  GXPDRP();
  EXPECT_FLOAT_EQ(co(1, 1), 0.5f * 2.0f * 2.0f * 1.0f);
  EXPECT_FLOAT_EQ(co(1, 2), 0.5f * 2.0f * 2.0f * 1.0f) << "last row: its own density";
  INDVAR = stdvar::W1;
  each_cell([](int32_t ix, int32_t iy) { at(stdvar::W1, ix, iy) = -1.0f; });
  GXPDRP();
  EXPECT_FLOAT_EQ(co(2, 2), 0.5f * 2.0f * 10.0f);
  IZSTEP = 2;  // the last slab: no next slab
  M0F[stdvar::W1] += NFM;
  each_cell([](int32_t ix, int32_t iy) { at(stdvar::W1, ix, iy, 2) = -1.0f; });
  GXPDRP();
  EXPECT_FLOAT_EQ(co(2, 2), 0.5f * 2.0f * 2.0f);
  // Other sections leave the coefficient alone.
  co(1, 1) = -5.0f;
  ISC = 4;
  GXPDRP();
  EXPECT_EQ(co(1, 1), -5.0f);
}

TEST_F(Plates, NamedDataOfThePlate) {
  EXPECT_EQ(PDRDAT(0, 1, false), 0.0f) << "no data: no resistance";
  add_named("PDROP_COE", "PLT_AB", 'R', "1.5");  // stored with "_" for "*"
  add_named("PDROP_PWR", "^PLT*AB", 'R', "1.8");
  EXPECT_FLOAT_EQ(PDRDAT(0, 1, false), 1.5f);
  EXPECT_EQ(PDRDAT(1, 1, false), 0.0f);
  EXPECT_FLOAT_EQ(PDRDAT(1, 1, true), 1.8f) << "an object's plate: ^PLT* and characters 5-7";
  // P = 0 gives C/|u + TINY|.
  INDVAR = stdvar::U1;
  each_cell([](int32_t ix, int32_t iy) { at(stdvar::U1, ix, iy) = 4.0f; });
  ISC = 2;
  GXPDRP();
  EXPECT_FLOAT_EQ(co(1, 1), 1.5f / 4.0f);
}

TEST_F(Plates, DensityJumps) {
  struct Case {
    float here, east;
    float co, val;  // expected, from co 7 and val 3
  };
  const Case cases[] = {{10.0f, 9.5f, 0.0f, 3.0f}, {10.0f, 1.2f, 7.0f, 0.0f},
                        {10.0f, 9.0f, 0.0f, 3.0f}, {1.0f, 2.5f, 7.0f, 0.0f}};
  INDVAR = stdvar::U1;
  for (const Case& c : cases) {
    each_cell([&](int32_t ix, int32_t iy) {
      rho(ix, iy) = ix == 1 ? c.here : c.east;
      co(ix, iy) = 7.0f;
      val(ix, iy) = 3.0f;
    });
    DENDIF();
    EXPECT_EQ(co(1, 1), c.co) << c.here << " vs " << c.east;
    EXPECT_EQ(val(1, 1), c.val) << c.here << " vs " << c.east;
    EXPECT_EQ(co(3, 1), 0.0f) << "last column: no jump against itself";
  }
}

// The dispatcher enters GXPDRP for a "PPD*" patch of a run with plates; DORE3 enters DENDIF for a
// velocity only.
TEST_F(Plates, CallPoints) {
  add_named("PDROP_COE", "PLT*AB", 'R', "2.0");
  each_cell([](int32_t ix, int32_t iy) {
    at(stdvar::U1, ix, iy) = 1.0f;
    rho(ix, iy) = 1.0f;
  });
  USEGRX = false;
  USETLX = false;
  LPLTPA = true;
  NAMPAT[1] = "PPD*AB";
  IREG = 1;
  INDVAR = stdvar::U1;
  GR(13, 3);
  EXPECT_FLOAT_EQ(co(1, 1), 1.0f);
  LPLTPA = false;
  co(1, 1) = 0.0f;
  GR(13, 3);
  EXPECT_EQ(co(1, 1), 0.0f) << "no plates in the run";

  NAMTLX = "NONE";
  CURPAT = "DENDIF1";
  each_cell([](int32_t ix, int32_t iy) {
    co(ix, iy) = 7.0f;
    rho(ix, iy) = static_cast<float>(5 * ix);
  });
  IGR = 13;
  ISC = 13;
  INDVAR = stdvar::P1;
  DORE3();
  EXPECT_EQ(co(1, 1), 7.0f) << "not a velocity";
  INDVAR = stdvar::U1;
  DORE3();
  EXPECT_EQ(val(1, 1), 0.0f) << "densities 5 and 10 jump";
  EXPECT_EQ(co(3, 1), 0.0f);
}

}  // namespace
}  // namespace braxo
