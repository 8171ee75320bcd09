#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/plane_block_correction.hpp"
#include "solvers/residuals.hpp"
#include "solvers/solver_driver.hpp"
#include "solvers/solver_fixture.hpp"
#include "solvers/solver_state.hpp"
#include "solvers/user_block_correction.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::Kind;
using testing_support::make_set;
using testing_support::ManufacturedSet;

class BlockCorrection : public testing_support::SolverRun {
 protected:
  // SOLVER's whole-field set over the grid, with X set to v and R its residual.
  EquationSet& residual_of(const ManufacturedSet& m, float v) {
    load(m, true);
    EquationSet& e = solver_set;
    set_range(e, NX, NY, NZ, true);
    select_coefficients(e, true, true);
    e.x = K3PHI;
    e.r = K3BB;
    for (int32_t c = 1; c <= e.ncell; ++c) F[e.x + c] = v * static_cast<float>(c % 7);
    RESID3();
    return e;
  }
  double plane_sum(int32_t d, int32_t k, bool skip_solid) {
    const EquationSet& e = solver_set;
    double s = 0.0;
    for (int32_t c = 1; c <= e.ncell; ++c) {
      const int32_t iz = (c - 1) / e.nslab + 1, j = (c - 1) % e.nslab, ix = j / e.nya + 1,
                    iy = j % e.nya + 1;
      const int32_t plane = d == 1 ? ix : d == 2 ? iy : iz;
      if (plane != k || (skip_solid && block_correction_skips(c))) continue;
      s += F[e.r + c];
    }
    return s;
  }
};

// After SOL1 of a direction the residual summed over every plane of it is zero (up to the
// solid cells, which the x and y corrections leave out).
TEST_F(BlockCorrection, PlaneSumsOfTheResidualVanishAfterSol1) {
  lay_out(6, 5, 4);
  const ManufacturedSet m = make_set(Kind::Upwind, 6, 5, 4, false, 21);
  struct Direction {
    int32_t d, n, aplf, amif, apf, kd, k1d, k2d, ksuf, kpp;
  };
  for (bool solid : {false, true}) {
    for (const Direction& dir :
         {Direction{1, 6, KXAEF, KXAWF, KXAPF, KXD, KX1D, KX2D, KXSUF, KXPP},
          Direction{2, 5, KYANF, KYASF, KYAPF, KYD, KY1D, KY2D, KYSUF, KYPP},
          Direction{3, 4, KZAHF, KZALF, KZAPF, KZD, KZ1D, KZ2D, KZSUF, KZPP}}) {
      // The z sums take solid cells in, the z corrections leave them out: no statement there.
      if (solid && dir.d == 3) continue;
      SCOPED_TRACE(::testing::Message() << "direction " << dir.d << " solid " << solid);
      for (int32_t c = 1; c <= m.cells(); ++c) set_word_int(L0FACE + c, 0);
      if (solid) set_word_int(L0FACE + 23, 1 << 13);
      EquationSet& e = residual_of(m, 0.3f);
      int32_t plus = e.ae, minus = e.aw;
      if (dir.d == 2) plus = e.an, minus = e.as;
      if (dir.d == 3) plus = e.ah, minus = e.al;
      BLK1DC(dir.d, dir.n, dir.aplf, dir.amif, dir.apf, plus, minus, e.ap, dir.kd, dir.k1d,
             dir.k2d, 4);
      double scale = 0.0;
      for (int32_t c = 1; c <= e.ncell; ++c) scale += std::fabs(F[e.r + c]);
      const float x23 = F[e.x + 23], r23 = F[e.r + 23];
      SOL1(dir.d, dir.n, dir.kd, dir.ksuf, dir.kpp, dir.k1d, dir.k2d, e.r, e.x, 4, false);
      for (int32_t k = 1; k <= dir.n; ++k) {
        EXPECT_NEAR(plane_sum(dir.d, k, dir.d != 3), 0.0, 1.0e-5 * scale) << "plane " << k;
      }
      if (solid) {  // the solid cell keeps its value and residual
        EXPECT_EQ(F[e.x + 23], x23);
        EXPECT_EQ(F[e.r + 23], r23);
      }
    }
  }
}

// On a long slab with strong coupling along x, the x block correction reaches ABSNRM <= 1 in
// fewer iterations.
TEST_F(BlockCorrection, XBlockCorrectionSpeedsUpALongStronglyCoupledSlab) {
  constexpr int32_t kLong = 200;       // cells along x
  constexpr double kCoupling = 100.0;  // x links over y links
  constexpr double kAp = 1.0e-2;
  constexpr double kReduction = 1.0e-4;  // RESREF over the sum of |SU|
  int32_t iterations[2] = {0, 0};
  for (int32_t isolx : {0, 1}) {
    lay_out(kLong, 6, 1);
    ManufacturedSet m = make_set(Kind::Diffusion, kLong, 6, 1, false, 5);
    for (int32_t c = 1; c <= m.cells(); ++c) {
      m.ap[c] = kAp;
      m.ae[c] *= kCoupling;
      m.aw[c] *= kCoupling;
    }
    m.make_sources();
    load(m, false);
    double su = 0.0;
    for (int32_t c = 1; c <= m.cells(); ++c) su += std::fabs(m.su[c]);
    RESREF[kVar] = static_cast<float>(kReduction * su);
    LITER[kVar] = 5000;
    ISOLX = isolx;
    SOLVER(kVar, kLong, 6, 1);
    EXPECT_LE(ABSSUM, RESREF[kVar]);
    iterations[isolx] = ITRN;
  }
  std::printf("[ block ] iterations to ABSNRM <= 1: without ISOLX %d, with ISOLX %d\n",
              iterations[0], iterations[1]);
  EXPECT_LT(iterations[1], iterations[0]);
}

