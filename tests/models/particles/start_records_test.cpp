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
    // A unit box of cells; the wedge has the south face of its first row collapsed onto the x
    // axis (A onto H, B onto G).
    const bool wedge = c.collapsed_south;
    if (c.bfc) {
      body_fitted_grid(c.nx, 3, 1, [wedge](int32_t i, int32_t j, int32_t k, float* p) {
        p[0] = static_cast<float>(i - 1);
        p[1] = static_cast<float>(j - 1);
        p[2] = wedge && j == 1 ? 0.0f : static_cast<float>(k - 1);
      });
    } else {
      grid(c.nx, 3, 1);
    }
    CARTES = c.cartes;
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

}  // namespace
}  // namespace braxo
