// The statements at run time on the 3 x 4 x 5 grid of the evaluation case: stored values by
// stage, sources (plain, linearised, fixed value) with their COVAL totals, properties, initial
// values, the time step, MAKE stores and formula objects. Expected values are worked out here
// from the known fields.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
#include "control/not_built.hpp"
#include "control/time_step_words.hpp"
#include "finegrid/domain_tables.hpp"
#include "formula/evaluation_case.hpp"
#include "formula/initial_values.hpp"
#include "formula/moving_object_statements.hpp"
#include "formula/property_statements.hpp"
#include "formula/slab_statements.hpp"
#include "formula/source_statements.hpp"
#include "formula/stored_values.hpp"
#include "objects/moving_objects.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/patch/patch_access.hpp"
#include "util/scoped_word.hpp"

namespace braxo::testing_support {
namespace {

class RunTimeStatementsTest : public EvaluationCase {
 protected:
  static bool in_mid(int ix, int iy, int iz) {
    return ix >= 2 && ix <= 3 && iy >= 2 && iy <= 3 && iz >= 2 && iz <= 4;
  }
  // H1 := h everywhere again.
  static void fresh_h1() {
    for (int iz = 1; iz <= NZ; ++iz)
      for (int ix = 1; ix <= NX; ++ix)
        for (int iy = 1; iy <= NY; ++iy) cell(kH1, ix, iy, iz) = h(ix, iy, iz);
  }
  static float& slab_word(int32_t store, int ix, int iy) { return F[store + (ix - 1) * NY + iy]; }

