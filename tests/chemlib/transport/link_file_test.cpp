// The transport link file: where the loader puts the blocks, the versions and precisions it
// takes, the pair parameters it builds, the state file, and files that are cut, refused or hold
// counts and indices the blocks cannot take.
#include "chemlib/transport/link_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chemlib/transport/pair_parameters.hpp"
#include "chemlib/transport/transport_fixtures.hpp"
#include "platform/recio/recio.hpp"
#include "window/console/program_stop.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using namespace transport_testing;
using testing_support::RecordedUnit;
using testing_support::records_of_stop;
using transport::word;

// The four records a load writes ahead of any message, the first of them blank. The tests of
// refused files strip these before comparing, so a change to the banner text is made here once.
const std::vector<std::string> BANNER = {"", " MOLTRAN:  Multicomponent transport library,",
                                         "           KINETRA-II Version 1.7, October 1992",
                                         "           DOUBLE PRECISION"};

// Air with argon and two light species (H2 and AR against every species), NO = 3.
TransportFile file_with_light_species() {
  // The light species are 1-based numbers in descending order, H2 (4) before AR (3), so a loader
  // that sorted them would fail the comparison. The 3*4*2 = 24 fits run from 0.5 to 23.5 without
  // repeats, so a shifted or swapped coefficient shows.
  TransportFile f = transport_file({nitrogen(), oxygen(), argon(), hydrogen()}, 3);
  f.light = {4, 3};
  for (int32_t n = 0; n < 3 * 4 * 2; ++n) f.thermal_diffusion_fits.push_back(0.5 + n);
  return f;
}

