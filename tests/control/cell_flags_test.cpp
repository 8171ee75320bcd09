// The cell flag words of small grids against bits computed here, their text form, the patch bits
// and the display fields.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "control/cell_flags.hpp"
#include "control/flag_display.hpp"
#include "control/startup_case.hpp"
#include "control/startup_words.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "util/patch/patch_access.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo::testing_support {
namespace {

uint32_t bits(std::initializer_list<int> list) {
  uint32_t w = 0;
  for (int b : list) w |= 1u << b;
  return w;
}


// The flag words of a grid worked out cell by cell from its material indices and face
// porosities, read with the default class keys (solid above 99.5, porous 198, vacant 199).
struct FlagGrid {
  int nx, ny, nz;
  std::vector<float> prps, epor, npor, hpor;  // (ix, iy, iz) 1-based, absent field: empty
  std::vector<bool> cyclic;                   // per slab

  size_t k(int ix, int iy, int iz) const {
    return static_cast<size_t>(((iz - 1) * nx + (ix - 1)) * ny + (iy - 1));
  }
  float m(int ix, int iy, int iz) const { return prps.empty() ? 0.0f : prps[k(ix, iy, iz)]; }
  static float p(const std::vector<float>& f, size_t at) { return f.empty() ? 1.0f : f[at]; }

