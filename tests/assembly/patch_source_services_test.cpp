// The small routines of the patch sources: link offsets wrapping round the field, the values and
// penalty sources of link patches, the value across a patch face, the reciprocal difference, the
// connection store fill, and the patch files with their stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "assembly/patch_source_entry.hpp"
#include "assembly/patch_source_services.hpp"
#include "assembly_case.hpp"
#include "util/messages/stop.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

class PatchSourceServices : public testing_support::AssemblyCase {
 protected:
  void SetUp() override {
    AssemblyCase::SetUp();
    lay_out_grid(2);
  }

  // A grid of 3 x ny x 2 cells.
  void lay_out_grid(int ny) {
    testing_support::BrxdatRun run = flow_run(3, ny, 2);
    testing_support::add_variable(run, 9, "R1", 2);
    testing_support::add_variable(run, 10, "R2", 2);
    lay_out_case(run);
    GEOM();
    go_to_slab(1);
    source_entry = PatchSourceEntry{};
  }

  // Every stored variable n of slabs 1 and 2 holds n*1000 + iz*100 + ix*10 + iy.
  static void number_the_fields() {
    for (int32_t n : {1, 3, 5, 7, 9, 10})
      for (int32_t iz = 1; iz <= 2; ++iz)
        for (int32_t ix = 1; ix <= NX; ++ix)
          for (int32_t iy = 1; iy <= NY; ++iy)
            F[at(L0F(n) + (iz - 1) * NFM, ix, iy)] = labelled(n, iz, ix, iy);
  }
  static float labelled(int32_t n, int32_t iz, int32_t ix, int32_t iy) {
    return static_cast<float>(n * 1000 + iz * 100 + ix * 10 + iy);
  }

  // LNKVAL for variable n at a patch of type itype over the single cell (ix, iy) of slab 1.
  static void link(int32_t n, int32_t itype, int32_t ix, int32_t iy, int32_t dx, int32_t dy,
                   int32_t dz, float a = 0.0f) {
    INDVAR = n;
    source_entry.itype = itype;
    source_entry.phi = L0F(n);
    IXF = IXL = ix, IYF = IYL = iy;
    LNKVAL(Text8("+LINK"), dx, dy, dz, KSU, KAP, KD6, a);
  }
};

TEST_F(PatchSourceServices, LinkOffsetsWrapRoundTheWholeField) {
  struct Case {
    int shift, ixf, iyf, izstep, dx, dy, dz;
    const char* name;
    int istep;
  } cases[] = {
      {1, 1, 1, 1, 0, 1, 0, "+LINK", 1},    // the next cell north
      {2, 1, 1, 1, 1, 0, 0, "+LINK", 1},    // one column east (NY = 2)
      {6, 2, 1, 1, 0, 0, 1, "+LINK", 1},    // the next slab
      {-1, 1, 1, 1, 2, 1, 1, "+LINK", 1},   // before the first cell: the field's last cell
      {1, 1, 1, 1, 1, 1, 0, "+TE", 2},      // moved one column east per time step
  };
  for (const Case& c : cases) {
    IXF = c.ixf, IYF = c.iyf, IZSTEP = c.izstep, ISTEP = c.istep;
    int32_t dx = 0, dy = 0, dz = 0;
    LNKSHF(c.shift, dx, dy, dz, Text8(c.name));
    EXPECT_EQ(dx, c.dx) << c.shift << " " << c.name;
    EXPECT_EQ(dy, c.dy) << c.shift << " " << c.name;
    EXPECT_EQ(dz, c.dz) << c.shift << " " << c.name;
  }
  IZSTEP = 1;
}

