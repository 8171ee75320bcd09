// Patch-wise variable access and the patch bit set on tables laid out by hand.
#include "util/access/patchwise_access.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_domain_blocks.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

constexpr int32_t kMassTable = 300, kSkinTable = 310, kMaskTable = 320, kMaskIndex = 330,
                  kObjectInfo = 340;
constexpr int32_t kMassBlock = 400, kSkinBlock = 500, kMaskBlock = 600, kBits = 700;

// Patches: 1 and 2 mass-flow, 3 a wall, 4 ordinary and the one mask patch.
class PatchwiseAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    std::fill(&F[0], &F[1000], 0.0f);
    fill_guard_words();
    FREFTB[6].LU = 6;
    LUPRT = 6;
    I0PAT = 100;
    NUMPAT = 4;
    const float extents[4][8] = {{1, 2, 1, 3, 2, 4, 1, 1},
                                 {1, 1, 1, 1, 1, 1, 1, 1},
                                 {1, 2, 3, 3, 1, 2, 1, 1},
                                 {2, 2, 2, 2, 1, 3, 1, 1}};
    for (int32_t ip = 1; ip <= 4; ++ip) {
      NAMPAT[ip] = "PAT" + std::to_string(ip);
      patch_word(ip, 1) = static_cast<float>(ip);
      patch_word(ip, 2) = ip == 3 ? 19.0f : 1.0f;
      for (int k = 0; k < 8; ++k) patch_word(ip, 3 + k) = extents[ip - 1][k];
    }
    IR1 = 1;
    IR2 = 4;
    pwv_h0 = 0;
    pwv_h1 = 2;
    pwv_h2 = 3;
    for (int32_t n = 1; n <= NPVMX; ++n) NAMPWV[n] = PWV_NAMES[n];
    L0PWV[PV_MASS] = kMassTable;
    set_word_int(kMassTable + 1, kMassBlock);  // patch 1 has MASS, patch 2 has not
    L0PWV[PV_SKIN] = kSkinTable;
    set_word_int(kSkinTable + 1, kSkinBlock);  // patch 3, first of the wall group
    L0PWV[PV_MASK] = kMaskTable;
    NVROBJ = 1;  // the one object: patch 4
    L0VRIN = kObjectInfo;
    VRINFO(1, 1) = 4.0f;
    L0MSKX = kMaskIndex;
    F[kMaskIndex + 4] = 1.0f;
    set_word_int(kMaskTable + 1, kMaskBlock);
  }
  void TearDown() override { testing_support::reset_global_state(); }

  static bool window_has(std::string_view text) {
    for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
      if (text_window.WINRNG[n].view().find(text) != std::string_view::npos) return true;
    return false;
  }
};

TEST_F(PatchwiseAccess, LocationsPerPatchAndSlab) {
  EXPECT_EQ(L0PVAR(-7, 99, 5), 7);  // a negated location, the patch not looked at
  EXPECT_EQ(L0PVAR(PV_MASS, 1, 2), kMassBlock);
  EXPECT_EQ(L0PVAR(PV_MASS, 1, 4), kMassBlock + 2 * 6);
  IZSTEP = 3;
  EXPECT_EQ(L0PVAR(PV_MASS, 1, 0), kMassBlock + 6);
  EXPECT_EQ(L0PVAR(PV_MASS, 2, 1), 0);  // no block for patch 2
  EXPECT_EQ(L0PVAR(PV_MASS, 3, 1), 0);  // a wall is no mass-flow patch
  EXPECT_EQ(L0PVAR(PV_SKIN, 3, 2), kSkinBlock + 2);
  EXPECT_EQ(L0PVAR(PV_SKIN, 1, 1), 0);  // a mass-flow patch is no wall
  EXPECT_EQ(L0PVAR(PV_MASK, 4, 2), kMaskBlock + 1);
  EXPECT_EQ(L0PVAR(PV_MASK, 1, 2), 0);  // no mask entry
  PARAB = true;
  EXPECT_EQ(L0PVAR(PV_MASS, 1, 4), kMassBlock);

  EXPECT_TRUE(STORPV(PV_MASS, 1));
  EXPECT_FALSE(STORPV(PV_MASS, 2));
  EXPECT_FALSE(STORPV(PV_SKIN, 1));
  EXPECT_TRUE(STORPV(PV_MASK, 4));
  EXPECT_FALSE(STORPV(PV_GENR, 3));  // no table
  EXPECT_EQ(PATINF(2, 3), 19);
  EXPECT_EQ(PATINF(11, 3), 0);
}

TEST_F(PatchwiseAccess, FillCoversTheWholeBlock) {
  PVFILL(PV_MASS, 2.5f);
  for (int k = 1; k <= 18; ++k) EXPECT_EQ(F[kMassBlock + k], 2.5f) << k;
  EXPECT_EQ(F[kMassBlock + 19], 0.0f);
  PVFILL(PV_GENR, 9.0f);  // no storage anywhere: nothing changes
  EXPECT_TRUE(guard_words_intact());
}

