// The CCM-NLCS deferred correction on short lines and small blocks: the limited face values of the
// four schemes against their classical uniform-grid forms, the line ends (wall, inlet, first
// cell), the x-cyclic seam, the exact face value of a linear field on a stretched line, and the
// same correction through a block link as without it. Every correction leaves the field sum of
// K3SU unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "block_grid.hpp"
#include "multiblock/higher_order_convection.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;

constexpr int32_t kVar = 20;

// The classical uniform-grid face value minus the upwind value, from upstream, upwind and
// downstream values: TVD slopes for MINMOD and SUPERBEE, the normalised-variable curve for
// SMART, QUICK's parabola; 0 at an extremum (the slopes differ in sign) for all four.
double classical(int32_t scheme, double u, double c, double d) {
  const double down = d - c, up = c - u;
  if (down * up <= 0.0) return 0.0;
  switch (scheme) {
    case 1: return 0.5 * (std::fabs(up) < std::fabs(down) ? up : down);
    case 2: {
      const double s = down > 0 ? 1.0 : -1.0, a = std::fabs(down), b = std::fabs(up);
      return 0.5 * s * std::max(std::min(2 * b, a), std::min(b, 2 * a));
    }
    case 3: {
      const double t = (c - u) / (d - u);  // normalised upwind value, 0..1 here
      const double face = t < 1.0 / 6 ? 3 * t : t < 5.0 / 6 ? 0.75 * t + 0.375 : t <= 1 ? 1.0 : t;
      return (face - t) * (d - u);
    }
    default: return (3 * d - 2 * c - u) / 8;
  }
}

class Nlcs : public BlockGrid {
 protected:
  // An nx x ny x nz grid of unit cells, the variable 20 with scheme `scheme`, phase-1 fluxes and
  // K3SU; every direction uniform.
  void lay_grid(int32_t nx, int32_t ny, int32_t nz, int32_t scheme) {
    grid_with_patches(nx, ny, nz);
    prepare(scheme);
  }
  void prepare(int32_t scheme) {
    n_ = NX * NY * NZ;
    lay_out({{kVar, "C1", field()}});
    K3SU = words(n_);
    for (int32_t d = 1; d <= 3; ++d) mb_flux[0][0][d] = field();
    for (int32_t a = 1; a <= 3; ++a) mb_uniform[a] = true;
    ISCHM[kVar] = scheme;
    mb_first_phase = true;
    BFC = false;
    LUSCRN = kPrintUnit;
  }
  float& phi(int32_t ix, int32_t iy = 1, int32_t iz = 1) { return F[at(L0WF(kVar), ix, iy, iz)]; }
  // The flux of plus face d (1 N, 3 E, 5 H) of a cell.
  float& flux(int32_t d, int32_t ix, int32_t iy = 1, int32_t iz = 1) {
    return F[at(mb_flux[0][0][d == 1 ? 1 : d == 3 ? 2 : 3], ix, iy, iz)];
  }
  float su(int32_t ix, int32_t iy = 1, int32_t iz = 1) { return F[K3SU + cell_index(ix, iy, iz)]; }
  void clear_su() { std::fill(&F[K3SU + 1], &F[K3SU + n_ + 1], 0.0f); }
  double su_sum() {
    double s = 0.0;
    for (int32_t l = 1; l <= n_; ++l) s += F[K3SU + l];
    return s;
  }
  int32_t n_ = 0;
};