  uint32_t expected(int ix, int iy, int iz) const {
    auto solid = [](float v) { return v > 99.5f; };
    auto vacant = [](float v) { return v == 199.0f; };
    const float c = m(ix, iy, iz);
    uint32_t w = 0;
    if (solid(c)) w |= bits({13});
    if (vacant(c)) w |= bits({14});
    if (c == 198.0f) w |= bits({15});
    // One side: the face bit, the blocked-side bit, and the zero-porosity bit (which blocks too).
    auto side = [&](bool edge, int jx, int jy, int jz, float porosity, int f, int bo, int f0) {
      if (edge) {
        w |= bits({bo});
        return;
      }
      const float n = m(jx, jy, jz);
      if (solid(c) != solid(n)) w |= bits({f});
      if (vacant(n)) w |= bits({bo});
      if (porosity == 0.0f) w |= bits({f0, bo});
    };
    side(iy == ny, ix, iy + 1, iz, p(npor, k(ix, iy, iz)), 1, 7, 16);
    side(iy == 1, ix, iy - 1, iz, iy > 1 ? p(npor, k(ix, iy - 1, iz)) : 1.0f, 2, 8, 17);
    const bool cyc = cyclic[static_cast<size_t>(iz - 1)];
    const int east = ix == nx ? 1 : ix + 1, west = ix == 1 ? nx : ix - 1;
    side(nx == 1 || (ix == nx && !cyc), east, iy, iz, p(epor, k(ix, iy, iz)), 3, 9, 18);
    side(nx == 1 || (ix == 1 && !cyc), west, iy, iz, p(epor, k(west, iy, iz)), 4, 10, 19);
    side(iz == nz, ix, iy, iz + 1, p(hpor, k(ix, iy, iz)), 5, 11, 20);
    side(iz == 1, ix, iy, iz - 1, iz > 1 ? p(hpor, k(ix, iy, iz - 1)) : 1.0f, 6, 12, 21);
    return w;
  }
};

// Variables 16.. are the fields of `g` that exist, each set cell by cell through INIVAL patches
// where it differs from its uniform value `FIINIT`.
BrxdatRun flag_grid_run(const FlagGrid& g) {
  BrxdatRun r = startup_run(g.nx, g.ny, g.nz);
  int n = 16;
  auto field = [&](const char* name, const std::vector<float>& values, float uniform) {
    if (values.empty()) return;
    r.variable(n, name).set("ISLN", 2).set("FIINIT", static_cast<double>(uniform));
    for (int iz = 1; iz <= g.nz; ++iz) {
      for (int ix = 1; ix <= g.nx; ++ix) {
        for (int iy = 1; iy <= g.ny; ++iy) {
          const float v = values[g.k(ix, iy, iz)];
          if (v == uniform) continue;
          const std::string patch = std::string(1, name[0]) + std::to_string(ix) +
                                    std::to_string(iy) + std::to_string(iz);
          const int at = r.patch(patch, "INIVAL",
                                 {.ixf = ix, .ixl = ix, .iyf = iy, .iyl = iy, .izf = iz, .izl = iz});
          r.coval(at, n, 0.0f, v);
        }
      }
    }
    // The porosity fields are found by the settings that give their numbers.
    if (std::string_view(name) != "PRPS") r.set(name, n);
    ++n;
  };
  field("PRPS", g.prps, 0.0f);
  field("EPOR", g.epor, 1.0f);
  field("NPOR", g.npor, 1.0f);
  field("HPOR", g.hpor, 1.0f);
  bool any_cyclic = false;
  std::vector<float> offsets;
  for (bool c : g.cyclic) {
    any_cyclic = any_cyclic || c;
    offsets.push_back(c ? 0.5f : 0.0f);
  }
  if (any_cyclic) r.set("XCYCLE", true).xcyclic_offsets(offsets);
  return r;
}

class CellFlags : public StartupCase {
 protected:
  // Starts the run of `g` with every slab in core and again out of core; in both the flag words
  // must be those worked out. `check` sees the in-core words.
  void expect_flags_in_and_out_of_core(const FlagGrid& g, const std::function<void()>& check) {
    int32_t full = 0;
    for (bool out : {false, true}) {
      SCOPED_TRACE(out ? "out of core" : "in core");
      fresh_state();
      not_built_record_only = true;  // the object routines of the slab features
      try {
        start(flag_grid_run(g), [full, out] {
          if (out) NFMAX = full - 1;
        });
      } catch (...) {
        std::string seen;
        for (const std::string& l : printed()) seen += l + "\n";
        FAIL() << seen;
      }
      ASSERT_EQ(ALLSLB, !out);
      full = NFTOT;
      for (int iz = 1; iz <= g.nz; ++iz) {
        for (int ix = 1; ix <= g.nx; ++ix) {
          for (int iy = 1; iy <= g.ny; ++iy) {
            EXPECT_EQ(flags(ix, iy, iz), g.expected(ix, iy, iz)) << ix << "," << iy << "," << iz;
          }
        }
      }
      if (!out) check();
    }
  }
};

TEST_F(CellFlags, SidesOfSmallGrids) {
  {
    SCOPED_TRACE("1 x 1 x 4");
    BrxdatRun r = startup_run(1, 1, 4);
    r.variable(16, "C1").set("ISLN", 2);
    start(r);
    for (int iz = 1; iz <= 4; ++iz) {
      uint32_t expect = bits({7, 8, 9, 10});
      if (iz == 1) expect |= bits({12});
      if (iz == 4) expect |= bits({11});
      EXPECT_EQ(flags(1, 1, iz), expect) << iz;
    }
  }
  {
    SCOPED_TRACE("parabolic, one slab");
    fresh_state();
    BrxdatRun r = startup_run(2, 1, 3);
    r.set("PARAB", true).set("LITHYD", 1);
    r.variable(7, "W1").set("ISLN", 2);
    start(r);
    EXPECT_EQ(flags(1, 1, 1), bits({7, 8, 10}));
    EXPECT_EQ(flags(2, 1, 1), bits({7, 8, 9}));
  }
}

TEST_F(CellFlags, XCyclicSlabsJoinTheirFirstAndLastColumns) {
  // Slabs 1 and 3 are x-cyclic, 2 and 4 are not. A solid cell and a zero east-face porosity stand in the
  // last column, so that the seam shows in the first column's west bits and the last column's
  // east bits.
  FlagGrid g{3, 2, 4, {}, {}, {}, {}, {true, false, true, false}};
  g.prps.assign(24, 0.0f);
  g.epor.assign(24, 1.0f);
  for (int iz = 1; iz <= 4; ++iz) {
    g.prps[g.k(3, 1, iz)] = 100.0f;
    g.epor[g.k(3, 2, iz)] = 0.0f;
  }
  expect_flags_in_and_out_of_core(g, [] {
    // The seam cells of slab 1, bit for bit: WF from the solid across the seam; WF0 and WBO
    // from the last column's shut east face; EF and EF0, EBO on the other side.
    EXPECT_EQ(flags(1, 1, 1), 0x00001110u);  // WF SBO LBO
    EXPECT_EQ(flags(1, 2, 1), 0x00081480u);  // NBO WBO LBO WF0
    EXPECT_EQ(flags(3, 1, 1), 0x0000311Au);  // NF EF WF SBO LBO SLD
    EXPECT_EQ(flags(3, 2, 1), 0x00041284u);  // SF NBO EBO LBO EF0
    // Slab 4 ends at the domain's sides; a shut east face at the edge adds no EF0.
    EXPECT_EQ(flags(1, 1, 4), 0x00000D00u);  // SBO WBO HBO
    EXPECT_EQ(flags(3, 2, 4), 0x00000A84u);  // SF NBO EBO HBO
  });
}

TEST_F(CellFlags, SolidVacantAndPorousCellsWithShutFaces) {
  // 2 x 3 x 4: a solid, a vacant and a porous cell; a zero north, east and high face porosity.
  FlagGrid g{2, 3, 4, {}, {}, {}, {}, {false, false, false, false}};
  g.prps.assign(24, 0.0f);
  g.epor.assign(24, 1.0f);
  g.npor.assign(24, 1.0f);
  g.hpor.assign(24, 1.0f);
  g.prps[g.k(1, 1, 1)] = 100.0f;
  g.prps[g.k(1, 2, 2)] = 199.0f;
  g.prps[g.k(2, 2, 2)] = 198.0f;
  g.npor[g.k(2, 1, 3)] = 0.0f;
  g.epor[g.k(1, 3, 3)] = 0.0f;
  g.hpor[g.k(2, 3, 1)] = 0.0f;
  expect_flags_in_and_out_of_core(g, [] {
    // The vacant and the porous cell are solid by their indices too (both above 99.5): no face
    // between them, but the vacant one blocks the porous one's west side.
    EXPECT_EQ(flags(1, 2, 2), bits({13, 14, 1, 2, 10, 5, 6}));
    EXPECT_EQ(flags(2, 2, 2), bits({13, 15, 1, 2, 9, 10, 5, 6}));
    // The fluid cell below the vacant one: its high side is a face and blocked.
    EXPECT_EQ(flags(1, 2, 1), bits({2, 5, 10, 11, 12}));
    // A zero face porosity shuts the face from both of its cells.
    EXPECT_EQ(flags(2, 1, 3), bits({16, 7, 8, 9}));
    EXPECT_EQ(flags(2, 2, 3), bits({17, 8, 6, 9}));
    EXPECT_EQ(flags(1, 3, 3), bits({18, 9, 7, 10}));
    EXPECT_EQ(flags(2, 3, 3), bits({19, 10, 7, 9}));
    EXPECT_EQ(flags(2, 3, 1), bits({20, 11, 7, 9, 12}));
    EXPECT_EQ(flags(2, 3, 2), bits({21, 12, 7, 2, 9}));
  });
}

TEST_F(CellFlags, PatchBitsAndDisplayFields) {
  BrxdatRun r = startup_run(3, 2, 2);
  r.set("STEADY", false).set("LSTEP", 10);
  r.variable(9, "R1").set("ISLN", 2);
  r.variable(16, "#EWP").set("ISLN", 2);
  r.variable(17, "#XYZ").set("ISLN", 2);
  r.patch("WALLE", "EWALL", {.ixf = 2, .ixl = 2, .iyl = 2, .izl = 2, .itf = 5, .itl = 10});
  r.patch("WALLN", "NWALL", {.ixl = 1, .iyl = 1, .izl = 1, .itl = 10});
  // Mass sources: R1 COVALs mark the patches.
  const int src = r.patch("SRC", "NORTH", {.ixf = 3, .ixl = 3, .izf = 2, .izl = 2, .itl = 10});
  const int cells = r.patch("CELLS", "CELL", {.ixl = 1, .iyf = 2, .iyl = 2, .izl = 1, .itl = 10});
  r.coval(src, 9, r.get_real("FIXFLU"), 1.0f);
  r.coval(cells, 9, r.get_real("FIXFLU"), 1.0f);
  start(r);
  for (int iz = 1; iz <= 2; ++iz) FILLNXY(M0F[17] + (iz - 1) * NFM, 3.0f);
  EXPECT_EQ(flags(2, 1, 1) & bits({24}), 0u) << "the east wall acts from step 5 on";
  EXPECT_NE(flags(1, 1, 1) & bits({22}), 0u);
  EXPECT_NE(flags(3, 1, 2) & bits({29}), 0u) << "a NORTH mass source sets bit 29";
  EXPECT_EQ(flags(1, 2, 1) & bits({28, 29, 30}), 0u) << "a CELL mass source sets nothing";
  SETWPT(6);
  EXPECT_NE(flags(2, 1, 1) & bits({24}), 0u);
  EXPECT_NE(flags(1, 1, 1) & bits({22}), 0u) << "bits are only set";

  FACDSP(L0FACE, NX, NY, NZ, NFM);
  for (int iz = 1; iz <= 2; ++iz) {
    for (int ix = 1; ix <= 3; ++ix) {
      for (int iy = 1; iy <= 2; ++iy) {
        EXPECT_EQ(at(16, ix, iy, iz), ix == 2 ? 1.11111f : 0.0f);
        EXPECT_EQ(at(17, ix, iy, iz), 3.0f) << "#XYZ is no bit name";
      }
    }
  }
}

TEST_F(CellFlags, DisplayFieldsOutOfCoreKeepTheOtherStores) {
  auto run = [] {
    BrxdatRun r = startup_run(2, 2, 5);
    r.variable(16, "#WBO").set("ISLN", 2);
    r.variable(17, "C1").set("ISLN", 2).set("FIINIT", 8.0);
    return r;
  };
  start(run());
  const int32_t full = NFTOT;
  fresh_state();
  try {
    start(run(), [full] { NFMAX = full - 1; });
  } catch (...) {
    std::string seen;
    for (const std::string& l : printed()) seen += l + "\n";
    FAIL() << seen;
  }
  ASSERT_FALSE(ALLSLB);
  FACDSP(L0FACE, NX, NY, NZ, NFM);
  for (int iz = 1; iz <= 5; ++iz) {
    REDSLB(IDAT[DEPENDENT_SCRATCH_UNIT_WORD], iz, M0FRST, NM);
    for (int ix = 1; ix <= 2; ++ix) {
      for (int iy = 1; iy <= 2; ++iy) {
        const int i = (ix - 1) * NY + iy;
        EXPECT_EQ(F[M0F[16] + i], ix == 1 ? 1.11111f : 0.0f) << iz;
        EXPECT_EQ(F[M0F[17] + i], 8.0f) << iz;
      }
    }
  }
}

TEST_F(CellFlags, TextOfAFlagWord) {
  NX = NY = NZ = 1;
  NXNYST = 1;
  L0FACE = 100;
  const struct {
    std::initializer_list<int> set;
    const char* text;
  } cases[] = {
      {{13}, "00000 00000 00100 00000 00000 00000 00"},
      {{1, 32 - 1}, "10000 00000 00000 00000 00000 00000 10"},
      {{}, "00000 00000 00000 00000 00000 00000 00"},
  };
  for (const auto& c : cases) {
    set_word_int(101, static_cast<int32_t>(bits(c.set)));
    std::string s;
    BITSTR(s, 38, 1);
    EXPECT_EQ(s, c.text);
  }
}

}  // namespace
}  // namespace braxo::testing_support
