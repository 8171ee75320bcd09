// Slab kernels of the coefficient assembly.
#include <gtest/gtest.h>

#include <filesystem>

#include "assembly/assembly_words.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "assembly/assembly_kernels.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

class AssemblyKernels : public testing_support::SlabRun {
 protected:
  const int32_t L = store(1), C1 = store(2), C2 = store(3), V1 = store(4), V0 = store(5),
                V2 = store(6);

  void SetUp() override {
    SlabRun::SetUp();
    use_flag_words();
    fill(L, [](int) { return 0.0f; });
    fill(C1, [](int) { return 1.0f; });
    fill(C2, [](int) { return 2.0f; });
    fill(V1, [](int) { return 10.0f; });
    fill(V0, [](int) { return 1.0f; });
    fill(V2, [](int) { return 5.0f; });
  }
};

TEST_F(AssemblyKernels, NeighbourTermsOfTheInLineVelocityFollowItsOpenFaces) {
  constexpr float both = 9.0f + 8.0f;  // term 1: 1*(10-1); term 2: 2*(5-1)
  set_flag(2, 2, 1);    // north face closed: the cell is skipped, cell 1 loses term 2
  set_flag(2, 5, 2);    // south face closed: term 2 alone
  set_flag(2, 11, 7);   // north side blocked: cell 11 skipped, cell 10 loses term 2
  set_flag(2, 12, 13);  // solid
  NBRFLX(L, C1, C2, V1, V0, V2, -1);
  for (int i = 1; i <= kNxny; ++i) {
    float expected = both;
    if (i == 2 || i == 11 || i == 12) expected = 0.0f;
    if (i == 5) expected = 8.0f;
    if (i == 1 || i == 10) expected = 9.0f;
    EXPECT_EQ(F[L + i], expected) << "cell " << i;
  }
}

// The cell beside the last row or column is none (open), but for the first column of an
// x-cyclic slab; never the next column's first row or the next slab's first column.
TEST_F(AssemblyKernels, NeighboursBeyondTheLastRowAndColumnAreNoneButAcrossTheCyclicSeam) {
  constexpr float both = 9.0f + 8.0f;
  struct Case {
    const char* what;
    bool u;       // the U control volume (east pairs), else V's (north pairs)
    bool xcycle;
    int cell;     // the last row's or last column's cell under test
    float expected;
  } cases[] = {
      {"V north of the last row", false, false, 3, both},
      {"U east of the last column", true, false, 10, both},
      {"U east of the last column across the seam", true, true, 10, 8.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    UVLCTY = c.u;
    VVLCTY = !c.u;
    XCYCLE = c.xcycle;
    // Face 2 closed in the cells that index arithmetic would take beside the tested cell: the next
    // column's first row (4) and, without the seam, the next slab's first column (1 of slab 3);
    // across the seam the first column of this slab (1).
    set_flag(2, 4, 2);
    set_flag(c.xcycle ? 2 : 3, 1, 2);
    NBRFLX(L, C1, C2, V1, V0, V2, 1);
    EXPECT_EQ(F[L + c.cell], c.expected);
  }
  UVLCTY = VVLCTY = false;
  XCYCLE = false;
}

TEST_F(AssemblyKernels, HighFaceTermsOnTheLastSlabTreatTheMissingSlabAsOpen) {
  IZ = 3;
  use_flag_words();
  for (int i = 1; i <= kNxny; ++i) set_flag(4, i, 5);  // words beyond the last slab
  set_flag(3, 4, 5);  // cell 4's own high face closed
  NBRFLX(L, C1, C2, V1, V0, V2, -5);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], i == 4 ? 0.0f : 9.0f) << i;
}

TEST_F(AssemblyKernels, DonorCellsTakeTheUpwindCellOrWithDonorAcceptorTheAcceptor) {
  INN = store(20);
  IUN1 = store(21);
  IUN2 = store(22);
  for (int i = 1; i <= kNxny; ++i) set_word_int(INN + i, i % kNxny + 1);
  const int32_t lv = store(23);
  fill(lv, [](int i) { return i == 3 ? 0.0f : i % 2 == 0 ? -1.0f : 1.0f; });

  int32_t lout = -1;
  CNVDAC(lout, 1, true, lv);
  EXPECT_EQ(lout, IUN1);
  for (int i = 1; i <= kNxny; ++i)
    EXPECT_EQ(word_int(lout + i), i % 2 == 0 ? i % kNxny + 1 : i);
  CNVDAC(lout, 1, false, lv);
  EXPECT_EQ(lout, IUN2);
  CNVDAC(lout, 2, true, lv);  // no store reserved for direction 2
  EXPECT_EQ(lout, 0);

  // Donor-acceptor: positive velocity, cell value 0.5 inside the limits.
  DONACC = true;
  RLOLIM = 0.01f;
  RUPLIM = 0.99f;
  convection_marker_field = store(24);
  fill(lv, [](int) { return 1.0f; });
  fill(convection_marker_field, [](int i) { return i == 1 ? 0.5f : i == 2 ? 1.0f : 0.5f; });
  CNVDAC(lout, 1, true, lv);
  EXPECT_EQ(word_int(lout + 1), 2);  // downwind 1.0 not strictly inside: the acceptor gives
  EXPECT_EQ(word_int(lout + 3), 3);  // downwind 0.5 inside: the cell itself
  F[convection_marker_field + 1] = 0.0f;  // upwind outside the limits
  CNVDAC(lout, 1, true, lv);
  EXPECT_EQ(word_int(lout + 1), 1);
}