// Upstream, upwind and downstream values on a uniform line, forward (F = 2 through the face of
// cells 2 and 3) and mirrored (F = -2 through the face of cells 1 and 2): the downstream cell
// gains |F| times the classical increment and the upwind cell loses it. The row 0, 1, 4 is the
// one of the hand values 0.5, 1.0, 1.25, 1.25 for F = 1.
TEST_F(Nlcs, LimitedFaceValuesOfTheFourSchemes) {
  const double rows[][3] = {{0, 1, 4},     {0, 0.1f, 1},  {0, 0.5f, 1}, {0, 0.9f, 1},
                            {0, 1.2f, 1},  {1, 0.5f, 0},  {2, 1, 0.8f}, {0, 1, 1},
                            {3, 2.9f, 0},  {-1, 0, 0.25f}};
  for (int32_t scheme = 1; scheme <= 4; ++scheme) {
    for (const auto& r : rows) {
      SCOPED_TRACE(testing::Message() << "scheme " << scheme << " values " << r[0] << " " << r[1] << " " << r[2]);
      const double want = 2.0 * classical(scheme, r[0], r[1], r[2]);
      lay_grid(3, 1, 1, scheme);
      phi(1) = float(r[0]), phi(2) = float(r[1]), phi(3) = float(r[2]);
      flux(3, 2) = 2.0f;
      NLCSCC(kVar);
      EXPECT_NEAR(su(3), want, 2e-6);
      EXPECT_NEAR(su(2), -want, 2e-6);
      EXPECT_EQ(su(1), 0.0f);
      lay_grid(3, 1, 1, scheme);
      phi(3) = float(r[0]), phi(2) = float(r[1]), phi(1) = float(r[2]);
      flux(3, 1) = -2.0f;
      NLCSCC(kVar);
      EXPECT_NEAR(su(1), want, 2e-6);
      EXPECT_NEAR(su(2), -want, 2e-6);
      EXPECT_EQ(su(3), 0.0f);
    }
  }
  const float hand[5] = {0, 0.5f, 1.0f, 1.25f, 1.25f};
  for (int32_t scheme = 1; scheme <= 4; ++scheme) {
    lay_grid(3, 1, 1, scheme);
    phi(1) = 0, phi(2) = 1, phi(3) = 4;
    flux(3, 2) = 1.0f;
    NLCSCC(kVar);
    EXPECT_FLOAT_EQ(su(3), hand[scheme]) << scheme;
  }
}

// The ends of a line, values 1 and 4 in cells 1 and 2 and F = 1 between them: nothing upstream
// gives the central face value; a wall without a COVAL and an inlet of value SAME act as zero
// gradient (no correction); an inlet of value 0 acts as an upstream cell of value 0; a wall of
// value 0 (half a cell away) gives MINMOD the slope 2 of the wall side.
TEST_F(Nlcs, LineEnds) {
  struct Case {
    const char* what;
    int32_t scheme;
    int wall;  // 0 none, 1 wall without COVAL, 2 wall of value 0, 3 inlet SAME, 4 inlet 0
    float want;
  };
  const Case cases[] = {
      {"open end", 1, 0, 1.5f},          {"open end", 2, 0, 1.5f},
      {"open end", 3, 0, 1.5f},          {"open end", 4, 0, 1.5f},
      {"wall, no COVAL", 1, 1, 0.0f},    {"wall, no COVAL", 4, 1, 0.0f},
      {"wall value 0", 1, 2, 1.0f},      {"inlet SAME", 2, 3, 0.0f},
      {"inlet SAME", 3, 3, 0.0f},        {"inlet value 0", 1, 4, 0.5f},
      {"inlet value 0", 4, 4, 1.25f},    {"inlet value 0", 3, 4, 1.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << ", scheme " << c.scheme);
    lay_grid(3, 1, 1, c.scheme);
    phi(1) = 1, phi(2) = 4, phi(3) = 4;
    flux(3, 1) = 1.0f;
    if (c.wall == 1 || c.wall == 2) {
      const int32_t w = patch("WALL", TYPE_WWALL, 1, 1, 1, 1, 1, 1);
      set_flag(1, 1, 1, 25);  // wall patch on the west side
      if (c.wall == 2) covals({{w, kVar, 1.0f, 0.0f}});
      else covals({});
    } else if (c.wall >= 3) {
      const int32_t in = patch("INLET", 3, 1, 1, 1, 1, 1, 1);
      covals({{in, 9, FIXFLU, 1.0f}, {in, kVar, FIXFLU, c.wall == 3 ? SAME : 0.0f}});
      KBPRIM = words(n_);
      for (int32_t l = 1; l <= n_; ++l) F[KBPRIM + l] = 1.0f;
      F[KBPRIM + 1] = 7.0f;  // west face of cell 1 holds a mass-flow condition
    }
    NLCSCC(kVar);
    EXPECT_NEAR(su(2), c.want, 1e-6f);
    EXPECT_NEAR(su(1), -c.want, 1e-6f);
  }
}