TEST_F(PatchSourceServices, LinkValuesComeFromTheLinkedCellWrappingRoundInXAndY) {
  number_the_fields();
  struct Case {
    int variable, itype, ix, iy, dx, dy, dz;
    int partner_ix, partner_iy, partner_iz;
  } cases[] = {
      {1, 1, 3, 2, 1, 1, 0, 1, 1, 1},  // past the last column and the last row: the first
      {1, 1, 1, 1, 2, 1, 1, 3, 2, 2},  // the slab above
      {7, 6, 2, 1, 0, 1, 1, 2, 2, 2},  // W at a high patch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable * 100 + c.ix * 10 + c.iy);
    FILLNXY(KD8, 7.0f);  // the coefficient CO
    link(c.variable, c.itype, c.ix, c.iy, c.dx, c.dy, c.dz, 0.5f);
    EXPECT_EQ(cell(KD11, c.ix, c.iy),
              labelled(c.variable, c.partner_iz, c.partner_ix, c.partner_iy) + 0.5f);
    // W's link acts only against the flow: here it runs from this slab to the one above.
    EXPECT_EQ(cell(KD8, c.ix, c.iy), c.variable == 7 ? 0.0f : 7.0f);
  }
}

TEST_F(PatchSourceServices, StaggeredLinksHoldTheVelocityByAPenaltyAtTheFaceBefore) {
  constexpr float kPenalty = 1.0e5f;
  struct Case {
    const char* what;
    int ny;  // rows of the grid
    int variable, itype, ix, iy, dx, dy;
    float before;            // the velocity at the face before the patch cell
    int penalty_ix, penalty_iy;  // where the penalty goes
    bool takes_partner;      // the value is the partner's
  } cases[] = {
      // U's face before column 1 is the last column's; its partner (2,2) lies in column 2.
      {"U, flow along", 2, 3, 2, 1, 2, 1, 0, 3032.0f, 1, 2, false},
      {"U, flow against", 2, 3, 2, 1, 2, 1, 0, -9999.0f, 3, 2, true},
      // V's face before row 1 is the column's last row; its partner (3,2) has row 1 before it.
      {"V, flow along", 2, 5, 4, 2, 1, 1, 1, 5022.0f, 3, 1, false},
      // One row: the row is its own last row, so V's face before a cell is the cell's own, also
      // at its partner (3,1); never the cell of the column before.
      {"V, one row, flow along", 1, 5, 4, 2, 1, 1, 0, 5021.5f, 3, 1, false},
  };
  int rows = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ny != rows) {
      TearDown();
      AssemblyCase::SetUp();
      lay_out_grid(rows = c.ny);
    }
    number_the_fields();
    const bool u = c.variable == 3;
    const int bx = u ? NX : c.ix, by = u ? c.iy : NY;  // the face before the patch cell
    F[at(L0F(c.variable), bx, by)] = c.before;
    for (int32_t l : {KSU, KAP, KD6}) FILLNXY(l, 1.0f);
    const int px = (c.ix + c.dx - 1) % NX + 1, py = (c.iy + c.dy - 1) % NY + 1;
    const float a = labelled(c.variable, 1, px, py);
    link(c.variable, c.itype, c.ix, c.iy, c.dx, c.dy, 0);
    const float penalised = cell(L0F(c.variable), c.penalty_ix, c.penalty_iy);
    if (c.takes_partner) {
      EXPECT_EQ(cell(KD11, c.ix, c.iy), a);
      EXPECT_EQ(cell(KSU, c.penalty_ix, c.penalty_iy), 1.0f + kPenalty * (a - c.before));
    } else {
      EXPECT_EQ(cell(KD11, c.ix, c.iy), c.before);
      EXPECT_EQ(cell(KSU, c.penalty_ix, c.penalty_iy), 1.0f + kPenalty * (c.before - penalised));
    }
    EXPECT_EQ(cell(KAP, c.penalty_ix, c.penalty_iy), 1.0f + kPenalty);
    EXPECT_EQ(cell(KD6, c.penalty_ix, c.penalty_iy), 1.0f + kPenalty);
    float total = 0.0f;  // nowhere else
    for (int32_t i = 1; i <= NXNY; ++i) total += F[KAP + i];
    EXPECT_EQ(total, static_cast<float>(NXNY) + kPenalty);
  }
  // The west patch of U gives nothing.
  FILLNXY(KD11, 3.0f);
  link(3, 3, 2, 1, 1, 0, 0);
  EXPECT_EQ(cell(KD11, 2, 1), 3.0f);
}

