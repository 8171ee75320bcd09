// The field files of whole runs, read back by the solver's restart and by independent readers
// written here in Python: PHI packed by the number compression when qelm.ini asks for it, and
// PHIDA in records of LENREC values, 4 bytes each, as the installation's CONFIG gives them.
// The readers follow docs/field-files.md: a change of the file's layout changes the document,
// these readers and the solver together.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/formula_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/test_readers.hpp"

namespace braxo::testing_support {
namespace {

// The lid cavity on 8 x 8 cells, 30 sweeps: fields of every sign and size, dumped at the end.
BrxdatFile small_cavity() {
  BrxdatFile file = lid_cavity(8);
  file.run(1).set("LSWEEP", 30);
  return file;
}

// The same case restarted from its field file: P1, U1 and V1 read from it and not solved, one
// sweep, the fields dumped again.
BrxdatFile restart_of_small_cavity() {
  BrxdatFile file = small_cavity();
  BrxdatRun& run = file.run(1);
  run.set("LSWEEP", 1);
  const double readfi = run.get_real("READFI");
  for (const char* v : {"P1", "U1", "V1"}) run.variable(v).set("ISLN", 2).set("FIINIT", readfi);
  return file;
}

// The field lines of a text field file of the small cavity: after the line of the 15 dump flags,
// 11 lines for each dumped variable.
std::vector<std::string> field_lines(const std::vector<std::string>& lines) {
  size_t at = 2;
  while (at < lines.size() &&
         !(lines[at].size() == 15 && lines[at].find_first_not_of("TF") == std::string::npos))
    ++at;
  if (at == lines.size()) return {};
  const size_t dumped = static_cast<size_t>(std::count(lines[at].begin(), lines[at].end(), 'T'));
  const size_t end = std::min(lines.size(), at + 1 + 11 * dumped);
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                  lines.begin() + static_cast<std::ptrdiff_t>(end));
}

SolverRun run_case(const CaseDirectory& dir, const BrxdatFile& file) {
  dir.write_brxdat(file);
  return run_solver(dir, 60);
}

// Runs a Python script with the file arguments; its standard output.
std::string python(const std::string& script, const std::vector<std::string>& arguments) {
  std::vector<std::string> all{"-c", script};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const SolverRun r = run_program("/usr/bin/python3", all, ".", 30);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return r.out;
}

// An unpacker of the compressed field file after the description of its code table: the
// 86-character alphabet, the 20 templates with their code ranges in entry order, two alphabet
// characters a code, "_" before two plain characters and "^" before one. It compares the packed
// file with the plain file of the same run line by line: a line that differs must unpack to the
// plain line, and every line of numbers after the header (its reals, line 5, are plain) must
// have been packed. The header logicals (line 2) are printed from both files.
constexpr const char* kUnpackAndCompare = R"PY(
import sys, re
alphabet = ('abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'
            '+-*/=().:;@#[]&{}$%<>?|"')
assert len(alphabet) == 86
texts = [' X.YZ', '-X.YZ', 'XE+YZ', 'XE-YZ', 'XYZ', ' X.Y0000', '-X.Y0000', 'XY00E+00',
         '0000E+XY', '0000E-XY', ' X.000000E+0Y', ' X.000000E-0Y', '-X.000000E+0Y',
         '-X.000000E-0Y', ' X.Y00000E+00', '-X.Y00000E+00', ' X.000000E+00 Y.000000E+00',
         '-X.000000E+00-Y.000000E+00', ' 1.000000E+19', ' 1.000000E-10']
entries, base = [], 0
for t in texts:
    k = 3 if 'Z' in t else (2 if 'Y' in t else 0)
    entries.append((base, 10 ** k, k, t))
    base += 10 ** k
def unpack(line):
    out, p = '', 0
    while p < len(line):
        c = line[p]
        if c == '_':
            out += line[p + 1:p + 3]; p += 3
        elif c == '^':
            out += line[p + 1]; p += 2
        elif c == ' ':
            break
        else:
            code = 86 * alphabet.index(c) + alphabet.index(line[p + 1]); p += 2
            for b, n, k, t in entries:
                if b <= code < b + n:
                    digits = '%03d' % (code - b)
                    if k == 3:
                        t = t.replace('X', digits[0]).replace('Y', digits[1]).replace('Z', digits[2])
                    elif k == 2:
                        t = t.replace('X', digits[1]).replace('Y', digits[2])
                    out += t
                    break
            else:
                raise SystemExit('no template for code %d' % code)
    return out
packed = open(sys.argv[1]).read().split('\n')
plain = open(sys.argv[2]).read().split('\n')
assert len(packed) == len(plain), (len(packed), len(plain))
number_line = re.compile(r'^([ -]\d\.\d{6}E[+-]\d\d)+$')
unpacked = 0
for n, (a, b) in enumerate(zip(packed, plain)):
    if n == 1:
        print('logicals', a, b)
    elif a != b:
        assert unpack(a) == b.rstrip(), (n + 1, a, unpack(a), b)
        unpacked += 1
    elif n >= 5:
        assert not number_line.match(b), ('line %d not packed: %s' % (n + 1, b))
print('unpacked', unpacked)
)PY";