// On an x-cyclic line a profile shifted by m cells gives the corrections shifted by m, in both
// flow directions and for every scheme: the seam rows see the rows beyond it for values and
// widths as any other row does.
TEST_F(Nlcs, CyclicLineCommutesWithAShift) {
  const float profile[6] = {0.0f, 1.0f, 4.0f, 3.5f, 2.0f, 0.5f};
  for (const float f : {1.0f, -1.0f}) {
    for (int32_t scheme = 1; scheme <= 4; ++scheme) {
      std::vector<float> first;
      for (int32_t m = 0; m < 6; ++m) {
        SCOPED_TRACE(testing::Message() << "F " << f << " scheme " << scheme << " shift " << m);
        lay_grid(6, 1, 1, scheme);
        KZXCY = words(1);
        F[KZXCY + 1] = 1.0f;
        for (int32_t ix = 1; ix <= 6; ++ix) phi(ix) = profile[(ix - 1 + 6 - m) % 6], flux(3, ix) = f;
        NLCSCC(kVar);
        EXPECT_NEAR(su_sum(), 0.0, 1e-6);
        if (m == 0) {
          for (int32_t ix = 1; ix <= 6; ++ix) first.push_back(su(ix));
          EXPECT_GT(*std::max_element(first.begin(), first.end()), 0.0f);
          continue;
        }
        for (int32_t ix = 1; ix <= 6; ++ix) EXPECT_NEAR(su(ix), first[(ix - 1 + 6 - m) % 6], 1e-6f) << ix;
      }
    }
  }
}

// A linear field on a line of widths 1, 2, 3, 5, 8 (not uniform): every scheme gives the exact
// face value, so the correction of a face is F times (face value - upwind value) in both
// directions; the first cell's downstream face is central, the grid being linear there too.
TEST_F(Nlcs, LinearFieldOnAStretchedLineIsExact) {
  const float widths[6] = {0, 1, 2, 3, 5, 8};
  for (int32_t scheme = 1; scheme <= 4; ++scheme) {
    for (const float f : {1.0f, -1.0f}) {
      SCOPED_TRACE(testing::Message() << "scheme " << scheme << " F " << f);
      lay_grid(5, 1, 1, scheme);
      mb_uniform[1] = false;
      KXYDX = words(5);
      float x = 0.0f, centre[6] = {};
      for (int32_t ix = 1; ix <= 5; ++ix) {
        F[KXYDX + ix] = widths[ix];
        centre[ix] = x + 0.5f * widths[ix];
        x += widths[ix];
      }
      for (int32_t ix = 1; ix <= 5; ++ix) phi(ix) = 3.0f * centre[ix] + 1.0f;
      flux(3, 2) = f;  // the face of cells 2 and 3 only, at x = 3
      NLCSCC(kVar);
      const float upwind = f > 0 ? phi(2) : phi(3);
      const float want = f * (3.0f * 3.0f + 1.0f - upwind);
      EXPECT_NEAR(su(3), want, 1e-5f);
      EXPECT_NEAR(su(2), -want, 1e-5f);
    }
  }
}

// SMART's upper break goes to infinity at K = 8 and below zero beyond: there the curve keeps its
// limit from below (the QUICK segment) and stays finite; an upstream cell twelve times as wide
// as its neighbours (K = 8) gives a finite correction.
TEST_F(Nlcs, SmartBeyondTheUpperBreakStaysFinite) {
  EXPECT_FLOAT_EQ(NLSMRT(2.0f, 2.0f, 3.0f, 1.0f), 2.5f);
  for (const float k : {7.99f, 8.0f, 10.0f, 40.0f}) {
    EXPECT_FLOAT_EQ(NLSMRT(k, 2.0f, 3.0f, 1.8f), 2.3f) << k;
    EXPECT_FLOAT_EQ(NLSMRT(k, -2.0f, -3.0f, -1.8f), -2.3f) << k;
    EXPECT_FLOAT_EQ(NLSMRT(k, 2.0f, 3.0f, 0.1f), 0.4f) << k;  // the lower break holds
  }
  lay_grid(3, 1, 1, 3);
  mb_uniform[1] = false;
  KXYDX = words(3);
  F[KXYDX + 1] = 12.0f, F[KXYDX + 2] = 1.0f, F[KXYDX + 3] = 1.0f;
  phi(1) = 0.0f, phi(2) = 1.0f, phi(3) = 1.5f;
  flux(3, 2) = 1.0f;
  NLCSCC(kVar);
  EXPECT_TRUE(std::isfinite(su(3)));
  EXPECT_NEAR(su(2) + su(3), 0.0f, 1e-7f);
}