TEST_F(PatchSourceServices, LinkOfEitherPhaseFractionMarksTheSecondFractionFixed) {
  for (int32_t n : {9, 10}) {
    SCOPED_TRACE(n);
    number_the_fields();
    link(n, 1, 1, 2, 1, 0, 1);
    EXPECT_EQ(cell(KD8, 1, 2), labelled(1, 2, 2, 2));  // VMAS: the linked pressure
    EXPECT_EQ(cell(L0F(10), 1, 2), -labelled(10, 2, 2, 2));
    EXPECT_EQ(cell(L0F(10), 1, 1), labelled(10, 1, 1, 1));  // outside the patch: as it was
    EXPECT_EQ(cell(L0F(9), 1, 2), labelled(9, 1, 1, 2));
  }
}

TEST_F(PatchSourceServices, ValueAcrossTheFaceAndReciprocalDifference) {
  const int32_t p = KD9, l = KD8;
  fill(p, [](int ix, int iy) { return static_cast<float>(10 * ix + iy); });
  IXF = IXL = 2, IYF = IYL = 1;
  struct Case {
    int itype;
    float value;
  } cases[] = {{2, 31}, {17, 31}, {3, 11}, {4, 22}, {1, 21}, {8, 21}};
  for (const Case& c : cases) {
    VALOPP(l, p, c.itype);
    EXPECT_EQ(cell(l, 2, 1), c.value) << c.itype;
  }
  const int32_t y = KD5, x1 = KD6, x2 = KD7;
  FILLNXY(y, 1.0f);
  FILLNXY(x1, 2.0f);
  FILLNXY(x2, 4.0f);
  FNRSDF(-y, -x1, -x2);
  EXPECT_TRUE(testing_support::close(cell(y, 2, 1), 1.0f + 0.5f - 0.25f, 1e-6f));
  EXPECT_EQ(cell(y, 1, 1), 1.0f);
  FNRSDF(-y, -x1, -x1);
  EXPECT_TRUE(testing_support::close(cell(y, 2, 1), 1.25f, 1e-6f));
}

TEST_F(PatchSourceServices, ConnectionStoreIsFilledOncePerSlab) {
  const int32_t k = KD9;
  Logical flag;
  FILLNXY(k, 7.0f);
  IXF = IXL = 1, IYF = IYL = 1;
  SETG1(flag, k, 3.0f);
  EXPECT_TRUE(flag);
  EXPECT_EQ(cell(k, 1, 1), 3.0f);
  EXPECT_EQ(cell(k, 2, 2), 1.0f);
  IXF = IXL = 2;
  SETG1(flag, -k, 1.0f);  // the flag is set: no refill
  EXPECT_EQ(cell(k, 1, 1), 3.0f);
  EXPECT_THROW(SETG1(flag, 0, 1.0f), ProgramStop);
  EXPECT_FALSE(flag);
}

TEST_F(PatchSourceServices, PatchFilesGiveTheirValuesOrStop) {
  const char* file = "PFTEST1";
  {
    std::ofstream out(file);
    out << "header\n INDVAR\n 5\n CO\n 9\n INDVAR\n 16\n VAL\n 1.5\n 2.5\n";
  }
  source_entry.name = "#PFTEST1";
  const int32_t target = KD9;
  FILLNXY(target, 0.0f);
  RDPFIL(16, 2, target, 1, 1, 1, 2, 1, 1, 1);
  EXPECT_EQ(cell(target, 1, 1), 1.5f);
  EXPECT_EQ(cell(target, 1, 2), 2.5f);
  // Three values asked for, two there: a stop, the field untouched.
  FILLNXY(target, 0.0f);
  EXPECT_THROW(RDPFIL(16, 2, target, 1, 1, 1, 3, 1, 1, 1), RunStop);
  EXPECT_EQ(cell(target, 1, 1), 0.0f);
  std::remove(file);
  EXPECT_THROW(RDPFIL(16, 2, target, 1, 1, 1, 2, 1, 1, 1), RunStop);
  EXPECT_GE(count_lines(printed(), "file not found"), 1);
}

}  // namespace
}  // namespace braxo
