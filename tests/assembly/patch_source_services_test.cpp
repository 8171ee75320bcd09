// The small routines of the patch sources: link offsets wrapping round the field, the value
// across a patch face, the reciprocal difference, the connection store fill, and the patch
// files with their stops.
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
    lay_out_case(flow_run(3, 2, 2));
    GEOM();
    go_to_slab(1);
    source_entry = PatchSourceEntry{};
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