TEST(TransportLinkFile, BlocksHoldTheFileWhereTheLayoutPlacesThem) {
  const TransportFile f = file_with_light_species();
  std::vector<std::string> lines;
  TransportArrays w;
  {
    // The records are copied out while the recorder is still in scope. The arrays are declared
    // outside the block because the checks below need them after the recorder is gone.
    RecordedUnit out(TRANSPORT_OUTPUT);
    w = load_transport(f);
    lines = out.records();
  }
  EXPECT_EQ(lines, BANNER);
  // A load leaves its layout in the global TRPTRS, so this reference describes the latest load and
  // not the arrays in w.
  const TransportPointers& p = TRPTRS;
  const int32_t KK = 4, NO = 3, NLITE = 2;
  // With KK = 4, NO = 3 and NLITE = 2 the integer length is 4*4 + 2 = 18, and the real length is
  // 24 + 24 + 48 + 24 + 28 + 96 + 144 + 24 = 412. The 9*KK*KK term is the square system matrix of
  // order 3*KK = 12.
  EXPECT_EQ(std::vector<int32_t>({p.KK, p.NO, p.NLITE, p.three_kk, p.LENIMC, p.LENRMC}),
            std::vector<int32_t>({KK, NO, NLITE, 12, 4 * KK + NLITE,
                                  6 * KK + 2 * NO * KK + NO * KK * KK + NO * KK * NLITE + 7 * KK +
                                      6 * KK * KK + 9 * KK * KK + 6 * KK}));
  EXPECT_EQ(std::vector<int32_t>({p.geometry, p.light_species, p.pivots}),
            std::vector<int32_t>({1, 1 + KK, 1 + KK + NLITE}));
  // Each real block starts where the one before it ends.
  const std::vector<int64_t> lengths = {
      KK,      KK,      KK,      KK,  KK, KK, NO * KK, NO * KK, NO * KK * KK, NO * KK * NLITE,
      KK,      KK,      KK,      KK,  KK, KK, KK,      KK * KK, KK * KK,      KK * KK,
      KK * KK, KK * KK, KK * KK, 144, 12, 12};
  // Starts are 1-based word numbers, so the first real block begins at 1, the next at 1 + KK = 5.
  int64_t start = 1;
  for (size_t n = 0; n < lengths.size(); ++n) {
    // The first three entries of TRPTRS_STARTS are passed over because the integer blocks were
    // checked above. The remaining entries must keep the order of the lengths table, since the
    // index n pairs them.
    EXPECT_EQ(p.*TRPTRS_STARTS[3 + n], start) << "real block " << n;
    start += lengths[n];
  }
  // After the loop the start is one past the last block, so one less is the total length. This
  // catches a gap or an extra block at the end that the separate starts would not show.
  EXPECT_EQ(start - 1, p.LENRMC);
  EXPECT_EQ(p.RU, 8.314E7);
  EXPECT_EQ(p.PATMOS, ONE_ATM);
  EXPECT_EQ(p.SMALL, 9.999999682655225E-21);

  std::vector<double> eps(KK), sig(KK), dip(KK), pol(KK), zrot(KK);
  std::vector<int32_t> geometry(KK);
  TRPRMS(w.imc(), w.rmc(), eps.data(), sig.data(), dip.data(), pol.data(), zrot.data(),
         geometry.data());
  EXPECT_EQ(eps, std::vector<double>({97.53, 107.4, 136.5, 38.0}));
  EXPECT_EQ(sig, std::vector<double>({3.621, 3.458, 3.33, 2.92}));
  EXPECT_EQ(pol, std::vector<double>({1.76, 1.6, 0.0, 0.79}));
  EXPECT_EQ(zrot, std::vector<double>({4.0, 3.8, 0.0, 280.0}));
  EXPECT_EQ(geometry, std::vector<int32_t>({1, 1, 0, 1}));
  // TRPRMS has no argument for the weights, so this one is read straight from its block. The start
  // names the first species, and adding 3 reaches the fourth, hydrogen.
  EXPECT_EQ(*word(w.rmc(), p.weights + 3), 2.01594);
  // The light-species block starts at word 1 + KK, which is offset KK from the beginning of the
  // vector.
  EXPECT_EQ(std::vector<int32_t>(w.I.begin() + KK, w.I.begin() + KK + NLITE),
            std::vector<int32_t>({4, 3}));
  const std::pair<int32_t, const std::vector<double>*> fits[] = {
      {p.conductivity_fits, &f.conductivity_fits},
      {p.viscosity_fits, &f.viscosity_fits},
      {p.diffusion_fits, &f.diffusion_fits},
      {p.thermal_diffusion_fits, &f.thermal_diffusion_fits}};
  // The length compared is that of the vector in the file, so the blocks are checked over their
  // full extent and in file order.
  for (const auto& [block, values] : fits)
    EXPECT_EQ(std::vector<double>(word(w.rmc(), block), word(w.rmc(), block) + values->size()),
              *values);
}

// Versions 1.8 and 1.9 load exactly as 1.7; a precision tag holding DOUB anywhere is taken; a
// file without light species ends record 3 after the binary-diffusion fits.
TEST(TransportLinkFile, AcceptedVersionsAndPrecisionsLoadAlike) {
  // One file object is reused, with nothing but its version and precision changed between loads,
  // so a difference in the arrays can come from nowhere else.
  TransportFile f = transport_file({nitrogen(), argon()});
  const TransportArrays reference = load_transport(f);
  EXPECT_EQ(TRPTRS.NLITE, 0);
  for (const auto& [version, precision] :
       std::vector<std::pair<std::string, std::string>>{{"1.8", "DOUBLE"}, {"1.9", "  DOUB"}}) {
    f.version = version;
    f.precision = precision;
    const TransportArrays w = load_transport(f);
    // The version is kept as 16 characters: three for the number and 13 blanks.
    EXPECT_EQ(TRPTRS.VERS, version + std::string(13, ' '));
    EXPECT_EQ(w.I, reference.I) << version;
    // The scratch blocks hold what the arrays held; the loaded part is the same.
    EXPECT_EQ(std::vector<double>(w.R.begin(), w.R.begin() + TRPTRS.perturbed_fractions - 1),
              std::vector<double>(reference.R.begin(),
                                  reference.R.begin() + TRPTRS.perturbed_fractions - 1));
  }
}