// A 4 x 3 x 2 field of mixed values and fluxes: the corrections cancel over the field for every
// scheme, a solid cell takes none, and a uniform field gives none at all.
TEST_F(Nlcs, AntisymmetricAndNothingForAUniformField) {
  for (int32_t scheme = 1; scheme <= 4; ++scheme) {
    lay_grid(4, 3, 2, scheme);
    set_flag(3, 2, 1, 13);
    close_boundaries();
    for (int32_t iz = 1; iz <= 2; ++iz) {
      for (int32_t ix = 1; ix <= 4; ++ix) {
        for (int32_t iy = 1; iy <= 3; ++iy) {
          phi(ix, iy, iz) = std::sin(1.3f * ix + 0.7f * iy * iy + 2.1f * iz);
          for (const int32_t d : {1, 3, 5}) flux(d, ix, iy, iz) = std::cos(0.9f * ix * d + iy - iz);
        }
      }
    }
    NLCSCC(kVar);
    EXPECT_NEAR(su_sum(), 0.0, 1e-5) << scheme;
    EXPECT_EQ(su(3, 2, 1), 0.0f);
    float largest = 0.0f;
    for (int32_t l = 1; l <= n_; ++l) largest = std::max(largest, std::fabs(F[K3SU + l]));
    EXPECT_GT(largest, 0.01f);
    clear_su();
    for (int32_t l = 1; l <= n_; ++l) {
      int32_t ix, iy, iz;
      IJKCEL(l, ix, iy, iz);
      phi(ix, iy, iz) = 2.5f;
    }
    NLCSCC(kVar);
    for (int32_t l = 1; l <= n_; ++l) EXPECT_EQ(F[K3SU + l], 0.0f) << l;
  }
}

// A 6-cell line cut into two blocks linked 1:1 between cells 3 and 4: NLCSMB gives what NLCSCC
// gives on the same line without the link, cell by cell.
TEST_F(Nlcs, OneToOneLinkAsWithoutIt) {
  const float values[7] = {0, 0.0f, 1.0f, 4.0f, 3.0f, 3.5f, 1.0f};
  for (int32_t scheme = 1; scheme <= 4; ++scheme) {
    for (const float f : {1.0f, -1.0f}) {
      SCOPED_TRACE(testing::Message() << "scheme " << scheme << " F " << f);
      float plain[7] = {};
      lay_grid(6, 1, 1, scheme);
      for (int32_t ix = 1; ix <= 6; ++ix) phi(ix) = values[ix], flux(3, ix) = ix < 6 ? f : 0.0f;
      NLCSCC(kVar);
      for (int32_t ix = 1; ix <= 6; ++ix) plain[ix] = su(ix);
      side_by_side(6, 1, 1, 3);
      ASSERT_TRUE(linked(3, 3, 1, 1));
      prepare(scheme);
      for (int32_t ix = 1; ix <= 6; ++ix) phi(ix) = values[ix], flux(3, ix) = ix < 6 ? f : 0.0f;
      NLCSMB(kVar);
      for (int32_t ix = 1; ix <= 6; ++ix) EXPECT_NEAR(su(ix), plain[ix], 1e-6f) << ix;
    }
  }
}

// Two blocks joined east face to east face (the second block runs the other way): the path of
// the fluid is cells 1, 2, 4, 3. The face both cells meet as a plus face is corrected once, and
// the correction is that of the same path laid out as one line.
TEST_F(Nlcs, FaceBetweenTwoPlusFacesOnce) {
  const float v[5] = {0, 0.0f, 1.0f, 2.5f, 4.0f};  // by cell: cell 4 holds the path's third value
  for (int32_t scheme = 1; scheme <= 4; ++scheme) {
    SCOPED_TRACE(testing::Message() << "scheme " << scheme);
    lay_grid(4, 1, 1, scheme);
    phi(1) = v[1], phi(2) = v[2], phi(3) = v[4], phi(4) = v[3];
    flux(3, 1) = 1.0f, flux(3, 2) = 1.0f, flux(3, 3) = 1.0f;
    NLCSCC(kVar);
    const float path[5] = {0, su(1), su(2), su(3), su(4)};
    grid_with_patches(4, 1, 1);
    patch("MBD1", 8, 1, 2, 1, 1, 1, 1);
    patch("MBD2", 8, 3, 4, 1, 1, 1, 1);
    patch("MBL1-2", 2, 2, 2, 1, 1, 1, 1);
    patch("MBL2-1", 2, 4, 4, 1, 1, 1, 1);
    build_links(2);
    ASSERT_EQ(link(3, 2, 1, 1).first, 4);
    ASSERT_EQ(LNKFAC(3, 2, link(3, 2, 1, 1).first, link(3, 2, 1, 1).second), 3);
    prepare(scheme);
    for (int32_t ix = 1; ix <= 4; ++ix) phi(ix) = v[ix];
    flux(3, 1) = 1.0f, flux(3, 2) = 1.0f;
    flux(3, 4) = -1.0f;  // the same face seen from cell 4: out of cell 2, into cell 4
    flux(3, 3) = -1.0f;  // from cell 4 to cell 3
    NLCSMB(kVar);
    EXPECT_NEAR(su(1), path[1], 1e-6f);
    EXPECT_NEAR(su(2), path[2], 1e-6f);
    EXPECT_NEAR(su(4), path[3], 1e-6f);
    EXPECT_NEAR(su(3), path[4], 1e-6f);
  }
}

