// Numbered dumps and the field save of a repeated time step.
#include "rundata/fieldfile/dump_control.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "bfc/geometry_access.hpp"
#include "rundata/fieldfile/field_case.hpp"

namespace braxo {
namespace {

namespace fs = std::filesystem;

class DumpControl : public testing_support::FieldCase {
 protected:
  void SetUp() override {
    FieldCase::SetUp();
    STEADY = false;
    FSTEP = 1;
    LSTEP = 100;
    FSWEEP = 1;
    LSWEEP = 50;
  }
  void TearDown() override {
    recio::close_unit(15);
    recio::close_unit(24);
    std::fill(std::begin(L0B), std::end(L0B), 0);
    FieldCase::TearDown();
  }
  // The files of the working directory.
  static std::set<std::string> files() {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::current_path()))
      names.insert(e.path().filename().string());
    return names;
  }
  // A body-fitted grid of the case's size, with its corners in core.
  static void body_fitted_grid() {
    BFC = true;
    L0B[XCORNR] = 17000;
    L0B[YCORNR] = 17200;
    L0B[ZCORNR] = 17400;
  }
};

TEST_F(DumpControl, NumberedDumpsCarryTheLetterAndNumberAndGiveTheNamesBack) {
  use_phi();
  use_phida();
  use_reference(15, "griddata", 6, kPhidaRecord);
  use_reference(24, "gridtext", 3);
  body_fitted_grid();
  DMPCTL("P", "X", 7, 7, 1, 0);
  EXPECT_EQ(files(), (std::set<std::string>{"P7DA", "X7DA"})) << "PHIDA, since reference 23 has a unit";
  EXPECT_EQ(FREFTB[22].name.trimmed(), "phi");
  EXPECT_EQ(FREFTB[23].name.trimmed(), "phida");
  EXPECT_EQ(FREFTB[15].name.trimmed(), "griddata");
  EXPECT_EQ(FREFTB[24].name.trimmed(), "gridtext");
  // A numbered dump is selective: U1 has no selective-dumping switch.
  EXPECT_EQ(record_ints("P7DA", 11, kPhidaRecord)[1], 0);

  // Without reference 23 the text file; without reference 15 the sequential grid file.
  FREFTB[23].LU = 0;
  FREFTB[15].LU = 0;
  FREFTB[12].LU = 12;  // the run's geometry came from a sequential grid file
  DMPCTL("P", "X", 14, 7, 1, 0);
  EXPECT_TRUE(files().contains("P14"));
  EXPECT_TRUE(files().contains("X14"));
  DMPCTL("P", " ", 21, 7, 1, 0);
  EXPECT_TRUE(files().contains("P21"));
  EXPECT_FALSE(files().contains("X21")) << "no grid letter, no grid file";
  EXPECT_EQ(FREFTB[22].name.trimmed(), "phi");
  EXPECT_EQ(FREFTB[24].name.trimmed(), "gridtext");
}