// One block over the whole field: the correction is the total residual over the total AP (every
// link stays inside the block).
TEST_F(BlockCorrection, OneUserBlockGivesTotalResidualOverTotalAp) {
  lay_out(4, 3, 3);
  MAXBLK = 1;
  const ManufacturedSet m = make_set(Kind::Upwind, 4, 3, 3, false, 8);
  EquationSet& e = residual_of(m, 0.2f);
  for (int32_t c = 1; c <= e.ncell; ++c) F[blok_store + c] = 1.0f;
  BLKCOF(KACO, 1, e.ap, e.an, e.as, e.ae, e.aw, e.ah, e.al, blok_store);
  LUFACT(KACO, KLCO, KUCO, 1);
  BLKRES(e.r, KRS, 1, blok_store);
  LUSOLV(KLCO, KUCO, KCR, KRS, 1);
  double sr = 0.0, sap = 0.0;
  for (int32_t c = 1; c <= e.ncell; ++c) {
    sr += F[e.r + c];
    sap += F[e.ap + c];
  }
  EXPECT_NEAR(F[KCR + 1], sr / sap, 1.0e-5 * std::fabs(sr / sap));
}

TEST_F(BlockCorrection, BlockNumbersRoundUpFromPointNineAndBadOnesStop) {
  lay_out(4, 3, 1);
  solver_set.nslab = 12;
  solver_set.nya = 3;
  solver_set.ncell = 12;
  F[blok_store + 1] = 2.95f;
  F[blok_store + 2] = 2.85f;
  EXPECT_EQ(block_of_cell(blok_store, 1, 4), 3);
  EXPECT_EQ(block_of_cell(blok_store, 2, 4), 2);

  // A value outside 1..MAXBLK is reported before the matrix is touched.
  testing_support::RecordedUnit result(40);
  LUPRT = result.unit();
  EquationSet& e = solver_set;
  set_range(e, 4, 3, 1, true);
  select_coefficients(e, true, true);
  for (int32_t c = 1; c <= 12; ++c) F[blok_store + c] = 1.0f;
  F[blok_store + 7] = 4.95f;  // block 5 of 4
  const float before = F[KACO + 1];
  EXPECT_THROW(BLKCOF(KACO, 4, e.ap, e.an, e.as, e.ae, e.aw, e.ah, e.al, blok_store), ProgramStop);
  EXPECT_TRUE(std::isnan(before) && std::isnan(F[KACO + 1]));
  const std::vector<std::string> lines = result.records();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], " BLOCK NUMBER OF THE BLOK FIELD IS NOT IN");
  EXPECT_EQ(lines[3], "       ix=       3       iy=       1       iz=       1");
}

// The user-set block correction through SOLVER: a correction that makes the residual grow
// switches ISOLBK off for the rest of the run; a BLOK field on disk refuses the correction.
TEST_F(BlockCorrection, UserBlocksSwitchThemselvesOff) {
  for (bool grows : {false, true}) {
    SCOPED_TRACE(grows ? "over-correcting" : "plain");
    // Two halves in x, weakly linked to each other, one block each: the offset of each half is
    // what the iteration resolves slowly and the block correction at once.
    lay_out(6, 4, 3);
    MAXBLK = 2;
    ManufacturedSet m = make_set(Kind::Diffusion, 6, 4, 3, false, 4);
    for (int32_t c = 1; c <= m.cells(); ++c) {
      m.ap[c] = 1.0e-4;
      const int32_t ix = ((c - 1) % 24) / 4 + 1;
      if (ix == 3) m.ae[c] *= 1.0e-3;
      if (ix == 4) m.aw[c] *= 1.0e-3;
    }
    m.make_sources();
    load(m, true);
    set_whole_field(kVar);
    NAME[19] = "BLOK";
    store_variable(19, blok_store);
    for (int32_t c = 1; c <= m.cells(); ++c)
      F[blok_store + c] = ((c - 1) % 24) / 4 + 1 <= 3 ? 1.0f : 2.0f;
    PRNDTL[19] = grows ? 8.0f : 1.0f;
    ISOLBK = 1;
    IVARBK = kVar;
    LITER[kVar] = 5;
    SOLVER(kVar, 6, 4, 3);
    EXPECT_EQ(ISOLBK, grows ? 0 : 1);
    EXPECT_EQ(IFIBLK, 19);
  }

  testing_support::RecordedUnit result(40);
  LUPRT = result.unit();
  blok_field_in_core = false;
  ISOLBK = 1;
  SOLVER(kVar, 6, 4, 3);
  EXPECT_EQ(IFIBLK, -999);
  const std::vector<std::string> lines = result.records();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "  BLOCK CORRECTION DE-ACTIVATED, BECAUSE");
  EXPECT_EQ(lines[2], "       BLOCK FIELD (BLOK) STORED ON DISK.");
  blok_field_in_core = true;
}

}  // namespace
}  // namespace braxo
