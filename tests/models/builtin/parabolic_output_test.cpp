// GXPARA on a fabricated march of 5 x 4 slabs: the field and grid files of every mode, formatted
// and direct access, read back by the readers below (plain text fields and raw records, not the
// system's record layer) and compared with the slab fields the march held; GXPVAD.
#include "models/builtin/parabolic_output.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "rundata/file_references.hpp"
#include "builtin_fixture.hpp"

namespace braxo {
namespace {

namespace fs = std::filesystem;

// ---- Readers of the files --------------------------------------------------------------------

// The formatted files: fixed-width fields, read line by line.
class TextReader {
 public:
  // The whole file is read at once. A file that cannot be opened gives no lines, so the first
  // numeric read throws on the end marker instead of returning zeros.
  explicit TextReader(const fs::path& file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines_.push_back(line);
  }
  // Reading past the end returns a marker and leaves the position alone, so at_end() stays true.
  std::string line() { return at_ < lines_.size() ? lines_[at_++] : std::string("<end>"); }
  // n reals of width w, per_line to a line.
  std::vector<float> reals(int n, int per_line, int w = 13) {
    std::vector<float> v;
    // Each call starts on a new line and drops what is left of its last one, as each block of the
    // file does. Twenty reals at six a line take four lines: 6, 6, 6 and 2.
    while (static_cast<int>(v.size()) < n) {
      const std::string l = line();
      for (int k = 0; k < per_line && static_cast<int>(v.size()) < n; ++k)
        v.push_back(std::stof(l.substr(static_cast<size_t>(k * w), static_cast<size_t>(w))));
    }
    return v;
  }
  // Here skip is the number of characters before the first field of each line. The 11 integers of
  // the field file come as 7 and then 4, each 10 wide after one leading character.
  std::vector<int> integers(int n, int per_line, int w, int skip) {
    std::vector<int> v;
    while (static_cast<int>(v.size()) < n) {
      const std::string l = line();
      for (int k = 0; k < per_line && static_cast<int>(v.size()) < n; ++k)
        v.push_back(std::stoi(l.substr(static_cast<size_t>(skip + k * w), static_cast<size_t>(w))));
    }
    return v;
  }
  bool at_end() const { return at_ >= lines_.size(); }