TEST_F(DumpControl, NumbersOutsideTheRangeOrIntervalWriteNothing) {
  use_phi();
  struct Case {
    const char* what;
    const char* name1;
    int32_t num, interval, first, last;
    bool steady;
  };
  const Case cases[] = {
      {"blank letter", " ", 7, 7, 1, 0, false},
      {"not a multiple", "P", 8, 7, 1, 0, false},
      {"before FIRST", "P", 7, 7, 10, 0, false},
      {"after LAST", "P", 14, 7, 1, 10, false},
      {"after LSTEP", "P", 105, 7, 1, 0, false},
      {"after LSWEEP", "P", 56, 7, 1, 0, true},
      {"no interval", "P", 7, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    STEADY = c.steady;
    DMPCTL(c.name1, "X", c.num, c.interval, c.first, c.last);
    EXPECT_TRUE(files().empty()) << c.what;
  }
  // FIRST below the first sweep is raised to it; LAST 0 of a steady run is the last sweep.
  STEADY = true;
  FSWEEP = 5;
  DMPCTL("P", " ", 4, 1, 1, 0);
  EXPECT_TRUE(files().empty());
  DMPCTL("P", " ", 50, 1, 1, 0);
  EXPECT_TRUE(files().contains("P50"));
}

TEST_F(DumpControl, TheLargestNumbersAndNumberZero) {
  use_phi();
  LSTEP = 200000;
  DMPCTL("P", " ", 99999, 1, 1, 0);
  EXPECT_TRUE(files().contains("P99999"));
  DMPCTL("P", " ", 100000, 1, 1, 0);
  EXPECT_EQ(files().size(), 1u);
  EXPECT_TRUE(printed("Field dumping cancelled at 100000 sweeps")) << printed_lines();
  // The grid generation's dump: number 0 with FSTEP 0.
  FSTEP = 0;
  DMPCTL("P", " ", 0, 1, 0, 0);
  EXPECT_TRUE(files().contains("P0"));
}

TEST_F(DumpControl, DmpnowNumbersItsDumpsFromTheFirstStepOfTheRange) {
  use_phi();
  IDISPD = 5;
  IDISPC = 20;
  struct Case {
    int32_t first;
    std::set<std::string> expected;
  };
  // Steps 1, 6, 11, 16 give P1..P4; with the range starting at step 3 the dumps at steps 3, 8, 13
  // and 18 are still P1..P4.
  for (const Case& c : {Case{1, {"P1", "P2", "P3", "P4"}}, Case{3, {"P1", "P2", "P3", "P4"}}}) {
    for (const auto& f : files()) fs::remove(f);
    IDISPB = c.first;
    for (ISTEP = 1; ISTEP <= 25; ++ISTEP) DMPNOW();
    EXPECT_EQ(files(), c.expected) << "IDISPB " << c.first;
  }
  // Selective: U1 is left out of the file, and its SOLUTN word is whole again.
  std::vector<std::string> lines = testing_support::read_text_lines("P2");
  EXPECT_EQ(lines[12], "TFTFT");
  EXPECT_EQ(ISLN[2], 6);
  EXPECT_EQ(FREFTB[22].name.trimmed(), "phi");
}

TEST_F(DumpControl, FieldSaveBlockComesBackBitForBit) {
  NFTOTQ = 12000;
  IREWR = 300;
  F[NFTOTQ + 1] = std::bit_cast<float>(0x7fa00042u);
  const std::vector<float> saved(&F[NFTOTQ + 1], &F[NFTOTQ + IREWR + 1]);
  auto same_as_saved = [&] {
    for (int32_t i = 1; i <= IREWR; ++i)
      if (std::bit_cast<uint32_t>(F[NFTOTQ + i]) != std::bit_cast<uint32_t>(saved[static_cast<size_t>(i - 1)]))
        return false;
    return true;
  };
  // In core: the copy goes above NFTOT.
  FLDSAV(1);
  std::fill(&F[NFTOTQ + 1], &F[NFTOTQ + IREWR + 1], 0.0f);
  FLDSAV(2);
  EXPECT_TRUE(same_as_saved());
  EXPECT_FALSE(fs::exists("fldvar"));
  // Not enough free space: through the file "fldvar", written anew by every save.
  NFMAX = NFTOT + 100;
  IREWR = 1000;
  FLDSAV(1);
  IREWR = 300;
  FLDSAV(1);
  std::fill(&F[NFTOTQ + 1], &F[NFTOTQ + IREWR + 1], 0.0f);
  NFMAX = NFTOT + 100;
  FLDSAV(2);
  EXPECT_TRUE(same_as_saved());
  EXPECT_EQ(fs::file_size("fldvar"), 300u * 4 + 8);
  // A restore without a save file: reported, and the run stops.
  fs::remove("fldvar");
  runs_left();
  EXPECT_EQ(stop_code([] { FLDSAV(2); }), 1);
  EXPECT_TRUE(printed("fldvar")) << printed_lines();
}

}  // namespace
}  // namespace braxo