// ---- Pair parameters ---------------------------------------------------------------------------

// Species 1 polar (water), 2 non-polar (nitrogen), 3 a dipole of exactly the small number, 4 a
// dipole of 1E-20 (polar, but too small to move the correction off 1).
TEST(TransportPairParameters, PolarNonPolarPairsGetTheCorrectionOthersThePlainRules) {
  // TRCOMB takes no threshold argument, so it is set in TRPTRS here. That frees the test from
  // depending on an earlier load.
  TRPTRS.SMALL = TRANSPORT_SMALL;
  const Molecule w = water(), n = nitrogen();
  const std::vector<double> eps = {w.well_depth, n.well_depth, 120.0, 80.0};
  const std::vector<double> sig = {w.diameter, n.diameter, 3.0, 3.5};
  // Species 3 sits on the threshold itself. Its pair with water must still be plain, so an equal
  // dipole does not count as non-polar; if it did, water's dipole and the polarizability of 1.5
  // would move the result.
  const std::vector<double> dip = {w.dipole, 0.0, TRANSPORT_SMALL, 1.0E-20};
  const std::vector<double> pol = {0.0, n.polarizability, 1.5, 2.0};
  const int32_t KK = 4;
  // No valid diameter or well depth is negative, so an entry TRCOMB leaves unwritten stays at -1
  // and fails below.
  std::vector<double> epspr(KK * KK, -1.0), sigpr(KK * KK, -1.0);
  TRCOMB(KK, eps.data(), sig.data(), dip.data(), pol.data(), epspr.data(), sigpr.data());
  // The matrices are stored by columns: entry (0, 1) is element 4 and entry (1, 0) is element 1.
  const auto at = [KK](const std::vector<double>& m, int j, int k) { return m[j + k * KK]; };

  // The correction is 1 plus a product of the non-polar species' polarizability over its diameter
  // cubed, the polar species' squared dipole over its well depth times diameter cubed, and the
  // root of the polar over the non-polar well depth. Swapping the two roles changes the value.
  const double xi = 1.0 + 0.25 * 7243.438411119646 * (n.polarizability / std::pow(n.diameter, 3)) *
                              (w.dipole * w.dipole / (w.well_depth * std::pow(w.diameter, 3))) *
                              std::sqrt(w.well_depth / n.well_depth);
  // Makes sure the correction is large enough to matter. With a value near 1 the two checks below
  // would pass on the plain rules as well.
  EXPECT_GT(xi, 1.01);
  EXPECT_NEAR(at(sigpr, 0, 1), 0.5 * (w.diameter + n.diameter) * std::pow(xi, -1.0 / 6.0), 1.0E-9);
  EXPECT_NEAR(at(epspr, 0, 1), xi * xi * std::sqrt(w.well_depth * n.well_depth), 1.0E-9);
  // Every other pair takes the plain rules exactly, the matrices are symmetric and their
  // diagonals are the species' own values.
  for (int j = 0; j < KK; ++j) {
    // Both orders of a pair are visited, so the symmetry checks cover the corrected pair too. The
    // plain rules are skipped for that pair in either order.
    for (int k = 0; k < KK; ++k) {
      EXPECT_EQ(at(sigpr, j, k), at(sigpr, k, j));
      EXPECT_EQ(at(epspr, j, k), at(epspr, k, j));
      if ((j == 0 && k == 1) || (j == 1 && k == 0)) continue;
      EXPECT_EQ(at(sigpr, j, k), 0.5 * (sig[j] + sig[k])) << j << k;
      EXPECT_EQ(at(epspr, j, k), std::sqrt(eps[j] * eps[k])) << j << k;
    }
    EXPECT_EQ(at(sigpr, j, j), sig[j]);
    EXPECT_EQ(at(epspr, j, j), eps[j]);
  }
}

// ---- The state file -------------------------------------------------------------------------