 private:
  std::vector<std::string> lines_;
  size_t at_ = 0;
};

// The direct-access files: records of `bytes` bytes, little-endian 4-byte words.
class RecordReader {
 public:
  RecordReader(const fs::path& file, int bytes) : bytes_(bytes) {
    std::ifstream in(file, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The division rounds down, so an incomplete record at the end is not counted.
  int records() const { return static_cast<int>(data_.size()) / bytes_; }
  // Records are numbered from 1 as in direct access, but the words inside a record from 0.
  float real(int record, int k) const { return word<float>(record, k); }
  int32_t integer(int record, int k) const { return word<int32_t>(record, k); }
  // Unlike the k of real and integer, from counts bytes and not words.
  std::string text(int record, int from, int n) const {
    return std::string(data_.data() + offset(record) + from, static_cast<size_t>(n));
  }
  // n values from record r on, `per` a record.
  std::vector<float> reals(int r, int n, int per) const {
    std::vector<float> v;
    // A block longer than one record runs on into the next: 20 values at 16 a record from record
    // 11 take 16 words of record 11 and 4 of record 12.
    for (int i = 0; i < n; ++i) v.push_back(real(r + i / per, i % per));
    return v;
  }

 private:
  size_t offset(int record) const { return static_cast<size_t>(record - 1) * static_cast<size_t>(bytes_); }
  template <class T>
  T word(int record, int k) const {
    T v;
    // Copying the bytes avoids alignment and aliasing trouble when a word is read as a float or an
    // integer. The record must lie inside the file, since the offset is not checked here.
    std::memcpy(&v, data_.data() + offset(record) + 4 * static_cast<size_t>(k), 4);
    return v;
  }
  int bytes_;
  std::vector<char> data_;
};

// ---- The fabricated march ----------------------------------------------------------------------

constexpr int32_t kCols = 5, kRows = 4, kLenrec = 16;

// Fixture that plays the solver's part for GXPARA. configure() names the files, march() lays out
// the grid and its settings, run() makes the calls in the order of a real march, and
// read_field_file() reads back whichever form was configured, to be compared with
// expected_plane(). Settings such as IDISPA go between march() and run(), because the set-up call
// at the start of run() works from them.
class Parabolic : public testing_support::SpecialRun {
 protected:
  void SetUp() override {
    SpecialRun::SetUp();
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char name[] = "/tmp/bxpar-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    configure(false);
  }
  void TearDown() override {
    // The output is ended before its directory is removed and before the base fixture goes.
    // Several tests call TearDown between cases, so this also keeps one march's state from
    // reaching the next, and it has to work where no march was run or where the test has already
    // ended the output.
    parabolic_output_end_of_run();
    fs::remove_all(dir_);
    SpecialRun::TearDown();
  }
  // The references of the files; direct: the run's PHIDA (reference 23) is configured.
  void configure(bool direct) {
    auto ref = [&](int32_t r, const char* file, int32_t kind, int32_t lrec) {
      // The entry is replaced whole, so nothing set for an earlier case remains in it.
      FREFTB[r] = FileReference{};
      FREFTB[r].name = (dir_ / file).string();
      FREFTB[r].LU = r;
      FREFTB[r].IOPEN = kind;
      FREFTB[r].ICLOSE = 1;
      FREFTB[r].LREC = lrec;
    };
    ref(31, "parphi", 3, 0);
    ref(32, "pargrd", 3, 0);
    ref(33, "parout", 13, 4 * kLenrec);
    // Direct-access lengths are in bytes: 16 words of 4 bytes make records of 64.
    ref(35, "parphida", 6, 4 * kLenrec);
    ref(36, "pargrdda", 6, 4 * kLenrec);
    // Both sets of files are always described; the unit of reference 23 decides which form GXPARA
    // writes, and direct_ tells the reader the same.
    FREFTB[23].LU = direct ? 23 : 0;
    direct_ = direct;
  }
  // A march of nslabs slabs (or steps) with the given settings; the fields of slab k are
  // 1000*n + 100*k + i for variable n and cell i.
  void march(int32_t nslabs, bool steady = true) {
    // A steady march has nslabs slabs in z. A transient one has a single slab and nslabs time
    // steps, so the number of planes comes from the steps.
    variables(12);
    grid(kCols, kRows, steady ? nslabs : 1, 1);
    LENREC = kLenrec;
    STEADY = steady;
    PARAB = steady;
    // DE** is stored like the others, but its name ends in two asterisks, which must keep it out
    // of the field file.
    lay_out({{stdvar::P1, "P1", whole_field(), true},
             {stdvar::U1, "U1", whole_field(), true},
             {stdvar::V1, "V1", whole_field(), true},
             {stdvar::W1, "W1", whole_field(), true},
             {10, "DE**", whole_field(), false}});
    KXYXU = take(NXNY);
    KXYYV = take(NXNY);
    KXYXG = take(NXNY);
    KXYRV = take(NXNY);
    each_cell([&](int32_t ix, int32_t iy) {
      // The coordinates are those of the high faces, 0.5 apart in x and 0.25 in y, so the x list
      // in the file should be 0.5 to 2.5.
      F[KXYXU + cell(ix, iy)] = 0.5f * static_cast<float>(ix);
      F[KXYYV + cell(ix, iy)] = 0.25f * static_cast<float>(iy);
    });
    const int32_t frac = take(nslabs);
    // Equal fractions ending at 1, stored from word 1 on. The same list serves as ZFRAC with
    // length 2 or as TFRAC with length 10.
    for (int32_t k = 1; k <= nslabs; ++k) F[frac + k] = static_cast<float>(k) / static_cast<float>(nslabs);
    if (steady) {
      ZFRAC = frac;
      ZWLAST = 2.0f;
      NZSTEP = nslabs;
    } else {
      TFRAC = frac;
      TLAST = 10.0f;
      LSTEP = nslabs;
    }
    nslabs_ = nslabs;
    for (int w = 1; w <= 10; ++w) NHDAT[w] = "TITL";
  }
  // The value names its variable, slab and cell: field(3, 2, 7) is 3207. With at most 11 slabs and
  // 20 cells no two variables in use share a value, and these whole numbers are exact as floats,
  // so planes can be compared with EXPECT_EQ.
  static float field(int32_t n, int32_t k, int64_t i) {
    return static_cast<float>(1000 * n + 100 * k) + static_cast<float>(i);
  }
  // Set-up, then the slabs from..to, each with thickness dz(k).
  void run(int32_t to = 0, const std::function<float(int32_t)>& dz = [](int32_t) { return 0.25f; }) {
    // Group 1 is the set-up call and has to come before the slab calls.
    IGR = 1;
    ISC = 1;
    GXPARA();
    // A to of 0 means the full march; a smaller number stops early and leaves the march
    // unfinished.
    for (int32_t k = 1; k <= (to > 0 ? to : nslabs_); ++k) {
      (STEADY ? IZSTEP : ISTEP) = k;
      DZ = dz(k);
      // The fields and DZ of slab k must be in place before the call, because GXPARA takes the
      // slab from them. DE** is filled too, so its values would show up if it were written by
      // mistake.
      for (int32_t n : {1, 3, 5, 7, 10})
        for (int32_t i = 1; i <= NXNY; ++i) F[L0WF(n) + i] = field(n, k, i);
      IGR = 19;
      // The end-of-slab call is section 6 for a march in z; the end-of-step call is section 8 for
      // one in time.
      ISC = STEADY ? 6 : 8;
      GXPARA();
    }
  }
  fs::path file(const char* name) const { return dir_ / name; }

  // What a field file holds.
  struct FieldFile {
    // The tests use entry 0 as the number of columns, 2 as the number of planes, 3 as NPHI and 10
    // as LENREC.
    std::vector<int> integers;
    std::vector<std::string> names;
    std::vector<float> x, y, z, per_plane;
    // One blank, then a T or F for each of the NPHI variables, in either file form.
    std::string flags;
    std::vector<std::vector<float>> planes;  // per plane, the flagged variables one after another
    // True when the file ends exactly after the last plane, so leftover or missing data is
    // noticed.
    bool complete = false;
  };
  // Both branches read strictly in file order, and the plane count found among the integers sets
  // the length of what follows. A wrong count therefore shifts the later reads and shows up in
  // more than one check.
  FieldFile read_field_file() {
    FieldFile f;
    const int flagged = 4;  // P1, U1, V1, W1; DE** is left out
    if (!direct_) {
      TextReader r(file("parphi"));
      r.line();
      // This line is read only to step past it; the variables' flags replace it further down.
      f.flags = r.line();  // the logicals for now
      f.integers = r.integers(11, 7, 10, 1);
      r.line();
      const std::string names = r.line();
      // Names are four characters each after one leading blank, and the 12 of this run fit on one
      // line.
      for (int n = 0; n < NPHI; ++n) f.names.push_back(names.substr(static_cast<size_t>(1 + 4 * n), 4));
      const int np = f.integers[2];
      f.x = r.reals(kCols, 6);
      f.y = r.reals(kRows, 6);
      f.z = r.reals(np, 6);
      f.per_plane = r.reals(np, 6);
      f.flags = r.line();
      for (int p = 0; p < np; ++p) {
        std::vector<float> plane;
        for (int v = 0; v < flagged; ++v) {
          // Each variable starts on a new line, so its 20 cells take four lines.
          const std::vector<float> values = r.reals(NXNY, 6);
          plane.insert(plane.end(), values.begin(), values.end());
        }
        f.planes.push_back(plane);
      }
      f.complete = r.at_end();
      return f;
    }
    RecordReader r(file("parphida"), 4 * kLenrec);
    for (int k = 0; k < 11; ++k) f.integers.push_back(r.integer(3, k));
    for (int n = 0; n < NPHI; ++n) f.names.push_back(r.text(5, 4 * n, 4));
    const int np = f.integers[2];
    // Rounds up, since each block starts on a new record: 5 values take one record and 20 take
    // two.
    auto records = [](int n) { return (n + kLenrec - 1) / kLenrec; };
    // With nine planes the x, y, z, 0.9999 and flag blocks are records 6 to 10. The planes start
    // at 11 and take 4 variables * 2 records = 8 each.
    int rec = 6;
    f.x = r.reals(rec, kCols, kLenrec);
    rec += records(kCols);
    f.y = r.reals(rec, kRows, kLenrec);
    rec += records(kRows);
    f.z = r.reals(rec, np, kLenrec);
    rec += records(np);
    f.per_plane = r.reals(rec, np, kLenrec);
    rec += records(np);
    // A logical true is stored as the integer -1. The blank added afterwards makes the string
    // equal to that of the formatted file.
    for (int n = 0; n < NPHI; ++n) f.flags += r.integer(rec, n) == -1 ? 'T' : 'F';
    f.flags = " " + f.flags;
    ++rec;
    for (int p = 0; p < np; ++p) {
      std::vector<float> plane;
      for (int v = 0; v < flagged; ++v) {
        const std::vector<float> values = r.reals(rec, NXNY, kLenrec);
        plane.insert(plane.end(), values.begin(), values.end());
        rec += records(NXNY);
      }
      f.planes.push_back(plane);
    }
    // By now rec is the first record after the last plane, so the file must hold one fewer.
    f.complete = r.records() == rec - 1;
    return f;
  }
  // The plane of slab k as the file must hold it.
  std::vector<float> expected_plane(int32_t k) const {
    std::vector<float> v;
    // P1, U1, V1 and W1 in index order, the order in which the file holds the flagged variables.
    for (int32_t n : {1, 3, 5, 7})
      for (int32_t i = 1; i <= NXNY; ++i) v.push_back(field(n, k, i));
    return v;
  }

  fs::path dir_;
  bool direct_ = false;
  int32_t nslabs_ = 0;
};

// Every mode and sampling of the z march, in both file forms.
TEST_F(Parabolic, FieldFilesOfTheMarch) {
  // One sampling of the march: its settings, the slabs whose fields must appear and where their
  // planes must lie.
  struct Case {
    const char* what;
    int32_t slabs, idispa, idispb;
    std::vector<int32_t> sampled;  // the slabs written as planes
    std::vector<float> z;          // the plane positions
    bool region_list = false, marched = false;
  };
  // A group of slabs gives the fields of its middle slab but the position of its high face: with
  // IDISPA 3 of 9 slabs, slab 2 is placed at 2 * 3/9. An incomplete group gives no plane, so 11
  // slabs give three. With IDISPB 4, z is counted from the start of slab 4, which puts its plane
  // at 2/9.
  const Case cases[] = {
      {"every slab", 9, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9},
       {2.f / 9, 4.f / 9, 6.f / 9, 8.f / 9, 10.f / 9, 12.f / 9, 14.f / 9, 16.f / 9, 2.f}},
      {"IDISPA 3", 9, 3, 0, {2, 5, 8}, {6.f / 9, 12.f / 9, 2.f}},
      {"IDISPA 4: stride 5, the third of five", 10, 4, 0, {3, 8}, {1.0f, 2.0f}},
      {"IDISPA 3, 11 slabs: three planes, no fourth", 11, 3, 0, {2, 5, 8},
       {6.f / 11, 12.f / 11, 18.f / 11}},
      {"IDISPB 4: from the high face of slab 3", 9, 1, 4, {4, 5, 6, 7, 8, 9},
       {2.f / 9, 4.f / 9, 6.f / 9, 8.f / 9, 10.f / 9, 12.f / 9}},
      {"region list", 5, 1, 0, {1, 2, 3, 4, 5}, {0.2f, 0.4f, 0.6f, 1.0f, 1.4f}, true},
      {"marched z", 4, 1, 0, {1, 2, 3, 4}, {0.1f, 0.3f, 0.6f, 1.0f}, false, true},
  };
  for (bool direct : {false, true}) {
    for (const Case& c : cases) {
      // The first pass undoes the set-up made by the test framework, and later ones end the
      // previous case. configure comes after SetUp because SetUp itself selects the formatted
      // files.
      TearDown();
      SetUp();
      configure(direct);
      march(c.slabs);
      IDISPA = c.idispa;
      IDISPB = c.idispb;
      IDISPC = 0;
      if (c.region_list) {
        // A negative entry is a count of slabs and the next one their thickness as a fraction:
        // three of 0.1, then two of 0.2. The high faces are at 0.1, 0.2, 0.3, 0.5 and 0.7 of the
        // length 2, hence 0.2, 0.4, 0.6, 1.0 and 1.4. It overwrites the fractions that march()
        // stored, so it must come after it.
        const float list[] = {-3.0f, 0.1f, -2.0f, 0.2f};
        for (int k = 0; k < 4; ++k) F[ZFRAC + 1 + k] = list[k];
      }
      // With AZDZ set the positions are the running sum of DZ instead of ZFRAC: 0.1, then 0.1 +
      // 0.2 = 0.3, then 0.6 and 1.0.
      if (c.marched) AZDZ = 1.0f;
      // The thickness grows with the slab in each case, so a case that is not marched would fail
      // if DZ crept into its positions.
      run(0, [](int32_t k) { return 0.1f * static_cast<float>(k); });
      const std::string label = std::string(c.what) + (direct ? " (direct)" : " (formatted)");
      ASSERT_TRUE(fs::exists(file(direct ? "parphida" : "parphi"))) << label;
      const FieldFile f = read_field_file();
      EXPECT_EQ(f.integers[0], kCols) << label;
      EXPECT_EQ(f.integers[2], static_cast<int>(c.sampled.size())) << label;
      EXPECT_EQ(f.integers[3], NPHI) << label;
      EXPECT_EQ(f.integers[10], kLenrec) << label;
      EXPECT_EQ(f.names[2], "U1  ") << label;
      EXPECT_EQ(f.flags, " TFTFTFTFFFFF") << label << ": stored and not ending in **";
      EXPECT_EQ(f.x, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 2.5f})) << label;
      EXPECT_EQ(f.y, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f})) << label;
      ASSERT_EQ(f.z.size(), c.z.size()) << label;
      for (size_t j = 0; j < c.z.size(); ++j) EXPECT_NEAR(f.z[j], c.z[j], 2e-6) << label << " plane " << j + 1;
      EXPECT_EQ(f.per_plane, std::vector<float>(c.sampled.size(), 0.9999f)) << label;
      ASSERT_EQ(f.planes.size(), c.sampled.size()) << label;
      for (size_t j = 0; j < c.sampled.size(); ++j)
        EXPECT_EQ(f.planes[j], expected_plane(c.sampled[j])) << label << " plane " << j + 1;
      EXPECT_TRUE(f.complete) << label << ": nothing after the last plane";
    }
  }
}

