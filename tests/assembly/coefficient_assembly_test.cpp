// The coefficient assembly on fabricated slabs without diffusion or convection, so that only the
// terms of the assembly frame act: the transient and false-time-step terms, the pressure force
// and the d coefficient of U for the three kinds of relaxation, a steady run, the closed last
// column, solid cells and faces next to them, an explicit variable outside its first iteration,
// and the viscous heating of an energy equation, which stays off unless asked for.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "assembly/coefficient_assembly.hpp"
#include "assembly/coefficient_assembly_call.hpp"
#include "assembly_case.hpp"
#include "control/main_loop_words.hpp"
#include "control/not_built.hpp"
#include "control/startup_words.hpp"
#include "models/radiation/radiation_words.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::close;

constexpr float kRho = 1.25f;
constexpr float kDt = 0.5f;

class CoefficientAssembly : public testing_support::AssemblyCase {
 protected:
  // A row of three unit cells (or a 2 x 2 slab) with P1, U1, V1, W1 and the scalar C1 (16),
  // transient, density 1.25, time step 0.5; no diffusion, no convection; nothing solved unless
  // LITER is set.
  void lay_out_row(int nx, int ny) {
    BrxdatRun run = flow_run(nx, ny, 1);
    add_variable(run, 16, "C1", 6);
    run.set("STEADY", false).set("RHO1", static_cast<double>(kRho));
    run.set("XULAST", static_cast<double>(nx)).set("YVLAST", static_cast<double>(ny));
    lay_out_case(run);
    go_to_slab(1);
    GEOM();
    go_to_slab(1);
    RECDT = 1.0f / kDt;
    for (int32_t n : {3, 16}) {
      ITERMS[n] = 2 * 7 * 11;  // built-in source, transient, first phase
      LITER[n] = 0;
      DTFALS[n] = 1.0E10f;
    }
    SELREF = false;
    FILLNXY(KRHO1, kRho);
    // Previous-step stores in a free part of F.
    old_u_ = NFTOT + 100;
    old_mass_ = old_u_ + NXNY + 10;
    M0F[NPHI3 + 3] = old_u_;
    M0F[NPHI3 + 16] = old_u_;
    M0F[NPHI3 + 9] = old_mass_;
    ISWEEP = 1;
    ITHYD = 1;
    ITHY = 1;
    LITHYD = 1;
  }

  int32_t old_u_ = 0;
  int32_t old_mass_ = 0;
};