TEST(TransportStateFile, SavedStateIsReadBackOverAnotherLoad) {
  const TransportFile f = file_with_light_species();
  TransportArrays w = load_transport(f);
  // A copy, not a reference: the second load overwrites TRPTRS, and the restored values are
  // compared with this one.
  const TransportPointers saved = TRPTRS;
  // The process number in the name keeps test processes running at the same time from writing to
  // the same file.
  const std::string path =
      ::testing::TempDir() + "braxo-transport-state-" + std::to_string(::getpid());
  const int32_t unit = 45;
  recio::OpenOptions options;
  options.file = path;
  options.status = recio::FileStatus::Replace;
  options.form = recio::FileForm::Unformatted;
  ASSERT_EQ(recio::open_unit(unit, options), recio::IO_OK);
  TRSAVE(-1, unit, w.imc(), w.rmc());
  EXPECT_FALSE(TRPTRS.KERR);
  // Without this load TRPTRS would still hold the saved values, and a TRREST that restored nothing
  // would pass.
  load_transport(transport_file({argon()}));  // another state in TRPTRS
  ASSERT_EQ(recio::rewind_unit(unit), recio::IO_OK);
  int32_t npoint = 0, leni = 0, lenr = 0;
  std::string vers, prec;
  // Starts as true so that the check fails unless TRREST clears it.
  bool kerr = true;
  TRREST(unit, TRANSPORT_OUTPUT, npoint, vers, prec, leni, lenr, kerr);
  EXPECT_FALSE(kerr);
  EXPECT_EQ(npoint, 41);
  EXPECT_EQ(vers, "1.7" + std::string(13, ' '));
  EXPECT_EQ(prec, "DOUBLE" + std::string(10, ' '));
  EXPECT_EQ(leni, saved.LENIMC);
  EXPECT_EQ(lenr, saved.LENRMC);
  for (const auto start : TRPTRS_STARTS) EXPECT_EQ(TRPTRS.*start, saved.*start);
  EXPECT_EQ(std::vector<double>({TRPTRS.RU, TRPTRS.PATMOS, TRPTRS.SMALL}),
            std::vector<double>({saved.RU, saved.PATMOS, saved.SMALL}));
  // The work arrays follow as records of their own.
  std::vector<int32_t> I(w.I.size());
  std::vector<double> R(w.R.size());
  // TRREST must leave the unit just after its own record, because these reads follow without
  // repositioning. The integer array comes first, then the real one.
  EXPECT_EQ(recio::read_unformatted(unit, {I}), recio::IO_OK);
  EXPECT_EQ(recio::read_unformatted(unit, {R}), recio::IO_OK);
  EXPECT_EQ(I, w.I);
  // Compared byte by byte because the scratch blocks may hold any bit pattern, and a NaN is not
  // equal to itself under ==.
  EXPECT_EQ(std::memcmp(R.data(), w.R.data(), R.size() * sizeof(double)), 0);
  recio::close_unit(unit, recio::CloseDisposal::Delete);
}