// Expanding grid, Cartesian, stride 1 over n slabs: n+1 corner planes from z 0, positions 0.9999
// in the field file, the velocities under their Cartesian names.
TEST_F(Parabolic, ExpandingGridCorners) {
  const int32_t n = 3;
  // Corners outnumber cells by one in each direction: 6 * 5 = 30 values to a block.
  const int32_t ntot = (kCols + 1) * (kRows + 1);
  for (bool direct : {false, true}) {
    TearDown();
    SetUp();
    configure(direct);
    march(n);
    IDISPA = 1;
    // A non-zero AZXU makes the grid expand, which is what sends the coordinates to a grid file of
    // their own.
    AZXU = 1.0f;
    run(0, [](int32_t) { return 0.5f; });
    const FieldFile f = read_field_file();
    EXPECT_EQ(f.names[2], "UCRT");
    EXPECT_EQ(f.names[4], "VCRT");
    EXPECT_EQ(f.names[6], "WCRT");
    EXPECT_EQ(f.names[0], "P1  ");
    EXPECT_EQ(f.x, std::vector<float>(kCols, 0.9999f));
    EXPECT_EQ(f.z, std::vector<float>(n, 0.9999f));
    EXPECT_EQ(f.planes.size(), 3u);
    std::vector<std::vector<float>> corner_planes;  // x, y, z blocks of each corner plane
    if (!direct) {
      TextReader r(file("pargrd"));
      EXPECT_EQ(r.integers(3, 3, 5, 0), (std::vector<int>{kCols + 1, kRows + 1, n + 1}));
      for (int p = 0; p < n + 1; ++p)
        for (int b = 0; b < 3; ++b) corner_planes.push_back(r.reals(ntot, 5));
      EXPECT_TRUE(r.at_end());
    } else {
      RecordReader r(file("pargrdda"), 4 * kLenrec);
      EXPECT_EQ(r.integer(1, 0), kCols + 1);
      EXPECT_EQ(r.integer(1, 2), n + 1);
      // Every block after the first starts (records per block - 1) records after the end of
      // the one before it: blocks of 2 records at 2, 5, 8, ...
      const int per_block = (ntot + kLenrec - 1) / kLenrec;
      for (int b = 0; b < 3 * (n + 1); ++b)
        corner_planes.push_back(r.reals(2 + b * (2 * per_block - 1), ntot, kLenrec));
      // With 30 values a block takes 2 records, so the last of the 12 blocks starts at 2 + 11 * 3
      // = 35 and the file ends at record 36.
      EXPECT_EQ(r.records(), 1 + 3 * (n + 1) * (2 * per_block - 1) - (per_block - 1));
    }
    ASSERT_EQ(corner_planes.size(), static_cast<size_t>(3 * (n + 1)));
    for (int p = 0; p <= n; ++p) {
      const std::vector<float>& x = corner_planes[3 * p];
      const std::vector<float>& y = corner_planes[3 * p + 1];
      const std::vector<float>& z = corner_planes[3 * p + 2];
      for (int ix = 0; ix <= kCols; ++ix)
        for (int iy = 0; iy <= kRows; ++iy) {
          // The row index runs fastest: corner (2, 3) is entry 2 * 5 + 3 = 13.
          const size_t e = static_cast<size_t>(ix * (kRows + 1) + iy);
          EXPECT_EQ(x[e], 0.5f * static_cast<float>(ix)) << p << ":" << ix << "," << iy;
          EXPECT_EQ(y[e], ix == 0 && iy == 0 ? 0.0f : 0.25f * static_cast<float>(iy));
          // The first corner plane is the start of the march at z 0; each slab then adds one at
          // its high face, 0.5 further on.
          EXPECT_EQ(z[e], 0.5f * static_cast<float>(p)) << "corner plane " << p;
        }
    }
  }
}