// U on a row of three unit cells: mass 1.25 per staggered cell, T = mass/DT = 2.5, phi* = 3,
// old phi = 1, P = (10, 6, 1). d = area/AP_d, AP_d relaxed by the variable's DTFALS.
TEST_F(CoefficientAssembly, TransientFalseStepPressureForceAndDOfU) {
  struct Case {
    float dtf;
    bool adddif;
    float ap;  // AP of the first two cells
    float d;
  };
  const Case cases[] = {
      {0.5f, false, 2.5f + 1.25f / 0.5f, 1.0f / 5.0f},  // false time step: + mass/DTF, AP and d
      {1.0E10f, false, 2.5f, 1.0f / 2.5f},             // no relaxation
      {-0.5f, false, 2.5f, 1.0f / (2.5f / 0.5f)},      // linear: AP alone, the d centre / 0.5
      // ADDDIF with the wall distance w = 2, Gamma 0.5, node distance 1: d*w/(w + d*Gamma).
      {1.0E10f, true, 2.5f, 0.4f * 2.0f / (2.0f + 0.4f * 0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dtf);
    lay_out_row(3, 1);
    DTFALS[3] = c.dtf;
    if (c.adddif) {
      ADDDIF = true;
      ILTLS = 16;
      FILLNXY(L0F(16), 2.0f);
      FILLNXY(KGAM, 0.5f);
    }
    FILLNXY(L0F(3), 3.0f);
    FILLNXY(old_u_, 1.0f);
    fill(L0F(1), [](int ix, int) { return ix == 1 ? 10.0f : ix == 2 ? 6.0f : 1.0f; });
    COMP(3);
    const float seed = 1000.0f * TINY;
    const float force[3] = {4.0f, 5.0f, 0.0f};
    for (int ix = 1; ix <= 2; ++ix) {
      EXPECT_TRUE(close(cell(KAP, ix, 1), c.ap + seed)) << ix << " " << cell(KAP, ix, 1);
      EXPECT_TRUE(close(cell(KSU, ix, 1), 2.5f * (1.0f - 3.0f) + force[ix - 1])) << ix;
      EXPECT_TRUE(close(cell(KDU, ix, 1), c.d, 1.0e-5f)) << ix << " " << cell(KDU, ix, 1);
    }
    // The last column of U is a closed boundary face.
    EXPECT_EQ(cell(KSU, 3, 1), 0.0f);
    EXPECT_EQ(cell(KDU, 3, 1), 0.0f);
    EXPECT_EQ(MPHI, 3);
  }
}

// The residual reference of the sweep: reset on the first slab, then what the step stores,
// |T (phi_old - phi)| (3 * 2.5*2: not T phi, of which a level would take the whole), the sum of
// |SU| after the patch sources without the last U column (2 * 5) and the sum of |pressure force|
// (4 + 5 + 9, the last column's face seeing the first column).
TEST_F(CoefficientAssembly, ResidualReferenceOfU) {
  lay_out_row(3, 1);
  SELREF = true;
  TOTFLO(3) = 1000.0f;
  FILLNXY(L0F(3), 3.0f);
  FILLNXY(old_u_, 1.0f);
  fill(L0F(1), [](int ix, int) { return ix == 1 ? 10.0f : ix == 2 ? 6.0f : 1.0f; });
  COMP(3);
  EXPECT_TRUE(close(TOTFLO(3), 15.0f + 10.0f + 18.0f, 1.0e-5f)) << TOTFLO(3);
}

// A two-fluid column of three unit slabs with R2 solved and R1 not stored (so R1 is derived
// from R2 in KR1, slab by slab): W's staggered cell takes the face fraction of its own phase,
// which the pressure force and the residual reference carry. With P 10 below and 6 above, R2
// 0.2 in slab 2 and 0.4 in slab 3: W1 sees R1 0.5*(0.8 + 0.6), W2 sees R2 0.5*(0.2 + 0.4).
TEST_F(CoefficientAssembly, EachPhasesWFaceTakesItsOwnVolumeFraction) {
  BrxdatRun run = flow_run(1, 1, 3);
  run.set("IOPTN", 18).set("ONEPHS", false).set("RHO2", 1.0).set("RHO1", static_cast<double>(kRho));
  add_variable(run, 8, "W2", 6);
  add_variable(run, 10, "R2", 6);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 3.0);
  lay_out_case(run);
  ASSERT_GT(KR1, 0) << "R1 derived from R2";
  ASSERT_FALSE(LSTORD(9));
  STEADY = true;
  SELREF = true;
  for (int32_t n : {7, 8}) {
    ITERMS[n] = n == 7 ? 2 * 11 : 2;  // built-in source only; W1 the first phase
    LITER[n] = 0;
    DTFALS[n] = 1.0E10f;
  }
  const float p[3] = {14.0f, 10.0f, 6.0f}, r2[3] = {0.1f, 0.2f, 0.4f};
  for (int32_t iz = 1; iz <= 3; ++iz) {
    FILLNXY(slab1_[1] + (iz - 1) * NFM, p[iz - 1]);
    FILLNXY(slab1_[10] + (iz - 1) * NFM, r2[iz - 1]);
  }
  go_to_slab(1);
  GEOM();
  go_to_slab(2);
  struct Case {
    int32_t n;
    float fraction;
  };
  for (const Case c : {Case{7, 0.5f * (0.8f + 0.6f)}, Case{8, 0.5f * (0.2f + 0.4f)}}) {
    SCOPED_TRACE(c.n);
    TOTFLO(c.n) = 0.0f;
    COMP(c.n);
    // The one cell's pressure force (10 - 6) * area 1 * the face fraction.
    EXPECT_TRUE(close(TOTFLO(c.n), 4.0f * c.fraction, 1.0e-6f)) << TOTFLO(c.n);
  }
}

