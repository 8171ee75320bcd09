// Mask patches: the 22 geometric shapes on a 10 x 10 x 10 patch against inside tests worked out
// here in double from the cell positions, the fill values of the two name forms, letter
// pictures from mask files the tests write (and malformed ones), and the refusals.
#include "models/builtin/mask_patches.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "rundata/file_references.hpp"
#include "builtin_fixture.hpp"
#include "talpex/library.hpp"

namespace braxo {
namespace {

class Masks : public testing_support::SpecialRun {
 protected:
  void SetUp() override {
    SpecialRun::SetUp();
    grid(10, 10, 10);
    store_ = take(NXNY);
    char name[] = "/tmp/bxmask-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    FREFTB[57] = FileReference{};
    FREFTB[57].name = (dir_ / "maskdef").string();
    FREFTB[57].LU = 57;
    FREFTB[57].IOPEN = 2;
    FREFTB[57].ICLOSE = 1;
    letter_masks = LetterMasks{};
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    SpecialRun::TearDown();
  }
  void mask_file(const std::string& text) { std::ofstream(dir_ / "maskdef") << text; }
  // The mask of patch `name` over the whole grid at slab iz, from a store holding `before`.
  std::vector<float> fill(const char* name, int32_t iz, float before = 5.0f) {
    CURPAT = name;
    IZSTEP = iz;
    for (int32_t i = 1; i <= NXNY; ++i) F[store_ + i] = before;
    GXMASK(store_, 1, NZ);
    return cells(store_, NXNY);
  }
  void read_letter(char letter) {
    LETMSK(letter_masks.letters, letter, letter_masks.pointers, MASK_LETTERS);
  }
  int32_t store_ = 0;
  std::filesystem::path dir_;
};

// Shape k's inside test as a margin: inside when negative; near zero the float positions of the
// routine may fall either side, and such cells are not judged.
double margin(int shape, double x, double y, double z) {
  const double t16 = 0.1;  // the band half-width: one cell of the 10-cell patch
  auto circle = [](double a, double b) { return 0.25 - ((a - 0.5) * (a - 0.5) + (b - 0.5) * (b - 0.5)); };
  switch (shape) {
    case 1: return y - (1 - z);
    case 2: return y - (1 - x);
    case 3: return y - z;
    case 4: return y - x;
    case 5: return z - y;
    case 6: return x - y;
    case 7: return (1 - z) - y;
    case 8: return (1 - x) - y;
    case 9: return x - (1 - z);
    case 10: return x - z;
    case 11: return (1 - z) - x;
    case 12: return z - x;
    case 13: return circle(y, z);  // inside is outside the circle
    case 14: return circle(x, z);
    case 15: return circle(x, y);
    case 16: return t16 - std::fabs(y - z);
    case 17: return t16 - std::fabs(y + z - 1);
    case 18: return t16 - std::fabs(x - z);
    case 19: return t16 - std::fabs(x + z - 1);
    case 20: return t16 - std::fabs(x - y);
    default: return t16 - std::fabs(x + y - 1);
  }
}

TEST_F(Masks, GeometricShapesOfTheBox) {
  const char* codes[] = {"NH", "NE", "NL", "NW", "SH", "SE", "SL", "SW", "EH", "EL", "WL",
                         "WH", "EX", "EY", "EZ", "DX", "OX", "DY", "OY", "DZ", "OZ"};
  for (int shape = 1; shape <= 21; ++shape) {
    const std::string name = std::string("%") + codes[shape - 1] + "MASK";
    EXPECT_EQ(mask_shape_number(codes[shape - 1]), shape);
    int judged = 0;
    for (int32_t iz : {1, 4, 10}) {
      const std::vector<float> v = fill(name.c_str(), iz);
      each_cell([&](int32_t ix, int32_t iy) {
        const double m = margin(shape, ix / 10.0, iy / 10.0, (iz - 0.5) / 10.0);
        if (std::fabs(m) < 1e-4) return;
        ++judged;
        EXPECT_EQ(v[static_cast<size_t>(cell(ix, iy) - 1)], m < 0 ? 0.0f : 1.0f)
            << name << " cell " << ix << "," << iy << " slab " << iz;
      });
    }
    EXPECT_GT(judged, 200) << name;
  }
}

TEST_F(Masks, EdgeCasesOfTheShapes) {
  // NE: inside (0) where y < 1 - x, from the east and north faces.
  std::vector<float> v = fill("%NEWALL", 1);
  EXPECT_EQ(v[cell(1, 1) - 1], 0.0f);
  EXPECT_EQ(v[cell(4, 5) - 1], 0.0f);
  EXPECT_EQ(v[cell(5, 6) - 1], 1.0f);
  EXPECT_EQ(v[cell(10, 10) - 1], 1.0f);
  // DX band in y and z: the diagonal cells (iy = iz, iz - 1) are outside, the rest inside.
  for (int32_t iz = 1; iz <= 10; ++iz) {
    v = fill("%DXBAND", iz);
    for (int32_t iy = 1; iy <= 10; ++iy)
      EXPECT_EQ(v[cell(3, iy) - 1], iy == iz || iy == iz - 1 ? 1.0f : 0.0f) << iy << "," << iz;
  }
  // "%" in position 2: inside (beyond the circle of radius 0.5) the rounded FIINIT of PRPS,
  // the rest untouched.
  PRPS = 30;
  FIINIT[30] = 197.6f;
  v = fill("M%EZ", 1, 5.0f);
  EXPECT_EQ(v[cell(1, 1) - 1], 198.0f);
  EXPECT_EQ(v[cell(5, 5) - 1], 5.0f);
  // A sub-patch: positions normalised over its own box.
  IXF = 3;
  IXL = 4;
  IYF = 1;
  IYL = 2;
  v = fill("%NWPART", 1);  // inside where y < x
  EXPECT_EQ(v[cell(4, 1) - 1], 0.0f) << "x 1.0, y 0.5";
  EXPECT_EQ(v[cell(3, 2) - 1], 1.0f) << "x 0.5, y 1.0";
  EXPECT_EQ(v[cell(5, 1) - 1], 5.0f) << "outside the patch range";
}

TEST_F(Masks, Refusals) {
  struct Case {
    const char* name;
    std::function<void()> set;
    const char* text;
  };
  const Case cases[] = {
      {"%QQX", [] {}, "A mask patch names no known shape:"},
      {"%SGSEG", [] { CARTES = true; }, "this mask patch requires CARTES=F"},
      {"A%NE", [] { PRPS = 0; }, "but the run has no PRPS:"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    c.set();
    EXPECT_TRUE(stops([&] { fill(c.name, 1); })) << c.name;
    const auto lines = printed();
    EXPECT_TRUE(testing_support::has_line(lines, c.text)) << c.name;
  }
}

TEST_F(Masks, SegmentOfAPolarGrid) {
  CARTES = false;
  // Angles 0.1 a column: theta_w = 1.0 over the patch; y from the radii.
  for (int32_t ix = 1; ix <= 10; ++ix) F[KXXU + ix] = 0.1f * static_cast<float>(ix);
  const std::vector<float> v = fill("%SGSEG", 1);
  each_cell([&](int32_t ix, int32_t iy) {
    const double x = ix / 10.0, y = iy / 10.0;
    const double m = std::cos(x - 0.5) * y - std::cos(0.5);
    if (std::fabs(m) < 1e-4) return;
    EXPECT_EQ(v[cell(ix, iy) - 1], m < 0 ? 0.0f : 1.0f) << ix << "," << iy;
  });
}

TEST_F(Masks, LetterPicturesFromTheFile) {
  mask_file(
      "Mask definitions\n"
      "dimensions = 3, 2\n"
      "DATA @B\n"
      "X X X\n"
      "XXX\n"
      "DATA @a\n"
      ". X .\n"
      "X  X X\n"
      "END\n");
  read_letter('A');
  read_letter('Z');  // not in the file: a picture of 1.0, nothing inside
  EXPECT_EQ(letter_masks.letters.trimmed(), "AZ");
  const int32_t p = letter_masks.pointers[1];
  EXPECT_EQ(F[p + 1], 3.0f);
  EXPECT_EQ(F[p + 2], 2.0f);
  const std::vector<float> picture(&F[p + 3], &F[p + 9]);
  EXPECT_EQ(picture, (std::vector<float>{0, 1, 0, 1, 1, 1})) << "rows from the top, blanks ignored";

  // The 3 x 2 picture over a patch of 6 x 4 cells: each picture cell covers 2 x 2 cells; the
  // top row's dots are the upper-left and upper-right blocks.
  IXL = 6;
  IYL = 4;
  std::vector<float> v = fill("%$AMASK", 1);
  for (int32_t ix = 1; ix <= 6; ++ix)
    for (int32_t iy = 1; iy <= 4; ++iy) {
      const bool inside = iy >= 3 && (ix <= 2 || ix >= 5);
      EXPECT_EQ(v[cell(ix, iy) - 1], inside ? 0.0f : 1.0f) << ix << "," << iy;
    }
  v = fill("%$ZMASK", 1);
  EXPECT_EQ(v[cell(1, 4) - 1], 1.0f);
  v = fill("%$QMASK", 1);  // a letter never read changes nothing
  EXPECT_EQ(v[cell(1, 4) - 1], 5.0f);
  // A picture larger than the patch: one cell a picture cell, cells beyond it inside.
  IXL = 2;
  IYL = 1;
  v = fill("%$AMASK", 1);
  EXPECT_EQ(v[cell(1, 1) - 1], 1.0f);  // picture row 1 from the bottom: X X X
  EXPECT_EQ(v[cell(2, 1) - 1], 1.0f);
  // "#": columns along x, rows along z: slab 10 of 10 is the top row.
  IXL = 6;
  IYL = 1;
  v = fill("%#AMASK", 10);
  EXPECT_EQ(v[cell(1, 1) - 1], 0.0f);
  EXPECT_EQ(v[cell(3, 1) - 1], 1.0f);
  v = fill("%#AMASK", 1);
  EXPECT_EQ(v[cell(1, 1) - 1], 1.0f);
}

TEST_F(Masks, MalformedAndMissingFiles) {
  // No DIMENSIONS before the picture: the picture cannot be laid over a patch.
  mask_file("DATA @A\n...\nEND\n");
  EXPECT_TRUE(stops([&] { read_letter('A'); }));
  EXPECT_TRUE(testing_support::has_line(printed(), "No DIMENSIONS line before the picture"));
  TearDown();

  SetUp();
  // An unreadable DIMENSIONS line is skipped; rows cut off by the end of the file count blank.
  mask_file("DIMENSIONS = 2 2\nDIMENSIONS = x, 7\nDATA @C\n..\n");
  read_letter('C');
  const int32_t p = letter_masks.pointers[1];
  EXPECT_EQ(F[p + 1], 2.0f);
  EXPECT_EQ(std::vector<float>(&F[p + 3], &F[p + 7]), (std::vector<float>{0, 0, 1, 1}));
  TearDown();

  SetUp();
  std::filesystem::remove(dir_ / "maskdef");
  EXPECT_TRUE(stops([&] { read_letter('A'); })) << "no mask file, no installation copy";
  TearDown();

  SetUp();
  mask_file("DIMENSIONS = 1 1\nEND\n");
  for (char c = 'A'; c < 'A' + MASK_LETTERS; ++c) read_letter(c);
  EXPECT_TRUE(stops([&] { read_letter('Z'); }));
  const auto lines = printed();
  EXPECT_TRUE(testing_support::has_line(lines, "ERROR: In LETMSK"));
  EXPECT_TRUE(testing_support::has_line(lines, "Max number of different masks exceeded"));
}

// DORE3 reads each letter once at the storage requests, however many patches name it; a "%" in
// position 3 or later makes no mask name.
TEST_F(Masks, LettersReadOnceAtTheStorageRequests) {
  mask_file("DIMENSIONS = 1 1\nDATA @A\n.\nDATA @B\nx\nEND\n");
  NAMTLX = "NONE";
  for (const char* n : {"%#A1", "%$A2", "X%&B", "AB%#C", "%XD"}) patch(n, 1, {1, 1, 1, 1, 1, 1, 1, 1});
  IGR = 1;
  ISC = 3;
  DORE3();
  EXPECT_EQ(letter_masks.letters.trimmed(), "AB");
  EXPECT_EQ(IREG, NUMPAT + 1);
}

}  // namespace
}  // namespace braxo
