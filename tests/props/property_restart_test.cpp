// RDRSTH: a run's materials-property tables dumped with the fields (PHI and PHIDA) and read back
// at another place of F, also above word 16 777 216 where a float no longer holds every whole
// number: every location word exact, the values and the materials slab as before, the text file
// left where the field readers expect it; an old-version file; cut files and damaged locations.
#include "props/property_restart.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "props/materials_lookup.hpp"
#include "props/property_block.hpp"
#include "rundata/fieldfile/field_case.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo::testing_support {
namespace {

constexpr int32_t kTableWords = 33;
constexpr int32_t kFlagWords = 14000;  // the slab's cell flags: all clear
constexpr int32_t kSlab = 14500;       // the property slab PRFILE fills

class PropertyRestart : public FieldCase {
 protected:
  void SetUp() override {
    FieldCase::SetUp();
    runs_left();
    TLPX = -10110.0f;
    for (int n = 1; n <= 10; ++n) TLPXN(n) = -10110.0f - 10.0f * static_cast<float>(n);
    // The property region holds only the tables: 2 entries, then material 3's values and the
    // constants of its columns 1 and 6, then material 7's values.
    NPRPHI = kTableWords;
    NFPWVL = NFUSER = NFGMAK = 0;
    L0USER = L0GMAK = 0;
    NFMAK2 = kMade + kTableWords;
    NMATST = 2;
    IMAT1 = kMade + 1;
    IMAT2 = kMade + 9;
    const int32_t b = kMade;
    std::fill(&F[b + 1], &F[b + kTableWords + 1], 0.0f);
    F[b + 1] = 3.0f;
    set_word_int(b + 2, b + 16);
    for (int w = 3; w <= 8; ++w) set_word_int(b + w, -999);
    set_word_int(b + 3, b + 22);  // column 1: 2 constants
    set_word_int(b + 8, b + 25);  // column 6: 1 constant
    F[b + 9] = 7.0f;
    set_word_int(b + 10, b + 27);
    for (int w = 11; w <= 16; ++w) set_word_int(b + w, 0);  // words 3..8: 0, never moved
    const float values3[6] = {TLPXN(1), 1.0E-3f, 4200.0f, 0.6f, 2.0E-4f, TLPXN(2)};
    for (int k = 0; k < 6; ++k) F[b + 17 + k] = values3[k];
    F[b + 23] = 2.0f;
    F[b + 24] = 1000.0f;
    F[b + 25] = 0.5f;
    F[b + 26] = 1.0f;
    F[b + 27] = 1.0E-2f;
    const float values7[6] = {1.2f, 2.5E-5f, 1005.0f, 0.7f, 3.4E-3f, 0.0f};
    for (int k = 0; k < 6; ++k) F[b + 28 + k] = values7[k];
    before_.assign(&F[b + 1], &F[b + kTableWords + 1]);
    // The material index is the variable AUX: materials 3 and 7 alternate along the slab.
    IPRPS = 3;
    for (int32_t iz = 1; iz <= kNZ; ++iz)
      for (int32_t i = 1; i <= kNXNY; ++i)
        F[in_core_slab(1, 3, iz) + i] = i % 2 == 0 ? 7.0f : 3.0f;
    L0FACZ = kFlagWords;
    std::fill(&F[kFlagWords], &F[kFlagWords + kNXNY + 1], 0.0f);
  }

  // The laminar viscosity of every cell of slab 1 from the materials table.
  std::vector<float> viscosity_slab() {
    IPROP = VISCLM;
    IFILEP = 2;
    KPROP = kSlab;
    ITLPX = -1;
    PRPRTY = 0.0f;
    for (int32_t n = 1; n <= kNPHI; ++n)
      if (M0F[n] != 0) M0F[n] = in_core_slab(1, n, 1);
    PRFILE(false);
    return std::vector<float>(&F[kSlab + 1], &F[kSlab + kNXNY + 1]);
  }

  // Dumps, forgets the tables and the fields, reads the header as the layout does and then the
  // tables at l0; false when the run stopped.
  bool restart_tables_at(int32_t l0) {
    DUMP();
    std::fill(&F[kMade + 1], &F[kMade + kTableWords + 1], 0.0f);
    NFPRPS = NMATST = IMAT1 = IMAT2 = NPRPHI = 0;
    clear_fields();
    restart_all();
    read_header();
    try {
      RDRSTH(l0, IDAT[10]);
    } catch (const RunStop& stop) {
      code_ = stop.code;
      return false;
    }
    return true;
  }

  // The location word w of entry e (1, 2) as the file had it, moved to base l0.
  int32_t moved(int e, int w, int32_t l0) const {
    const int32_t at = 8 * (e - 1) + w - 1;
    const int32_t original = std::bit_cast<int32_t>(before_[static_cast<size_t>(at)]);
    return original > 0 ? original - kMade + l0 : original;
  }

