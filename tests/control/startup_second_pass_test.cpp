// The second start-up pass on cases that solve nothing: initial fields by patch, the user's
// routine, the bounds pass, the relaxation defaults and TFRAC; the same fields out of core.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/dispatcher.hpp"
#include "control/patch_initial_values.hpp"
#include "control/startup_case.hpp"
#include "control/startup_words.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {
namespace {

// Runs the start-up through both passes and compares the stored fields, cell by cell, with
// profiles worked out from the grid. One builder, fields_case(), gives most variables an initial
// value and a patch; the tests run it with patch values replacing or adding, and with too little
// memory for all slabs. The user's routine is a recording one that shares its call list with the
// tests, so the list is cleared before a run. Smaller runs cover the false time step and the
// stops.
constexpr int kNX = 6, kNY = 4, kNZ = 3;
constexpr int kStored = 2;
// Cumulative x fractions of uneven cells: faces XU = 6*frac, centres halfway.
const std::vector<float> kXFrac = {0.1f, 0.2f, 0.3f, 0.5f, 0.8f, 1.0f};

// East face of column ix: 0.6, 1.2, 1.8, 3.0, 4.8 and 6.0.
float xu(int ix) { return 6.0f * kXFrac[static_cast<size_t>(ix - 1)]; }
// Cell centre. Column 1 has its west face at 0, so its centre is half of xu(1), 0.3; column 3 has
// (1.2 + 1.8) / 2 = 1.5.
float xg(int ix) { return ix == 1 ? 0.5f * xu(1) : 0.5f * (xu(ix - 1) + xu(ix)); }

// Records the user's routine's call points and sets 42 in the patch's first cell.
std::vector<std::pair<int, int>> talpex_calls;
// Calls from groups other than 11 are passed over, as USETLX lets them through too. VAL holds the
// offset into F with its sign turned; for patch T the cell is (2 - 1) x 4 + 1 = 5 words past it.
void recording_talpex() {
  if (IGR != 11) return;
  talpex_calls.emplace_back(IGR, ISC);
  F[-VAL + (IXF - 1) * NY + IYF] = 42.0f;
}

// The domain is nz long in z and 4 in y, so the cells there are of length 1 and a slope is the
// step from cell to cell. R1 starts at 5, outside its bounds, to show the bounds pass at work.
BrxdatRun fields_case(bool add, int nz = kNZ) {
  BrxdatRun r = startup_run(kNX, kNY, nz);
  r.set("STEADY", true).set("USETLX", true).set("INIADD", add);
  r.set("XULAST", 6.0).set("YVLAST", 4.0).set("ZWLAST", static_cast<double>(nz));
  r.fractions('X', kXFrac).fractions('Y', {0.25f, 0.5f, 0.75f, 1.0f});
  std::vector<float> z;
  for (int k = 1; k <= nz; ++k) z.push_back(static_cast<float>(k) / static_cast<float>(nz));
  r.fractions('Z', z);
  r.variable(3, "U1").set("ISLN", kStored).set("FIINIT", 1.0);
  r.variable(5, "V1").set("ISLN", kStored).set("FIINIT", 3.0);
  r.variable(7, "W1").set("ISLN", kStored).set("FIINIT", 4.0);
  r.variable(9, "R1").set("ISLN", kStored).set("FIINIT", 5.0);
  r.variable(14, "H1").set("ISLN", kStored).set("FIINIT", 0.5);
  for (int n = 16; n <= 19; ++n) {
    r.variable(n, "C" + std::to_string(n - 15)).set("ISLN", kStored).set("FIINIT", 1.0);
  }
  // In a linear patch the first number of coval() is the slope and the second the value at the
  // patch's first column, row or slab.
  const int lx = r.patch("LX", "LINVLX", {.ixf = 3, .ixl = 6, .iyl = 4, .izl = 3});
  r.coval(lx, 3, 2.0f, 10.0f);
  r.coval(lx, 14, 2.0f, 10.0f);
  const int ly = r.patch("LY", "LINVLY", {.ixl = 6, .iyf = 2, .iyl = 4, .izl = 3});
  r.coval(ly, 16, 3.0f, 1.0f);
  const int lz = r.patch("LZ", "LINVLZ", {.ixl = 6, .iyl = 4, .izl = 3});
  r.coval(lz, 17, 0.5f, 2.0f);
  // A and B cover the same cells, so the result for variable 18 depends on INIADD: 7 when the
  // later replaces, 1 + 5 + 7 = 13 when they add.
  const int a = r.patch("A", "INIVAL", {.ixl = 2, .iyl = 2, .izl = 3});
  const int b = r.patch("B", "INIVAL", {.ixl = 2, .iyl = 2, .izl = 3});
  r.coval(a, 18, 0.0f, 5.0f);
  r.coval(b, 18, 0.0f, 7.0f);
  const int t = r.patch("T", "INIVAL", {.ixf = 2, .ixl = 3, .iyl = 1, .izl = 1});
  // The value is a code that hands the patch to the user's routine: TLPX less 30 asks for section
  // 4, TLPX itself for section 1.
  r.coval(t, 19, 0.0f, r.get_real("TLPX") - 30.0f);
  return r;
}

class SecondPass : public StartupCase {
 protected:
  void SetUp() override {
    StartupCase::SetUp();
    talpex_calls.clear();
    talpex_entry = recording_talpex;
  }
  void TearDown() override {
    talpex_entry = nullptr;
    StartupCase::TearDown();
  }
};

TEST_F(SecondPass, InitialFieldsByPatchAndBounds) {
  start(fields_case(false));
  // at() steps through F by slab, which holds only when all slabs are in it.
  ASSERT_TRUE(ALLSLB);
  for (int iz = 1; iz <= kNZ; ++iz) {
    for (int ix = 1; ix <= kNX; ++ix) {
      for (int iy = 1; iy <= kNY; ++iy) {
        SCOPED_TRACE(std::to_string(ix) + "," + std::to_string(iy) + "," + std::to_string(iz));
        // U1 lives on east faces and H1 at centres, so one patch gives two profiles: column 4 has
        // 10 + 2 x (3.0 - 1.8) = 12.4 for U1 and 10 + 2 x (2.4 - 1.5) = 11.8 for H1. The last
        // column's face is the domain's edge, where U1 is 0 even inside the patch.
        const float u = ix == kNX ? 0.0f : ix < 3 ? 1.0f : 10.0f + 2.0f * (xu(ix) - xu(3));
        EXPECT_FLOAT_EQ(at(3, ix, iy, iz), u);
        EXPECT_FLOAT_EQ(at(14, ix, iy, iz), ix < 3 ? 0.5f : 10.0f + 2.0f * (xg(ix) - xg(3)));
        EXPECT_EQ(at(5, ix, iy, iz), iy == kNY ? 0.0f : 3.0f);
        EXPECT_EQ(at(7, ix, iy, iz), iz == kNZ ? 0.0f : 4.0f);
        EXPECT_EQ(at(9, ix, iy, iz), 1.0f) << "R1 lies in [TINY, 1]";
        EXPECT_FLOAT_EQ(at(16, ix, iy, iz), iy < 2 ? 1.0f : 1.0f + 3.0f * (iy - 2));
        EXPECT_FLOAT_EQ(at(17, ix, iy, iz), 2.0f + 0.5f * (iz - 1));
        EXPECT_EQ(at(18, ix, iy, iz), ix <= 2 && iy <= 2 ? 7.0f : 1.0f) << "the later patch wins";
      }
    }
  }
  EXPECT_EQ(at(3, 3, 1, 1), 10.0f) << "U1's profile starts at the east face of column 3";
  EXPECT_EQ(at(14, 3, 1, 1), 10.0f) << "H1's at the centre of column 3";
  EXPECT_EQ(at(19, 2, 1, 1), 42.0f);
  ASSERT_EQ(talpex_calls.size(), 1u) << "the user's routine is asked once, at slab 1";
  EXPECT_EQ(talpex_calls[0], std::make_pair(11, 4)) << "TLPX3: group 11, section 4";
  // The slab loop leaves its counter one past the end, and the patch limits are back at the whole
  // plane.
  EXPECT_EQ(IZSTEP, kNZ + 1);
  EXPECT_EQ(IXF, 1);
  EXPECT_EQ(IXL, kNX);
}

TEST_F(SecondPass, AddedPatchValues) {
  start(fields_case(true));
  EXPECT_EQ(at(18, 1, 1, 2), 13.0f) << "FIINIT 1 + 5 + 7";
  EXPECT_EQ(at(18, 3, 3, 2), 1.0f);
}

TEST_F(SecondPass, OutOfCoreFieldsEqualTheInCoreOnes) {
  // Six slabs leave room to cut the storage below the full need and still lay the run out.
  constexpr int kSlabs = 6;
  start(fields_case(false, kSlabs));
  const int32_t full = NFTOT;
  std::vector<std::vector<float>> in_core;
  std::vector<uint32_t> in_core_flags;
  for (int iz = 1; iz <= kSlabs; ++iz) {
    for (int k = 1; k <= NSTO; ++k) {
      const int n = NSTVAR(k);
      if (n == 19) continue;  // only the user's cell is set
      std::vector<float> slab(F + M0F[n] + (iz - 1) * NFM + 1, F + M0F[n] + (iz - 1) * NFM + 1 + NXNY);
      in_core.push_back(slab);
    }
    // With ix = 1, i runs on past NY through the whole slab, 24 cells, since flags() adds it to
    // the slab's start.
    for (int i = 1; i <= NXNY; ++i) in_core_flags.push_back(flags(1, i, iz));
  }
  fresh_state();
  talpex_calls.clear();
  talpex_entry = recording_talpex;
  try {
    // full is kept from the first run, as the layout sets NFTOT anew. Forty words fewer than that
    // cannot hold all slabs, and the limit must be in place before INDX().
    start(fields_case(false, kSlabs), [full] { NFMAX = full - 40; });
  } catch (const RunStop& s) {
    std::string seen;
    for (const std::string& l : printed()) seen += l + "\n";
    FAIL() << "run stop " << s.code << "\n" << seen;
  } catch (const ProgramStop& s) {
    std::string seen;
    for (const std::string& l : printed()) seen += l + "\n";
    FAIL() << "program stop " << s.code << "\n" << seen;
  }
  ASSERT_FALSE(ALLSLB);
  size_t at_slab = 0;
  std::vector<uint32_t> out_flags;
  for (int iz = 1; iz <= kSlabs; ++iz) {
    // Only one slab of the dependent variables is in F at a time, so it is read back first and M0F
    // is used without a slab offset.
    REDSLB(IDAT[DEPENDENT_SCRATCH_UNIT_WORD], iz, M0FRST, NM);
    for (int k = 1; k <= NSTO; ++k) {
      const int n = NSTVAR(k);
      if (n == 19) continue;
      const std::vector<float> slab(F + M0F[n] + 1, F + M0F[n] + 1 + NXNY);
      // The order, slab and then stored variable, must match the first loop, because at_slab is a
      // plain running count.
      EXPECT_EQ(slab, in_core[at_slab++]) << NAME[n].view() << " slab " << iz;
    }
    for (int i = 1; i <= NXNY; ++i) out_flags.push_back(flags(1, i, iz));
  }
  EXPECT_EQ(out_flags, in_core_flags);
}

TEST_F(SecondPass, FalseTimeStepDefaultOfH1) {
  BrxdatRun r = startup_run(2, 1, 1);
  r.set("STEADY", false).set("TLAST", 1.0).set("LSTEP", 5).set("ENUL", 1.0e-5);
  r.set("XULAST", 2.0);
  r.fractions('X', {0.5f, 1.0f});
  r.fractions('T', {-2.0f, 0.2f, 3.0f, 0.2f});
  r.variable(14, "H1").set("ISLN", 6).set("ITERMS", 5).set("DTFALS", 1.0e9).set("PRNDTL", 0.7);
  r.variable(16, "C1").set("ISLN", 6).set("ITERMS", 3).set("DTFALS", 1.0e9);
  start(r);
  EXPECT_EQ(DOMEXT, 2.0f);
  // 4 is DOMEXT squared, over the viscosity and times PRNDTL: 1000 x 400000 x 0.7 = 2.8e8 replaces
  // the 1e9 given. C1's ITERMS of 3 lacks the factor 5 for diffusion, so its 1e9 stays.
  EXPECT_FLOAT_EQ(DTFALS[14], 1000.0f * (4.0f / 1.0e-5f) * 0.7f);
  EXPECT_EQ(DTFALS[16], 1.0e9f) << "no diffusion: no false time step";
}

struct SecondStop {
  const char* what;
  std::function<BrxdatRun()> run;
  int code;
  std::vector<std::string> lines;
};

TEST_F(SecondPass, StopsWithTheirLines) {
  // The recording routine would set 42 and so prevent the second stop; this one sets nothing.
  talpex_entry = [] {};
  const std::vector<SecondStop> cases = {
      {"solved without terms",
       [] {
         BrxdatRun r = startup_run(1, 1, 1);
         r.variable(16, "C1").set("ISLN", 6).set("ITERMS", 0);
         return r;
       },
       1,
       {"ITERMS = 0 for C1   . STOP"}},
      {"user's routine sets nothing",
       [] {
         BrxdatRun r = startup_run(2, 2, 1);
         r.set("USETLX", true);
         r.variable(16, "C1").set("ISLN", 2).set("FIINIT", 1.0);
         const int t = r.patch("USR", "INIVAL", {.ixl = 2, .iyl = 2});
         r.coval(t, 16, 0.0f, r.get_real("TLPX"));
         return r;
       },
       2,
       {"TALPEX called but no initial value set!", "igr=      11      isc=       1   indvar=      16",
        "Patch NAME in INDATA=USR"}},
  };
  for (const SecondStop& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_state();
    int32_t code = 0;
    try {
      start(c.run());
    } catch (const RunStop& stop) {
      code = stop.code;
    }
    EXPECT_EQ(code, c.code);
    expect_lines(c.lines);
  }
}

}  // namespace
}  // namespace braxo::testing_support

namespace braxo::testing_support {
namespace {

// The first start() must succeed so that the layout gives variable 16 its place; clearing M0F and
// repeating the second pass then reaches the stop.
TEST_F(SecondPass, AStoredVariableWithoutStoreEndsTheProgram) {
  BrxdatRun r = startup_run(2, 2, 1);
  r.variable(16, "C1").set("ISLN", 2).set("FIINIT", 1.0);
  start(r);
  // Set up before the pass, because this message goes to unit 14 and not to the printed output.
  RecordedUnit unit14(14);
  M0F[16] = 0;
  int status = 0;
  try {
    START1(2, 1);
  } catch (const ProgramStop& stop) {
    status = stop.exit_status;
  }
  EXPECT_EQ(status, 1);
  const std::vector<std::string> lines = unit14.records();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " m0f = 0 for mphi =           16");
}

}  // namespace
}  // namespace braxo::testing_support