// A record that cannot be read, or whose block starts are not the layout of its counts, leaves
// the loaded layout alone and says so through the error flag.
TEST(TransportStateFile, UnreadableOrInconsistentRecordsAreReportedNotTaken) {
  // This layout supplies the counts and starts for the hand-built records, and is what must
  // survive the failed reads.
  load_transport(transport_file({nitrogen(), argon()}));
  const TransportPointers loaded = TRPTRS;
  // The two records differ in the block starts alone. The consistent one is read at the end to
  // show that the shifted one is refused for its starts and not for a mistake in how the record is
  // built.
  Record consistent, shifted;
  for (Record* r : {&consistent, &shifted}) {
    // The order of these fields is the record format that TRREST reads: point number, version,
    // precision, the two lengths, three constants, three counts, then the starts.
    r->i(41).text("1.7", 16).text("DOUBLE", 16).i(loaded.LENIMC).i(loaded.LENRMC);
    r->d(loaded.RU).d(loaded.PATMOS).d(loaded.SMALL).i(loaded.KK).i(loaded.NO).i(loaded.NLITE);
    for (const auto start : TRPTRS_STARTS) r->i(loaded.*start + (r == &shifted ? 1 : 0));
  }
  // The three cases are an empty file, a record that ends after the version, and a full-length
  // record with its starts moved by one word.
  const std::vector<std::vector<uint8_t>> files = {
      {}, framed({Record().i(41).text("1.7", 16)}), framed({shifted})};
  for (size_t n = 0; n < files.size(); ++n) {
    UnitFile file(46, files[n]);
    // The outputs begin with values that differ from the expected 0, blanks and true, so the
    // checks prove that a failed read resets them.
    int32_t npoint = 7, leni = 0, lenr = 0;
    std::string vers = "x", prec = "y";
    bool kerr = false;
    std::vector<std::string> lines;
    {
      RecordedUnit out(TRANSPORT_OUTPUT);
      TRREST(46, TRANSPORT_OUTPUT, npoint, vers, prec, leni, lenr, kerr);
      lines = out.records();
    }
    EXPECT_EQ(lines, std::vector<std::string>({"  Error reading Transport linking file data..."}));
    EXPECT_TRUE(kerr);
    EXPECT_TRUE(TRPTRS.KERR);
    EXPECT_EQ(npoint, 0);
    EXPECT_EQ(vers, std::string(16, ' '));
    EXPECT_EQ(TRPTRS.PREC, std::string(16, ' '));
    // One start stands for the layout: the shifted record held this value plus one, so taking it
    // even in part would show here.
    EXPECT_EQ(TRPTRS.system_matrix, loaded.system_matrix) << n;
  }
  UnitFile file(46, framed({consistent}));
  int32_t npoint = 0, leni = 0, lenr = 0;
  std::string vers, prec;
  bool kerr = true;
  TRREST(46, TRANSPORT_OUTPUT, npoint, vers, prec, leni, lenr, kerr);
  EXPECT_FALSE(kerr);
  EXPECT_EQ(npoint, 41);
}

// ---- Files refused ----------------------------------------------------------------------------

// TRLKRD on the bytes with arrays of the given lengths, which must stop: the lines after the
// banner.
std::vector<std::string> refusal(const std::vector<uint8_t>& bytes, int32_t leni, int32_t lenr) {
  // The vectors are sized from the same lengths that TRLKRD is told, with a negative length held
  // at 0 because its conversion to size_t would ask for a huge vector.
  UnitFile file(TRANSPORT_UNIT, bytes);
  std::vector<int32_t> I(static_cast<size_t>(std::max(leni, 0)), -7);
  std::vector<double> R(static_cast<size_t>(std::max(lenr, 0)), -7.0);
  std::vector<std::string> lines = records_of_stop(TRANSPORT_OUTPUT, 1, [&] {
    TRLKRD(TRANSPORT_UNIT, TRANSPORT_OUTPUT, leni, lenr, I.data(), R.data());
  });
  // The size is tested first, since std::equal would read past the end of a shorter list. A
  // missing banner is recorded as a failure without ending the test, and the lines are returned
  // whole so the caller's comparison shows them.
  if (lines.size() >= BANNER.size() && std::equal(BANNER.begin(), BANNER.end(), lines.begin()))
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(BANNER.size()));
  else
    ADD_FAILURE() << "no banner";
  return lines;
}

// Gives the arrays the lengths from needs(), so that what stops the load is the fault in the file
// and not a short array.
std::vector<std::string> refusal(const TransportFile& f) {
  const auto needs = f.needs();
  return refusal(transport_bytes(f), static_cast<int32_t>(needs.integer),
                 static_cast<int32_t>(needs.real));
}