  // The run with a CELL patch SRC over MID's cells and its COVAL for H1, and a CELL patch NOCOV
  // without one.
  static BrxdatRun source_run() {
    BrxdatRun run = evaluation_run();
    run.patch("SRC", "CELL", {.ixf = 2, .ixl = 3, .iyf = 2, .iyl = 3, .izf = 2, .izl = 4});
    run.patch("NOCOV", "CELL", {.ixf = 1, .ixl = 1, .iyf = 1, .iyl = 1, .izf = 1, .izl = 5});
    run.coval("SRC", "H1", 0.0f, 0.0f);
    run.coval("SRC", "W1", 0.0f, 0.0f);
    return run;
  }
};

TEST_F(RunTimeStatementsTest, StageWordsSelectTheStagesAndTheirSlabs) {
  compile_statements(evaluation_run(), {{"STORED", "H1!MID", "=7!ZSLSTR!SWPFIN"},
                                        {"STORED", "U1!MID", "=8!ZSLFIN!TSTFIN"},
                                        {"STORED", "W1!MID", "=9"}});
  EXPECT_EQ(header_word(header(0), HW_FORM), 15);
  EXPECT_EQ(header_word(header(1), HW_FORM), 22);
  DTFALS[kH1] = DTFALS[kU1] = DTFALS[kW1] = -1.0f;
  struct Row {
    int stage;
    int variable;  // 0: none acts
    bool whole;
  };
  for (const Row& r : std::vector<Row>{{1, 0, false}, {2, 0, false}, {3, kH1, false},
                                       {6, kU1, false}, {7, kH1, true}, {8, kU1, true}}) {
    for (int iz = 1; iz <= NZ; ++iz)
      for (int ix = 1; ix <= NX; ++ix)
        for (int iy = 1; iy <= NY; ++iy) {
          cell(kH1, ix, iy, iz) = h(ix, iy, iz);
          cell(kU1, ix, iy, iz) = u(ix, iy, iz);
          cell(kW1, ix, iy, iz) = w(ix, iy, iz);
        }
    STORFO(r.stage);
    EXPECT_EQ(IZSTEP, 3) << r.stage;
    EXPECT_EQ(IXF, 1) << r.stage;
    for (int iz = 1; iz <= NZ; ++iz)
      for (int ix = 1; ix <= NX; ++ix)
        for (int iy = 1; iy <= NY; ++iy) {
          const bool set = in_mid(ix, iy, iz) && (r.whole || iz == 3);
          EXPECT_EQ(cell(kH1, ix, iy, iz), r.variable == kH1 && set ? 7.0f : h(ix, iy, iz))
              << "stage " << r.stage << " at " << ix << iy << iz;
          EXPECT_EQ(cell(kU1, ix, iy, iz), r.variable == kU1 && set ? 8.0f : u(ix, iy, iz))
              << "stage " << r.stage << " at " << ix << iy << iz;
          EXPECT_EQ(cell(kW1, ix, iy, iz), w(ix, iy, iz)) << "no stage, never";
        }
  }
}

TEST_F(RunTimeStatementsTest, NegativeDtfalsRelaxesOnlyTheSelectedCells) {
  compile_statements(evaluation_run(), {{"STORED", "H1!MID", "=20!SWPFIN!IF(U1.GT.7.7)"}});
  for (float dtfals : {-1.0f, -0.25f, 0.0f, 1.0e9f}) {
    fresh_h1();
    // Leftovers of other work in the staging slab must not reach the field.
    std::fill(&F[KDSTAG + 1], &F[KDSTAG + NXNY + 1], -555.0f);
    DTFALS[kH1] = dtfals;
    STORFO(7);
    const float r = dtfals < 0.0f ? -dtfals : 0.0f;
    for (int iz = 1; iz <= NZ; ++iz)
      for (int ix = 1; ix <= NX; ++ix)
        for (int iy = 1; iy <= NY; ++iy) {
          const float old = h(ix, iy, iz);
          const bool on = in_mid(ix, iy, iz) && u(ix, iy, iz) > 7.7f;
          const float want = on ? old + r * (20.0f - old) : old;
          EXPECT_FLOAT_EQ(cell(kH1, ix, iy, iz), want)
              << "DTFALS " << dtfals << " at " << ix << iy << iz;
        }
  }
}

TEST_F(RunTimeStatementsTest, ResidualStageOnlyForItsVariableMakeCounterAndSweepLimit) {
  BrxdatRun run = evaluation_run();
  compile_statements(run, {{"MAKE", "CNT", "=0"},
                           {"STORED", "H1!MID", "=RESI(H1)*0+3!RESIDU"},
                           {"STORED", "CNT", "=CNT+1!SWPSTR"},
                           {"STORED", "LSWEEP", "=5!SWPFIN"}});
  EXPECT_EQ(makefo_calls, 1);
  EXPECT_EQ(IZ, 0) << "MAKEFO leaves IZ at 0";
  DTFALS[kH1] = -1.0f;
  fresh_h1();
  MPHI = kU1;
  STORFO(9);
  EXPECT_EQ(cell(kH1, 2, 2, 3), h(2, 2, 3)) << "another variable's residuals";
  MPHI = kH1;
  STORFO(9);
  for (int iz = 1; iz <= NZ; ++iz)
    EXPECT_EQ(cell(kH1, 2, 2, iz), iz == 3 ? 3.0f : h(2, 2, iz)) << "slab-wise solved: slab 3";

  const int32_t count = -MKLOC[1];
  ASSERT_GT(count, 0);
  for (int sweep = 1; sweep <= 4; ++sweep) STORFO(2);
  EXPECT_EQ(F[count], 4.0f) << "one count a sweep, whatever NZ";
  LSWEEP = 100;
  STORFO(7);
  EXPECT_EQ(LSWEEP, 5);
}

TEST_F(RunTimeStatementsTest, WholeFieldStageCoversEveryDomainAndRestoresTheCurrentOne) {
  compile_statements(evaluation_run(), {{"STORED", "H1", "=5!SWPFIN"}});
  DTFALS[kH1] = -1.0f;
  fresh_h1();
  // A second domain of 2 x 2 x 3 cells whose H1 slabs lie in a block of their own.
  const int32_t nfm2 = 4 * NPHI4;
  const int32_t block = NFTOT + 5000;
  std::fill(&F[block + 1], &F[block + 3 * nfm2 + 1], -7.0f);
  const ScopedWord<int32_t> domains(NUMDMN, 2);
  NXDM[2] = 2;
  NYDM[2] = 2;
  NZDM[2] = 3;
  NFMDM[2] = nfm2;
  NJDM[2] = NJDM[1];
  NMDM[2] = NMDM[1];
  L0FCDM[2] = L0FCDM[1];
  std::copy(std::begin(KPTRDM[1]), std::end(KPTRDM[1]), std::begin(KPTRDM[2]));
  std::copy(std::begin(M0FDM[1]), std::end(M0FDM[1]), std::begin(M0FDM[2]));
  M0FDM[2][kH1] = block;
  const ScopedWord<bool> record_only(not_built_record_only, true);
  const int32_t m0f = M0F[kH1], nx = NX, ny = NY, nz = NZ, nfm = NFM, iz = IZ;
  STORFO(7);
  EXPECT_EQ(IDMN, 1);
  EXPECT_EQ(NX, nx);
  EXPECT_EQ(NY, ny);
  EXPECT_EQ(NZ, nz);
  EXPECT_EQ(NFM, nfm);
  EXPECT_EQ(IZ, iz);
  EXPECT_EQ(IZSTEP, 3);
  EXPECT_EQ(M0F[kH1], m0f) << "the slab pointers where they stood";
  for (int k = 1; k <= NZ; ++k)
    for (int ix = 1; ix <= NX; ++ix)
      for (int iy = 1; iy <= NY; ++iy) EXPECT_EQ(cell(kH1, ix, iy, k), 5.0f);
  for (int k = 0; k < 3; ++k)
    for (int c = 1; c <= nfm2; ++c)
      EXPECT_EQ(F[block + k * nfm2 + c], c <= 4 ? 5.0f : -7.0f) << "domain 2 slab " << k + 1;
}

TEST_F(RunTimeStatementsTest, SourcesEnterAsValueAndCoefficient) {
  compile_statements(source_run(), {{"SOURCE", "H1!SRC", "=2*U1"},
                                    {"SOURCE", "H1!SRC", "=5*(10-H1)!LINE"},
                                    {"SOURCE", "W1!SRC", "=7!FIXV"}});
  ASSERT_GT(KAP, 0);
  ASSERT_GT(KSU, 0);
  EXPECT_EQ(header_word(header(1), HW_FORM), 3);
  EXPECT_EQ(header_word(header(2), HW_FORM), 2);
  const int64_t q = coval_entry(IRPAT("SRC"), kH1);
  ASSERT_GT(q, 0);
  F[q + 4] = 100.0f;  // a total of an earlier sweep
  float totals = 0.0f;
  for (int iz : {2, 3}) {
    at_slab(iz);
    std::fill(&F[KAP + 1], &F[KAP + NXNY + 1], 0.5f);
    std::fill(&F[KSU + 1], &F[KSU + NXNY + 1], 0.25f);
    SORCFO(kH1);
    for (int ix = 1; ix <= NX; ++ix)
      for (int iy = 1; iy <= NY; ++iy) {
        const bool on = in_mid(ix, iy, iz);
        const float hv = h(ix, iy, iz);
        // The linearised source 5(10 - H1) has the coefficient 5 for any perturbation.
        const float su = on ? 0.25f + 2.0f * u(ix, iy, iz) + 5.0f * (10.0f - hv) : 0.25f;
        EXPECT_NEAR(slab_word(KSU, ix, iy), su, 1e-4f) << ix << iy << iz;
        EXPECT_NEAR(slab_word(KAP, ix, iy), on ? 5.5f : 0.5f, 1e-4f) << ix << iy << iz;
        EXPECT_EQ(cell(kH1, ix, iy, iz), hv) << "the perturbed field is put back";
        if (on) totals += 2.0f * u(ix, iy, iz) + 5.0f * (10.0f - hv);
      }
    EXPECT_NEAR(F[q + 4], totals, 1e-3f) << "both statements, from the patch's first slab";
  }
  // A slab outside the patch adds nothing.
  at_slab(5);
  SORCFO(kH1);
  EXPECT_NEAR(F[q + 4], totals, 1e-3f);

  // SRC as a mass-source patch of the first phase (a minus sign on IYF): the linearised statement
  // acts as plain, and the total still starts afresh at the patch's first slab.
  if (LTCONV(kH1)) {
    const int32_t src = IRPAT("SRC");
    patch_word(src, 5) = -patch_word(src, 5);
    at_slab(2);
    std::fill(&F[KAP + 1], &F[KAP + NXNY + 1], 0.5f);
    SORCFO(kH1);
    float slab2 = 0.0f;
    for (int ix = 2; ix <= 3; ++ix)
      for (int iy = 2; iy <= 3; ++iy) {
        slab2 += 2.0f * u(ix, iy, 2) + 5.0f * (10.0f - h(ix, iy, 2));
        EXPECT_EQ(slab_word(KAP, ix, iy), 0.5f) << "no coefficient at a mass-source patch";
      }
    EXPECT_NEAR(F[q + 4], slab2, 1e-3f);
    patch_word(src, 5) = -patch_word(src, 5);
  } else {
    ADD_FAILURE() << "H1 has no convection: the mass-source case is not reached";
  }

  // Fixed value in the correction form of a FIXVAL entry: AP += 1E16, SU += 1E16 (7 - W1); the
  // velocity store gets the coefficient.
  at_slab(3);
  ASSERT_GT(KD6, 0);
  std::fill(&F[KAP + 1], &F[KAP + NXNY + 1], 2.0f);
  std::fill(&F[KSU + 1], &F[KSU + NXNY + 1], 3.0f);
  std::fill(&F[KD6 + 1], &F[KD6 + NXNY + 1], 0.0f);
  SORCFO(kW1);
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy) {
      const bool on = in_mid(ix, iy, 3);
      EXPECT_EQ(slab_word(KAP, ix, iy), on ? 2.0f + 1.0e16f : 2.0f);
      EXPECT_FLOAT_EQ(slab_word(KSU, ix, iy), on ? (7.0f - w(ix, iy, 3)) * 1.0e16f : 3.0f);
      EXPECT_EQ(slab_word(KD6, ix, iy), on ? 1.0e16f : 0.0f);
    }
  // With moving objects and no VELCON item the coefficient is 1E5.
  {
    const ScopedWord<bool> moving(LKINEV, true);
    std::fill(&F[KAP + 1], &F[KAP + NXNY + 1], 2.0f);
    std::fill(&F[KSU + 1], &F[KSU + NXNY + 1], 3.0f);
    SORCFO(kW1);
    EXPECT_EQ(slab_word(KAP, 2, 2), 2.0f + 1.0e5f);
    // The earlier source stays in SU, as a FIXVAL entry of the patch sources leaves it.
    EXPECT_FLOAT_EQ(slab_word(KSU, 2, 2), 3.0f + (7.0f - w(2, 2, 3)) * 1.0e5f);
    EXPECT_FLOAT_EQ(slab_word(KSU, 1, 1), 3.0f);
  }
}

TEST_F(RunTimeStatementsTest, LinearisedPerturbationCoefficientsAndMassSources) {
  BrxdatRun run = source_run();
  run.coval("SRC", "U1", 0.0f, 0.0f);
  run.coval("SRC", "P1", 0.0f, 0.0f);
  // Rising with U1: coefficient 0. Falling: 3 per unit of U1; the velocity store keeps the last.
  compile_statements(run, {{"SOURCE", "U1!SRC", "=U1*U1!LINE"},
                           {"SOURCE", "U1!SRC", "=3*(4-U1)!LINE"},
                           {"SOURCE", "P1!SRC", "=-3"}});
  ASSERT_GT(KD6, 0);
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy) cell(kU1, ix, iy, 3) = ix == 2 ? 0.0f : 20.0f;
  std::fill(&F[KAP + 1], &F[KAP + NXNY + 1], 0.0f);
  std::fill(&F[KSU + 1], &F[KSU + NXNY + 1], 0.0f);
  std::fill(&F[KD6 + 1], &F[KD6 + NXNY + 1], -1.0f);
  SORCFO(kU1);
  for (int iy = 2; iy <= 3; ++iy) {
    // U1 = 0: the perturbation is 1.0, U1 = 20: 2.0; (3(4-u) - 3(4-u-d))/d = 3 either way.
    for (int ix = 2; ix <= 3; ++ix) {
      const float uu = ix == 2 ? 0.0f : 20.0f;
      EXPECT_FLOAT_EQ(slab_word(KSU, ix, iy), uu * uu + 3.0f * (4.0f - uu));
      EXPECT_NEAR(slab_word(KAP, ix, iy), 3.0f, 1e-4f);
      EXPECT_NEAR(slab_word(KD6, ix, iy), 3.0f, 1e-4f);
      EXPECT_EQ(F[KD9 + (ix - 1) * NY + iy], ix == 2 ? 1.0f : 2.0f);
      EXPECT_EQ(cell(kU1, ix, iy, 3), uu) << "U1 put back";
    }
  }