TEST_F(PatchwiseAccess, UnallocatedVariablesStopTheRun) {
  IMAIN = 1;
  NRUN = 2;
  EXPECT_THROW(L0PVAR(PV_GENR, 3, 1), RunStop);
  EXPECT_TRUE(window_has("Variable GENR for Patch PAT3"));
  EXPECT_THROW(L0PVAR(44, 3, 1), RunStop);  // beyond the name table: the number is printed
  EXPECT_TRUE(window_has("44"));
  EXPECT_THROW(L0PVAR(PV_MASS, 9, 1), RunStop);
  EXPECT_THROW(STORPV(0, 1), RunStop);
  EXPECT_TRUE(window_has("Error in STORPV..."));
}

// A run of two domains: the wall (patch 3: x 1..2, y 3, z 1..2, 4 cells at home) keeps a block
// of 4 words for the main grid and one of 12 for the embedded grid, where PATDOM gives it x 1..3,
// y 1..2. Each pass reaches its own block; a range beyond its block stops the run naming the
// patch and the domain; PVFILL fills both blocks and nothing beyond.
TEST_F(PatchwiseAccess, EachDomainHasItsOwnBlock) {
  NUMDMN = 2;
  pwv_domain_words.assign(5, {});
  pwv_domain_words[3][0] = 1;
  pwv_domain_words[3][1] = 4;
  pwv_domain_words[3][2] = 12;
  EXPECT_EQ(patchwise_patch_words(PV_SKIN, 3), 16);
  IDMN = 1;
  EXPECT_EQ(L0PVAR(PV_SKIN, 3, 1), kSkinBlock);
  EXPECT_EQ(L0PVAR(PV_SKIN, 3, 2), kSkinBlock + 2);
  IDMN = 2;
  const float fine[6] = {1, 3, 1, 2, 1, 2};
  for (int k = 0; k < 6; ++k) patch_word(3, 3 + k) = fine[k];
  EXPECT_EQ(L0PVAR(PV_SKIN, 3, 1), kSkinBlock + 4);
  EXPECT_EQ(L0PVAR(PV_SKIN, 3, 2), kSkinBlock + 4 + 6);
  // Patches without blocks per domain and the object mask keep their one block.
  EXPECT_EQ(L0PVAR(PV_MASS, 1, 2), kMassBlock);
  EXPECT_EQ(L0PVAR(PV_MASK, 4, 2), kMaskBlock + 1);

  PVFILL(PV_SKIN, 3.5f);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(F[kSkinBlock + k], 3.5f) << k;
  EXPECT_EQ(F[kSkinBlock + 17], 0.0f);

  IMAIN = 1;
  NRUN = 2;
  patch_word(3, 4) = 4.0f;  // 4 x 2 x 2 cells: more than the 12 words kept there
  EXPECT_THROW(L0PVAR(PV_SKIN, 3, 1), RunStop);
  EXPECT_TRUE(window_has("Variable SKIN for Patch PAT3"));
  EXPECT_TRUE(window_has(" in domain 2"));
  IDMN = 3;  // a domain the run does not have
  patch_word(3, 4) = 3.0f;
  EXPECT_THROW(L0PVAR(PV_SKIN, 3, 1), RunStop);
  EXPECT_TRUE(guard_words_intact());
}

TEST_F(PatchwiseAccess, BitSetMarksAndTestsPatches) {
  const float before[2] = {F[kBits + 1], F[kBits + 2]};
  // Without a set nothing is written (F(1) would be its first word).
  PBSET(3);
  EXPECT_TRUE(guard_words_intact());
  EXPECT_FALSE(PBTEST(3));

  NDSKN = kBits;
  set_word_int(kBits + 1, 0);
  PBSET(3);
  PBSET(4);
  EXPECT_TRUE(PBTEST(3));
  EXPECT_TRUE(PBTEST(4));
  EXPECT_FALSE(PBTEST(2));
  EXPECT_EQ(word_int(kBits + 1), (1 << 3) | (1 << 4));
  PBCLR(4);
  EXPECT_FALSE(PBTEST(4));
  IR2 = 2;  // outside IR1..IR2 a set bit does not count
  EXPECT_FALSE(PBTEST(3));
  IR2 = 4;
  // Patch numbers outside 1..NUMPAT are left alone.
  for (int32_t ip : {0, -1, 5, 40}) PBSET(ip);
  EXPECT_EQ(word_int(kBits + 1), 1 << 3);
  EXPECT_EQ(F[kBits + 2], before[1]);
  PBPRNT();
  EXPECT_TRUE(window_has("  Skin friction is calculated for patch: PAT3"));
  EXPECT_FALSE(window_has("patch: PAT4"));
}

}  // namespace
}  // namespace braxo