// The bytes of the file cut inside record r (0-based): its start marker and half its data.
std::vector<uint8_t> cut_in_record(const TransportFile& f, size_t r) {
  // A framed record has a 4-byte length marker on either side of its data, hence 8 bytes more per
  // record passed. The cut keeps the opening marker, which then promises twice the data that
  // follows.
  const std::vector<Record> records = transport_records(f);
  size_t end = 0;
  for (size_t n = 0; n < r; ++n) end += records[n].bytes.size() + 8;
  std::vector<uint8_t> bytes = framed(records);
  bytes.resize(end + 4 + records[r].bytes.size() / 2);
  return bytes;
}

// The message for a cut in record 1 or 2. A cut in record 3 gives a different line, spelled out
// where it is tested.
const std::vector<std::string> READ_HEADER = {
    " Error reading Multi-component Transport linking file."};
const std::vector<std::string> FLAG = {"", " There is an error in the transport linking file...",
                                       " Check MOLFIT output for error conditions."};
const std::vector<std::string> VERSION = {
    "", " Transport Linking File is incompatible with Transport Library Version 1.7"};
const std::vector<std::string> PRECISION = {
    "", " Precision of Transport Linking File does not agree with precision of Transport Library"};

// Joins the messages of a file with two faults, in the order they are printed.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One row of the table: a label for failure output, a change applied to a valid file, and the
// lines expected after the banner.
struct RefusedFile {
  const char* what;
  std::function<void(TransportFile&)> change;
  std::vector<std::string> lines;
};

TEST(TransportLinkFile, FaultyFilesAreRefusedWithTheirMessages) {
  const std::vector<RefusedFile> table = {
      {"error flag", [](TransportFile& f) { f.error_flag = true; }, FLAG},
      {"version 1.6", [](TransportFile& f) { f.version = "1.6"; }, VERSION},
      {"version 2.0", [](TransportFile& f) { f.version = "2.0"; }, VERSION},
      {"single precision", [](TransportFile& f) { f.precision = "SING"; }, PRECISION},
      {"flag and version",
       [](TransportFile& f) {
         // Both faults must be reported, the flag first, so the loader may not stop at the first
         // one it finds.
         f.error_flag = true;
         f.version = "2.0";
       },
       FLAG + VERSION},
      {"negative KK",
       [](TransportFile& f) { f.stated_kk = -1; },
       {" Error in Transport linking file record 2, KK = -1: must not be negative"}},
      {"negative NLITE",
       [](TransportFile& f) { f.stated_nlite = -2; },
       {" Error in Transport linking file record 2, NLITE = -2: must not be negative"}},
      {"no coefficients",
       [](TransportFile& f) { f.stated_no = 0; },
       {" Error in Transport linking file record 2, NO = 0: must be at least 1"}},
      // KK = 3, NO = 2, NLITE = 0: 12 integers and 6*3 + 2*2*3 + 2*9 + 7*3 + 6*9 + 81 + 6*3 reals.
      {"integer length short",
       [](TransportFile& f) { f.stated_leni = 11; },
       {" Error in Transport linking file record 2, required integer length = 11: below the 12 "
        "words that KK, NO and NLITE lay out"}},
      {"real length short",
       [](TransportFile& f) { f.stated_lenr = 221; },
       {" Error in Transport linking file record 2, required real length = 221: below the 222 "
        "words that KK, NO and NLITE lay out"}},
      {"light species 0",
       [](TransportFile& f) { f.light = {0}; },
       {" Error in Transport linking file record 3, light species 1 = 0: must be 1 to 3"}},
      {"light species KK+1",
       [](TransportFile& f) { f.light = {4}; },
       {" Error in Transport linking file record 3, light species 1 = 4: must be 1 to 3"}},
      {"geometry 3",
       [](TransportFile& f) {
         // The pair is a 1-based species number and the geometry index written for it, here one
         // above the accepted range.
         f.stated_geometry = {{2, 3}};
       },
       {" Error in Transport linking file record 3, species 2 geometry index = 3: must be 0 to 2"}},
      {"geometry -1",
       [](TransportFile& f) {
         f.stated_geometry = {{3, -1}};
       },
       {" Error in Transport linking file record 3, species 3 geometry index = -1: must be 0 to "
        "2"}},
  };
  for (const RefusedFile& row : table) {
    // The file is built anew for each row, so one row's fault cannot reach the next.
    TransportFile f = transport_file({nitrogen(), oxygen(), argon()}, 2);
    // The fits are sized after the change because it may add a light species: a list of one gives
    // 2*3*1 = 6 values. Otherwise record 3 would be short, and the light-species message would not
    // be what is tested.
    row.change(f);
    // A light species brings its fits.
    f.thermal_diffusion_fits.assign(static_cast<size_t>(f.NO * f.KK() * f.NLITE()), 0.1);
    EXPECT_EQ(refusal(f), row.lines) << row.what;
  }
}

