// The start records, the grid flags of FNDAXI and the marked stand-ins of the particle physics.
#include "models/particles/start_records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/particles/grid_flags.hpp"
#include "models/particles/tracker_case.hpp"

namespace braxo {
namespace {

using Records = testing_support::TrackerCase;

std::vector<float> labels() {
  std::vector<float> v;
  for (int32_t k = 1; k <= TRKCOM.NTRACK; ++k) v.push_back(F[record_location(k) + REC_LABEL]);
  return v;
}

TEST_F(Records, InsertAndRemoveKeepLabelsUnique) {
  settings();
  start_run();
  add_records(3);
  for (int32_t k = 1; k <= 3; ++k) F[record_location(k) + 5] = static_cast<float>(10 * k);
  remove_record(2);
  EXPECT_EQ(labels(), (std::vector<float>{-1.1f, -3.1f}));
  EXPECT_EQ(F[record_location(2) + 5], 30.0f);
  // After a removal the record count would repeat label 3: new labels go on from LSTLAB.
  const int32_t added = insert_record(1);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(labels(), (std::vector<float>{-1.1f, -4.1f, -3.1f}));
  EXPECT_EQ(F[record_location(3) + 5], 30.0f) << "the records behind moved up whole";
  EXPECT_EQ(TRKCOM.LASTF, TRKCOM.FRSTF + 3 * 12);
  copy_record(3, 2);
  EXPECT_EQ(labels(), (std::vector<float>{-1.1f, -3.1f, -3.1f}));
  F[record_location(1) + 5] = 2.0f;
  average_records(1, 3, 2);
  EXPECT_EQ(F[record_location(2) + 5], 16.0f);
  exchange_records(1, 3);
  EXPECT_EQ(labels(), (std::vector<float>{-3.1f, -3.1f, -1.1f}));
  TRKCOM.IP = 2;
  remove_current_record();
  EXPECT_EQ(TRKCOM.IP, 1);
  EXPECT_EQ(TRKCOM.NTRACK, 2);
}

TEST_F(Records, NoRecordPastNfmax) {
  settings();
  start_run();
  add_records(2);
  NFMAX = TRKCOM.LASTF + 11;  // less than one record of room
  const float beyond = F[TRKCOM.LASTF + 1];
  EXPECT_THROW(insert_record(1), ProgramStop);
  EXPECT_TRUE(messages_have(" TRAKON Fatal Error 307:"));
  EXPECT_EQ(TRKCOM.NTRACK, 2);
  EXPECT_EQ(F[TRKCOM.LASTF + 1], beyond);
  EXPECT_THROW(reserve_records(1), ProgramStop);
}

TEST_F(Records, GridFlags) {
  struct Case {
    const char* what;
    bool cartes, bfc;
    int32_t nx;
    bool collapsed_south;
    bool cargrd, gpolar, axisym;
  };
  const Case cases[] = {
      {"Cartesian", true, false, 4, false, true, false, false},
      {"polar", false, false, 4, false, false, true, false},
      {"polar with one angular cell", false, false, 1, false, false, true, true},
      {"body-fitted box", true, true, 4, false, false, false, false},
      {"body-fitted wedge on an x axis", true, true, 4, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    grid(c.nx, 3, 1);
    CARTES = c.cartes;
    BFC = c.bfc;
    // Corners A..H of a unit cell; the wedge has its south face collapsed onto the x axis.
    const bool wedge = c.collapsed_south;
    particle_physics_script.FACECH = [wedge](int32_t, int32_t, int32_t) {
      const float box[8][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                               {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
      for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 3; ++j) TRKCOM.CORNER[k][j] = box[k][j];
      if (wedge) {
        for (int j = 0; j < 3; ++j) {
          TRKCOM.CORNER[0][j] = TRKCOM.CORNER[7][j];  // A onto H
          TRKCOM.CORNER[1][j] = TRKCOM.CORNER[6][j];  // B onto G
        }
      }
    };
    FNDAXI();
    const TrackerCommon& t = TRKCOM;
    EXPECT_EQ(t.CARGRD, c.cargrd);
    EXPECT_EQ(t.GPOLAR, c.gpolar);
    EXPECT_EQ(t.AXISYM, c.axisym);
    EXPECT_EQ(t.AXZS, c.gpolar);
    EXPECT_EQ(t.AXXS, wedge);
    // The wedge's z test finds its south face collapsed along an edge of no length: the z axis
    // index moves on.
    EXPECT_EQ(t.IAXIS[2], wedge ? 2 : 1);
  }
}

TEST_F(Records, PhysicsStandInsNameThemselves) {
  not_built_record_only = true;
  int32_t state = 0;
  PRETRK();
  FRSTCL(state);
  MOVPAR(state);
  EXPECT_EQ(TRAKDT(1.0f, 0.0f), 0.0f);
  float x = 0.0f, y = 0.0f;
  polar_to_cartesian(0.0f, 1.0f, x, y);
  EXPECT_EQ(not_built_calls,
            (std::vector<std::string>{"PRETRK", "FRSTCL", "MOVPAR", "TRAKDT", "polar conversion"}));
  // In a run the first one met stops it.
  not_built_record_only = false;
  IMAIN = 1;
  NRUN = 2;
  EXPECT_THROW(BOOKIP(), RunStop);
  EXPECT_TRUE(printed().back().find("BOOKIP is not built yet") != std::string::npos ||
              messages_have("BOOKIP is not built yet"));
}

}  // namespace
}  // namespace braxo
