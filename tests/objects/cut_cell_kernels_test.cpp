// The kernels of the cut-cell geometry on small hand cases: slicing (a vertex that touches the
// plane, facets lying in it, a plane beside the limb), flat-facet removal with the limb ranges,
// the list steps (lone crossing, merges of segments along a line, states), the pieces and values
// of one edge, and the plane positions.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "finegrid/domain_case.hpp"
#include "objects/cut_cell_build.hpp"
#include "objects/object_data.hpp"

namespace braxo::testing_support {
namespace {

using P3 = std::array<float, 3>;
using Facet = std::array<P3, 4>;

class Kernels : public DomainCase {
 protected:
  void SetUp() override {
    DomainCase::SetUp();
    main_grid({1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f});
    cut_cell_build = CutCellBuild{};
  }
  void TearDown() override {
    cut_cell_build = CutCellBuild{};
    DomainCase::TearDown();
  }
  // A facet block of the facets as one limb, with the work stores the kernels use.
  void facets(const std::vector<Facet>& fs) {
    CutCellBuild& b = cut_cell_build;
    const int32_t n = static_cast<int32_t>(fs.size());
    b.block = block(12 * n + 8);
    F[b.block + 1] = static_cast<float>(n);
    for (int d = 0; d < 3; ++d) {
      F[b.block + 2 + 2 * d] = 1e30f;
      F[b.block + 3 + 2 * d] = -1e30f;
    }
    for (int32_t j = 1; j <= n; ++j)
      for (int i = 0; i < 4; ++i)
        for (int d = 0; d < 3; ++d) {
          const float v = fs[j - 1][i][d];
          F[b.block + 12 * j - 3 + 3 * i + d] = v;
          F[b.block + 2 + 2 * d] = std::min(F[b.block + 2 + 2 * d], v);
          F[b.block + 3 + 2 * d] = std::max(F[b.block + 3 + 2 * d], v);
        }
    b.limb_first = 1;
    b.limb_last = n;
    for (int w = 0; w < 6; ++w) b.limb_box[w] = F[b.block + 2 + w];
    b.maxfac = n;
    b.segs_words = 20 * n + 1;
    b.segs = block(b.segs_words);
    for (int s = 0; s < 6; ++s) b.fbox[s] = block(n);
    b.line_words = 24 * n + 1;
    b.line = block(b.line_words);
    PBFBOX();
  }
  static int32_t segments() { return word_nint(cut_cell_build.segs + 1); }
  static std::array<float, 5> segment(int32_t s) {
    std::array<float, 5> v;
    for (int w = 0; w < 5; ++w) v[w] = F[cut_cell_build.segs + 5 * (s - 1) + 2 + w];
    return v;
  }
  // A list store of (p, q) entries.
  static int32_t list(const std::vector<std::array<float, 2>>& entries) {
    const int32_t l = block(2 * static_cast<int32_t>(entries.size()) + 1);
    F[l + 1] = static_cast<float>(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) {
      F[l + 2 + 2 * e] = entries[e][0];
      F[l + 3 + 2 * e] = entries[e][1];
    }
    return l;
  }
  static std::vector<std::array<float, 2>> entries(int32_t l) {
    std::vector<std::array<float, 2>> v;
    for (int32_t e = 0; e < word_nint(l + 1); ++e) v.push_back({F[l + 2 + 2 * e], F[l + 3 + 2 * e]});
    return v;
  }
};

TEST_F(Kernels, Slicing) {
  // A triangle whose apex touches the plane z = 1.
  const Facet apex{{{0, 0, 0}, {1, 0, 0}, {2, 2, 1}, {2, 2, 1}}};
  facets({apex});
  PBSLIC(1, 2, 3, 1.0f);
  EXPECT_EQ(segments(), 0) << "a vertex touching the plane";
  PBSLIC(1, 2, 3, 0.5f);
  ASSERT_EQ(segments(), 1);
  // Rising crossing (edge 2-3) first, falling (edge 3-4 degenerate, 4-1) second.
  const std::array<float, 5> s = segment(1);
  EXPECT_NEAR(s[0], 1.5f, 1e-5f);
  EXPECT_NEAR(s[1], 1.0f, 1e-5f);
  EXPECT_NEAR(s[2], 1.0f, 1e-5f);
  EXPECT_NEAR(s[3], 1.0f, 1e-5f);
  EXPECT_EQ(s[4], 0.0f);
  PBSLIC(1, 2, 3, 1.5f);
  EXPECT_EQ(segments(), 0) << "a plane beside the limb";

  // A square in the plane z = 1, counter-clockwise seen from +z (the object below): its edges
  // reversed with TAG -1; turned the other way, in order with TAG +1; a triangle's repeated
  // point gives no segment. A far facet across the plane gives the limb its depth in z (a limb
  // without depth is passed over) and its own segment.
  const Facet far{{{10, 0, 0}, {10, 1, 0}, {10, 1, 2}, {10, 0, 2}}};
  const Facet up{{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
  const Facet down{{{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}}};
  const Facet tri{{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {1, 1, 1}}};
  facets({up, far});
  PBSLIC(1, 2, 3, 1.0f);
  ASSERT_EQ(segments(), 5);
  EXPECT_EQ(segment(1), (std::array<float, 5>{0, 0, 0, 1, -1}));  // edge 4-1 reversed
  facets({down, far});
  PBSLIC(1, 2, 3, 1.0f);
  ASSERT_EQ(segments(), 5);
  EXPECT_EQ(segment(1), (std::array<float, 5>{1, 0, 0, 0, 1}));  // edge 4-1 as it runs
  facets({tri, far});
  PBSLIC(1, 2, 3, 1.0f);
  EXPECT_EQ(segments(), 4);
}

TEST_F(Kernels, FlatFacetsGoAndLimbRangesFollow) {
  // Four facets, the first and third flat in z; limbs 1..2 and 3..4 of object 1.
  const Facet flat{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
  const Facet side{{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}};
  facets({flat, side, flat, side});
  const int32_t store = block(2 + 2 * LIMB_RECORD_WORDS);
  F[store + 1] = 2.0f;
  F[store + 2] = 1.0f;
  F[store + 3] = 1.0f, F[store + 4] = 2.0f;
  F[store + 3 + LIMB_RECORD_WORDS] = 3.0f, F[store + 4 + LIMB_RECORD_WORDS] = 4.0f;
  LIMBL0.assign(2, 0);
  LIMBL0[1] = store;
  cut_cell_build.ivrp = 1;
  const int32_t b = cut_cell_build.block;
  PBCAPS(b, 1, 2, 3);
  EXPECT_EQ(F[b + 1], 2.0f);
  EXPECT_EQ(F[b + 9 + 8], 1.0f) << "the second facet moved to the first place";
  EXPECT_EQ(F[store + 3], 1.0f);
  EXPECT_EQ(F[store + 4], 1.0f);
  EXPECT_EQ(F[store + 3 + LIMB_RECORD_WORDS], 2.0f);
  EXPECT_EQ(F[store + 4 + LIMB_RECORD_WORDS], 2.0f);
  LIMBL0.clear();
}

TEST_F(Kernels, ListSteps) {
  struct Case {
    const char* what;
    std::vector<std::array<float, 2>> in, out;
  };
  // PBCLEN then PBSTAT: 1 fluid after, 4 solid after, 2 and 3 along a run of segments.
  const Case cases[] = {
      {"crossings in and out", {{0.2f, 1}, {0.8f, -1}}, {{0.2f, 4}, {0.8f, 1}}},
      {"a touch cancels", {{0.2f, 1}, {0.5f, 1}, {0.5f, -1}, {0.8f, -1}},
       {{0.2f, 4}, {0.8f, 1}}},
      {"a repeated crossing", {{0.2f, 1}, {0.2f * (1 + 1e-5f), 1}, {0.8f, -1}},
       {{0.2f, 4}, {0.8f, 1}}},
      {"two head-to-head runs merge, alternating", {{0.2f, 2}, {0.2f, -2}, {0.7f, -2}, {0.7f, 2}},
       {{0.2f, 4}, {0.7f, 1}}},
      {"a run along the line inside", {{0.1f, 1}, {0.4f, -2}, {0.6f, -2}, {0.9f, -1}},
       {{0.1f, 4}, {0.4f, 2}, {0.6f, 4}, {0.9f, 1}}},
      {"a run before any crossing keeps -2", {{0.4f, -2}, {0.6f, -2}}, {{0.4f, 2}, {0.6f, -2}}},
      {"a +2 run", {{0.4f, 2}, {0.6f, 2}}, {{0.4f, 3}, {0.6f, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t l = list(c.in);
    PBCLEN(l);
    PBSTAT(l);
    const std::vector<std::array<float, 2>> got = entries(l);
    ASSERT_EQ(got.size(), c.out.size());
    for (size_t e = 0; e < got.size(); ++e) {
      EXPECT_NEAR(got[e][0], c.out[e][0], 1e-5f);
      EXPECT_EQ(got[e][1], c.out[e][1]);
    }
  }
  // Sorting by position, all words of an entry moving together.
  const int32_t l = block(10);
  const float words[10] = {3, 0.7f, 1, 5, 0.2f, -1, 6, 0.5f, 2, 7};
  std::copy(words, words + 10, F + l + 1);
  PBSORT(l, 3);
  EXPECT_EQ((std::vector<float>(F + l + 2, F + l + 11)),
            (std::vector<float>{0.2f, -1, 6, 0.5f, 2, 7, 0.7f, 1, 5}));
}

TEST_F(Kernels, PiecesAndValuesOfAnEdge) {
  struct Case {
    const char* what;
    std::vector<std::array<float, 2>> list;  // (p, state after)
    int32_t k, s;                            // entries passed before the edge, state after them
    float a, b;                              // value for the cell at L and at L-1
  };
  // The edge runs from 0 to 1.
  const Case cases[] = {
      {"solid above 0.3", {{0.3f, 4}, {5, 1}}, 0, 1, 0.7f, 0.7f},
      {"solid below 0.3", {{-1, 4}, {0.3f, 1}}, 1, 4, -0.3f, -0.3f},
      {"within 1% of the low end", {{0.005f, 4}, {5, 1}}, 0, 1, EDGE_SOLID, EDGE_SOLID},
      {"within 1% of the high end", {{0.995f, 4}, {5, 1}}, 0, 1, 0.0f, 0.0f},
      {"crossed twice", {{0.3f, 4}, {0.6f, 1}}, 0, 1, EDGE_AMBIGUOUS, EDGE_AMBIGUOUS},
      {"no entry left: the carried state", {{-1, 4}}, 1, 4, EDGE_SOLID, EDGE_SOLID},
      {"along a run of segments", {{-1, 2}, {5, 1}}, 1, 2, EDGE_SOLID, 0.0f},
      {"along a +2 run", {{-1, 3}, {5, 1}}, 1, 3, 0.0f, EDGE_SOLID},
      {"a -2 kept before any crossing", {{-1, -2}, {5, 1}}, 1, -2, EDGE_SOLID, EDGE_SOLID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t l = list(c.list);
    int32_t k = c.k, s = c.s;
    EdgePieces pieces, a, b;
    PBEPCS(l, 0.0f, 1.0f, k, s, pieces);
    PBEVIW(pieces, a, b);
    EXPECT_NEAR(PBEVAL(a), c.a, 1e-6f);
    EXPECT_NEAR(PBEVAL(b), c.b, 1e-6f);
  }
}

TEST_F(Kernels, PlanePositionsAndALoneCrossing) {
  cut_cell_build.nxd = NX;
  EXPECT_EQ(GETPL(1, 1), 0.0f);
  EXPECT_EQ(GETPL(1, 3), 2.0f);
  EXPECT_EQ(GETPL(2, 5), 4.0f);
  EXPECT_EQ(GETPL(4, 1), -1.0E30f) << "a direction outside 1..3";
  // A face line of a one-cell-thick box that meets a single segment: every edge along it fluid.
  const Facet wall{{{2.5f, -1, -1}, {2.5f, 9, -1}, {2.5f, 9, 9}, {2.5f, -1, 9}}};
  facets({wall});
  CutCellBuild& b = cut_cell_build;
  b.two_d = true;
  b.ixf = 1, b.ixl = 4, b.iyf = 1, b.iyl = 4, b.izf = 1, b.izl = 1;
  b.nxo = 4, b.nyo = 4, b.nzo = 1;
  b.maxcel = 16;
  b.edge = block(12 * 16);
  for (int32_t w = 1; w <= 12 * 16; ++w) F[b.edge + w] = -5.0f;
  // One segment across the x lines at y = 2 only (from y 1.5 to 2.5).
  F[b.segs + 1] = 1.0f;
  const float seg[5] = {2.5f, 1.5f, 2.5f, 2.5f, 0.0f};
  std::copy(seg, seg + 5, F + b.segs + 2);
  PBLINE(1, 1, 1, 2, 3, true);
  // Line y = 2 (L = 3): edges 1 of the cells in row 3 and 9 of row 2.
  for (int32_t ix = 1; ix <= 4; ++ix) {
    EXPECT_EQ(F[b.edge + 12 * (b.box_cell(ix, 3, 1) - 1) + 1], 0.0f);
    EXPECT_EQ(F[b.edge + 12 * (b.box_cell(ix, 2, 1) - 1) + 9], 0.0f);
  }
}

}  // namespace
}  // namespace braxo::testing_support