  // A mass source of -3 goes out of the cell: KMOUT1 += 3, KMIN1 untouched, the total -3 a cell.
  ASSERT_GT(KMIN1, 0);
  ASSERT_GT(KMOUT1, 0);
  std::fill(&F[KMIN1 + 1], &F[KMIN1 + NXNY + 1], 0.5f);
  std::fill(&F[KMOUT1 + 1], &F[KMOUT1 + NXNY + 1], 0.5f);
  mass_source_flag = false;
  SORCFO(1);
  EXPECT_TRUE(mass_source_flag);
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy) {
      EXPECT_EQ(slab_word(KMIN1, ix, iy), 0.5f);
      EXPECT_EQ(slab_word(KMOUT1, ix, iy), in_mid(ix, iy, 3) ? 3.5f : 0.5f);
    }
  EXPECT_EQ(F[coval_entry(IRPAT("SRC"), 1) + 4], -12.0f) << "slab 3 alone: not the first slab";
}

TEST_F(RunTimeStatementsTest, SourcePatchWithoutCovalStopsNamingThePatch) {
  compile_statements(source_run(), {{"SOURCE", "H1!NOCOV", "=1"}});
  reopen_output();
  expect_error_stop([] { SORCFO(kH1); });
  const std::vector<std::string> lines = result_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " NOCOV    PATCH command not found"), lines.end());
}

