// The pressure correction of a slab: a row of three cells with links 0.5, an outlet coefficient
// 1 on cell 3 and the mass error (1, 0, 0) gives pp = (5, 3, 1); U moves by d*(pp(P) - pp(E));
// P1 stays in the first iteration of the first sweep and then moves by alpha*pp. A column of two
// slabs gets the whole-slab correction of its tridiagonal system.
#include <gtest/gtest.h>

#include "assembly/assembly_words.hpp"
#include "assembly/pressure_correction.hpp"
#include "assembly_case.hpp"
#include "control/main_loop_words.hpp"
#include "control/startup_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::close;

class PressureCorrection : public testing_support::AssemblyCase {
 protected:
  void lay_out_row(int nz) {
    lay_out_case(flow_run(3, 1, nz));
    LITER[1] = 20;
    DTFALS[1] = 1.0E10f;
    go_to_slab(1);
    ISTEP = FSTEP;
    ISWEEP = FSWEEP = 1;
    ITHY = ITHYD = 1;
    FILLNXY(L0F(1), 100.0f);
    ZERNXY(L0F(3));
  }

  // The row's pressure-correction equation: links 0.5, outlet 1 on cell 3, error (1, 0, 0), and
  // d = 0.5 of U.
  void row_equation() {
    fill(KAP, [](int ix, int) { return ix == 3 ? 1.0f : 1000.0f * TINY; });
    fill(KAE, [](int ix, int) { return ix < 3 ? 0.5f : 0.0f; });
    fill(KAW, [](int ix, int) { return ix > 1 ? 0.5f : 0.0f; });
    fill(KSU, [](int ix, int) { return ix == 1 ? 1.0f : 0.0f; });
    fill(KDU, [](int ix, int) { return ix < 3 ? 0.5f : 0.0f; });
  }
};

TEST_F(PressureCorrection, RowOfThreeCells) {
  struct Case {
    int ithyd;
    float dtfals;
    bool adddif;
    float p_factor;  // P1 moves by this times pp
  };
  const Case cases[] = {{1, 1.0E10f, false, 0.0f},
                        {2, 1.0E10f, false, 1.0f},
                        {2, -0.5f, false, 0.5f},
                        {1, -0.5f, true, 0.5f}};  // ADDDIF: from the first iteration on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ithyd * 10 + static_cast<int>(c.p_factor * 2) + (c.adddif ? 100 : 0));
    lay_out_row(1);
    ITHYD = c.ithyd;
    ADDDIF = c.adddif;
    DTFALS[1] = c.dtfals;
    row_equation();
    COMPPP();
    const float pp[3] = {5.0f, 3.0f, 1.0f};
    for (int ix = 1; ix <= 3; ++ix) {
      EXPECT_TRUE(close(cell(KD7, ix, 1), pp[ix - 1], 1.0e-4f)) << ix << " " << cell(KD7, ix, 1);
      EXPECT_TRUE(close(cell(L0F(1), ix, 1), 100.0f + c.p_factor * pp[ix - 1], 1.0e-4f)) << ix;
    }
    EXPECT_TRUE(close(cell(L0F(3), 1, 1), 1.0f, 1.0e-4f));
    EXPECT_TRUE(close(cell(L0F(3), 2, 1), 1.0f, 1.0e-4f));
    EXPECT_EQ(cell(L0F(3), 3, 1), 0.0f);
  }
}

// Two slabs: per-slab sums AP (1, 1), AH (2, -), imbalance (3, -3). The tridiagonal system
// 1*x1 = 2*(x2 - x1) + 3 and 1*x2 = 2*(x1 - x2) - 3 gives x = (0.6, -0.6); on slab 1 the slab
// equation gets SU -= ppbarm*AP and, with AH, AP += AH and SU += AH*(ppbarn - ppbarm).
TEST_F(PressureCorrection, WholeSlabCorrectionOfATwoSlabColumn) {
  lay_out_row(2);
  ITHYD = 2;
  F[KZAP + 1] = 1.0f;
  F[KZAH + 1] = 2.0f;
  F[KZSU + 1] = 3.0f;
  // Slab 2's sums are those the first slab of the run sets: APZINI and no coupling.
  pressure_correction_reference = 1.0f;
  FILLNXY(L0F(1) + NFM, 100.0f);
  FILLNXY(KAP, 1.0E9f);  // fixed pressure: no whole-slab terms, pp = SU/AP = 0
  ZER4NXY(KAE, KAW, KAH, KAL);
  ZERNXY(KSU);
  ZERNXY(KDU);
  COMPPP();
  const WholeSlabCorrections& w = whole_slab_corrections;
  // KZSU(2) became -3, KZAP(2) = APZINI = 1, KZAH(2) = 0.
  EXPECT_TRUE(close(w.ppbarm, 0.6f, 1.0e-5f)) << w.ppbarm;
  EXPECT_TRUE(close(w.ppbarn, -0.6f, 1.0e-5f)) << w.ppbarn;
  EXPECT_TRUE(close(F[KZPP + 1], 0.6f, 1.0e-5f));
  // The high slab's pressure moved by ppbarn; this slab's KZP entries were cleared.
  EXPECT_TRUE(close(F[L0F(1) + NFM + 1], 100.0f - 0.6f, 1.0e-5f));
  EXPECT_EQ(F[KZP + 1], 0.0f);
  EXPECT_EQ(F[KZP + 2], 0.0f);
  EXPECT_EQ(F[KZAL + 1], 0.0f);
}

}  // namespace
}  // namespace braxo