// A coarse block whose high face meets a 2 x 2 box of a finer block: each far cell takes its part
// of the face with the flux of its slot; what the coarse cells lose the fine cells gain, and a
// uniform field gives nothing across the link.
TEST_F(Nlcs, SeveralFarCellsAcrossALink) {
  twice_finer_above();
  KSUBF[SUBFACE_FLUX_PHASE1] = KSUBF[1];
  LSUBPT[SUBFACE_FLUX_PHASE1][5] = LSUBPT[1][5];
  for (int32_t scheme = 1; scheme <= 4; ++scheme) {
    prepare(scheme);
    for (int32_t l = 1; l <= n_; ++l) {
      int32_t ix, iy, iz;
      IJKCEL(l, ix, iy, iz);
      phi(ix, iy, iz) = 0.3f * ix + 0.2f * iy * iy + 1.1f * iz * iz;
      flux(5, ix, iy, iz) = 0.25f;
    }
    for (int32_t ix = 1; ix <= 2; ++ix) {
      for (int32_t iy = 1; iy <= 2; ++iy) {
        const int32_t p0 = LNKPOS(LSUBPT[SUBFACE_FLUX_PHASE1][5], cell_index(ix, iy, 2), 5);
        for (int32_t k = 1; k <= 4; ++k) F[p0 + k] = 0.25f * k;
      }
    }
    NLCSMB(kVar);
    EXPECT_NEAR(su_sum(), 0.0, 1e-5) << scheme;
    double fine = 0.0;
    for (int32_t ix = 1; ix <= 4; ++ix) {
      for (int32_t iy = 1; iy <= 4; ++iy) fine += su(ix, iy, 3);
    }
    EXPECT_GT(fine, 0.01) << scheme;  // the link faces carry corrections into the fine block
    clear_su();
    for (int32_t l = 1; l <= n_; ++l) {
      int32_t ix, iy, iz;
      IJKCEL(l, ix, iy, iz);
      phi(ix, iy, iz) = -1.5f;
    }
    NLCSMB(kVar);
    for (int32_t l = 1; l <= n_; ++l) EXPECT_EQ(F[K3SU + l], 0.0f) << l;
  }
}

// The stop of a k-like variable at a wall whose value is not TLPX2 (IENUTA not 3, 4 or 8); with
// IENUTA 3 the wall value is used for KE, and a variable without a wall COVAL takes the cell's.
TEST_F(Nlcs, WallStop) {
  lay_grid(3, 1, 1, 1);
  lay_out({{kVar, "C1", field()}, {12, "KE", field()}});
  const int32_t w = patch("WALL", TYPE_WWALL, 1, 1, 1, 1, 1, 1);
  covals({{w, 12, 1.0f, 0.3f}});
  IENUTA = 3;
  EXPECT_FLOAT_EQ(NLCSWL(4, 12, 1, 1, 1, 2.0f), 0.3f);
  EXPECT_FLOAT_EQ(NLCSWL(4, kVar, 1, 1, 1, 2.0f), 2.0f);
  IENUTA = 0;
  EXPECT_THROW(NLCSWL(4, 12, 1, 1, 1, 2.0f), ProgramStop);
  // The message, then the error stop's own line.
  const auto lines = printed();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], " ERROR !!! At present, CCM-NLCS supports");
  EXPECT_EQ(lines[lines.size() - 2], "       only VAL=TLPX2 for high-RE models.");
  EXPECT_EQ(lines.back(), " error stop");
}

// An inlet (mass COVAL FIXFLU) without a COVAL of the variable stops the run; a face without a
// boundary patch is no inlet.
TEST_F(Nlcs, InletStop) {
  lay_grid(3, 1, 1, 1);
  const int32_t in = patch("INLET", 3, 1, 1, 1, 1, 1, 1);
  covals({{in, 9, FIXFLU, 1.0f}});
  int32_t flag = -1;
  float value = -1.0f;
  VALIO(3, kVar, 1, 1, 1, flag, value);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(value, 0.0f);
  EXPECT_THROW(VALIO(4, kVar, 1, 1, 1, flag, value), ProgramStop);
  const auto lines = printed();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], " ERROR: INLET patch found, no value set.");
  EXPECT_EQ(lines[lines.size() - 2], "   RUN terminated from VALIO !!!");
  EXPECT_EQ(lines.back(), " error stop");
}

}  // namespace
}  // namespace braxo