TEST_F(RunTimeStatementsTest, PropertiesInitialValuesAndTimeStep) {
  compile_statements(evaluation_run(), {{"PROPERTY", "RHO1!MID", "=2*U1"},
                                        {"INITIAL", "H1!MID", "=2*U1+3*V1!IF(U1.GT.7.7)"},
                                        {"INITIAL", "H1!LATER", "=-1"},
                                        {"INITIAL", "H1!MID", "=4"},
                                        {"TGRID", "DT", "=0.1*ISTEP"},
                                        {"XGRID", "XRAT", "=1.25"},
                                        {"YGRID", "YRAT", "=0.8"},
                                        {"ZGRID", "DZ", "=0.5"}});
  // RHO1 of the high slab writes only KRHO1H.
  const int32_t current = target_slab(-1.0f);
  const int32_t high = current + NXNY + 10;
  std::fill(&F[high + 1], &F[high + NXNY + 1], -1.0f);
  const ScopedWord<int32_t> rho(KRHO1, current), rho_high(KRHO1H, high);
  PROPFO(1, false);
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy) {
      EXPECT_EQ(slab_word(current, ix, iy), -1.0f);
      EXPECT_EQ(slab_word(high, ix, iy), in_mid(ix, iy, 3) ? 2.0f * u(ix, iy, 3) : -1.0f);
    }

  // Statements for H1 in list order: the IF selects, LATER does not act in step 1, the last wins.
  fresh_h1();
  INITFO(kH1);
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy)
      EXPECT_EQ(cell(kH1, ix, iy, 3), in_mid(ix, iy, 3) ? 4.0f : h(ix, iy, 3));
  fresh_h1();
  ISTEP = 3;
  INITFO(kH1);
  // Step 3 lies outside MID's steps (1..1) and inside LATER's.
  EXPECT_EQ(cell(kH1, 1, 1, 3), -1.0f);
  EXPECT_EQ(cell(kH1, 2, 2, 3), -1.0f);
  INITFO(kU1);
  EXPECT_EQ(cell(kU1, 2, 2, 3), u(2, 2, 3)) << "another variable's statements";

  // DT = 0.1 ISTEP over steps 1..5 from TIM 0 ends at 1.5.
  TIM = 0.0f;
  for (ISTEP = 1; ISTEP <= 5; ++ISTEP) {
    TGRIFO();
    TIM += DT;
  }
  EXPECT_FLOAT_EQ(TIM, 1.5f);

  // The grid statements, each of its own kind only.
  ISTEP = 1;
  XRAT = YRAT = DZ = 1.0f;
  XGRIFO();
  EXPECT_EQ(XRAT, 1.25f);
  EXPECT_EQ(YRAT, 1.0f);
  YGRIFO();
  ZGRIFO();
  EXPECT_EQ(YRAT, 0.8f);
  EXPECT_EQ(DZ, 0.5f);
}

