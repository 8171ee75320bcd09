// The unstructured method's per-variable solution: an ordinary variable's correction reaches its
// field once (whole runs of the conduction case in the method, one slab and twenty), skipped
// variables leave no correction behind, and the phase pointer selections.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/not_built.hpp"
#include "multiblock/conjugate_residual.hpp"
#include "multiblock/solution_driver.hpp"
#include "rundata/layout/layout_state.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "unstructured_equations.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::UnstructuredEquations;

// One sweep of the conduction case solved by the method: its solver reaches the discrete solution
// in one iteration (a tridiagonal system is factorised exactly), so after the sweep the field is
// T_i of the closed form when the correction was added once, twice it when added twice, 0 when
// lost. Along x in one slab (solved slab by slab: KD7, which the slab solve adds) and along z in
// twenty slabs (whole-field: K3PHI, which ADDWHF adds).
TEST(CcmConduction, TheCorrectionReachesTheFieldOnce) {
  for (const bool along_z : {false, true}) {
    SCOPED_TRACE(along_z ? "z" : "x");
    testing_support::BrxdatFile file;
    testing_support::conduction_run(file, along_z);
    testing_support::BrxdatRun& run = file.run(1);
    run.set("CCM", true).set("LSWEEP", 1);
    // No false time step: the first sweep's equations are those of the steady state.
    run.variable("H1").set("DTFALS", 1.0e10);
    const testing_support::CaseResult r = testing_support::run_case(file);
    const std::vector<float>& h = r.fields.at("H1");
    ASSERT_EQ(h.size(), 20u);
    const double d = 0.05;
    for (int i = 1; i <= 20; ++i) {
      const double x = (i - 0.5) * d;
      EXPECT_NEAR(h[static_cast<size_t>(i - 1)], 0.5 * (x * (1.0 - x) + d * d / 4.0), 1.0e-5) << "cell " << i;
    }
  }
}

class SolutionDriver : public UnstructuredEquations {
 protected:
  void SetUp() override {
    UnstructuredEquations::SetUp();
    not_built_record_only = true;
    not_built_calls.clear();
  }
  void TearDown() override {
    not_built_record_only = false;
    UnstructuredEquations::TearDown();
  }
  // A one-phase run of nz slabs in the layout of several slabs: KSOL is K3PHI.
  void whole_field_run(int32_t nz) {
    equations(4, 3, nz);
    ONEPHS = true;
    NHOLEF = 2;
    KSOL = x_, KRES = r_;
    K3PHI = x_;
    const auto all = [](int32_t, int32_t, int32_t) { return true; };
    poisson(all);
    source_of(all, smooth, structured);
  }
  bool all_zero(int32_t l) const {
    for (int32_t k = 1; k <= n_; ++k) {
      if (F[l + k] != 0.0f) return false;
    }
    return true;
  }
};

// A converged Cartesian component is not solved and leaves nothing in any slab of KSOL; the
// pressure before any component was solved leaves KSOL zero too.
TEST_F(SolutionDriver, SkippedVariablesLeaveNoCorrection) {
  for (const int32_t nz : {1, 3}) {
    whole_field_run(nz);
    NVC1 = kVar;
    for (int32_t l = 1; l <= n_; ++l) F[KSOL + l] = 5.0f;  // left from an earlier solution
    F[L0TTRS + kVar] = 0.5f;                               // converged
    INDVAR = kVar;
    SOLVUN();
    EXPECT_TRUE(all_zero(KSOL)) << nz;
    EXPECT_TRUE(not_built_calls.empty());
    NVC1 = 0;
    for (int32_t l = 1; l <= n_; ++l) F[KSOL + l] = 5.0f;
    INDVAR = 1;
    CARTSV = false;
    SOLVUN();
    EXPECT_TRUE(all_zero(KSOL)) << nz;
  }
}

// An ordinary variable of a one-phase single-block run: one solution, the correction in KSOL, and
// nothing else called.
TEST_F(SolutionDriver, OrdinaryVariableLeavesItsCorrectionInKsol) {
  whole_field_run(3);
  INDVAR = kVar;
  SOLVUN();
  EXPECT_TRUE(not_built_calls.empty());
  for (int32_t iz = 1; iz <= 3; ++iz)
    for (int32_t ix = 1; ix <= 4; ++ix)
      for (int32_t iy = 1; iy <= 3; ++iy) EXPECT_NEAR(x(ix, iy, iz), smooth(ix, iy, iz), 2.0E-5);
}

