// The kinetics link file: where the loader puts the tables, the header and length checks with
// their texts, the records that are read or not, the state file, and files that are cut, broken
// or hold counts and indices the tables cannot take.
#include "chemlib/kinetics/link_file.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"
#include "platform/recio/recio.hpp"
#include "window/console/program_stop.hpp"

namespace braxo {
namespace {

using namespace kinetics_testing;
using testing_support::RecordedUnit;
using testing_support::records_of_stop;

// Loading writes these lines before any complaint, so the expected output of a refused file starts
// with them.
const std::vector<std::string> BANNER = {"", "  KTLIB:  Chemical Kinetics Library",
                                         "          KINETRA-II Version 4.2, September 1993",
                                         "          DOUBLE PRECISION"};

// Takes the left list by value, so appending does not alter BANNER or the other shared message
// lists.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A small mechanism that has every record: H2, O2, H2O, H, OH, N2, AR; a reverse, a fall-off, a
// third-body, a Landau-Teller, a reverse Landau-Teller and a wavelength reaction.
Mechanism every_record() {
  Mechanism m = h2_o2_mechanism();
  // Adds an entry for reaction 2, which gives the file its eleventh and last record.
  m.wavelengths = {{2, -3.0e-5}};
  return m;
}

// CKLKRD on the bytes with arrays of the given lengths, which must stop; the lines written.
std::vector<std::string> stop_lines(const std::vector<uint8_t>& bytes, int32_t leni, int32_t lenr,
                                    int32_t lenc, size_t name_length = 16) {
  // The unit must stay attached until the load has stopped, so the file object lives as long as
  // this function.
  UnitFile file(LINK_UNIT, bytes);
  // A negative length cast to size_t would become a huge allocation. It is clamped to zero here,
  // while the loader still receives the original number.
  std::vector<int32_t> I(static_cast<size_t>(std::max(leni, 0)));
  std::vector<double> R(static_cast<size_t>(std::max(lenr, 0)));
  std::vector<std::string> C(static_cast<size_t>(std::max(lenc, 0)), std::string(name_length, ' '));
  return records_of_stop(OUTPUT_UNIT, 1, [&] {
    CKLKRD(leni, lenr, lenc, LINK_UNIT, OUTPUT_UNIT, I.data(), R.data(), C);
  });
}

// Uses the lengths stated by the mechanism itself for the arrays, so a case is not refused merely
// because its arrays are shorter than the file says.
std::vector<std::string> stop_lines(const Mechanism& m) {
  const auto w = sizes_items(m);
  return stop_lines(framed(link_records(m)), w[0], w[1], w[2]);
}

TEST(KineticsLinkFile, TablesStartWhereTheLayoutPlacesThemAndHoldTheFile) {
  const Mechanism m = every_record();
  // The load fills the global CKPTRS as well as the arrays in w. p below is a reference to that
  // global, so another load in this test would change the expected starts.
  Loaded w = load(m);
  const KineticsPointers& p = CKPTRS;
  const int32_t MM = 5, KK = 11, II = 11, MXSPR = 6, MXTBE = 3, MXTMP = 3, NFIT = 7;
  EXPECT_EQ(std::vector<int32_t>({p.MM, p.KK, p.II, p.NCPH, p.NFIT, p.NFITSP, p.NREVR, p.NFOFF,
                                  p.NTBR, p.NLTR, p.NRLTR, p.NWLR}),
            std::vector<int32_t>({MM, KK, II, 6, 7, 14, 1, 3, 2, 1, 1, 1}));
  // Each table starts where the one before it ends, in the order of the tables.
  struct Table {
    const char* name;
    int32_t start, length;
  };
  // The "end" rows have no table of their own. Their start is one past the array, which makes the
  // chain check prove that the last table ends exactly where the array does.
  const std::vector<std::vector<Table>> arrays = {
      {{"JINCF", p.JINCF, MM * KK},
       {"JIPHAS", p.JIPHAS, KK},
       {"JICHRG", p.JICHRG, KK},
       {"JINTMP", p.JINTMP, KK},
       {"JINU", p.JINU, II * MXSPR},
       {"JIKSP", p.JIKSP, II * MXSPR},
       {"JINSPR", p.JINSPR, II},
       {"JINREA", p.JINREA, II},
       {"JILTR", p.JILTR, 1},
       {"JIRLTR", p.JIRLTR, 1},
       {"JIFOR", p.JIFOR, 3},
       {"JIFOTY", p.JIFOTY, 3},
       {"JIFOSP", p.JIFOSP, 3},
       {"JITBR", p.JITBR, 2},
       {"JITBN", p.JITBN, 2},
       {"JITBK", p.JITBK, 2 * MXTBE},
       {"JIREVR", p.JIREVR, 1},
       {"JIWLR", p.JIWLR, 1},
       {"end", static_cast<int32_t>(w.I.size()) + 1, 0}},
      {{"JRAWT", p.JRAWT, MM},
       {"JRMWT", p.JRMWT, KK},
       {"JRTFIT", p.JRTFIT, KK * MXTMP},
       {"JRCFIT", p.JRCFIT, KK * NFIT * 2},
       {"JRARR", p.JRARR, II * 4},
       {"JRREV", p.JRREV, 4},
       {"JRLT", p.JRLT, 2},
       {"JRRLT", p.JRRLT, 2},
       {"JRFO", p.JRFO, 3 * 8},
       {"JRTBE", p.JRTBE, 2 * MXTBE},
       {"JRWL", p.JRWL, 1},
       {"JRRU", p.JRRU, 1},
       {"JRRUC", p.JRRUC, 1},
       {"JRPATM", p.JRPATM, 1},
       {"JRWKR1", p.JRWKR1, II},
       {"JRWKR2", p.JRWKR2, II},
       {"JRWKS1", p.JRWKS1, KK},
       {"JRWKS2", p.JRWKS2, KK},
       {"JRWKS3", p.JRWKS3, KK},
       {"JRWKS4", p.JRWKS4, KK},
       {"JRWKR3", p.JRWKR3, II},
       {"JRWKR4", p.JRWKR4, II},
       {"JRWKR5", p.JRWKR5, II},
       {"JRWKR6", p.JRWKR6, II},
       {"end", static_cast<int32_t>(w.R.size()) + 1, 0}},
      {{"JCELEM", p.JCELEM, MM}, {"JCSPEC", p.JCSPEC, KK}, {"end", MM + KK + 1, 0}}};
  // The integer tables begin at word 2 because word 1 is held apart; it is checked below to be 1.
  // The real and character tables begin at word 1.
  const int32_t first[] = {2, 1, 1};
  for (size_t a = 0; a < arrays.size(); ++a) {
    // Walks the chain of starts: JINCF at 2 takes 5 * 11 = 55 words, so JIPHAS must be at 57, and
    // its 11 words put JICHRG at 68.
    int32_t next = first[a];
    for (const Table& t : arrays[a]) {
      EXPECT_EQ(t.start, next) << t.name;
      next = t.start + t.length;
    }
  }

  // The pointers are 1-based, so these accessors subtract one before indexing the vectors.
  auto I = [&](int32_t j) { return w.I[static_cast<size_t>(j - 1)]; };
  auto R = [&](int32_t j) { return w.R[static_cast<size_t>(j - 1)]; };
  EXPECT_EQ(I(1), 1);
  EXPECT_EQ(R(p.JRRU), 8.314E7);
  // This is 1.987 rounded to single precision and widened to double, so comparing with the double
  // 1.987 would fail.
  EXPECT_EQ(R(p.JRRUC), 1.9869999885559082);
  EXPECT_EQ(R(p.JRPATM), 1013250.0);
  EXPECT_EQ(w.C[0], "H               ");
  // Two 1-based numbers are added here, the table start and the species number, so 2 is subtracted
  // to reach the 0-based element.
  EXPECT_EQ(w.C[static_cast<size_t>(p.JCSPEC + H2O2 - 2)], "H2O2            ");
  EXPECT_EQ(R(p.JRAWT + 4), 39.948);
  EXPECT_EQ(R(p.JRMWT + H2O - 1), 18.01534);
  // The element index varies fastest: each species owns MM consecutive words, and the offset
  // within them is the element number less one.
  EXPECT_EQ(I(p.JINCF + (H2O - 1) * MM + 0), 2);  // hydrogen atoms of water
  EXPECT_EQ(I(p.JINCF + (H2O - 1) * MM + 1), 1);
  EXPECT_EQ(R(p.JRTFIT + (O2 - 1) * MXTMP + 2), 5000.0);
  // The 14 words per species are two temperature ranges of seven coefficients, so adding 7 moves
  // to the upper range.
  EXPECT_EQ(R(p.JRCFIT + (H2O - 1) * 14 + 7 + 5), H2O_FIT.high[5]);  // range 2, a6
  // Reaction 5: H2O2 (+N2) <=> 2OH (+N2): slot 4 holds (2, OH); every multiplier is 1.0.
  EXPECT_EQ(I(p.JINU + 4 * MXSPR + 3), 2);
  EXPECT_EQ(I(p.JIKSP + 4 * MXSPR + 3), OH);
  EXPECT_EQ(I(p.JINSPR + 7), -4);
  // The file supplies three Arrhenius parameters per reaction, while the table has four words. The
  // fourth is the multiplier, so reactions are 4 words apart.
  for (int32_t i = 1; i <= II; ++i) EXPECT_EQ(R(p.JRARR + (i - 1) * 4 + 3), 1.0) << i;
  EXPECT_EQ(R(p.JRARR + 8 * 4), 2.89e13);
  EXPECT_EQ(I(p.JIREVR), 9);
  EXPECT_EQ(R(p.JRREV + 2), 36000.0);
  // The third fall-off entry is spread over three parallel tables at the same offset: reaction 6,
  // form 2 and bath species AR.
  EXPECT_EQ(std::vector<int32_t>({I(p.JIFOR + 2), I(p.JIFOTY + 2), I(p.JIFOSP + 2)}),
            std::vector<int32_t>({6, 2, AR}));
  // Eight words are reserved per fall-off entry, so the last parameter of entry 3 is at offset 2 *
  // 8 + 7 = 23.
  EXPECT_EQ(R(p.JRFO + 2 * 8 + 7), 0.2);
  // Each third-body entry has MXTBE = 3 species slots, so the third species of entry 2 is at
  // offset 3 + 2. The matching factors in JRTBE use the same spacing.
  EXPECT_EQ(std::vector<int32_t>({I(p.JITBR + 1), I(p.JITBN + 1), I(p.JITBK + 3 + 2)}),
            std::vector<int32_t>({7, 3, AR}));
  EXPECT_EQ(R(p.JRTBE + 3 + 1), 12.0);
  EXPECT_EQ(R(p.JRLT + 1), 50.0);
  EXPECT_EQ(R(p.JRRLT), -5.0);
  EXPECT_EQ(I(p.JIWLR), 2);
  EXPECT_EQ(R(p.JRWL), -3.0e-5);

  int32_t mm = 0, kk = 0, ii = 0, nfit = 0;
  // CKSIZE returns 7 for the fit size, the coefficients of one temperature range, not the 14 held
  // per species.
  CKSIZE(w.ick(), w.rck(), mm, kk, ii, nfit);
  EXPECT_EQ(std::vector<int32_t>({mm, kk, ii, nfit}), std::vector<int32_t>({MM, KK, II, 7}));
}

TEST(KineticsLinkFile, BannerThenLengthsOfTheHeaderCheck) {
  const Mechanism m = every_record();
  const auto items = sizes_items(m);
  // Records the output of both calls below. Together they must write the banner just once.
  RecordedUnit out(OUTPUT_UNIT);
  UnitFile file(LINK_UNIT, framed(link_records(m)));
  int32_t leni = 0, lenr = 0, lenc = 0;
  CKLKVR(LINK_UNIT, OUTPUT_UNIT, leni, lenr, lenc);
  EXPECT_EQ(std::vector<int32_t>({leni, lenr, lenc}),
            std::vector<int32_t>({items[0], items[1], items[2]}));
  // The header check leaves the lengths in CKVERS as well as in its arguments.
  EXPECT_EQ(std::vector<int32_t>({CKVERS.LENI, CKVERS.LENR, CKVERS.LENC}),
            std::vector<int32_t>({leni, lenr, lenc}));
  // Rewound: a load from the same unit reads the file from its first record.
  std::vector<int32_t> I(static_cast<size_t>(leni));
  std::vector<double> R(static_cast<size_t>(lenr));
  std::vector<std::string> C(static_cast<size_t>(lenc), std::string(16, ' '));
  CKLKRD(leni, lenr, lenc, LINK_UNIT, OUTPUT_UNIT, I.data(), R.data(), C);
  EXPECT_EQ(out.records(), BANNER);
  EXPECT_EQ(C[1], "O" + std::string(15, ' '));
}

TEST(KineticsLinkFile, VersionPrecisionAndErrorFlagOfTheHeader) {
  const std::vector<std::string> flag = {"", " There is an error in the Kinetra linking file...",
                                         " Check KINETRA INTERPRETER output for error conditions."};
  const std::vector<std::string> version = {
      "", " Kinetra linking file is incompatible with Kinetra Library Version 4.2"};
  const std::vector<std::string> precision = {
      "", " Precision of Kinetra linking file does not agree with precision of Kinetra library"};
  struct Case {
    std::string version, precision;
    bool flag;
    std::vector<std::string> messages;  // empty: accepted
  };
  // The version is compared as a whole after padding to 16 characters, so "2.00" and " 2.0" fail
  // although they resemble "2.0". The precision only has to contain DOUB in capitals at any place:
  // "xDOUB" passes and "double" does not. Failed checks are collected and reported in the order
  // flag, version, precision before the stop.
  const std::vector<Case> cases = {{"2.0" + std::string(13, ' '), "DOUBLE", false, {}},
                                   {"1.9", "xDOUB", false, {}},
                                   {"3.1", "DOUBLE PRECISION", false, {}},
                                   {"2.00", "DOUBLE", false, version},
                                   {"2.0x", "DOUBLE", false, version},
                                   {" 2.0", "DOUBLE", false, version},
                                   {"3.2", "DOUBLE", false, version},
                                   {"2.0", "SINGLE", false, precision},
                                   {"2.0", "double", false, precision},
                                   {"2.0", "DOUBLE", true, flag},
                                   {"9.9", "DOUBLE", true, flag + version},
                                   {"9.9", "REAL", true, flag + version + precision}};
  for (const Case& c : cases) {
    Mechanism m = every_record();
    m.version = c.version;
    m.precision = c.precision;
    m.error_flag = c.flag;
    if (c.messages.empty()) {
      EXPECT_NO_THROW(load(m)) << c.version << "/" << c.precision;
      // The stored version is blank-filled to 16 characters, so "1.9" is kept with 13 blanks after
      // it.
      EXPECT_EQ(CKVERS.VERS, (c.version + std::string(16, ' ')).substr(0, 16));
      continue;
    }
    EXPECT_EQ(stop_lines(m), BANNER + c.messages) << c.version << "/" << c.precision;
  }
}

TEST(KineticsLinkFile, ShortArraysAreAllNamedBeforeTheStop) {
  const Mechanism m = every_record();
  const auto w = sizes_items(m);
  const std::vector<uint8_t> bytes = framed(link_records(m));
  // Right-justifies the length in five columns, which requires a number of at most five digits.
  auto line = [](const char* array, int32_t length) {
    std::string n = std::to_string(length);
    return std::string(10, ' ') + array + " MUST BE DIMENSIONED AT LEAST " +
           std::string(5 - n.size(), ' ') + n;
  };
  // Both numeric arrays are one word short, so two lines are expected in one run. The character
  // array is long enough and must not be named.
  EXPECT_EQ(stop_lines(bytes, w[0] - 1, w[1] - 1, w[2]),
            BANNER + std::vector<std::string>({line("ICKWRK", w[0]), line("RCKWRK", w[1])}));
  EXPECT_EQ(stop_lines(bytes, w[0], w[1], w[2] - 1),
            BANNER + std::vector<std::string>{line("CCKWRK", w[2])});
  // The number of strings is right here and only their length of 15 is too small.
  EXPECT_EQ(stop_lines(bytes, w[0], w[1], w[2], 15),
            BANNER + std::vector<std::string>{std::string(10, ' ') +
                                              "CHARACTER LENGTH OF CCKWRK MUST BE AT LEAST 16 "});
}

TEST(KineticsLinkFile, OptionalRecordsAreReadOnlyWhenTheirCountsArePositive) {
  // No explicit-reverse reactions: the record after the reactions is the fall-off record.
  Mechanism m = every_record();
  // Reaction 9 carried the explicit reverse parameters, so both reverse lists are emptied and its
  // participant count is changed to match. Two records then vanish from the middle of the file.
  m.reverse.clear();
  m.reverse_landau_teller.clear();
  m.reactions[8].participants = -4;
  Loaded w = load(m);
  EXPECT_EQ(CKPTRS.NREVR, 0);
  // JIFOTY is a 1-based start used as a 0-based index, so this is already the second entry. A
  // loader that still looked for a reverse record would have consumed the fall-off data before
  // reaching this table.
  EXPECT_EQ(w.I[static_cast<size_t>(CKPTRS.JIFOTY)], 1);  // second fall-off entry: Lindemann
  EXPECT_EQ(w.R[static_cast<size_t>(CKPTRS.JRFO + 8 - 1)], 2.49e24);

  // II = 0: nothing after the species is read, whatever follows.
  Mechanism none = every_record();
  // The other lists refer to reactions by number, so they are emptied together with the reactions.
  none.reactions.clear();
  none.reverse.clear();
  none.fall_off.clear();
  none.third_body.clear();
  none.landau_teller.clear();
  none.reverse_landau_teller.clear();
  none.wavelengths.clear();
  std::vector<uint8_t> bytes = framed(link_records(none));
  // These five bytes do not form a complete record, so an attempt to read past the species would
  // fail.
  bytes.insert(bytes.end(), {0xde, 0xad, 0xbe, 0xef, 0x01});
  UnitFile file(LINK_UNIT, bytes);
  const auto items = sizes_items(none);
  std::vector<int32_t> I(static_cast<size_t>(items[0]));
  std::vector<double> R(static_cast<size_t>(items[1]));
  std::vector<std::string> C(static_cast<size_t>(items[2]), std::string(16, ' '));
  CKLKRD(items[0], items[1], items[2], LINK_UNIT, OUTPUT_UNIT, I.data(), R.data(), C);
  EXPECT_EQ(CKPTRS.II, 0);
  // The five element names come first in the character array, followed by the species in order.
  EXPECT_EQ(C[5 + AR - 1], "AR              ");
}

// ---- The state file ------------------------------------------------------------------------

// Reads the records of a sequential unformatted file byte by byte.
std::vector<std::vector<uint8_t>> raw_records(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::vector<uint8_t>> records;
  size_t at = 0;
  // A record is a 4-byte length, that many bytes of data and the same length again. The position
  // therefore advances by 8 + n: a record of 12 bytes takes 20 in the file.
  while (at + 4 <= bytes.size()) {
    uint32_t n = 0;
    std::memcpy(&n, &bytes[at], 4);
    records.emplace_back(bytes.begin() + static_cast<long>(at) + 4,
                         bytes.begin() + static_cast<long>(at + 4 + n));
    uint32_t after = 0;
    std::memcpy(&after, &bytes[at + 4 + n], 4);
    EXPECT_EQ(after, n);
    at += 8 + n;
  }
  // Bytes left over after the last complete record would mean a truncated marker or stray data.
  EXPECT_EQ(at, bytes.size());
  return records;
}

TEST(KineticsStateFile, WrittenRecordsReadBackIntoTheStateAndTheArrays) {
  Loaded w = load(every_record());
  // A copy and not a reference, because the later load of another mechanism overwrites CKPTRS.
  const KineticsPointers loaded = CKPTRS;
  // The process id in the name keeps test processes running at the same time from writing to the
  // same file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("braxo-ckstate-" + std::to_string(::getpid())))
          .string();
  recio::OpenOptions options;
  options.file = path;
  options.status = recio::FileStatus::Replace;
  options.form = recio::FileForm::Unformatted;
  ASSERT_EQ(recio::open_unit(43, options), recio::IO_OK);
  CKSTWR(OUTPUT_UNIT, 43, w.ick(), w.rck(), w.C);
  // Closed before the file is opened by other means, so that the written records are complete on
  // disk.
  recio::close_unit(43);
  EXPECT_FALSE(CKVERS.KERR);

  // Read with a reader of our own: 63, the two words, the three lengths, the 63 pointers.
  const auto records = raw_records(path);
  ASSERT_EQ(records.size(), 4u);
  // The first record has 4 + 32 + 12 + 252 = 300 bytes. The sizes are asserted before the copies
  // below, which would otherwise read past a shorter record.
  ASSERT_EQ(records[0].size(), 4u + 32 + 12 + 63 * 4);
  // Holds the integers of the record without the two texts: the pointer count, three lengths and
  // 63 pointers make 67. The second copy starts at byte 36, after the count and 32 characters, so
  // head[1] is the first length and head[4] the first pointer.
  int32_t head[67];
  std::memcpy(&head[0], records[0].data(), 4);
  std::memcpy(&head[1], records[0].data() + 36, 66 * 4);
  EXPECT_EQ(head[0], 63);
  EXPECT_EQ(std::string(records[0].begin() + 4, records[0].begin() + 20), "2.0             ");
  EXPECT_EQ(std::string(records[0].begin() + 20, records[0].begin() + 36), "DOUBLE          ");
  EXPECT_EQ(head[1], static_cast<int32_t>(w.I.size()));
  EXPECT_EQ(head[4], CKPTRS.MM);
  EXPECT_EQ(head[4 + 62], CKPTRS.JRWKR6);
  EXPECT_EQ(records[1].size(), w.I.size() * 4);
  EXPECT_EQ(records[2].size(), w.R.size() * 8);
  EXPECT_EQ(records[3].size(), w.C.size() * 16);
  // Compares bytes and not values, so the reals must be stored without the slightest rounding.
  EXPECT_EQ(std::memcmp(records[2].data(), w.R.data(), records[2].size()), 0);

  // CKSTRD after another mechanism has been loaded: the state comes back, the caller reads the
  // arrays.
  Mechanism other = every_record();
  // One species fewer changes the counts, so the state must really come from the file for the
  // later comparison with the saved pointers to hold.
  other.species.pop_back();
  load(other);
  ASSERT_EQ(recio::open_unit(43, {path, recio::FileStatus::Old, recio::FileForm::Unformatted}),
            recio::IO_OK);
  int32_t npoint = 0, leni = 0, lenr = 0, lenc = 0;
  std::string vers(16, '?'), prec(16, '?');
  // Starts as true, so the check below shows that a successful read clears the flag.
  bool kerr = true;
  // Reads only the first record and leaves the unit at the second. The caller must then read
  // integers, reals and characters in that order, into arrays sized by the lengths returned here.
  CKSTRD(43, OUTPUT_UNIT, npoint, vers, prec, leni, lenr, lenc, kerr);
  EXPECT_FALSE(kerr);
  EXPECT_EQ(npoint, 63);
  EXPECT_EQ(vers, "2.0             ");
  EXPECT_EQ(prec, "DOUBLE          ");
  EXPECT_EQ(leni, static_cast<int32_t>(w.I.size()));
  // Goes through the pointers by member, so a difference is reported with its position in the
  // list.
  for (size_t n = 0; n < CKPTRS_WORDS.size(); ++n)
    EXPECT_EQ(CKPTRS.*CKPTRS_WORDS[n], loaded.*CKPTRS_WORDS[n]) << n;
  std::vector<int32_t> I(static_cast<size_t>(leni));
  std::vector<double> R(static_cast<size_t>(lenr));
  std::vector<std::string> C(static_cast<size_t>(lenc), std::string(16, ' '));
  EXPECT_EQ(recio::read_unformatted(43, {I}), recio::IO_OK);
  EXPECT_EQ(recio::read_unformatted(43, {R}), recio::IO_OK);
  EXPECT_EQ(recio::read_unformatted(43, {std::span<std::string>(C)}), recio::IO_OK);
  recio::close_unit(43);
  EXPECT_EQ(I, w.I);
  EXPECT_EQ(std::memcmp(R.data(), w.R.data(), R.size() * 8), 0);
  EXPECT_EQ(C, w.C);
  std::filesystem::remove(path);
}

TEST(KineticsStateFile, FailuresReportThroughTheFlag) {
  Loaded w = load(every_record());
  // Kept to show that a failed read leaves the pointers of the last good load in place.
  const KineticsPointers loaded = CKPTRS;
  // A write to a unit that is not open.
  {
    RecordedUnit out(OUTPUT_UNIT);
    // Unit 44 has not been opened, so the write fails at once and the failure shows in
    // CKVERS.KERR.
    CKSTWR(OUTPUT_UNIT, 44, w.ick(), w.rck(), w.C);
    EXPECT_TRUE(CKVERS.KERR);
    EXPECT_EQ(out.records(),
              std::vector<std::string>{" Error writing Kinetra linking file information..."});
  }
  // A first record that is cut, and one whose table starts are not the layout of its counts.
  Record header;
  // The count, texts and lengths have the right form. Of the 63 words that follow, the first, MM,
  // is 1 and the others are 0, and no table can start at 0.
  header.i(63).text("2.0", 16).text("DOUBLE", 16).i(100).i(100).i(2);
  for (int n = 0; n < 63; ++n) header.i(n == 0 ? 1 : 0);
  Record cut;
  // Forty bytes reach just past the first length: 4 for the count, 32 for the texts and 4 for that
  // length. The framing is made afterwards, so the markers agree and only the content is too
  // short.
  cut.bytes.assign(header.bytes.begin(), header.bytes.begin() + 40);
  for (const Record& r : {cut, header}) {
    UnitFile file(45, framed({r}));
    RecordedUnit out(OUTPUT_UNIT);
    int32_t npoint = -1, leni = 0, lenr = 0, lenc = 0;
    std::string vers(16, '?'), prec(16, '?');
    bool kerr = false;
    CKSTRD(45, OUTPUT_UNIT, npoint, vers, prec, leni, lenr, lenc, kerr);
    EXPECT_TRUE(kerr);
    EXPECT_TRUE(CKVERS.KERR);
    // On failure the outputs are cleared and not left at their old contents: the count becomes 0
    // and both texts become blank.
    EXPECT_EQ(npoint, 0);
    EXPECT_EQ(vers, std::string(16, ' '));
    EXPECT_EQ(prec, std::string(16, ' '));
    EXPECT_EQ(CKVERS.VERS, std::string(16, ' '));
    EXPECT_EQ(out.records(),
              std::vector<std::string>{" Error reading Kinetra linking file data..."});
    EXPECT_EQ(CKPTRS.JRWKR6, loaded.JRWKR6);
    EXPECT_EQ(CKPTRS.KK, loaded.KK);
  }
}

// ---- Files that must be refused ----------------------------------------------------------

// The bytes of the records with record `r` (0-based) changed by `change`, framing kept
// consistent unless the change is to the framing itself.
enum class Damage { CutInside, ShortRecord, BrokenMarker };

std::vector<uint8_t> damaged(const Mechanism& m, size_t r, Damage damage) {
  std::vector<Record> records = link_records(m);
  // The last four bytes go before framing, so both markers state the shorter length. The record is
  // well formed but ends before the reader has all its items.
  if (damage == Damage::ShortRecord) {
    records[r].bytes.resize(records[r].bytes.size() - 4);
    return framed(records);
  }
  // Finds the file offset of record r by adding up the earlier records, each with 8 bytes of
  // markers around its data.
  size_t start = 0;
  for (size_t n = 0; n < r; ++n) start += records[n].bytes.size() + 8;
  std::vector<uint8_t> bytes = framed(records);
  const size_t length = records[r].bytes.size();
  if (damage == Damage::CutInside) {
    // Keeps the leading marker and half of the data, so the file ends before the length that the
    // marker promises.
    bytes.resize(start + 4 + length / 2);
  } else {
    // Changes one bit of the closing marker, so the data are intact and only the disagreement of
    // the two lengths can reveal the damage.
    bytes[start + 4 + length] ^= 0x01;  // the trailing length marker
  }
  return bytes;
}

TEST(KineticsLinkFileFaults, CutShortAndBrokenRecordsStopWithTheirRecordsMessage) {
  const Mechanism m = every_record();
  const auto w = sizes_items(m);
  // One text per record in file order. The first two records share theirs, so those cases do not
  // tell which of the two failed.
  const std::vector<std::string> messages = {
      " Error reading Kinetra Linking file.",  " Error reading Kinetra Linking file.",
      "  Error reading element data...",       "  Error reading species data...",
      "  Error reading reaction data...",      "  Error reading reverse Arrhenius parameters...",
      "  Error reading Fall-off data...",      "  Error reading third-body data...",
      "  Error reading Landau-Teller data...", "  Error reading reverse Landau-Teller data...",
      "  Error reading Wavelength data..."};
  // The list is indexed by record below, so a fixture with more or fewer records must fail here
  // first.
  ASSERT_EQ(link_records(m).size(), messages.size());
  for (size_t r = 0; r < messages.size(); ++r) {
    for (Damage d : {Damage::CutInside, Damage::ShortRecord, Damage::BrokenMarker}) {
      // The array lengths come from the undamaged mechanism, so the stop is due to the damaged
      // record and not to short arrays.
      const std::vector<std::string> lines = stop_lines(damaged(m, r, d), w[0], w[1], w[2]);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), messages[r]) << "record " << r + 1 << " damage " << int(d);
    }
  }
  // A file that ends where the reaction record should begin.
  std::vector<Record> records = link_records(m);
  // Keeps the records up to the species data. The counts still promise reactions, so reaching the
  // end of the file here is an error and not a normal finish.
  records.resize(4);
  EXPECT_EQ(stop_lines(framed(records), w[0], w[1], w[2]).back(), messages[4]);
}

