// The movers of out-of-core slab stores: what WRTSLB writes back, the previous-time values of
// OLDVAR, and the d(vel)/dp and whole-field coefficient blocks.
#include "rundata/fieldfile/slab_movers.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/fieldfile/field_case.hpp"
#include "rundata/time_step_words.hpp"

namespace braxo {
namespace {

class SlabMovers : public testing_support::FieldCase {
 protected:
  void TearDown() override {
    for (int unit : {32, 37, 38}) recio::close_unit(unit);
    DT = 0.0f;
    FieldCase::TearDown();
  }
  // The stores of slab iz on the scratch file of unit 34, into the work slabs.
  static std::vector<float> on_file(int32_t iz, int32_t store) {
    REDSLB(34, iz, kWorkSlab, kStored);
    return {&F[kWorkSlab + store * kNXNY + 1], &F[kWorkSlab + (store + 1) * kNXNY + 1]};
  }
};

TEST_F(SlabMovers, OnlyWhatMayHaveChangedIsWrittenBack) {
  lay_out_out_of_core();
  ISLN[5] = 30;  // H1 solved whole-field
  for (int32_t n : {1, 2, 3, 5}) std::fill(&F[M0F[n] + 1], &F[M0F[n] + kNXNY + 1], 1.0f);
  variable_changed[3] = true;
  WRTSLB(-34, 2, M0FRST, NM);
  EXPECT_FALSE(variable_changed[3]) << "written, so no longer changed";

  for (int32_t n : {1, 2, 3, 5}) std::fill(&F[M0F[n] + 1], &F[M0F[n] + kNXNY + 1], 2.0f);
  WRTSLB(34, 2, M0FRST, NM);
  EXPECT_EQ(on_file(2, 0)[0], 2.0f) << "P1 solved";
  EXPECT_EQ(on_file(2, 1)[25], 2.0f) << "U1 solved";
  EXPECT_EQ(on_file(2, 2)[0], 1.0f) << "AUX unsolved and unchanged";
  EXPECT_EQ(on_file(2, 3)[0], 1.0f) << "H1 whole-field";
  variable_changed[3] = true;
  WRTSLB(34, 2, M0FRST, NM);
  EXPECT_EQ(on_file(2, 2)[0], 2.0f);
  EXPECT_FALSE(variable_changed[3]);
}

TEST_F(SlabMovers, DependentVariablesShiftThroughTheThreeSlabSets) {
  lay_out_out_of_core();
  for (int32_t iz = 1; iz <= kNZ; ++iz) {
    for (int32_t j = 0; j < kStored; ++j)
      std::fill(&F[M0FRST + j * kNXNY + 1], &F[M0FRST + (j + 1) * kNXNY + 1], 10.0f * iz + j);
    WRTSLB(-34, iz, M0FRST, NM);
  }
  for (IZSTEP = 1; IZSTEP <= kNZ; ++IZSTEP) {
    IZ = IZSTEP;
    DSKVAR(1, 34);
    EXPECT_EQ(F[M0F[5] + 1], 10.0f * IZ + 3) << "current, slab " << IZ;
    if (IZ > 1) {
      EXPECT_EQ(F[M0F[NPHI + 5] + 1], 10.0f * (IZ - 1) + 3) << "low";
    }
    if (IZ < kNZ) {
      EXPECT_EQ(F[M0F[NPHI2 + 5] + 1], 10.0f * (IZ + 1) + 3) << "high";
    }
    F[M0F[1] + 1] = -1.0f * IZ;  // solved: written back after the slab
    DSKVAR(2, 34);
  }
  for (int32_t iz = 1; iz <= kNZ; ++iz) EXPECT_EQ(on_file(iz, 0)[0], -1.0f * iz);
}

// Previous-time values: variables 1 (P1, transient), 9 (first-phase mass fraction, stored), 10
// (not stored, two phases) and 11 (stored) of a run with eleven variables.
class OldValues : public testing_support::FieldFiles {
 protected:
  static constexpr int32_t kNXNY = 4;
  void SetUp() override {
    FieldFiles::SetUp();
    std::vector<Var> vars(11, Var{"nul", false, false});
    vars[0] = {"P1", true, true};
    vars[8] = {"R1", true, true};
    vars[10] = {"RS", true, false};
    lay_out_variables(vars);
    NPHI3 = 33;
    NXNY = NXNYST = kNXNY;
    ONEPHS = false;
    TINY = 1.0E-30f;
    for (int32_t n : {1, 9, 11}) ITERMS[n] = 7;
    // Current stores, the previous-time stores (one slab set), the phase masses.
    M0F[1] = 14000;
    M0F[9] = 14004;
    M0F[10] = 14012;  // the current store of variable 10 is read for the share of 11
    M0F[11] = 14008;
    JOFRST = 14100;
    NJ = 3;
    M0F[NPHI3 + 1] = 14100;
    M0F[NPHI3 + 9] = 14104;
    M0F[NPHI3 + 11] = 14108;
    KM1 = 14200;
    KM2 = 14204;
    for (int i = 1; i <= kNXNY; ++i) {
      F[14000 + i] = 1.0f * i;   // P1
      F[14004 + i] = 9.0f;       // R1
      F[14008 + i] = 3.0f;       // RS
      F[14012 + i] = 2.0f;       // variable 10's store
      F[14200 + i] = 0.5f * i;   // phase-1 mass
    }
    DT = 0.5f;
    FSTEP = FSWEEP = 1;
  }
  void TearDown() override {
    recio::close_unit(32);
    DT = 0.0f;
    INCORJ = false;
    LOOPZ = 0;
    FieldFiles::TearDown();
  }
};

TEST_F(OldValues, InCoreStepEndStoresMassesAndCurrentValues) {
  INCORJ = true;
  ISTEP = 3;
  ISWEEP = 4;
  OLDVAR(2, 32);
  EXPECT_EQ(F[14102], 2.0f) << "P1's OLD store takes its current slab";
  EXPECT_EQ(F[14104 + 3], 1.5f) << "variable 9's takes the phase-1 mass";
  EXPECT_EQ(M0F[33 + 10], M0F[33 + 9]) << "variable 10 unstored: one OLD store with 9";
  EXPECT_FLOAT_EQ(F[14108 + 3], 1.5f * 3.0f / 2.0f) << "OLD(10)·F(11)/F(10)";
  // Later slabs of a later sweep read nothing and leave the masses as they are.
  OLDVAR(1, 32);
  EXPECT_EQ(F[14104 + 3], 1.5f);
}

// In core the step-end store leaves the masses themselves; the first sweep of the next step
// takes them over its own DT, once (not in the sweep's later passes nor in later sweeps), as the
// out-of-core read does.
TEST_F(OldValues, InCoreMassesAreOverDtFromTheNextStepsFirstSweep) {
  INCORJ = true;
  ISTEP = 3;
  ISWEEP = 4;
  OLDVAR(2, 32);
  ISTEP = 4;
  DT = 0.25f;
  ISWEEP = FSWEEP;
  LOOPZ = 1;
  OLDVAR(1, 32);
  EXPECT_EQ(F[14104 + 3], 1.5f / 0.25f) << "mass over the step's DT";
  EXPECT_FLOAT_EQ(F[14108 + 3], 2.25f / 0.25f);
  LOOPZ = 2;  // the sweep's next pass
  OLDVAR(1, 32);
  LOOPZ = 1;
  ISWEEP = FSWEEP + 1;  // the step's next sweep
  OLDVAR(1, 32);
  EXPECT_EQ(F[14104 + 3], 1.5f / 0.25f) << "divided once";
}

// Variable 9 has its OLD mass store also when it is not stored itself: the first sweep divides
// that mass by DT like any other.
TEST_F(OldValues, TheMassOfAnUnstoredVariableNineIsDividedByDt) {
  F[L0IST + 9] = 0.0f;
  ASSERT_FALSE(LSTORD(9));
  IZ = 1;
  for (const Logical in_core : {Logical(true), Logical(false)}) {
    INCORJ = in_core;
    if (!in_core) {
      LENREC = 3;
      set_reference(2, 32, "scratch2", 13, 3);
      OPENRQ(2);
    }
    ISTEP = FSTEP;
    ISWEEP = FSWEEP;
    LOOPZ = 1;
    OLDVAR(1, 32);
    EXPECT_EQ(F[14104 + 3], 1.5f / 0.5f) << "in core " << bool(in_core);
  }
}

TEST_F(OldValues, OutOfCoreValuesComeFromTheScratchFileOverDt) {
  INCORJ = false;
  LENREC = 3;
  set_reference(2, 32, "scratch2", 13, 3);
  OPENRQ(2);
  IZ = 2;
  ISTEP = 2;
  OLDVAR(2, 32);  // the end of a time step writes the OLD stores of slab 2
  std::fill(&F[14100 + 1], &F[14112 + 1], 0.0f);
  OLDVAR(1, 32);  // the next step's slab 2 reads them back; masses over DT
  EXPECT_EQ(F[14102], 2.0f) << "P1's current value";
  EXPECT_EQ(F[14104 + 3], 1.5f / 0.5f) << "mass over DT";
  EXPECT_FLOAT_EQ(F[14108 + 3], 2.25f / 0.5f);
}

TEST_F(SlabMovers, VelocityCorrectionAndWholeFieldBlocksGoBothWays) {
  LENREC = 10;
  set_reference(8, 38, "scratch8", 13, kPhidaRecord);
  OPENRQ(8);
  // Variables 3, 5 and 7 solved, NX and NY above 1: DU, DV and DW blocks.
  lay_out_variables({{"P1", true, true}, {"V2", false, false}, {"U1", true, true},
                     {"U2", false, false}, {"V1", true, true}, {"W2", false, false},
                     {"W1", true, true}});
  ONEPHS = true;
  KDU = 17000;
  KDV = 17100;
  KDW = 17200;
  NDVDP = 3;
  for (int i = 1; i <= kNXNY; ++i) F[17000 + i] = 1.0f, F[17100 + i] = 2.0f, F[17200 + i] = 3.0f;
  IZSTEP = 2;
  DSKDVL(2, 1, 38);  // slab 2 written
  std::fill(&F[17001], &F[17300], 0.0f);
  IZSTEP = 1;
  DSKDVL(1, 2, 38);  // slab 1's next slab read
  EXPECT_EQ(F[17000 + kNXNY], 1.0f);
  EXPECT_EQ(F[17100 + 1], 2.0f);
  EXPECT_EQ(F[17200 + 5], 3.0f);

  // Whole-field coefficients: every slab written, then read into the whole-field stores.
  set_reference(7, 37, "scratch7", 13, kPhidaRecord);
  OPENRQ(7);
  int32_t* const slabs[8] = {&KAE, &KAW, &KAN, &KAS, &KAH, &KAL, &KAP, &KSU};
  int32_t* const whole[8] = {&IPAE, &IPAW, &IPAN, &IPAS, &IPAH, &IPAL, &IPAP, &IPSU};
  for (int32_t c = 0; c < 8; ++c) {
    *slabs[c] = 17300 + 30 * c;
    *whole[c] = 18000 + 100 * c;
  }
  NWHF = 8;
  for (IZSTEP = 1; IZSTEP <= kNZ; ++IZSTEP) {
    for (int32_t c = 0; c < 8; ++c)
      std::fill(&F[17300 + 30 * c + 1], &F[17300 + 30 * c + kNXNY + 1], 100.0f * IZSTEP + c);
    DSKWHF(2, 37);
  }
  DSKWHF(1, 37);
  EXPECT_EQ(F[IPAE + 1], 100.0f);
  EXPECT_EQ(F[IPSU + 2 * kNXNY + 1], 307.0f);
  EXPECT_EQ(F[IPAH + kNXNY + 1], 204.0f);
  EXPECT_EQ(F[IPAH + 2 * kNXNY + 1], 0.0f) << "no high face on the last slab";
  EXPECT_EQ(F[IPAL + 1], 0.0f) << "no low face on the first slab";
  EXPECT_EQ(F[IPAL + 2 * kNXNY + 1], 305.0f);
}

}  // namespace
}  // namespace braxo
