// Fields of a run written by the field-file writer, PHI and PHIDA, and taken up by the start-up
// of a further run through READFI: what the file holds, what it lacks, and what is not stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/startup_case.hpp"
#include "control/startup_words.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "rundata/run_state.hpp"
#include "util/files/file_opening.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kNX = 3, kNY = 2, kNZ = 4;

// Exact in seven digits, so that PHI's text carries it unchanged.
float value(int n, int iz, int i) { return static_cast<float>(n * 100 + iz) + static_cast<float>(i) / 8.0f; }

// The writing run stores C1..C4. The restarting run asks for C1 from the file, keeps C2 at its
// own value although the file has it, asks for C9, which the file lacks, and for C4 without
// storing it.
BrxdatRun restart_case(bool restart) {
  BrxdatRun r = startup_run(kNX, kNY, kNZ);
  r.set("STEADY", true);
  const double readfi = r.get_real("READFI");
  r.variable(16, "C1").set("ISLN", 2).set("FIINIT", restart ? readfi : 1.0);
  r.variable(17, "C2").set("ISLN", 2).set("FIINIT", restart ? 5.0 : 1.0);
  r.variable(18, restart ? "C9" : "C3").set("ISLN", 2).set("FIINIT", restart ? readfi : 1.0);
  if (restart) {
    r.variable(19, "C4").set("FIINIT", readfi);
  } else {
    r.variable(19, "C4").set("ISLN", 2).set("FIINIT", 1.0);
  }
  return r;
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

class RestartFields : public StartupCase {
 protected:
  void SetUp() override {
    StartupCase::SetUp();
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    for (int ref : {20, 21, 22, 23}) CLOSIF(ref);
    std::filesystem::current_path(home_);
    StartupCase::TearDown();
  }
  // Field-file references as the run set-up gives them: PHI written as 22 and read as 20, PHIDA
  // written as 23 and read as 21; IDAT(10) minus the PHI unit, or the PHIDA unit.
  static void field_files(bool phida) {
    if (phida) {
      FREFTB[23] = FileReference{"phida", 63, 6, 1, 4 * LENREC};  // bytes
      FREFTB[21] = FileReference{"phida", 61, 7, 1, 4 * LENREC};
      IDAT[10] = 61;
    } else {
      FREFTB[22] = FileReference{"phi", 62, 3, 1, 0};
      FREFTB[20] = FileReference{"phi", 60, 2, 1, 0};
      IDAT[10] = -60;
    }
  }

  std::filesystem::path home_;
};

TEST_F(RestartFields, ReadFromPhiAndPhida) {
  for (bool phida : {false, true}) {
    SCOPED_TRACE(phida ? "PHIDA" : "PHI");
    fresh_state();
    start(restart_case(false), [phida] { field_files(phida); });
    for (int n = 16; n <= 19; ++n) {
      for (int iz = 1; iz <= kNZ; ++iz) {
        for (int i = 1; i <= kNX * kNY; ++i) F[M0F[n] + (iz - 1) * NFM + i] = value(n, iz, i);
      }
    }
    DUMP();
    ASSERT_TRUE(std::filesystem::exists(phida ? "phida" : "phi"));

    fresh_state();
    try {
      start(restart_case(true), [phida] { field_files(phida); });
    } catch (...) {
      std::string seen;
      for (const std::string& l : printed()) seen += l + "\n";
      FAIL() << seen;
    }
    ASSERT_TRUE(ALLSLB);
    EXPECT_TRUE(FLDRED[16]);
    EXPECT_FALSE(FLDRED[17]);
    EXPECT_FALSE(FLDRED[19]) << "an unstored variable takes no file field";
    for (int iz = 1; iz <= kNZ; ++iz) {
      for (int ix = 1; ix <= kNX; ++ix) {
        for (int iy = 1; iy <= kNY; ++iy) {
          SCOPED_TRACE(std::to_string(ix) + "," + std::to_string(iy) + "," + std::to_string(iz));
          EXPECT_EQ(at(16, ix, iy, iz), value(16, iz, (ix - 1) * kNY + iy));
          EXPECT_EQ(at(17, ix, iy, iz), 5.0f);
          EXPECT_EQ(at(18, ix, iy, iz), TINY);
        }
      }
    }
    for (int w = 1; w <= 9; ++w) EXPECT_EQ(F[w], -10101.0f) << "guard word " << w;

    // The warning, centred on the printed output like every message line.
    int warnings = 0;
    const std::vector<std::string> lines = printed();
    for (size_t k = 0; k < lines.size(); ++k) {
      if (lines[k].find("WARNING! At RESTART variable") == std::string::npos) continue;
      ++warnings;
      EXPECT_EQ(trimmed(lines[k]), "WARNING! At RESTART variable C9");
      ASSERT_LT(k + 1, lines.size());
      EXPECT_EQ(trimmed(lines[k + 1]), "is not found in PHI(DA)! Set to TINY.");
    }
    EXPECT_EQ(warnings, 1) << "one warning, at the first slab";
  }
}

}  // namespace
}  // namespace braxo::testing_support