TEST(KineticsLinkFileFaults, CountsAndIndicesTheTablesCannotHoldAreRefusedByRecordAndItem) {
  struct Case {
    const char* what;
    std::function<void(Mechanism&)> change;
    std::string message;
  };
  const std::string lead = " Error in Kinetra linking file record ";
  // The lengths that the counts really need, computed from the unchanged mechanism. The
  // understated cases go below them and expect both numbers in the message.
  const auto need = required_lengths(every_record());
  const auto below = [](int64_t stated, int64_t needed) {
    return " = " + std::to_string(stated) + ": below the " + std::to_string(needed) +
           " words that the counts lay out";
  };
  // The number before the first comma is the record. Messages count entries and slots from 1 while
  // the changes index from 0, so slots[1] of reactions[0] appears as reaction 1 slot 2. Species 0
  // marks an empty slot and is accepted except in slots 1 and 4, the first reactant and first
  // product; the bath species may also be 0.
  const std::vector<Case> cases = {
      {"negative count", [](Mechanism& m) { m.stated[4] = -1; },
       "2, KK = -1: must not be negative"},
      {"NCPCF 11", [](Mechanism& m) { m.NCPCF = 11; }, "2, NCPCF = 11: must be 1 to 10"},
      {"MXSPR 5", [](Mechanism& m) { m.MXSPR = 5; }, "2, MXSPR = 5: must be 6"},
      {"NARRP 4", [](Mechanism& m) { m.NARRP = 4; }, "2, NARRP = 4: must be 3"},
      {"MXTMP 1", [](Mechanism& m) { m.MXTMP = 1; }, "2, MXTMP = 1: must be at least 2"},
      {"NLTPAR 1", [](Mechanism& m) { m.NLTPAR = 1; },
       "2, NLTPAR = 1: must be at least 2 with Landau-Teller data"},
      {"integer length understated",
       [&](Mechanism& m) { m.stated[0] = static_cast<int32_t>(need[0]) - 1; },
       "2, required integer length" + below(need[0] - 1, need[0])},
      {"real length understated", [](Mechanism& m) { m.stated[1] = 10; },
       "2, required real length" + below(10, need[1])},
      {"character length understated", [](Mechanism& m) { m.stated[2] = 15; },
       "2, required character length" + below(15, need[2])},
      {"fit temperatures above MXTMP",
       [](Mechanism& m) {
         // Species 1 keeps a valid 3 and species 2 gets 4, one more than MXTMP allows, so the
         // message must name the second species.
         m.fit_counts = {3, 4};
       },
       "4, species 2 fit temperature count = 4: must be 1 to 3"},
      {"no fit temperatures",
       [](Mechanism& m) {
         // The first three species are valid, which shows that the check goes on to the fourth and
         // that 0 is refused as well as too large a count.
         m.fit_counts = {3, 3, 3, 0};
       },
       "4, species 4 fit temperature count = 0: must be 1 to 3"},
      {"slot species beyond KK", [](Mechanism& m) { m.reactions[0].slots[1].species = 12; },
       "5, reaction 1 slot 2 species = 12: must be 0 to 11"},
      {"negative slot species", [](Mechanism& m) { m.reactions[2].slots[4].species = -1; },
       "5, reaction 3 slot 5 species = -1: must be 0 to 11"},
      {"empty first reactant slot", [](Mechanism& m) { m.reactions[1].slots[0] = {}; },
       "5, reaction 2 slot 1 species = 0: must be 1 to 11"},
      {"empty first product slot", [](Mechanism& m) { m.reactions[3].slots[3] = {}; },
       "5, reaction 4 slot 4 species = 0: must be 1 to 11"},
      {"reverse reaction 0", [](Mechanism& m) { m.reverse[0].reaction = 0; },
       "6, entry 1 reaction number = 0: must be 1 to 11"},
      {"fall-off reaction 12", [](Mechanism& m) { m.fall_off[1].reaction = 12; },
       "7, entry 2 reaction number = 12: must be 1 to 11"},
      {"form code 5", [](Mechanism& m) { m.fall_off[0].form = 5; },
       "7, entry 1 form code = 5: must be 1 to 4"},
      {"form code 0", [](Mechanism& m) { m.fall_off[2].form = 0; },
       "7, entry 3 form code = 0: must be 1 to 4"},
      {"SRI with seven parameters", [](Mechanism& m) { m.NFOPAR = 7; },
       "7, entry 3 form code = 2: needs 8 parameters, NFOPAR is 7"},
      {"bath species 12", [](Mechanism& m) { m.fall_off[1].bath = 12; },
       "7, entry 2 bath species = 12: must be 0 to 11"},
      {"third-body reaction 12", [](Mechanism& m) { m.third_body[0].reaction = 12; },
       "8, entry 1 reaction number = 12: must be 1 to 11"},
      {"enhanced count above MXTBE", [](Mechanism& m) { m.third_body[0].stated_count = 4; },
       "8, entry 1 enhanced-species count = 4: must be 0 to 3"},
      {"enhanced species 0", [](Mechanism& m) { m.third_body[1].enhanced[2].first = 0; },
       "8, entry 2 slot 3 species = 0: must be 1 to 11"},
      {"enhanced species beyond KK", [](Mechanism& m) { m.third_body[1].enhanced[0].first = 99; },
       "8, entry 2 slot 1 species = 99: must be 1 to 11"},
      {"Landau-Teller reaction 0", [](Mechanism& m) { m.landau_teller[0].reaction = 0; },
       "9, entry 1 reaction number = 0: must be 1 to 11"},
      {"reverse Landau-Teller reaction 13",
       [](Mechanism& m) { m.reverse_landau_teller[0].reaction = 13; },
       "10, entry 1 reaction number = 13: must be 1 to 11"},
      {"wavelength reaction -2", [](Mechanism& m) { m.wavelengths[0].first = -2; },
       "11, entry 1 reaction number = -2: must be 1 to 11"},
  };
  for (const Case& c : cases) {
    // A fresh mechanism for each case, so that one change cannot hide behind the error of an
    // earlier one.
    Mechanism m = every_record();
    c.change(m);
    // The arrays are allocated from the changed mechanism's own stated lengths. An understated
    // length therefore also gives short arrays, and the loader has to compare it with the counts
    // before filling any table.
    const std::vector<std::string> lines = stop_lines(m);
    ASSERT_FALSE(lines.empty()) << c.what;
    // Only the last line is compared because the banner is written before the refusal.
    EXPECT_EQ(lines.back(), lead + c.message) << c.what;
  }
}

}  // namespace
}  // namespace braxo
