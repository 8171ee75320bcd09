// The steering files: monicurr as written, snapshot records as applied, and the poll that reads
// a kept snapshot at every MONPOL-th call.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "util/files/file_opening.hpp"
#include "window/monitor/monitor_files.hpp"
#include "window/monitor/monitor_fixture.hpp"

namespace braxo {
namespace {

using testing_support::MonitorTest;

std::vector<std::string> file_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}
void write_file(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const std::string& l : lines) out << l << '\n';
}

class MonitorFiles : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    FREFTB[SNAPSHOT_REF].name = "stopjob";
    FREFTB[SNAPSHOT_REF].LU = 26;
    FREFTB[SNAPSHOT_REF].IOPEN = 2;
    FREFTB[SNAPSHOT_REF].ICLOSE = 2;
  }
  // The snapshot of these records, applied.
  void apply(const std::vector<std::string>& records) {
    write_file("snapshot", records);
    ASSERT_TRUE(MONOPN("snapshot"));
    MONRDS();
    CLOSEF(SNAPSHOT_REF);
  }
};

// Expected texts settled with gfortran: (A,1PG11.4) of 0.0, -0.5 and 1.0E5.
TEST_F(MonitorFiles, MonicurrListsTheSettings) {
  IXMON = 2;
  IYMON = 3;
  IZMON = 1;
  SARAH = 0.0f;
  DTFALS[1] = -0.5f;
  DTFALS[3] = 1.0E5f;
  MONWRT();
  const std::vector<std::string> want = {
      "  Start of monitor location", "IX =     2", "IY =     3", "IZ =     1", "NX =     4",
      "NY =     3", "NZ =     3", "  End of monitor location", "  Start of relaxations",
      "SARAH =   0.000    ", "P1   = -0.5000    ", "U1   =  1.0000E+05", "  End of relaxations"};
  EXPECT_EQ(file_lines("monicurr"), want);
  // A copy of monicurr as snapshot reads back without change (NX..NZ are no settings here).
  std::filesystem::copy_file("monicurr", "kept");
  std::filesystem::copy_file("monicurr", "snapshot");
  ASSERT_TRUE(MONOPN("snapshot"));
  MONRDS();
  CLOSEF(SNAPSHOT_REF);
  EXPECT_EQ(file_lines("monicurr"), file_lines("kept"));
  EXPECT_EQ(DTFALS[1], -0.5f);
  EXPECT_EQ(DTFALS[3], 1.0E5f);
  EXPECT_EQ(IXMON, 2);
  EXPECT_FALSE(std::filesystem::exists("snapshot"));  // the stop file's disposal: deleted
}

TEST_F(MonitorFiles, SnapshotRecords) {
  NX = 20;
  struct Case {
    std::vector<std::string> records;
    int32_t ix;
    float u1;
    float sarah;
  } cases[] = {
      {{"IX = 12"}, 12, 1.0f, 1.0f},
      {{"IX 12"}, 12, 1.0f, 1.0f},
      {{"ix,12"}, 12, 1.0f, 1.0f},
      {{"  IX = 12", "  U1 = 0.5"}, 2, 1.0f, 1.0f},  // comments
      {{"U1 = -0.3"}, 2, -0.3f, 1.0f},              // linear relaxation 0.3
      {{"u1; 2.0"}, 2, 2.0f, 1.0f},                 // a false time step of 2.0
      {{"SARAH = 7", "IX = 21"}, 2, 1.0f, 7.0f},    // beyond NX: refused
      {{"IX = 0", "IY = x"}, 2, 1.0f, 1.0f},        // 0, and no number: refused
      {{"IZ = -2", "XX = 5"}, 2, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    IXMON = IYMON = IZMON = 2;
    DTFALS[3] = 1.0f;
    SARAH = 1.0f;
    apply(c.records);
    EXPECT_EQ(IXMON, c.ix) << c.records[0];
    EXPECT_EQ(IYMON, 2) << c.records[0];
    EXPECT_EQ(IZMON, 2) << c.records[0];
    EXPECT_EQ(DTFALS[3], c.u1) << c.records[0];
    EXPECT_EQ(SARAH, c.sarah) << c.records[0];
    EXPECT_TRUE(std::filesystem::exists("monicurr"));
  }
}

TEST_F(MonitorFiles, NoSnapshotWithoutTheFileOrTheReference) {
  EXPECT_FALSE(MONOPN("snapshot"));
  write_file("snapshot", {"IX = 3"});
  FREFTB[SNAPSHOT_REF].LU = 0;
  EXPECT_FALSE(MONOPN("snapshot"));
  EXPECT_EQ(FREFTB[SNAPSHOT_REF].name, "stopjob");
}

// A kept snapshot (disposal keep) is read at every MONPOL-th monitor call: each time the
// picture and monicurr are written afresh.
TEST_F(MonitorFiles, KeptSnapshotIsReadAtEveryPollExactly) {
  FREFTB[SNAPSHOT_REF].ICLOSE = 1;
  MONPOL = 3;
  start();  // the set-up's poll is call 1
  write_file("snapshot", {"  a comment only"});
  std::vector<int32_t> read_at;
  for (int32_t n = 2; n <= 10; ++n) {
    std::filesystem::remove("gxmoni.gif");
    std::filesystem::remove("monicurr");
    call(19, 7);
    const bool picture = std::filesystem::exists("gxmoni.gif");
    EXPECT_EQ(picture, std::filesystem::exists("monicurr")) << n;
    if (picture) read_at.push_back(n);
  }
  EXPECT_EQ(read_at, (std::vector<int32_t>{3, 6, 9}));
  EXPECT_TRUE(std::filesystem::exists("snapshot"));
}

}  // namespace
}  // namespace braxo