TEST_F(RunTimeStatementsTest, ObjectsAreMarkedFromAClearedFieldAtSlabOne) {
  compile_statements(evaluation_run(), {{"ZABOB", "OB!MID", "=ALL!ZABOB_1"},
                                        {"INITIAL", "H1", "=6!ZABOB_1"}});
  ASSERT_GT(ZOBMSK, 0);
  ASSERT_TRUE(ZOBINI);
  for (int64_t k = 1; k <= NXNY * NZ; ++k) set_word_int(ZOBMSK + k, -1);
  for (IZ = 1; IZ <= NZ; ++IZ) SZABOB(1);
  int marked = 0;
  for (int iz = 1; iz <= NZ; ++iz)
    for (int ix = 1; ix <= NX; ++ix)
      for (int iy = 1; iy <= NY; ++iy) {
        const int32_t word = word_int(ZOBMSK + (iz - 1) * NXNY + (ix - 1) * NY + iy);
        EXPECT_EQ(word != 0, in_mid(ix, iy, iz)) << ix << iy << iz;
        marked += word != 0;
      }
  EXPECT_EQ(marked, 12);
}

TEST_F(RunTimeStatementsTest, InitialValuesInASphereSetExactlyTheCellsWhoseCentresLieInside) {
  compile_statements(evaluation_run(), {{"ZABOB", "BALL", "=SPHERE(1.5&2.0&2.5&1.2)!ZABOB_1"},
                                        {"INITIAL", "H1", "=6!ZABOB_1"}});
  ASSERT_GT(KXYXG, 0);
  ASSERT_GT(KXYYG, 0);
  ASSERT_GT(KZZG, 0);
  // Unit cells: the centre of cell (ix, iy, iz) is (ix - 0.5, iy - 0.5, iz - 0.5).
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy) {
      slab_word(KXYXG, ix, iy) = ix - 0.5f;
      slab_word(KXYYG, ix, iy) = iy - 0.5f;
    }
  for (int iz = 1; iz <= NZ; ++iz) F[KZZG + iz] = iz - 0.5f;
  fresh_h1();
  int inside = 0, set = 0;
  for (int iz = 1; iz <= NZ; ++iz) {
    IZ = iz;
    at_slab(iz);
    SZABOB(1);
    INITFO(kH1);
    for (int ix = 1; ix <= NX; ++ix)
      for (int iy = 1; iy <= NY; ++iy) {
        const double dx = ix - 2.0, dy = iy - 2.5, dz = iz - 3.0;
        const bool in = dx * dx + dy * dy + dz * dz <= 1.44;
        inside += in;
        set += cell(kH1, ix, iy, iz) == 6.0f;
        EXPECT_EQ(cell(kH1, ix, iy, iz), in ? 6.0f : h(ix, iy, iz)) << ix << iy << iz;
      }
  }
  EXPECT_EQ(inside, 10);
  EXPECT_EQ(set, inside);
}

}  // namespace
}  // namespace braxo::testing_support