// Compress = ON in the case's qelm.ini packs PHI and sets header logical 6; the restart reads the
// packed file (and, taking the file's switch, dumps packed again: the same file). Compress = OFF,
// or no key, writes the plain file.
TEST(FieldFileRuns, CompressionOfPhiFollowsQelmIni) {
  BRAXO_NEEDS_PYTHON();
  CaseDirectory packed;
  packed.set_qelm("[Compression]", "Compress", "ON");
  ASSERT_EQ(run_case(packed, small_cavity()).exit_status, 0);
  CaseDirectory plain;
  plain.set_qelm("[Compression]", "Compress", "OFF");
  ASSERT_EQ(run_case(plain, small_cavity()).exit_status, 0);
  CaseDirectory no_key;
  no_key.write_file("qelm.ini", "[Monitor]\nPause = OFF\n");
  ASSERT_EQ(run_case(no_key, small_cavity()).exit_status, 0);
  EXPECT_EQ(no_key.read_file("phi"), plain.read_file("phi"));

  const std::string out = python(kUnpackAndCompare, {packed.path("phi"), plain.path("phi")});
  EXPECT_NE(out.find("logicals TTFFFT TTFFFF"), std::string::npos) << out;
  // 8 x 8 cells: the four grid arrays take 2 + 2 + 1 + 1 lines, each of three fields 11.
  EXPECT_NE(out.find("unpacked 39"), std::string::npos) << out;

  // The restart takes the fields from the packed file, and the file's switch with them: its own
  // dump is packed again, and its field lines are those it read, character for character.
  CaseDirectory restart;
  restart.write_file("phi", packed.read_file("phi"));
  ASSERT_EQ(run_case(restart, restart_of_small_cavity()).exit_status, 0);
  const std::vector<std::string> again = restart.read_lines("phi");
  ASSERT_GT(again.size(), 1u);
  EXPECT_EQ(again[1], "TTFFFT");
  const std::vector<std::string> read = field_lines(packed.read_lines("phi"));
  EXPECT_EQ(read.size(), 3u * 11u);
  EXPECT_TRUE(field_lines(again) == read) << "the restart's fields differ from the file's";
}

