// PBINTR on hand-made edge sets of one cell of widths 1, 2, 4 (so that every unit conversion is
// seen): the half cell, a corner cut, the edge thresholds, the volume thresholds, a face of two
// fluid pieces, and the face bits of the vrtc word.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_case.hpp"
#include "objects/cut_cell_build.hpp"
#include "support/slab_run.hpp"

namespace braxo::testing_support {
namespace {

class PartBlocked : public DomainCase {
 protected:
  void SetUp() override {
    DomainCase::SetUp();
    main_grid({1.0f}, {2.0f}, {4.0f});
    L0VRTC[1] = block(1);
    set_word_int(L0VRTC[1] + 1, 0);
  }
  void TearDown() override {
    L0VRTC[1] = 0;
    DomainCase::TearDown();
  }
  static int32_t vrtc() { return word_int(L0VRTC[1] + 1); }
};

// Edges: x 1 3 9 11, y 5 6 7 8, z 2 4 10 12; W face 5 12 8 4, E face 6 10 7 2.
std::array<float, 12> half_cell(float fluid_x, float w_edge, float e_edge) {
  std::array<float, 12> w{};
  for (int e : {1, 3, 9, 11}) w[e - 1] = fluid_x;
  for (int e : {5, 12, 8, 4}) w[e - 1] = w_edge;
  for (int e : {6, 10, 7, 2}) w[e - 1] = e_edge;
  return w;
}

TEST_F(PartBlocked, HandEdgeSets) {
  const float dx = 1, dy = 2, dz = 4, v = dx * dy * dz;
  const float xc = 0.5f, yc = 1.0f, zc = 2.0f;
  // Corner 1 solid over a, b, c along x, y, z: fluid at the high ends of edges 1, 5, 4.
  const float a = 0.5f, b = 0.6f, c = 0.7f;
  std::array<float, 12> corner;
  corner.fill(1.0f);
  corner[0] = 1 - a, corner[4] = 1 - b, corner[3] = 1 - c;
  std::array<float, 12> two_pieces;
  two_pieces.fill(1.0f);
  two_pieces[4] = two_pieces[5] = 0.0f;  // edges 5 and 6: the L face fluid at its two ends
  struct Case {
    const char* what;
    std::array<float, 12> w;
    int32_t icut;
    float fluid_volume;
  };
  const Case cases[] = {
      {"half cell", half_cell(-0.5f, 1.0f, 0.0f), ICUT_CUT, 0.5f * v},
      {"half cell, 0.99999995 fluid, 1e-31 solid", half_cell(-0.5f, 0.99999995f, 1.0e-31f),
       ICUT_CUT, 0.5f * v},
      {"corner cut", corner, ICUT_CUT, (1 - a * b * c / 6) * v},
      {"fluid share 0.0005 is solid", half_cell(-0.0005f, 1.0f, 0.0f), ICUT_SOLID, 0},
      {"fluid share 0.9995 is fluid", half_cell(-0.9995f, 1.0f, 0.0f), ICUT_FLUID, 0},
      {"a face of two fluid pieces", two_pieces, ICUT_REJECTED, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    set_word_int(L0VRTC[1] + 1, 0);
    int32_t icut = 0;
    PartBlockedCell g;
    PBINTR(1, 1, 1, 1, 1, k.w.data(), icut, g);
    EXPECT_EQ(icut, k.icut);
    if (icut != ICUT_CUT) continue;
    EXPECT_NEAR(g.fluid_volume, k.fluid_volume, 1e-5f * v);
    EXPECT_NEAR(g.fluid_volume + g.solid_volume, v, 1e-5f * v);
    EXPECT_EQ(g.fluid_areas[6], g.cut_area);
  }
  // The half cell in full: W fluid, E solid.
  int32_t icut = 0;
  PartBlockedCell g;
  const std::array<float, 12> half = half_cell(-0.5f, 1.0f, 0.0f);
  PBINTR(1, 1, 1, 1, 1, half.data(), icut, g);
  EXPECT_NEAR(g.cut_area, dy * dz, 1e-5f);
  EXPECT_NEAR(g.cut_vector[0], -dy * dz, 1e-5f);
  EXPECT_NEAR(g.cut_vector[1], 0.0f, 1e-5f);
  EXPECT_NEAR(g.cut_vector[2], 0.0f, 1e-5f);
  EXPECT_NEAR(g.fluid_centroid[0], xc - dx / 4, 1e-5f);
  EXPECT_NEAR(g.solid_centroid[0], xc + dx / 4, 1e-5f);
  EXPECT_NEAR(g.fluid_centroid[1], yc, 1e-5f);
  EXPECT_NEAR(g.fluid_centroid[2], zc, 1e-5f);
  EXPECT_NEAR(g.fluid_distance, dx / 4, 1e-5f);
  EXPECT_NEAR(g.solid_distance, dx / 4, 1e-5f);
  EXPECT_NEAR(g.cut_centroid[0], xc, 1e-5f);
  const float fluid_faces[6] = {0.5f * dx * dz, 0.5f * dx * dz, 0, dy * dz, 0.5f * dx * dy,
                                0.5f * dx * dy};
  const float face[6] = {dx * dz, dx * dz, dy * dz, dy * dz, dx * dy, dx * dy};
  for (int f = 0; f < 6; ++f) {
    EXPECT_NEAR(g.fluid_areas[f], fluid_faces[f], 1e-5f) << f + 1;
    EXPECT_NEAR(g.solid_areas[f], face[f] - fluid_faces[f], 1e-5f) << f + 1;
  }
  // Distances from the part centroids to the parts' face centroids along the face normals.
  EXPECT_NEAR(g.fluid_face_distances[3], dx / 4, 1e-5f);  // W
  EXPECT_NEAR(g.fluid_face_distances[0], dy / 2, 1e-5f);  // N
  EXPECT_NEAR(g.fluid_face_distances[4], dz / 2, 1e-5f);  // H
  EXPECT_EQ(g.fluid_face_distances[2], 0.0f);             // E has no fluid
  EXPECT_NEAR(g.solid_face_distances[2], dx / 4, 1e-5f);  // E
  EXPECT_EQ(g.solid_face_distances[3], 0.0f);             // W has no solid
  // Face E (3) has no fluid: bit 12 + 3 of the cell's vrtc word.
  EXPECT_EQ(vrtc(), 1 << 15);

  // The corner cut: a three-sided cut face, its area vector the fluid faces' differences.
  PBINTR(1, 1, 1, 1, 1, corner.data(), icut, g);
  const float ax = 0.5f * b * c * dy * dz, ay = 0.5f * a * c * dx * dz, az = 0.5f * a * b * dx * dy;
  EXPECT_NEAR(g.cut_vector[0], ax, 1e-5f);
  EXPECT_NEAR(g.cut_vector[1], ay, 1e-5f);
  EXPECT_NEAR(g.cut_vector[2], az, 1e-5f);
  EXPECT_NEAR(g.cut_area, std::sqrt(ax * ax + ay * ay + az * az), 1e-5f);
  EXPECT_NEAR(g.fluid_areas[3], dy * dz - ax, 1e-5f);  // W
  // The cut face's centroid is its triangle's: a third of the way along each axis.
  EXPECT_NEAR(g.cut_centroid[0], a * dx / 3, 1e-5f);
  EXPECT_NEAR(g.cut_centroid[1], b * dy / 3, 1e-5f);
  EXPECT_NEAR(g.cut_centroid[2], c * dz / 3, 1e-5f);

  // Two fluid pieces on one face: the cell is rejected with a message naming it.
  PBINTR(1, 1, 1, 1, 1, two_pieces.data(), icut, g);
  EXPECT_TRUE(window_has("       IX=       1       IY=       1       IZ=       1"));
}

}  // namespace
}  // namespace braxo::testing_support