// Solved without links, the correction is SU/AP, relaxed linearly by -DTFALS; the last column
// of U is set to 0.
TEST_F(CoefficientAssembly, SolvedCorrectionIsRelaxedAndLastColumnCleared) {
  for (float dtf : {1.0E10f, -0.5f}) {
    SCOPED_TRACE(dtf);
    lay_out_row(3, 1);
    ITERMS[3] = 7 * 11;
    DTFALS[3] = dtf;
    LITER[3] = 10;
    RESREF[3] = 1.0E-6f;
    FILLNXY(L0F(3), 3.0f);
    FILLNXY(old_u_, 1.0f);
    COMP(3);
    const float relax = dtf < 0.0f ? 0.5f : 1.0f;
    // AP = T = 2.5, SU = -5: the correction is -2.
    EXPECT_TRUE(close(cell(L0F(3), 1, 1), 3.0f - 2.0f * relax, 1.0e-5f)) << cell(L0F(3), 1, 1);
    EXPECT_TRUE(close(cell(L0F(3), 2, 1), 3.0f - 2.0f * relax, 1.0e-5f));
    EXPECT_EQ(cell(L0F(3), 3, 1), 0.0f);
  }
}

// A steady scalar: no transient; the false time step adds the cell mass KM1 over DTFALS.
TEST_F(CoefficientAssembly, SteadyScalarGetsOnlyTheFalseTimeStep) {
  lay_out_row(3, 1);
  STEADY = true;
  ITERMS[16] = 11;
  DTFALS[16] = 0.25f;
  FILLNXY(KM1, 2.0f);
  FILLNXY(L0F(16), 7.0f);
  COMP(16);
  for (int ix = 1; ix <= 3; ++ix) {
    EXPECT_TRUE(close(cell(KAP, ix, 1), 8.0f + 1000.0f * TINY));
    EXPECT_EQ(cell(KSU, ix, 1), 0.0f);
  }
}

// Solid cells fix every variable below 14 (AP 1E16, SU 0); a U face with a solid cell behind it
// is fixed at 0 with d = 0.
TEST_F(CoefficientAssembly, SolidCellsAndFacesNextToThem) {
  lay_out_row(3, 1);
  make_solid(1, 3, 1);
  go_to_slab(1);
  SOLIDM = true;
  FILLNXY(L0F(3), 3.0f);
  FILLNXY(old_u_, 1.0f);
  COMP(3);
  EXPECT_EQ(cell(KAP, 3, 1), 1.0E16f);
  EXPECT_EQ(cell(KSU, 3, 1), 0.0f);
  // U at the face between cells 2 and 3.
  EXPECT_EQ(cell(KAP, 2, 1), 1.0E16f);
  EXPECT_EQ(cell(KSU, 2, 1), 0.0f);
  EXPECT_EQ(cell(L0F(3), 2, 1), 0.0f);
  EXPECT_LT(cell(KDU, 2, 1), 1.0e-15f);
  // Cell 1 is untouched by the solid.
  EXPECT_TRUE(close(cell(KAP, 1, 1), 2.5f + 1000.0f * TINY));
}