  std::vector<float> before_;
  int32_t code_ = 0;
};

TEST_F(PropertyRestart, TablesMoveWithEveryLocationExactInBothFileForms) {
  const std::vector<float> slab_before = viscosity_slab();
  ASSERT_EQ(slab_before[0], 1.0E-3f);
  ASSERT_EQ(slab_before[1], 2.5E-5f);
  for (const bool direct : {false, true}) {
    for (const int32_t l0 : {20000, 16777300}) {
      SCOPED_TRACE(std::string(direct ? "PHIDA" : "PHI") + " at " + std::to_string(l0));
      if (direct) {
        use_phida();
      } else {
        use_phi();
      }
      ASSERT_TRUE(restart_tables_at(l0)) << printed_lines();
      EXPECT_EQ(NFPRPS, l0);
      EXPECT_EQ(IMAT1, l0 + 1);
      EXPECT_EQ(IMAT2, l0 + 9);
      for (int e = 1; e <= 2; ++e) {
        EXPECT_EQ(F[l0 + 8 * (e - 1) + 1], e == 1 ? 3.0f : 7.0f);
        for (int w = 2; w <= 8; ++w)
          EXPECT_EQ(word_int(l0 + 8 * (e - 1) + w), moved(e, w, l0)) << "entry " << e << " word " << w;
      }
      // Values and constants: bit for bit from PHIDA, seven digits from PHI.
      for (int k = 16; k < kTableWords; ++k) {
        const float v = before_[static_cast<size_t>(k)];
        EXPECT_EQ(F[l0 + k + 1], direct ? v : seven_digits(v)) << "word " << k + 1;
      }
      // The text file stands after its header: the fields read as the layout reads them.
      read_restart_fields();
      for (int32_t i = 1; i <= kNXNY; ++i)
        ASSERT_EQ(F[in_core_slab(1, 5, 2) + i], direct ? value(5, 2, i) : seven_digits(value(5, 2, i)));
      // The materials slab is the one before the restart.
      EXPECT_EQ(viscosity_slab(), slab_before);
      std::fill(&F[l0 + 1], &F[l0 + kTableWords + 1], 0.0f);
      fill_fields();
      for (int32_t i = 1; i <= kNXNY; ++i) F[in_core_slab(1, 3, 1) + i] = i % 2 == 0 ? 7.0f : 3.0f;
      NPRPHI = kTableWords;
      NMATST = 2;
      NFPRPS = kMade;
      IMAT1 = kMade + 1;
      IMAT2 = kMade + 9;
      for (int k = 0; k < kTableWords; ++k) F[kMade + k + 1] = before_[static_cast<size_t>(k)];
    }
  }
}

TEST_F(PropertyRestart, TablesRestoredInPlaceAreLeftAsTheyAre) {
  use_phida();
  ASSERT_TRUE(restart_tables_at(kMade)) << printed_lines();
  EXPECT_EQ(NFPRPS, kMade);
  EXPECT_EQ(IMAT1, kMade + 1);
  EXPECT_EQ(IMAT2, kMade + 9);
  for (int k = 0; k < kTableWords; ++k)
    EXPECT_EQ(std::bit_cast<uint32_t>(F[kMade + k + 1]), std::bit_cast<uint32_t>(before_[static_cast<size_t>(k)]))
        << "word " << k + 1;
}

// A file of a version before the property tables: the shorter header is passed over exactly.
TEST_F(PropertyRestart, OldVersionTextFileIsLeftAfterItsShorterHeader) {
  use_phi();
  NPRPHI = 0;
  NMATST = 0;
  DUMP();
  // The old layout: no format mark, 4 logicals, 12 integers, RINNER alone.
  std::vector<std::string> lines = read_text_lines("phi");
  lines[0].replace(44, 4, "    ");
  lines[1] = lines[1].substr(0, 4);
  lines[3] = lines[3].substr(0, 50);
  lines[4] = lines[4].substr(0, 13);
  {
    std::ofstream out("phi", std::ios::trunc);
    for (const std::string& l : lines) out << l << '\n';
  }
  clear_fields();
  restart_all();
  read_header();
  ASSERT_TRUE(OLDVER);
  RDRSTH(NFTOT, IDAT[10]);
  read_restart_fields();
  for (int32_t i = 1; i <= kNXNY; ++i)
    ASSERT_EQ(F[in_core_slab(1, 5, 3) + i], seven_digits(value(5, 3, i))) << i;
}

TEST_F(PropertyRestart, CutFilesAndStrayLocationsStopTheRun) {
  struct Case {
    const char* what;
    bool direct;
    void (*damage)();
    const char* message;
  };
  const Case cases[] = {
      {"PHI cut in the tables", false,
       [] {
         std::vector<std::string> lines = read_text_lines("phi");
         lines.resize(lines.size() - 5);
         std::ofstream out("phi", std::ios::trunc);
         for (const std::string& l : lines) out << l << '\n';
       },
       "Error in reading RESTRT file; right one?"},
      {"PHIDA cut in the tables", true,
       [] { std::filesystem::resize_file("phida", std::filesystem::file_size("phida") - 3 * 64); },
       ""},
      {"a location beyond the tables", true, [] {}, "lies outside the property tables"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.direct) {
      use_phida();
    } else {
      use_phi();
    }
    if (std::string(c.what) == "a location beyond the tables") set_word_int(kMade + 10, kMade + 500);
    DUMP();
    c.damage();
    std::fill(&F[kMade + 1], &F[kMade + kTableWords + 1], 0.0f);
    restart_all();
    read_header();
    code_ = 0;
    try {
      RDRSTH(30000, IDAT[10]);
    } catch (const RunStop& stop) {
      code_ = stop.code;
    } catch (const ProgramStop& stop) {
      code_ = stop.code;
    }
    EXPECT_NE(code_, 0) << printed_lines();
    if (*c.message != '\0') {
      EXPECT_TRUE(shown(c.message)) << printed_lines();
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support