TEST_F(Parabolic, TimeMarchOfOneSlab) {
  march(4, false);
  IDISPA = 1;
  run();
  const FieldFile f = read_field_file();
  EXPECT_EQ(f.integers[2], 4);
  // The plane of step 2 lies at TLAST * TFRAC = 10 * 2/4 = 5.
  EXPECT_NEAR(f.z[1], 10.0f * 0.5f, 1e-5);
  EXPECT_EQ(f.planes[3], expected_plane(4));

  // A transient run of more slabs: two lines once, the option off, no file.
  TearDown();
  SetUp();
  march(4, false);
  // The layout still has one slab; raising NZ is enough, since the set-up call alone has to turn
  // the option off.
  NZ = 2;
  IDISPA = 2;
  IGR = 1;
  GXPARA();
  EXPECT_EQ(IDISPA, 0);
  const auto lines = printed();
  EXPECT_TRUE(testing_support::has_line(lines, "GXPARA cannot be used for transients if"));
  EXPECT_TRUE(testing_support::has_line(lines, "NZ exceeds 1. IDISPA has been set = 0"));
  EXPECT_FALSE(fs::exists(file("parphi")));
}

TEST_F(Parabolic, RefusalsAndARunEndingEarly) {
  march(5);
  IDISPA = 1;
  // The counts 3 and 4 ask for seven slabs while the march has five, so the set-up must stop the
  // run.
  const float list[] = {-3.0f, 0.1f, -4.0f, 0.2f};  // seven positions for five slabs
  for (int k = 0; k < 4; ++k) F[ZFRAC + 1 + k] = list[k];
  IGR = 1;
  EXPECT_TRUE(stops([] { GXPARA(); }));
  EXPECT_TRUE(testing_support::has_line(printed(), "correct the z-fraction list ZFRAC."));

  // The run ends after slab 3 of 5: the field file is not written, and the end of the run says so.
  TearDown();
  SetUp();
  // The temporary stream closes at the end of this statement, so the old file is complete on disk
  // before the march starts.
  std::ofstream(file("parphi")) << "the previous file\n";
  march(5);
  IDISPA = 1;
  run(3);
  // Called here so that its message can be checked; TearDown calls it a second time.
  parabolic_output_end_of_run();
  EXPECT_TRUE(testing_support::has_line(printed(), "not written."));
  std::ifstream in(file("parphi"));
  std::string kept;
  std::getline(in, kept);
  // The earlier file must survive, so a march cut short may not have opened it for writing.
  EXPECT_EQ(kept, "the previous file");
}