// A field file cut inside its fields, or with a value that is no number: the restart's message as
// it stands, then the file and the line where it ends or the line and the text that did not
// convert, in RESULT and on the screen unit; exit status 1.
TEST(FieldFileRuns, ACutOrCorruptFieldFileIsNamedWithItsLine) {
  CaseDirectory written;
  ASSERT_EQ(run_case(written, small_cavity()).exit_status, 0);
  const std::vector<std::string> lines = written.read_lines("phi");
  const std::vector<std::string> fields = field_lines(lines);
  ASSERT_EQ(fields.size(), 3u * 11u);
  // The fifth line of the second variable's field.
  const auto at = static_cast<std::size_t>(
      std::find(lines.begin(), lines.end(), fields[11 + 4]) - lines.begin());
  std::string cut;
  for (std::size_t k = 0; k <= at; ++k) cut += lines[k] + "\n";
  std::vector<std::string> corrupt_lines = lines;
  const std::size_t digit = corrupt_lines[at].find_first_of("0123456789");
  ASSERT_NE(digit, std::string::npos);
  corrupt_lines[at][digit] = 'O';
  std::string corrupt;
  for (const std::string& l : corrupt_lines) corrupt += l + "\n";
  const std::string line = std::to_string(at + 1);
  struct Case {
    const char* what;
    std::string phi;
    std::vector<std::string> place;  // each in the line after the message
  };
  const Case cases[] = {
      {"cut", cut, {"File phi ends after line " + line + "."}},
      {"corrupt", corrupt, {"File phi, line " + line + ", columns ", "\" does not convert."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory restart;
    restart.write_file("phi", c.phi);
    const SolverRun run = run_case(restart, restart_of_small_cavity());
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    for (const std::string& text : {restart.read_file("result"), run.out}) {
      const std::size_t message = text.find("Error in reading RESTRT file; right one?");
      ASSERT_NE(message, std::string::npos) << text;
      const std::size_t place = text.find(" File phi", message);
      ASSERT_NE(place, std::string::npos) << text;
      const std::string named = text.substr(place, text.find('\n', place) - place);
      for (const std::string& part : c.place)
        EXPECT_NE(named.find(part), std::string::npos) << part << " in " << named;
    }
  }
}

// A record reader after the field file's direct-access layout, with Python's struct module:
// records of LENREC (header integer 11) values of 4 bytes; record 3 the header integers, record 6
// on the grid blocks (NX, NY, NZ, NZ values, each on fresh records), then the dump flags, then per
// slab each dumped variable's NX*NY values. Prints the file's size, the integers, the x grid and
// the fields.
constexpr const char* kReadPhida = R"PY(
import sys, struct
data = open(sys.argv[1], 'rb').read()
record_bytes = int(sys.argv[2])
def record(k, n, kind='f'):
    at = (k - 1) * record_bytes
    return struct.unpack('<%d%s' % (n, kind), data[at:at + 4 * n])
ints = record(3, 14, 'i')
nx, ny, nz, nphi, lenrec = ints[0], ints[1], ints[2], ints[3], ints[10]
blocks = lambda n: max(1, -(-n // lenrec))
print('size', len(data), 'records', len(data) / record_bytes)
print('integers', *ints)
print('x', *('%.6g' % v for v in record(6, nx)))
flags_at = 5 + blocks(nx) + blocks(ny) + 2 * blocks(nz) + 1
flags = record(flags_at, nphi, 'i')
k = flags_at
for iz in range(nz):
    for n in range(nphi):
        if flags[n] & 1:
            print('field', n + 1, *('%.9g' % v for v in record(k + 1, nx * ny)))
            k += blocks(nx * ny)
)PY";

// The values of a plain PHI's fields, as the text holds them, by variable number (a field's
// lines follow the dump flags, six values a line).
std::vector<std::vector<double>> plain_fields(const std::string& text, int nphi, int cells) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<std::vector<double>> fields(static_cast<size_t>(nphi + 1));
  size_t at = 0;
  while (at < lines.size() && !(lines[at].size() == static_cast<size_t>(nphi) &&
                                lines[at].find_first_not_of("TF") == std::string::npos))
    ++at;
  const std::string flags = at < lines.size() ? lines[at++] : std::string();
  for (int n = 1; n <= nphi && !flags.empty(); ++n) {
    if (flags[static_cast<size_t>(n - 1)] != 'T') continue;
    for (int line = 0; line < (cells + 5) / 6 && at < lines.size(); ++line, ++at)
      for (size_t c = 0; c + 13 <= lines[at].size(); c += 13)
        fields[static_cast<size_t>(n)].push_back(std::stod(lines[at].substr(c, 13)));
  }
  return fields;
}

// With PHIDA = T the run dumps the direct-access file; the installation's CONFIG gives LENREC=100
// and NBYT=4 and its references LENREC*NBYT: records of 400 bytes holding 100 values. Python
// reads the header and the fields at those offsets, equal to the text file of the same run; a
// restart reads the file back and writes it again byte for byte.
// tools/field-values reads what it can read as a field file and nothing else: a direct-access
// file, a file cut inside its fields, a packed line whose code belongs to no template and a
// variable the file holds no field of each end it with status 1 and one line saying why, and
// nothing on standard output (no figure is made of values it could not read).
TEST(FieldFileRuns, FieldValuesStopsNamingWhatItCannotRead) {
  CaseDirectory direct, plain, packed;
  direct.set_prefix("PHIDA", "T");
  packed.set_qelm("[Compression]", "Compress", "ON");
  for (const CaseDirectory* dir : {&direct, &plain, &packed})
    ASSERT_EQ(run_case(*dir, small_cavity()).exit_status, 0);
  const std::vector<std::string> lines = plain.read_lines("phi");
  std::string cut;
  for (std::size_t k = 0; k < 30; ++k) cut += lines[k] + "\n";
  plain.write_file("cut", cut);
  std::vector<std::string> packed_lines = packed.read_lines("phi");
  ASSERT_GT(packed_lines.size(), 20u);
  packed_lines[20] = "~~" + packed_lines[20];
  std::string corrupt;
  for (const std::string& l : packed_lines) corrupt += l + "\n";
  packed.write_file("corrupt", corrupt);
  struct Case {
    std::string file;
    const char* variable;
    std::string why;
  };
  const Case cases[] = {
      {direct.path("phida"), "U1", "line 2 holds no six logicals: a direct-access file (phida)"},
      {plain.path("cut"), "U1", "the file ends at line 30, before its fields do."},
      {packed.path("corrupt"), "U1", "line 21 is no packed line: \"~~\" is no code."},
      {plain.path("phi"), "T1", "the file holds no field of T1."},
  };
  const std::string tool = std::string(BRAXO_SOURCE_TREE) + "/tools/field-values";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const SolverRun run = run_program(tool, {c.file, c.variable}, ".", 30);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("field-values: " + c.file + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
  }
  // The packed file gives the plain file's values.
  const SolverRun from_plain = run_program(tool, {plain.path("phi"), "U1", "V1"}, ".", 30);
  const SolverRun from_packed = run_program(tool, {packed.path("phi"), "U1", "V1"}, ".", 30);
  EXPECT_EQ(from_plain.exit_status, 0) << from_plain.err;
  EXPECT_EQ(from_packed.out, from_plain.out);
  EXPECT_EQ(text_lines(from_plain.out).size(), 65u);
}

TEST(FieldFileRuns, PhidaRecordsHoldLenrecValuesOfFourBytes) {
  BRAXO_NEEDS_PYTHON();
  CaseDirectory direct;
  direct.set_prefix("PHIDA", "T");
  ASSERT_EQ(run_case(direct, small_cavity()).exit_status, 0);
  ASSERT_TRUE(direct.has_file("phida"));
  CaseDirectory text;
  ASSERT_EQ(run_case(text, small_cavity()).exit_status, 0);

  const std::string out = python(kReadPhida, {direct.path("phida"), "400"});
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.substr(0, line.find(" records")), "size " + std::to_string(400 * 14)) << out;
  EXPECT_NE(line.find("records 14.0"), std::string::npos) << line;
  std::getline(lines, line);
  std::istringstream integers(line.substr(9));
  std::vector<int> header;
  for (int v; integers >> v;) header.push_back(v);
  ASSERT_EQ(header.size(), 14u) << line;
  EXPECT_EQ(header[0], 8);
  EXPECT_EQ(header[1], 8);
  EXPECT_EQ(header[2], 1);
  EXPECT_EQ(header[10], 100) << "LENREC";
  std::getline(lines, line);
  EXPECT_EQ(line, "x 0.125 0.25 0.375 0.5 0.625 0.75 0.875 1");
  const std::vector<std::vector<double>> expected =
      plain_fields(text.read_file("phi"), header[3], 64);
  int fields = 0;
  while (std::getline(lines, line)) {
    std::istringstream values(line.substr(6));
    int n = 0;
    values >> n;
    ASSERT_GT(n, 0);
    ASSERT_LT(n, static_cast<int>(expected.size()));
    std::vector<double> got;
    for (double v; values >> v;) got.push_back(v);
    ASSERT_EQ(got.size(), expected[static_cast<size_t>(n)].size()) << "variable " << n;
    for (size_t i = 0; i < got.size(); ++i)  // the text holds seven digits
      EXPECT_NEAR(got[i], expected[static_cast<size_t>(n)][i], 5.0e-7 * std::fabs(got[i]) + 1e-30)
          << "variable " << n << " cell " << i + 1;
    ++fields;
  }
  EXPECT_EQ(fields, 3) << "P1, U1 and V1";

  // The restart reads the fields from those records and dumps them again in the same form.
  CaseDirectory restart;
  restart.set_prefix("PHIDA", "T");
  restart.write_file("phida", direct.read_file("phida"));
  ASSERT_EQ(run_case(restart, restart_of_small_cavity()).exit_status, 0);
  const std::string again = python(kReadPhida, {restart.path("phida"), "400"});
  EXPECT_TRUE(out.substr(out.find("field ")) == again.substr(again.find("field ")))
      << "the restart's fields differ from the file's";
}

// A direct-access record length that is not a whole number of 4-byte values, or holds fewer than
// LENREC of them (LENREC alone: 100 bytes), is refused when the file is opened, naming the
// reference; the run ends as an error stop and no file is written.
TEST(FieldFileRuns, PhidaRecordLengthsThatCannotHoldLenrecValuesAreRefused) {
  struct Case {
    const char* lrec;
    const char* reason;
  };
  for (const Case& c : {Case{"LENREC", "holds 25 values, fewer than LENREC = 100;"},
                        Case{"402", "is not a whole number of 4-byte values;"}}) {
    CaseDirectory dir;
    dir.set_prefix("PHIDA", "T");
    dir.set_reference({.iref = 23, .name = "phida", .comment = "field dump, direct access",
                       .lu = 23, .iopen = 6, .iclose = 1, .lrec = c.lrec});
    const SolverRun run = run_case(dir, small_cavity());
    EXPECT_EQ(run.exit_status, 1) << c.lrec;
    const std::string printed = run.out + dir.read_file("result");
    EXPECT_NE(printed.find("Record length of file reference 23 (phida): LREC = "),
              std::string::npos)
        << c.lrec << "\n" << printed;
    EXPECT_NE(printed.find(c.reason), std::string::npos) << c.lrec;
    EXPECT_FALSE(dir.has_file("phida")) << c.lrec;
  }
}

// The KINEV record at the end of a text field file, read as docs/field-files.md describes it:
// "KINEV" and the count (A8,I6), then per object its name (A16) and 16 values six a line.
struct MovingBody {
  std::string name;
  std::vector<double> values;
};
std::vector<MovingBody> kinev_record(const std::vector<std::string>& lines) {
  std::vector<MovingBody> bodies;
  size_t at = 0;
  while (at < lines.size() && lines[at].rfind("KINEV   ", 0) != 0) ++at;
  if (at == lines.size()) return bodies;
  const int count = std::stoi(lines[at].substr(8, 6));
  ++at;
  for (int k = 0; k < count && at < lines.size(); ++k) {
    MovingBody body{lines[at++], {}};
    while (body.values.size() < 16 && at < lines.size()) {
      const std::string& line = lines[at++];
      for (size_t c = 0; c + 13 <= line.size(); c += 13) body.values.push_back(std::stod(line.substr(c, 13)));
    }
    bodies.push_back(body);
  }
  return bodies;
}

// A run whose formulas move two objects dumps their record after the made storage: each named by
// its ZABOB statement, with its transformation at the last time step (TIM 2), column by column,
// the translation last: the box (x = 7 - TIM) moved by -2 in x, the ball (y = 2 + TIM/2) by +1
// in y, neither turned. The ball's motion is that of its own joint, not of the box's end site.
TEST(FieldFileRuns, MovingObjectsRunWritesTheirRecord) {
  BrxdatFile file = box_in_channel(true);
  file.run(1).named_data("ZABOB", "BALL", 'C', "=SPHERE(12&2+0.5*TIM&0.5&0.4)!KINEV$");
  file.run(1).named_data("ZABOB", "BALL", 'C', "!ZABOB_2");
  CaseDirectory dir;
  ASSERT_EQ(run_case(dir, file).exit_status, 0);
  const std::vector<MovingBody> bodies = kinev_record(read_text_lines(dir.path("phi")));
  ASSERT_EQ(bodies.size(), 2u);
  const struct {
    const char* name;
    std::array<double, 3> moved;
  } expected[] = {{"BOX             ", {-2.0, 0.0, 0.0}}, {"BALL            ", {0.0, 1.0, 0.0}}};
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(expected[k].name);
    EXPECT_EQ(bodies[k].name, expected[k].name);
    ASSERT_EQ(bodies[k].values.size(), 16u);
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row) {
        const double value = column == 3 && row < 3 ? expected[k].moved[static_cast<size_t>(row)]
                                                    : (row == column ? 1.0 : 0.0);
        EXPECT_NEAR(bodies[k].values[static_cast<size_t>(4 * column + row)], value, 1.0e-6)
            << "row " << row + 1 << ", column " << column + 1;
      }
  }
}

}  // namespace
}  // namespace braxo::testing_support
