// A uniform Cartesian velocity on turned and sheared grids: the slab geometry, the resolute
// stores, the face-normal combination (the flux through every interior face) and the Cartesian
// velocities all give the flow back.
#include <gtest/gtest.h>

#include <array>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/cartesian_velocities.hpp"
#include "bfc/flow_terms_fixture.hpp"
#include "util/misc/system_routines.hpp"

namespace braxo {
namespace {

using testing_support::FlowTerms;
using testing_support::turn;

constexpr std::array<double, 3> kV{0.7, -0.4, 0.25};

class UniformFlow : public FlowTerms {
 protected:
  // Every slab in turn as the assembly sees it: geometry, resolutes, fluxes and Cartesian
  // velocities against the exact ones.
  void expect_flow_preserved() {
    uniform_flow(kV);
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      to_slab(iz);
      BGEOMZ();
      UVWRES(1, 1);
      for (int32_t face : {3, 1, 5}) {
        const bool open = face == 3 ? NX > 1 : face == 1 ? NY > 1 : NZ > 1 && iz < NZ;
        if (!open) continue;
        MLENH(KD12, face, fbfc::KXWSL, fbfc::KYWSL, fbfc::KZWSL);
        const int32_t area = face == 3 ? IAEX : face == 1 ? IANY : IAHZ;
        for (int32_t ix = 1; ix <= (face == 3 ? NX - 1 : NX); ++ix)
          for (int32_t iy = 1; iy <= (face == 1 ? NY - 1 : NY); ++iy) {
            const auto a = face_area(face, ix, iy, iz);
            const double flux = kV[0] * a[0] + kV[1] * a[1] + kV[2] * a[2];
            EXPECT_NEAR(slab_at(area, ix, iy) * slab_at(KD12, ix, iy), flux, 1e-5)
                << "face " << face << " cell " << ix << "," << iy << "," << iz;
          }
      }
      BCARTC(1);
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          EXPECT_NEAR(cell(kUcrt, iz, ix, iy), kV[0], 1e-6) << ix << "," << iy << "," << iz;
          EXPECT_NEAR(cell(kVcrt, iz, ix, iy), kV[1], 1e-6) << ix << "," << iy << "," << iz;
          EXPECT_NEAR(cell(kWcrt, iz, ix, iy), kV[2], 1e-6) << ix << "," << iy << "," << iz;
        }
    }
  }
};

TEST_F(UniformFlow, IsPreservedOnTurnedBoxes) {
  for (const auto& r : {turn(0, 0, 1, 30), turn(1, 1, 1, 40)}) {
    SetUp();
    turned_box(4, 3, 3, r);
    expect_flow_preserved();
    TearDown();
  }
}

TEST_F(UniformFlow, SymmetricFormIsPreservedOnTheShearedBox) {
  SYMBFC = true;
  sheared_box(3);
  uniform_flow(kV);
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    to_slab(iz);
    BGEOMZ();
    UVWRES(1, 1);
    for (int32_t face : {3, 1, 5}) {
      if (face == 5 && iz == NZ) continue;
      MLENH(KD12, face, fbfc::KXWSL, fbfc::KYWSL, fbfc::KZWSL);
      const int32_t area = face == 3 ? IAEX : face == 1 ? IANY : IAHZ;
      for (int32_t ix = 2; ix <= NX - 2; ++ix)
        for (int32_t iy = 2; iy <= NY - 2 + (face != 1); ++iy) {
          const auto a = face_area(face, ix, iy, iz);
          const double flux = kV[0] * a[0] + kV[1] * a[1] + kV[2] * a[2];
          EXPECT_NEAR(slab_at(area, ix, iy) * slab_at(KD12, ix, iy), flux, 1e-5)
              << "face " << face << " cell " << ix << "," << iy << "," << iz;
        }
    }
  }
  SYMBFC = false;
}

TEST_F(UniformFlow, IsPreservedOnTheShearedBox) {
  sheared_box();
  expect_flow_preserved();
  // The north face of the sheared grid carries (V_y - s V_x) dx dz.
  to_slab(1);
  BGEOMZ();
  UVWRES(1, 1);
  MLENH(KD12, 1, fbfc::KXWSL, fbfc::KYWSL, fbfc::KZWSL);
  EXPECT_NEAR(slab_at(IANY, 2, 1) * slab_at(KD12, 2, 1), (kV[1] - 0.5 * kV[0]) * 0.5 * 0.5, 1e-6);
}

TEST_F(UniformFlow, FacesSharedWithASolidCellCarryNoVelocity) {
  turned_box(4, 3, 2, turn(0, 0, 1, 30));
  uniform_flow(kV);
  int32_t solid = 0;
  BITSET(solid, 13);
  set_word_int(int64_t{L0FACE} + 2 + 2 * NY, solid);  // cell (3, 2) of slab 1
  SOLIDM = true;
  BGEOMZ();
  UVWRES(1, 1);
  for (int32_t sign : {1, -1}) {
    MLENH(KD12, 3 * sign, fbfc::KXWSL, fbfc::KYWSL, fbfc::KZWSL);
    // The east faces of (2, 2) and of the solid cell itself; velocities only (sign > 0).
    const bool zeroed = sign > 0;
    EXPECT_EQ(slab_at(KD12, 2, 2) == 0.0f, zeroed) << sign;
    EXPECT_EQ(slab_at(KD12, 3, 2) == 0.0f, zeroed) << sign;
    EXPECT_NE(slab_at(KD12, 1, 2), 0.0f);
  }
  SOLIDM = false;
}

}  // namespace
}  // namespace braxo