TEST_F(Parabolic, GridLineVelocity) {
  march(2);
  KD9 = take(NXNY);
  each_cell([](int32_t ix, int32_t iy) {
    at(stdvar::W1, ix, iy, 1) = 2.0f;
    // The result starts at -1, so a cell that GXPVAD leaves alone can be told from one it sets to
    // 0.
    F[KD9 + cell(ix, iy)] = -1.0f;
  });
  DZ = 0.5f;
  IXF = IYF = 1;
  IXL = kCols;
  IYL = kRows;
  GXPVAD(2.0f, 1.0f, kstore(KXYXU), stdvar::W1, 'X');
  EXPECT_EQ(F[KD9 + cell(1, 1)], 0.0f) << "RAT 1: no expansion";
  // An X call leaves out the last column and a Y call the last row. The range words are narrowed
  // or kept inside the call, but the caller must find them unchanged.
  EXPECT_EQ(F[KD9 + cell(kCols, 1)], -1.0f) << "the last column is left";
  EXPECT_EQ(IXL, kCols) << "the caller's range is back";
  // The marker is put back so that the Y call does not start from the X results.
  each_cell([](int32_t ix, int32_t iy) { F[KD9 + cell(ix, iy)] = -1.0f; });
  GXPVAD(2.0f, 2.0f, kstore(KXYYV), stdvar::W1, 'Y');
  // -(1 - 1/2)/0.5 * Y * W = -Y * 2
  EXPECT_FLOAT_EQ(F[KD9 + cell(2, 3)], -0.75f * 2.0f);
  EXPECT_EQ(F[KD9 + cell(2, kRows)], -1.0f);
  EXPECT_EQ(IYL, kRows);
  GXPVAD(0.0f, 2.0f, kstore(KXYYV), stdvar::W1, 'Y');
  EXPECT_FLOAT_EQ(F[KD9 + cell(2, 3)], -1.5f) << "a zero extent does not matter";
}

}  // namespace
}  // namespace braxo