TEST_F(AssemblyKernels, ProductOverSumSubstitutesAtMaterialInterfacesOnly) {
  const int32_t A = store(20), B = store(21), C = store(22);
  KD9 = store(23);
  KZBLK = store(24);
  lay_out({{13, "PRPS", store(10), false}});
  IPRPS = 13;
  fill(A, [](int) { return 2.0f; });
  fill(C, [](int) { return 3.0f; });
  fill(KD9, [](int) { return 100.0f; });
  // Material 1 everywhere but cell 5 (column 2, row 2).
  for (int i = 1; i <= 3 * kNfm; ++i) F[store(10) + i] = 1.0f;
  F[M0F[13] + 5] = 7.0f;
  material_interface = true;
  for (int k = 1; k <= kNz; ++k) F[KZBLK + k] = 1.0f;  // no features

  auto run = [&] {
    fill(B, [](int) { return 4.0f; });
    fill(L, [](int) { return 1.5f; });
    PRDVZB(L, A, B, C);
  };
  run();  // the slab's feature word lacks the factor 11: no substitution
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], 1.5f * 2.0f * 4.0f / (3.0f + TINY));

  F[KZBLK + 2] = 11.0f;
  run();
  // Cells whose north (o1 = 1) or east (o2 = NYST) neighbour differs: 4 (north is 5), 2 (east
  // is 5) and 5 itself.
  for (int i = 1; i <= kNxny; ++i) {
    const bool interface = i == 2 || i == 4 || i == 5;
    EXPECT_EQ(F[B + i], interface ? 100.0f : 4.0f) << i;
  }
}

TEST_F(AssemblyKernels, VelocityCorrectionIsBoundedOnlyWhenLimitsArePresent) {
  const int32_t U1 = store(20), U2 = store(21), D1 = store(22), D2 = store(23), PD = store(24);
  fill(U1, [](int i) { return static_cast<float>(i); });
  fill(U2, [](int i) { return static_cast<float>(-i); });
  fill(D1, [](int) { return 0.5f; });
  fill(D2, [](int) { return 2.0f; });
  fill(PD, [](int) { return 4.0f; });
  VARMIN[5] = 0.0f;
  VARMAX[5] = 10.0f;
  VARMIN[6] = -2.0E10f;  // absent: no bounds
  VARMAX[6] = 5.0f;
  ADJVEL(1, U1, U2, D1, D2, PD, true, false, -1, -1, -1, -1, 2);
  for (int i = 1; i <= kNxny; ++i) {
    EXPECT_EQ(F[U1 + i], std::min(i + 2.0f, 10.0f));
    EXPECT_EQ(F[U2 + i], -i + 8.0f);
  }
}

TEST_F(AssemblyKernels, VelocityCorrectionReadsAndWritesSlabsKeptOnScratchFiles) {
  LENREC = 5;
  const auto dir = std::filesystem::temp_directory_path();
  auto open_direct = [&](int unit, const char* name) {
    recio::OpenOptions o;
    o.file = (dir / name).string();
    o.status = recio::FileStatus::Replace;
    o.form = recio::FileForm::Unformatted;
    o.access = recio::FileAccess::Direct;
    o.recl = 4 * LENREC;  // bytes
    ASSERT_EQ(recio::open_unit(unit, o), recio::IO_OK);
  };
  open_direct(31, "braxo-adjvel-velocities.da");
  open_direct(32, "braxo-adjvel-coefficients.da");
  FREFTB[4].LU = 31;
  FREFTB[8].LU = 32;
  const int32_t U1 = store(20), D1 = store(22), PD = store(24);
  fill(U1, [](int i) { return static_cast<float>(i); });
  fill(D1, [](int) { return 0.5f; });
  WRTFIX(31, 6, U1, kNxny);  // records 7.. hold the velocity slab
  WRTFIX(32, 0, D1, kNxny);
  fill(U1, [](int) { return 0.0f; });
  fill(D1, [](int) { return 0.0f; });
  fill(PD, [](int) { return 4.0f; });
  VARMIN[5] = -2.0E10f;
  ADJVEL(1, U1, 0, D1, 0, PD, false, false, 0, -1, 6, -1, 2);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[U1 + i], i + 2.0f);
  // The corrected slab went back to its records.
  fill(U1, [](int) { return 0.0f; });
  REDFIX(31, 6, U1, kNxny);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[U1 + i], i + 2.0f);
  recio::close_unit(31, recio::CloseDisposal::Delete);
  recio::close_unit(32, recio::CloseDisposal::Delete);
}

TEST_F(AssemblyKernels, SpecificHeatScaledFaceDifferenceOfTheFirstPhase) {
  INDVAR = 9;
  ITERMS[9] = 11;  // a first-phase variable
  const int32_t A = store(20);
  KCP1 = store(21);
  KH01 = store(22);
  KCP1H = store(23);
  KH01H = store(24);
  KDSTAG = store(25);
  KD1 = store(26);
  for (int i = 1; i <= 3 * kNfm; ++i) F[A + i] = static_cast<float>(i);
  fill(KCP1, [](int) { return 2.0f; });
  fill(KH01, [](int i) { return 0.5f * i; });
  fill(KCP1H, [](int) { return 4.0f; });
  fill(KH01H, [](int) { return 1.0f; });
  BCMPDF(3, L, A);
  for (int i = 1; i <= kNxny; ++i) {
    const int e = (i + kNy - 1) % kNxny + 1;
    EXPECT_FLOAT_EQ(F[L + i], (i - 0.5f * i) / 2.0f - (e - 0.5f * e) / 2.0f) << i;
  }
  BCMPDF(5, L, A);  // the high slab's value lies NFM words on
  for (int i = 1; i <= kNxny; ++i)
    EXPECT_FLOAT_EQ(F[L + i], (i - 0.5f * i) / 2.0f - (i + kNfm - 1.0f) / 4.0f) << i;
}

}  // namespace
}  // namespace braxo
