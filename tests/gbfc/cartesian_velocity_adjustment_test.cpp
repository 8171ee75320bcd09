// CADJVL, BFADJV, LSLDFC: the face velocities momentum interpolation gives from the current
// pressure, by hand on a 3 x 2 x 2 grid.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "gbfc/cartesian_velocity_adjustment.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::box;

constexpr int32_t kPrps = 20, kEpor = 21;
constexpr int32_t kBase = 2600000;  // the option's stores, 100 words each
constexpr float kKept = -55.0f;

class Adjustment : public testing_support::Gbfs {
 protected:
  int32_t next_ = kBase;
  int32_t store() { return (next_ += 100) - 100; }
  // Slab iz of a 3 x 2 x nz grid; P1 = 2x + 10z (x, z the cell index), the stores of the option
  // as the tests fill them.
  void make(int32_t nz, int32_t iz, bool with_prps) {
    SYMBFC = NONORT = true;
    grid_with(3, 2, nz, box(1, 1, 1));
    IZ = IZSTEP = iz;
    std::vector<testing_support::GbfsVariable> v = {{1, "P1", true}, {3, "U1", true},
                                                    {5, "V1", true}, {7, "W1", true},
                                                    {kEpor, "EPOR", false}};
    if (with_prps) v.push_back({kPrps, "PRPS", false});
    variables(std::span<const testing_support::GbfsVariable>(v.data(), v.size()));
    PRPS = with_prps ? kPrps : 0;
    EPOR = 0;
    SOLPRP = 100.0f;
    ccv = CcvWords{};
    ccv.active = {true, true, nz > 1};
    ccv.slab_offset = (iz - 1) * 6;
    next_ = kBase;
    for (int32_t d = 0; d < 3; ++d) {
      CcvComponentStores& s = ccv.store.component[static_cast<size_t>(d)];
      s.H = store(), s.PGC = store(), s.SU = store();
      ccv.store.weight[static_cast<size_t>(d)] = store();
    }
    KAE = store(), KAN = store(), KAH = store();
    for (int32_t k = 1; k <= nz; ++k)
      for (int32_t ix = 1; ix <= 3; ++ix)
        for (int32_t iy = 1; iy <= 2; ++iy) F[L0WFZ(1, k) + (ix - 1) * 2 + iy] = 2.0f * ix + 10.0f * k;
    for (int32_t d = 0; d < 3; ++d) {
      const CcvComponentStores& s = ccv.store.component[static_cast<size_t>(d)];
      for (int32_t c = 1; c <= 6 * nz; ++c) {
        F[s.H + c] = static_cast<float>(c) + 0.5f * d;
        F[s.PGC + c] = 0.1f * static_cast<float>(c);
        F[ccv.store.weight[static_cast<size_t>(d)] + c] = 0.5f;
      }
      for (int32_t c = 1; c <= 6; ++c) F[s.SU + c] = kKept;
    }
    for (int32_t c = 1; c <= 6; ++c) F[KAE + c] = 2.0f, F[KAN + c] = 3.0f, F[KAH + c] = 4.0f;
  }
  static float su(int32_t d, int32_t ix, int32_t iy) {
    return F[ccv.store.component[static_cast<size_t>(d)].SU + (ix - 1) * 2 + iy];
  }
  // The whole-field cell index of (ix, iy) in slab k, 1-based as the stores are.
  static int32_t cell(int32_t ix, int32_t iy, int32_t k = 1) { return (k - 1) * 6 + (ix - 1) * 2 + iy; }
};

// f = 0.5: the mean pseudo-velocity plus the mean coefficient times the area times the pressure
// difference; beside a solid cell the pseudo-velocity alone; without PRPS nothing is solid.
TEST_F(Adjustment, CartesianFacesByHand) {
  make(2, 1, true);
  F[L0F(kPrps) + cell(2, 1)] = 150.0f;  // solid
  CADJVL(stdvar::U1);
  EXPECT_EQ(NAMSUB, "cadjvl");
  auto h = [](int32_t c, int d = 0) { return static_cast<float>(c) + 0.5f * d; };
  auto pgc = [](int32_t c) { return 0.1f * static_cast<float>(c); };
  // East faces: p(P) - p(Q) = -2.
  EXPECT_FLOAT_EQ(su(0, 1, 2), 0.5f * (h(2) + h(4)) + 0.5f * (pgc(2) + pgc(4)) * 2.0f * -2.0f);
  EXPECT_FLOAT_EQ(su(0, 2, 2), 0.5f * (h(4) + h(6)) + 0.5f * (pgc(4) + pgc(6)) * 2.0f * -2.0f);
  EXPECT_FLOAT_EQ(su(0, 1, 1), 0.5f * (h(1) + h(3)));  // into the solid cell
  EXPECT_FLOAT_EQ(su(0, 2, 1), 0.5f * (h(3) + h(5)));  // out of it
  EXPECT_EQ(su(0, 3, 1), kKept);                       // no east face in the last column
  // High faces of slab 1: the next slab's stores and pressure (difference -10).
  CADJVL(stdvar::W1);
  EXPECT_FLOAT_EQ(su(2, 3, 2), 0.5f * (h(6, 2) + h(12, 2)) + 0.5f * (pgc(6) + pgc(12)) * 4.0f * -10.0f);
  make(2, 1, false);
  F[L0F(kEpor) + cell(1, 1)] = 500.0f;  // no PRPS: no solid face, whatever else is stored
  CADJVL(stdvar::V1);
  EXPECT_FLOAT_EQ(su(1, 1, 1), 0.5f * (h(1, 1) + h(2, 1)) + 0.5f * (pgc(1) + pgc(2)) * 3.0f * 0.0f);
  EXPECT_EQ(su(1, 1, 2), kKept);  // no north face in the last row
}