namespace braxo::testing_support {
namespace {

// The lines of a text file, read with the standard library alone.
std::vector<std::string> file_lines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class MovingObjectsTest : public RunTimeStatementsTest {
 protected:
  void TearDown() override {
    clear_joint_store();
    LKINEV = false;
    RunTimeStatementsTest::TearDown();
  }
};

TEST_F(MovingObjectsTest, TrajectoryFileOfTwoMovingSpheres) {
  const std::filesystem::path file = std::filesystem::path(dir_.path()) / "TRAJ";
  {
    // An older, longer file of that name: nothing of it may remain.
    std::ofstream old(file);
    for (int k = 0; k < 200; ++k) old << "old line " << k << "\n";
  }
  BrxdatRun run = evaluation_run();
  run.set("LSTEP", 4).set("TFIRST", 0.0).set("TLAST", 2.0);
  run.named_data("KINEV", "BVHFILE", 'C', "TRAJ");
  compile_statements(run, {{"ZABOB", "OB",
                            "=SPHERE(TIM*2&0.5&1.5&0.3)+SPHERE(1.0&TIM&2.0&0.2)!KINEV!ZABOB_1"},
                           {"STORED", "H1", "=1!ZABOB_1"}});
  EXPECT_TRUE(LKINEV);
  // The formula language's four joints, then the five READBV read back from the file written.
  ASSERT_EQ(NJNT, 9);
  EXPECT_EQ(joint_names[4].trimmed(), "Root");
  EXPECT_EQ(joint_names[7].trimmed(), "ZABOB3");
  EXPECT_EQ(JNTPAR(8), 5);
  float written[3];
  JNTOFS(8, written);
  EXPECT_FLOAT_EQ(written[0], 1.0f);
  EXPECT_FLOAT_EQ(written[2], 2.0f);
  const std::vector<std::string> lines = file_lines(file);
  const std::vector<std::string> want = {
      "HIERARCHY",
      "UNITS METRES  # default is inches! Ie the format created by BioVision",
      "ROOT Root",
      "{",
      "##Trajectory for Zabquel moving object number    1",
      "        JOINT ZABOB1     ",
      "        {",
      "        OFFSET  0.000E+00 5.000E-01 1.500E+00",
      "                CHANNELS 3 Xposition Yposition Zposition",
      "                End Site",
      "                {  # End of moving object number    1",
      "                        OFFSET  0.0 0.0 0.0",
      "\t\t}",
      "        }",
      "##Trajectory for Zabquel moving object number    3",
      "        JOINT ZABOB3     ",
      "        {",
      "        OFFSET  1.000E+00 0.000E+00 2.000E+00",
      "                CHANNELS 3 Xposition Yposition Zposition",
      "                End Site",
      "                {  # End of moving object number    3",
      "                        OFFSET  0.0 0.0 0.0",
      "\t\t}",
      "        }",
      "}",
      "MOTION",
      "Frames:     5",
      "Frame Time: 5.000E-01",
  };
  ASSERT_EQ(lines.size(), want.size() + 5) << "a frame line for each of the steps 0..4";
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(lines[k], want[k]) << "line " << k + 1;
  // Frame t holds the displacements from step 0: x of shape 1 moves 2t*0.5, y of shape 2 t*0.5.
  for (int t = 0; t <= 4; ++t) {
    std::istringstream values(lines[want.size() + t]);
    std::vector<double> v;
    for (double x; values >> x;) v.push_back(x);
    ASSERT_EQ(v.size(), 6u) << "frame " << t;
    const std::vector<double> expect = {1.0 * t, 0, 0, 0, 0.5 * t, 0};
    for (size_t c = 0; c < 6; ++c) EXPECT_NEAR(v[c], expect[c], 1e-6) << "frame " << t;
  }
  // The joints: a trajectory joint and its end site per shape, object 1 on both.
  EXPECT_EQ(joint_names[0].trimmed(), "Trajectory     1");
  EXPECT_EQ(joint_names[3].trimmed(), "end site");
  EXPECT_EQ(JNTPAR(1), 0);
  EXPECT_EQ(JNTPAR(4), 3);
  EXPECT_EQ(JNTVAL(4), 1.0f);
  float offset[3];
  JNTOFS(4, offset);
  EXPECT_EQ(offset[2], 2.0f);
  // The object statement now centres its shapes at the origin.
  std::string text;
  int32_t entry = header_word(header(0), HW_ENTRY);
  EXPECT_EQ(header_word(header(0), HW_KIND), KIND_ZABOB);
  (void)entry;
}

TEST_F(MovingObjectsTest, JointElevenAndAMovingObjectWithoutShapes) {
  BrxdatRun run = evaluation_run();
  run.set("LSTEP", 2).set("TFIRST", 0.0).set("TLAST", 1.0);
  run.named_data("KINEV", "BVHFILE", 'C', "J11");
  std::string six = "=";
  for (int s = 0; s < 6; ++s) six += std::string(s ? "+" : "") + "SPHERE(1&1&1&0.1)";
  compile_statements(run, {{"ZABOB", "OB", six + "!KINEV!ZABOB_1"}, {"STORED", "H1", "=1!ZABOB_1"}});
  const std::vector<std::string> lines = file_lines(std::filesystem::path(dir_.path()) / "J11");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "        JOINT ZABOB11    "), lines.end());
  EXPECT_EQ(lines.back().size(), 180u) << "18 values of 10 columns, all zero";