// An explicitly solved variable outside the first iteration of the first sweep is not assembled
// again: its stores keep what the last assembly left.
TEST_F(CoefficientAssembly, ExplicitVariableIsAssembledOnlyOnce) {
  lay_out_row(3, 1);
  ISLN[16] *= 11;
  ITERMS[16] = 7 * 11;
  FILLNXY(KAP, -4.0f);
  FILLNXY(KSU, -4.0f);
  ISWEEP = 2;
  COMP(16);
  EXPECT_EQ(cell(KAP, 2, 1), -4.0f);
  EXPECT_EQ(cell(KSU, 2, 1), -4.0f);
  ISWEEP = 1;
  FILLNXY(L0F(16), 2.0f);
  FILLNXY(old_u_, 1.0f);
  FILLNXY(old_mass_, 3.0f);
  COMP(16);
  // Explicit: AP is the transient coefficient itself.
  EXPECT_EQ(cell(KAP, 2, 1), 3.0f);
  EXPECT_EQ(cell(KSU, 2, 1), 3.0f * (1.0f - 2.0f));
}

// Viscous heating of an energy equation (IDAT(45)): off unless a model or the user switched it
// on; then mu*mass*generation joins SU.
TEST_F(CoefficientAssembly, ViscousHeatingOnlyWhenAskedFor) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    lay_out_row(3, 1);
    STEADY = true;
    IDAT[45] = 16;
    ITERMS[16] = 2 * 11;
    ENUL = 0.1f;
    ENUT = 0.5f;
    KMU = 0;
    KMULM = 0;
    HUNIT = 1.0f;
    FILLNXY(KM1, 2.0f);
    const int32_t gen = old_mass_ + 20;
    KGEN1 = gen;
    FILLNXY(gen, 3.0f);
    EXPECT_FALSE(VISHTG);
    VISHTG = on;
    COMP(16);
    const float heating = on ? 0.5f * 2.0f * 3.0f : 0.0f;
    for (int ix = 1; ix <= 3; ++ix) EXPECT_TRUE(close(cell(KSU, ix, 1), heating)) << cell(KSU, ix, 1);
    VISHTG = false;
  }
}

// A run with the radiation temperature T3 (variable 17): the first-phase energy equation TEM1
// (16) receives the emission-absorption source of its phase, 4 SIGMA a V (T3a^4 - Ta^4) with
// absolute temperatures, and records its exchange coefficient in TLINK for the coupled solution
// with T3.
TEST_F(CoefficientAssembly, EnergyEquationTakesTheRadiativeSourceOfItsPhase) {
  BrxdatRun run = flow_run(3, 1, 1);
  add_variable(run, 16, "TEM1", 6);
  add_variable(run, 17, "T3", 2);
  run.set("XULAST", 3.0).set("YVLAST", 1.0);
  lay_out_case(run);
  go_to_slab(1);
  GEOM();
  go_to_slab(1);
  ITERMS[16] = 2 * 11;  // built-in source, first phase
  LITER[16] = 0;
  SELREF = false;
  LBT3 = 17;
  ITEM1 = 16;
  TEMP0 = 273.0f;
  T3ONLY = false;
  SIGMA = 5.6697E-08f;
  FOURSG = 4.0f * SIGMA;
  const int32_t tlink = NFTOT + 100;
  TLINK = tlink;
  KEMISS = tlink + NXNY + 10;
  FILLNXY(KEMISS, 0.5f);
  fill(L0F(17), [](int ix, int) { return 1000.0f + 100.0f * static_cast<float>(ix) - 273.0f; });
  FILLNXY(L0F(16), 500.0f - 273.0f);
  COMP(16);
  for (int ix = 1; ix <= 3; ++ix) {
    const double t3 = 1000.0 + 100.0 * ix, t = 500.0, v = 1.0;
    const double k = 4.0 * 5.6697E-8 * v * 0.5 * (t * t + t3 * t3) * (t3 + t);
    EXPECT_TRUE(close(cell(KSU, ix, 1), static_cast<float>(k * (t3 - t)), 1.0e-5f))
        << ix << " " << cell(KSU, ix, 1);
    EXPECT_TRUE(close(F[tlink + ix], static_cast<float>(k), 1.0e-5f)) << ix << " " << F[tlink + ix];
  }
}

}  // namespace
}  // namespace braxo
