// SLBPRM: the feature word of a slab, one prime for each kind of cell found in the slab's
// porosity and material fields.
#include <gtest/gtest.h>

#include <functional>

#include "control/cell_flags.hpp"
#include "objects/object_startup.hpp"
#include "rundata/input/materials_table.hpp"
#include "support/slab_run.hpp"
#include "util/slab/blocked_cells.hpp"

namespace braxo::testing_support {
namespace {

// Checks that SLBPRM folds what it finds in a slab's four porosity fields and its material field
// into one product of primes. The fixture starts from a fully open, fluid slab whose word is 1, so
// each case shows only the cells it plants.
class SlabFeatures : public SlabRun {
 protected:
  static constexpr int32_t kEpor = 11, kNpor = 12, kHpor = 13, kVpor = 14, kPrps = 15;
  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 20;
    lay_out({{kEpor, "EPOR", store(1), false},
             {kNpor, "NPOR", store(2), false},
             {kHpor, "HPOR", store(3), false},
             {kVpor, "VPOR", store(4), false},
             {kPrps, "PRPS", store(5), false}});
    EPOR = kEpor;
    NPOR = kNpor;
    HPOR = kHpor;
    VPOR = kVpor;
    IPRPS = kPrps;
    LEPOR = LNPOR = LHPOR = LVPOR = LPRPS = true;
    // The threshold is inclusive and applies to the magnitude: -100 yields the factor 11, while
    // 99.9 leaves the word at 1.
    SOLPRP = 100.0f;
    KZBLK = store(6);
    // Offsets 11 to 15 are the five field numbers above, so PRPS is also set to 1 until the next
    // line zeroes it.
    for (int32_t k = 1; k <= 5; ++k) fill(M0F[10 + k], [](int32_t) { return 1.0f; });
    fill(M0F[kPrps], [](int32_t) { return 0.0f; });
  }
  static void set_cell(int32_t n, int32_t i, float v) { F[M0F[n] + i] = v; }
};

TEST_F(SlabFeatures, OnePrimePerKindFound) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    int32_t word;
  };
  const Case cases[] = {
      {"all open, fluid", [] {}, 1},
      {"east porosity", [] { set_cell(kEpor, 12, 0.5f); }, 2},
      {"north and high porosity", [] { set_cell(kNpor, 3, 0.0f); set_cell(kHpor, 7, 0.9f); }, 15},
      {"a partly porous cell", [] { set_cell(kVpor, 5, 0.5f); }, 7},
      {"a blocked cell counts twice", [] { set_cell(kVpor, 5, 0.0f); }, 7 * 13},
      {"solid material, by magnitude", [] { set_cell(kPrps, 9, -100.0f); }, 11},
      {"material below SOLPRP", [] { set_cell(kPrps, 9, 99.9f); }, 1},
      {"a field that is not there",
       [] {
         // 150 would count as solid, so a word of 1 shows that the cleared flag keeps the field
         // from being read.
         set_cell(kPrps, 9, 150.0f);
         LPRPS = false;
       },
       1},
  };
  for (const Case& c : cases) {
    // The framework sets up once per test, so without this a planted value or the cleared LPRPS
    // would carry into the next case.
    TearDown();
    SetUp();
    c.setup();
    SLBPRM(IZ);
    EXPECT_EQ(F[KZBLK + IZ], static_cast<float>(c.word)) << c.what;
    EXPECT_EQ(SLBHAS(IZ, 11), c.word % 11 == 0) << c.what;
  }
}

}  // namespace
}  // namespace braxo::testing_support