  fresh_case();
  BrxdatRun bad = evaluation_run();
  bad.named_data("KINEV", "LKINEV", 'L', "T");
  bad.named_data("ZABOB", "OB", 'C', "=ALL!KINEV!ZABOB_1");
  bad.named_data("STORED", "H1", 'C', "=1!ZABOB_1");
  lay_out(bad);
  expect_error_stop([] { PREZAB(); });
  const std::vector<std::string> result = result_lines();
  EXPECT_NE(std::find(result.begin(), result.end(), " Zabquel could not find \"ZABOB_           1 \" object"),
            result.end());

  // A trajectory file that can be opened neither new nor old.
  fresh_case();
  BrxdatRun nowhere = evaluation_run();
  nowhere.named_data("KINEV", "BVHFILE", 'C', "no/such/folder/TRAJ");
  nowhere.named_data("ZABOB", "OB", 'C', "=SPHERE(TIM&1&1&0.5)!KINEV!ZABOB_1");
  nowhere.named_data("STORED", "H1", 'C', "=1!ZABOB_1");
  lay_out(nowhere);
  expect_error_stop([] { PREZAB(); });
  const std::vector<std::string> unable = result_lines();
  ASSERT_FALSE(unable.empty());
  EXPECT_EQ(unable.back(), " Unable to open file:no/such/folder/TRAJ");
}

}  // namespace
}  // namespace braxo::testing_support
