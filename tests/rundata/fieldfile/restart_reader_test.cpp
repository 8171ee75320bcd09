// The restart reader against files that do not fit the run: another grid, another block count,
// another variable count or record length, an older layout, a cut file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rundata/fieldfile/field_case.hpp"

namespace braxo {
namespace {

class RestartReader : public testing_support::FieldCase {
 protected:
  // Writes the case's file, then changes the run as `change` says and reads the header back;
  // the code of the stop (-1: none).
  template <class Change>
  int header_stop(Change change) {
    DUMP();
    change();
    runs_left();
    return stop_code([] { read_header(); });
  }
  static void cut_file(const char* name, std::uintmax_t size) { std::filesystem::resize_file(name, size); }
};

TEST_F(RestartReader, AnotherGridStopsWithTheDocumentedMessages) {
  // Both files name the sizes: the text file as soon as its integer lines are read.
  use_phi();
  EXPECT_EQ(header_stop([] { NX = 12; }), 1);
  EXPECT_TRUE(printed(" grid sizes in Q1 and PHI(DA) differ:")) << printed_lines();
  EXPECT_TRUE(printed(" NX in Q1=      12   in PHI=      13")) << printed_lines();
  EXPECT_FALSE(printed("Error in reading RESTRT file; right one?")) << printed_lines();

  NX = kNX;
  use_phida();
  EXPECT_EQ(header_stop([] { NY = 3; }), 1);
  EXPECT_TRUE(printed(" grid sizes in Q1 and PHI(DA) differ:")) << printed_lines();
  EXPECT_TRUE(printed(" NX in Q1=      13   in PHI=      13")) << printed_lines();
  EXPECT_TRUE(printed(" NY in Q1=       3   in PHI=       2")) << printed_lines();
}

TEST_F(RestartReader, AnotherBlockCountOrVariableCountOrRecordLengthStops) {
  use_phida();
  EXPECT_EQ(header_stop([] { NUMBLK = 2; }), 1);
  EXPECT_TRUE(printed(" NUMBLK in Q1 file and PHI(DA) differ:")) << printed_lines();
  EXPECT_TRUE(printed("    in Q1=       2   in PHI=       1")) << printed_lines();

  NUMBLK = 1;
  recio::close_unit(14);
  recio::OpenOptions result;
  result.file = path_of("result");
  ASSERT_EQ(recio::open_unit(14, result), 0);
  EXPECT_EQ(header_stop([] { NPHI = 6; }), 1);
  EXPECT_TRUE(printed("NPHI in BRXDAT differs from that in PHI.")) << printed_lines();
  recio::close_unit(14);
  EXPECT_EQ(testing_support::read_text_lines(path_of("result")),
            (std::vector<std::string>{" Change NPHI in Q1 to           5 and rerun."}));

  NPHI = kNPHI;
  EXPECT_EQ(header_stop([] { LENREC = 8; }), 1);
  EXPECT_TRUE(printed(" LENREC of the run and PHI(DA) differ:")) << printed_lines();
}

// Header words that size the made storage, as fuzzing found them: tables that do not fit in F
// (reading them would reach past its end, or their sum would wrap round) are refused with the
// reader's message before anything is read with them.
TEST_F(RestartReader, HeaderTablesThatDoNotFitInTheWorkArrayAreRefused) {
  struct Case {
    const char* what;
    int integer;       // header integer 13 (NMATST) or 14 (NFPRPS); 0: the real below
    int32_t value;
    float real2 = 0;  // header real 2, NPRPHI
  };
  const Case cases[] = {{"NFPRPS beyond F", 14, NFDIM + 1},
                        {"NFPRPS at the top of the INTEGER range", 14, 2147483647},
                        {"NMATST of entries beyond F", 13, NFDIM / MATERIAL_ENTRY_WORDS + 1},
                        {"NPRPHI near 2**31 and beyond", 0, 0, 9.9E9f}};
  // The header gives the run its words: each case dumps the case's own.
  const int32_t nfprps = NFPRPS, nmatst = NMATST, nprphi = NPRPHI, nfpwvl = NFPWVL;
  for (const Case& c : cases) {
    for (const bool direct : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << (direct ? ", PHIDA" : ", PHI"));
      NFPRPS = nfprps;
      NMATST = nmatst;
      NPRPHI = nprphi;
      NFPWVL = nfpwvl;
      direct ? use_phida() : use_phi();
      ASSERT_EQ(stop_code([] { DUMP(); }), -1) << printed_lines();
      if (direct) {
        // Record 3 holds the integers, record 4 the reals.
        std::fstream f("phida", std::ios::in | std::ios::out | std::ios::binary);
        const auto at = [](int record, int word) {
          return static_cast<std::streamoff>((record - 1) * kPhidaRecord + word - 1) * 4;
        };
        if (c.integer != 0) {
          f.seekp(at(3, c.integer));
          f.write(reinterpret_cast<const char*>(&c.value), 4);
        } else {
          f.seekp(at(4, 2));
          f.write(reinterpret_cast<const char*>(&c.real2), 4);
        }
      } else {
        // Title, logicals, two lines of integers (8..14 on the second), the reals.
        std::vector<std::string> lines = testing_support::read_text_lines("phi");
        if (c.integer != 0) {
          lines[3].replace(static_cast<size_t>(10 * (c.integer - 8)), 10,
                           recio::format_text("(I10)", {c.value}));
        } else {
          lines[4].replace(13, 13, recio::format_text("(1PE13.6)", {c.real2}));
        }
        write_file("phi", lines);
      }
      runs_left();
      EXPECT_EQ(stop_code([] { read_header(); }), 1);
      EXPECT_TRUE(printed("Tables of the header do not fit in F:")) << printed_lines();
      EXPECT_TRUE(printed("Error in reading RESTRT file; right one?")) << printed_lines();
      recio::close_unit(direct ? 21 : 20);
    }
  }
}

TEST_F(RestartReader, AnOlderLayoutIsReadWithoutItsTail) {
  // A file of the older layout: 4 logicals, 12 integers, a real line of which only RINNER counts.
  use_phi();
  std::vector<std::string> lines = {
      "Old file of an older run                  * PHOENICS - 2.1.0", "TFFF",
      "        13         2         3         5        -1         2         3",
      "         4         5         6        10         1",
      " 7.500000E-01 9.000000E+00 9.000000E+00", "P1  U1  AUX NONEH1  "};
  for (const int32_t n : {kNX, kNY, kNZ, kNZ})
    for (int k = 0; k < (n + 5) / 6; ++k) lines.emplace_back(" 1.000000E+00");
  lines.emplace_back("TTTFT");
  for (int32_t iz = 1; iz <= kNZ; ++iz)
    for (int32_t n : {1, 2, 3, 5})
      for (int k = 0; k < 5; ++k) {
        std::vector<float> v;
        for (int c = 1; c <= (k < 4 ? 6 : 2); ++c) v.push_back(value(n, iz, 6 * k + c));
        lines.push_back(recio::format_text("(1P6E13.6)", {v}));
      }
  write_file("phi", lines);
  clear_fields();
  restart_all();
  NPRPHI = 99;
  read_header();
  EXPECT_TRUE(OLDVER);
  EXPECT_EQ(RINNER, 0.75f);
  EXPECT_EQ(NPRPHI, 0);
  EXPECT_EQ(NMATST, 0);
  read_restart_fields();  // the tail is not read: the file ends after the fields
  EXPECT_EQ(F[in_core_slab(1, 5, 3) + 26], seven_digits(value(5, 3, 26)));
  EXPECT_EQ(F[in_core_slab(1, 1, 1) + 4], seven_digits(value(1, 1, 4)));
}

TEST_F(RestartReader, ACutTextFileStopsTheProgram) {
  use_phi();
  DUMP();
  cut_file("phi", 2500);  // inside the fields
  restart_all();
  read_header();
  EXPECT_EQ(stop_code([] { read_restart_fields(); }), 1);
  EXPECT_TRUE(shown("Error in reading RESTRT file; right one?")) << shown_lines();
}

TEST_F(RestartReader, ARecordNeverWrittenEndsTheRunWithTheRestartHint) {
  use_phida();
  DUMP();
  cut_file("phida", 30 * kPhidaRecord * 4);  // the file ends in the field records
  restart_all();
  read_header();
  runs_left();
  EXPECT_EQ(stop_code([] { read_restart_fields(); }), 1);
  EXPECT_TRUE(printed("from d/a file in subroutine redfix.")) << printed_lines();
  EXPECT_TRUE(printed(" LU NO.  =      21 REC. NO.=      31")) << printed_lines();
  EXPECT_TRUE(printed("Are you trying a restart without phida ?")) << printed_lines();
  EXPECT_TRUE(printed("phida, record 31: record not written.")) << printed_lines();
}

TEST_F(RestartReader, AnEmptyFileFailsAtItsFirstRecord) {
  use_phi();
  write_file("phi", {});
  runs_left();
  EXPECT_EQ(stop_code([] { read_header(); }), 1);
  EXPECT_TRUE(printed(" Marker  =       6")) << printed_lines();
}

TEST_F(RestartReader, RerunFromOutOfCoreStoresStaysInsideTheSlabSets) {
  // The convergence controller's re-read with the dependent variables out of core: each slab
  // goes through the in-core set to the scratch file, nothing beyond the three sets is touched.
  use_phida();
  DUMP();
  lay_out_out_of_core();
  clear_fields();
  for (int i = 1; i <= 20; ++i) F[kFields + 3 * kNFM + i] = 555.0f;
  RSTXPT();
  for (int i = 1; i <= 20; ++i) ASSERT_EQ(F[kFields + 3 * kNFM + i], 555.0f);
  EXPECT_EQ(NFPWVL, 7) << "the run keeps its own made-storage words";
  for (int32_t iz = 1; iz <= kNZ; ++iz) {
    REDSLB(34, iz, kWorkSlab, kStored);
    EXPECT_EQ(F[kWorkSlab + 26], value(1, iz, 26)) << iz;
    EXPECT_EQ(F[kWorkSlab + 3 * kNXNY + 1], value(5, iz, 1)) << iz;
  }
  EXPECT_TRUE(printed("PHI(DA) is opened by EXPERT for RESTART!")) << printed_lines();
}

TEST_F(RestartReader, FurtherDomainsFollowTheirHeaders) {
  // A second domain of 4 x 3 x 2 cells behind the main grid: its header (sizes, an unwritten
  // record, six grid-line blocks, flags, an unwritten record), then its fields.
  use_phida();
  LENREC = 4;
  NUMDMN = 2;
  NXDM[2] = 4;
  NYDM[2] = 3;
  NZDM[2] = 2;
  NFMDM[2] = kStored * 12;
  const int32_t base2 = 14000;
  int32_t j = 0;
  for (int32_t n : {1, 2, 3, 5}) M0FDM[2][n] = base2 + 12 * j++;
  for (int i = 1; i <= 2 * NFMDM[2]; ++i) F[base2 + i] = 9000.0f + static_cast<float>(i);
  for (int a = 1; a <= 6; ++a) domain_grid_line(2, a) = 14200 + 10 * a;
  for (int i = 1; i <= 60; ++i) F[14200 + i] = static_cast<float>(i);
  domain_flag(2, 2) = true;
  DUMP();
  EXPECT_EQ(NUMBLK, 2);
  // Domain 1: flags at 13, fields 14..97. Domain 2: sizes at 98, grid lines from 100 (1+1+1
  // records for 4, 3, 2 values, twice), flags at 106, fields from 108.
  EXPECT_EQ(record_ints("phida", 98, kPhidaRecord)[1], 3);
  EXPECT_TRUE(record_words("phida", 99, kPhidaRecord) == std::vector<uint32_t>(kPhidaRecord, 0));
  EXPECT_EQ(record_reals("phida", 100, kPhidaRecord)[0], F[14211]);
  EXPECT_EQ(record_ints("phida", 106, kPhidaRecord)[1], -1);
  EXPECT_EQ(record_reals("phida", 108, kPhidaRecord)[0], F[base2 + 1]);

  // Reading: the domain base moves past domain 1's fields and domain 2's header.
  std::fill(&F[14200], &F[14261], 0.0f);
  domain_flag(2, 2) = false;
  restart_all();
  read_header();
  EXPECT_EQ(RECBAS, 13);
  IDMN = 2;
  RDDOMH(IDAT[10], true);
  EXPECT_EQ(RECBAS + RECDOM, 107);
  EXPECT_EQ(F[14211], 11.0f);
  EXPECT_EQ(F[14241], 41.0f);
  EXPECT_TRUE(domain_flag(2, 2));
  NXNY = 12;
  READFL(kWorkSlab, 5, 2, IDAT[10]);  // H1, slab 2 of domain 2
  EXPECT_EQ(F[kWorkSlab + 1], F[M0FDM[2][5] + NFMDM[2] + 1]);
  IDMN = 1;
}

}  // namespace
}  // namespace braxo
