// The velocity update of the body-fitted pressure correction on hand-built whole fields: the
// full in-slab form, the NX = 1 and NY = 1 forms, and no W correction on the last slab.
#include <gtest/gtest.h>

#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/flow_terms_fixture.hpp"
#include "bfc/pressure_correction.hpp"

namespace braxo {
namespace {

using testing_support::FlowTerms;
using testing_support::turn;

// Lays out the correction, potential and d coefficients as whole fields in F, so that BPCOEF can
// be checked cell by cell against a formula.
class PressureCorrection : public FlowTerms {
 protected:
  static constexpr int32_t kFields = 1600000;
  // Quadratic in ix, so the difference across a U face changes from column to column (-1.5 from ix
  // = 1 to 2, -2.5 from 2 to 3); along iy and iz it is constant, -0.3 and -2.
  static float pc(int32_t iz, int32_t ix, int32_t iy) { return 0.5f * ix * ix + 0.3f * iy + 2.0f * iz; }
  // The k term sets the U, V and W coefficients apart, so taking the wrong one shows in the
  // result.
  static float d(int32_t k, int32_t iz, int32_t ix, int32_t iy) {
    return 0.01f * k + 0.1f * ix + 0.02f * iy + 0.05f * iz;
  }
  // Whole fields of the correction, the solver's field and the coefficients d of U, V, W.
  void fields() {
    // Cells are numbered from 1, so the 8 extra words keep neighbouring fields from touching.
    const int32_t n = NXNYST * NZ + 8;
    K3BB = kFields, K3PHI = kFields + n, IQDU = kFields + 2 * n, IQDV = kFields + 3 * n,
    IQDW = kFields + 4 * n, IPSU = kFields + 5 * n, IPAP = kFields + 6 * n;
    if (NZ == 1) KD8 = K3BB, KD7 = K3PHI, KDU = IQDU, KDV = IQDV, KDW = IQDW;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t i = (iz - 1) * NXNYST + iy + (ix - 1) * NY;
          F[K3BB + i] = pc(iz, ix, iy);
          F[IQDU + i] = d(1, iz, ix, iy);
          F[IQDV + i] = d(2, iz, ix, iy);
          F[IQDW + i] = d(3, iz, ix, iy);
          cell(stdvar::U1, iz, ix, iy) = 1.0f;
          cell(stdvar::V1, iz, ix, iy) = 2.0f;
          cell(stdvar::W1, iz, ix, iy) = 3.0f;
        }
  }
};

TEST_F(PressureCorrection, VelocitiesTakeTheCorrectionOfTheirFaces) {
  struct Case {
    int32_t nx, ny, nz;
  };
  const float c = 0.8f;
  for (const Case& g : {Case{4, 3, 3}, Case{1, 4, 2}, Case{4, 1, 2}}) {
    // gtest calls SetUp only once per test; the explicit pair with TearDown gives each grid its
    // own start.
    SetUp();
    turned_box(g.nx, g.ny, g.nz, turn(0, 0, 1, 0));
    // Reads NZ and NXNYST, so the box must be built first.
    fields();
    ENDIT[stdvar::P2] = 2.0f;  // iteration 1 is not a residual pass
    to_slab(1);
    // One call from slab 1 must correct every slab, yet leave the slab words as they were.
    BPCOEF(3, 1, c, false);
    EXPECT_EQ(NXNY, NXNYNZ);
    EXPECT_EQ(IZSTEP, 1);
    EXPECT_FALSE(bfc_skip_slab_geometry);
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const float p = pc(iz, ix, iy);
          // A velocity without a far cell keeps its starting value: with NY = 1, V stays 2
          // everywhere.
          const bool u = NX > 1 && ix < NX, v = NY > 1 && iy < NY, w = iz < NZ;
          // At cell (1,1,1) d is 0.18 and the difference -1.5, so U becomes 1 - 0.8 * 0.18 * 1.5 =
          // 0.784.
          const float want_u = u ? 1.0f + c * d(1, iz, ix, iy) * (p - pc(iz, ix + 1, iy)) : 1.0f;
          const float want_v = v ? 2.0f + c * d(2, iz, ix, iy) * (p - pc(iz, ix, iy + 1)) : 2.0f;
          const float want_w = w ? 3.0f + c * d(3, iz, ix, iy) * (p - pc(iz + 1, ix, iy)) : 3.0f;
          EXPECT_FLOAT_EQ(cell(stdvar::U1, iz, ix, iy), want_u) << g.nx << "x" << g.ny << " " << ix << "," << iy << "," << iz;
          EXPECT_FLOAT_EQ(cell(stdvar::V1, iz, ix, iy), want_v) << g.nx << "x" << g.ny << " " << ix << "," << iy << "," << iz;
          EXPECT_FLOAT_EQ(cell(stdvar::W1, iz, ix, iy), want_w) << g.nx << "x" << g.ny << " " << ix << "," << iy << "," << iz;
        }
    TearDown();
  }
}

}  // namespace
}  // namespace braxo