// The top slab's high faces are boundary faces: W1 reads nothing beyond the last slab and
// writes nothing; the other directions still run there.
TEST_F(Adjustment, TopSlabHighFacesAreLeftAlone) {
  make(2, 2, false);
  for (int32_t c = 13; c <= 40; ++c) {
    F[ccv.store.component[2].H + c] = std::numeric_limits<float>::quiet_NaN();
    F[ccv.store.component[2].PGC + c] = std::numeric_limits<float>::quiet_NaN();
  }
  CADJVL(stdvar::W1);
  BFADJV(stdvar::W1);
  for (int32_t c = 1; c <= 6; ++c) EXPECT_EQ(F[ccv.store.component[2].SU + c], kKept);
  CADJVL(stdvar::U1);
  EXPECT_FLOAT_EQ(su(0, 1, 1), 0.5f * (7.0f + 9.0f) + 0.5f * (0.7f + 0.9f) * 2.0f * -2.0f);
}

// Body-fitted: the face component times the interpolated velocity over the projected area, with
// the cross pressure differences; a porosity-0 or solid face keeps its value; one z cell gives 0.
TEST_F(Adjustment, BodyFittedFacesByHand) {
  make(2, 1, true);
  CcvStores& st = ccv.store;
  st.face_vector[0][0] = store();
  st.mid_section[0][1] = store(), st.mid_section[0][2] = store();
  st.pressure_difference[1] = store(), st.pressure_difference[2] = store();
  for (int32_t c = 1; c <= 12; ++c) {
    F[st.face_vector[0][0] + c] = 1.5f;
    F[st.mid_section[0][1] + c] = 0.2f * c;
    F[st.mid_section[0][2] + c] = -0.1f;
    F[st.pressure_difference[1] + c] = 0.5f;
    F[st.pressure_difference[2] + c] = 3.0f;
  }
  std::vector<float> area(static_cast<size_t>(NXNYST), 2.5f);
  ASSERT_TRUE(item_stored(APROJE));
  write_item(APROJE, 1, area.data());
  EPOR = kEpor;
  for (int32_t c = 1; c <= 6; ++c) F[L0F(kEpor) + c] = 1.0f;
  F[L0F(kEpor) + cell(1, 2)] = 0.0f;
  F[L0F(kPrps) + cell(3, 1)] = 100.0f;
  BFADJV(stdvar::U1);
  EXPECT_EQ(NAMSUB, "bfadjv");
  const int32_t p = cell(2, 2), q = cell(3, 2);
  const float pgc_p = 0.1f * p, pgc_q = 0.1f * q;
  float t = 0.5f * (p + q) + 0.5f * (pgc_p + pgc_q) * 1.5f * -2.0f;
  t += 0.5f * pgc_p * (0.2f * p) * 0.5f + 0.5f * pgc_q * (0.2f * q) * 0.5f;
  t += 0.5f * pgc_p * -0.1f * 3.0f + 0.5f * pgc_q * -0.1f * 3.0f;
  EXPECT_NEAR(su(0, 2, 2), 1.5f * t / 2.5f, 1e-5f);
  EXPECT_EQ(su(0, 1, 2), kKept);  // porosity 0
  EXPECT_EQ(su(0, 2, 1), kKept);  // beside the solid cell
  EXPECT_NE(su(0, 1, 1), kKept);
  // One cell in z: W1's faces get 0 (none of the component's terms apply).
  make(1, 1, false);
  BFADJV(stdvar::W1);
  for (int32_t c = 1; c <= 6; ++c) EXPECT_EQ(F[ccv.store.component[2].SU + c], 0.0f);
}

}  // namespace
}  // namespace braxo