// The phase-1 member of a pair leaves a zero correction; WC1 under z-lumping is not solved and
// its stores are cleared.
TEST_F(SolutionDriver, PairMemberAndLumpedWc1) {
  whole_field_run(3);
  ONEPHS = false;
  NHOLEF = 2;
  ITERMS[3] = 11;  // U1: a first-phase variable
  IPSU = K3SU, IPAP = K3AP, IPAE = K3AE, IPAW = K3AW, IPAN = K3AN, IPAS = K3AS, IPAH = K3AH, IPAL = K3AL;
  K3BB = r_;
  INDVAR = 3;
  for (int32_t l = 1; l <= n_; ++l) F[x_ + l] = 5.0f;
  SOLVUN();
  EXPECT_TRUE(all_zero(x_));
  EXPECT_EQ(KSOL, K3PHI);
  EXPECT_EQ(K3AP, IPAP);
  ONEPHS = true;
  NWC1 = kVar;
  mb_lsg[8] = true;
  KSUFV[5] = words(n_), KDFACE[5] = words(n_);
  for (int32_t l = 1; l <= n_; ++l) F[x_ + l] = F[KSUFV[5] + l] = F[KDFACE[5] + l] = 1.0f;
  F[L0TTRS + kVar] = 2.0f;
  INDVAR = kVar;
  SOLVUN();
  EXPECT_TRUE(all_zero(x_) && all_zero(KSUFV[5]) && all_zero(KDFACE[5]));
  EXPECT_TRUE(CARTSV);
}

// UNPHPT fills only its phase's column, the layout's stores by the single-slab rule; UNFCPT
// selects the phase's face fluxes and, with links, its sub-face stores.
TEST_F(SolutionDriver, PhasePointers) {
  equations(4, 3, 1);
  NHOLEF = 1;
  KSU = 101, KAP = 102, KAE = 103, KAW = 104, KAN = 105, KAS = 106;
  KSU2 = 201, KAP2 = 202, KD3 = 203, KD4 = 204, KD5 = 205, KD2 = 206, KD7 = 207, KD6 = 208;
  UNPHPT(false);
  EXPECT_EQ(KSOL, 207);
  EXPECT_EQ(KRES, 208);
  UNK3PT(false);
  EXPECT_EQ(K3SU, 201);
  EXPECT_EQ(K3AE, 203);
  EXPECT_EQ(K3AS, 206);
  EXPECT_EQ(PHCOEF[PH_SU][1], 0);  // phase 1 untouched
  mb_flux[1][0][1] = 301, mb_flux[1][0][2] = 302, mb_flux[1][0][3] = 303;
  MBON = true;
  LSUBPT[2][4] = 402, LSUBPT[6][4] = 406, LSUBPT[7][4] = 407, LSUBPT[8][4] = 408;
  UNFCPT(false);
  EXPECT_EQ(FFLUX[1], 301);
  EXPECT_EQ(FFLUX[4], 302);
  EXPECT_EQ(FFLUX[6], 303);
  EXPECT_EQ(LKCOEF[4], 402);
  EXPECT_EQ(LKVEL[4], 406);
  EXPECT_EQ(LKDF[4], 407);
  EXPECT_EQ(LKFLUX[4], 408);
}

// The passes of the wall-distance variable keep SU in a store of their own when the run has
// neither UC1 nor VC1, never in the words at the start of F.
TEST_F(SolutionDriver, LtlsPassesKeepTheirSourceInTheirOwnStore) {
  whole_field_run(2);
  const int32_t xs = x_, rs = r_;
  lay_out({{kVar, "LTLS", field()}});
  ISLN[kVar] = 3;
  L0ISL = words(MAX_NPHI + 1);
  NNORSL = true;
  ILTLS = kVar;
  NUC1 = NVC1 = 0;
  NFTOT = next_ + 1000, NFMAX = NFTOT + 100000;
  // The diffusion correction between the passes sees an orthogonal grid: it adds nothing.
  for (int32_t f = 1; f <= 6; ++f) WIDTH[f] = AREA[f] = DIST[f] = words(n_);
  for (int32_t l = 1; l <= n_; ++l) {
    for (int32_t f = 1; f <= 6; ++f) F[WIDTH[f] + l] = F[AREA[f] + l] = F[DIST[f] + l] = 1.0f;
  }
  for (int32_t i = 1; i <= 3; ++i) CNO[i][i] = words(n_);
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t l = 1; l <= n_; ++l) F[CNO[i][i] + l] = 1.0f;
  IPHUN[kVar] = L0WF(kVar);
  INDVAR = kVar;
  const std::vector<float> before(&F[1], &F[1] + n_ + 1);
  CRJLUN(xs, rs);
  EXPECT_GT(mb_ltls_source, 0);
  EXPECT_GE(ONEPAS, 2);
  for (int32_t k = NGUARD + 1; k <= n_; ++k) EXPECT_EQ(F[k], before[static_cast<size_t>(k)]) << k;
  EXPECT_NEAR(F[at(L0WF(kVar), 2, 2, 1)], smooth(2, 2, 1), 1.0E-4);
}

}  // namespace
}  // namespace braxo