TEST(TransportLinkFile, CutFilesAndShortArraysStop) {
  TransportFile f = transport_file({nitrogen(), oxygen(), argon()}, 2);
  f.light = {1};
  f.thermal_diffusion_fits.assign(2 * 3, 0.1);
  // By the layout these are 4*3 + 1 = 13 integers and 222 + 2*3*1 = 228 reals, the one light
  // species adding a word and six fits.
  const int32_t leni = static_cast<int32_t>(f.needs().integer);
  const int32_t lenr = static_cast<int32_t>(f.needs().real);
  EXPECT_EQ(refusal(cut_in_record(f, 0), leni, lenr), READ_HEADER);
  EXPECT_EQ(refusal(cut_in_record(f, 1), leni, lenr), READ_HEADER);
  EXPECT_EQ(refusal(cut_in_record(f, 2), leni, lenr),
            std::vector<std::string>({"  Error reading Transport linking file..."}));
  // Record 3 one word short of what the counts need: the last thermal-diffusion fit.
  std::vector<Record> records = transport_records(f);
  // Eight bytes are one double. The markers are written afterwards for the shortened data, so the
  // record is well formed and fails for its length alone.
  records[2].bytes.resize(records[2].bytes.size() - 8);
  EXPECT_EQ(refusal(framed(records), leni, lenr),
            std::vector<std::string>({"  Error reading Transport linking file..."}));

  // The expected line is ten blanks, the text, then the length right-aligned in five columns.
  const auto line = [](const char* array, int32_t n) {
    return recio::format_text("(10X,A,I5)",
                              {std::string(array) + " MUST BE DIMENSIONED AT LEAST ", n});
  };
  const std::vector<uint8_t> bytes = transport_bytes(f);
  // One word below the need is the nearest length that must be refused, and the message names the
  // length needed, not the one given.
  EXPECT_EQ(refusal(bytes, leni - 1, lenr), std::vector<std::string>({line("IMCWRK", leni)}));
  EXPECT_EQ(refusal(bytes, leni, lenr - 1), std::vector<std::string>({line("RMCWRK", lenr)}));
  // Both arrays are checked before the stop, so a caller learns both lengths from one run.
  EXPECT_EQ(refusal(bytes, leni - 1, lenr - 1),
            std::vector<std::string>({line("IMCWRK", leni), line("RMCWRK", lenr)}));
}

// TRLKVR alone: the lengths of record 2 and the file rewound for the next reader.
TEST(TransportLinkFile, VersionCheckReturnsTheLengthsAndRewinds) {
  const TransportFile f = file_with_light_species();
  UnitFile file(TRANSPORT_UNIT, transport_bytes(f));
  int32_t leni = 0, lenr = 0;
  TRLKVR(TRANSPORT_UNIT, TRANSPORT_OUTPUT, leni, lenr);
  EXPECT_EQ(leni, f.LENI());
  EXPECT_EQ(lenr, f.LENR());
  std::string version(16, ' ');
  // An unformatted read may take fewer items than the record holds, so asking for the version
  // alone is enough. Getting it shows that the unit is back at record 1.
  EXPECT_EQ(recio::read_unformatted(TRANSPORT_UNIT, {version}), recio::IO_OK);
  EXPECT_EQ(version, "1.7" + std::string(13, ' '));
}

}  // namespace
}  // namespace braxo
