// The field file written by DUMP: its PHI and PHIDA layouts, and what the restart reader gets back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/env/settings_ini.hpp"
#include "rundata/fieldfile/field_case.hpp"
#include "rundata/fieldfile/field_file_hooks.hpp"

namespace braxo {
namespace {

class FieldFile : public testing_support::FieldCase {
 protected:
  // The lines an array of F takes in the plain text form.
  static std::vector<std::string> lines_of(int32_t l0, int32_t n) {
    const std::string text =
        recio::format_text("(1P6E13.6)", {std::span<const float>(&F[l0 + 1], static_cast<size_t>(n))});
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
  }
  static void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
  }
  // The whole plain PHI file of the case, built piece by piece.
  static std::vector<std::string> expected_phi() {
    std::vector<std::string> e = {
        "Field file test of a small case           * VORTANEX - 3.5.0",
        "TTFFFF",
        "        13         2         3         5        -1         2         3",
        "         4         5         6        10         1         0     11100",
        " 2.500000E-01 5.000000E+00-7.000000E+00 1.112100E+04 0.000000E+00 0.000000E+00",
        "P1  U1  AUX NONEH1  ",
    };
    append(e, lines_of(KXXU, kNX));
    append(e, lines_of(KYYV, kNY));
    append(e, lines_of(KZZW, kNZ));
    append(e, lines_of(KZP, kNZ));
    e.push_back("TTTFT");
    for (int32_t iz = 1; iz <= kNZ; ++iz)
      for (int32_t n : {1, 2, 3, 5}) append(e, lines_of(in_core_slab(1, n, iz), kNXNY));
    append(e, lines_of(kMade, 5));
    e.push_back("         7         3         2");
    append(e, lines_of(kMade + 5, 7));
    append(e, lines_of(kMade + 12, 3));
    append(e, lines_of(kMade + 15, 2));
    append(e, lines_of(kMade + 17, 4));
    return e;
  }
  // Every stored variable's fields equal `expected(n, iz, i)`.
  template <class Expected>
  static void expect_fields(Expected expected) {
    for (int32_t iz = 1; iz <= kNZ; ++iz)
      for (int32_t n : {1, 2, 3, 5})
        for (int32_t i = 1; i <= kNXNY; ++i)
          ASSERT_EQ(std::bit_cast<uint32_t>(F[in_core_slab(1, n, iz) + i]),
                    std::bit_cast<uint32_t>(expected(n, iz, i)))
              << "variable " << n << " slab " << iz << " cell " << i;
  }
};

TEST_F(FieldFile, PhiHoldsTheDocumentedLinesPlainAndPacked) {
  use_phi();
  DUMP();
  const std::vector<std::string> plain = testing_support::read_text_lines(path_of("phi"));
  const std::vector<std::string> expected = expected_phi();
  ASSERT_EQ(plain.size(), 80u);
  EXPECT_EQ(plain, expected);
  EXPECT_TRUE(shown("Field variables saved on disk file")) << shown_lines();
  EXPECT_FALSE(std::filesystem::exists(path_of("phida"))) << "PHIDA untouched";

  // Packed: the header lines as they are, every array line the packed form of the plain one.
  CMPPHI = true;
  INICMP();
  DUMP();
  const std::vector<std::string> packed = testing_support::read_text_lines(path_of("phi"));
  ASSERT_EQ(packed.size(), plain.size());
  EXPECT_EQ(packed[1], "TTFFFT");
  for (size_t k = 0; k < packed.size(); ++k) {
    if (k == 1) continue;
    // The six header lines, the flags and the count line are formatted; arrays go through CMPWRT.
    const bool array_line = k >= 6 && plain[k].find('E') != std::string::npos;
    if (!array_line) {
      EXPECT_EQ(packed[k], plain[k]) << "line " << k + 1;
      continue;
    }
    std::string unpacked;
    int32_t m = 0;
    CMPDEC(packed[k], unpacked, m);
    EXPECT_EQ(unpacked, plain[k]) << "line " << k + 1;
    EXPECT_LT(packed[k].size(), plain[k].size()) << "line " << k + 1;
  }
}

TEST_F(FieldFile, PhidaBlocksStartOnFreshRecords) {
  use_phida();
  struct Case {
    int32_t lenrec;
    int flag_record, slab_records, last_record;
  };
  // LENREC 4: the 13 x-values take records 6..9, y 10, z 11, z again 12, the flags 13; each slab
  // of 26 values 7 records. LENREC 10: x 6..7, y 8, z 9 and 10, the flags 11; slabs 3 records.
  for (const Case c : {Case{4, 13, 7, 105}, Case{10, 11, 3, 53}}) {
    LENREC = c.lenrec;
    DUMP();
    const std::string file = "phida";
    const std::vector<int32_t> title = record_ints(file, 1, kPhidaRecord);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(title.data()) + 40, 20), "  * VORTANEX - 3.5.0");
    EXPECT_EQ(record_ints(file, 2, kPhidaRecord)[0], -1) << "CARTES";
    EXPECT_EQ(record_ints(file, 2, kPhidaRecord)[5], 0) << "PHIDA is never packed";
    EXPECT_EQ(record_ints(file, 3, kPhidaRecord)[10], c.lenrec);
    EXPECT_EQ(record_ints(file, 3, kPhidaRecord)[13], kMade);
    EXPECT_EQ(record_reals(file, 4, kPhidaRecord)[2], -7.0f) << "minus NFPWVL";
    EXPECT_EQ(phida_flag_record(kNX, kNY, kNZ), c.flag_record);
    EXPECT_EQ(record_ints(file, 6, kPhidaRecord)[0], std::bit_cast<int32_t>(F[KXXU + 1]));
    EXPECT_EQ(record_reals(file, c.flag_record - 1, kPhidaRecord)[0], F[KZP + 1]);
    EXPECT_EQ(record_ints(file, c.flag_record, kPhidaRecord),
              (std::vector<int32_t>{-1, -1, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Slab 2 of AUX, the third stored variable: after 4 + 2 blocks.
    const int first = c.flag_record + (4 + 2) * c.slab_records + 1;
    for (int r = 0; r < c.slab_records; ++r) {
      const std::vector<float> rec = record_reals(file, first + r, kPhidaRecord);
      for (int v = 0; v < c.lenrec && r * c.lenrec + v < kNXNY; ++v)
        EXPECT_EQ(rec[static_cast<size_t>(v)], value(3, 2, r * c.lenrec + v + 1)) << "record " << first + r;
    }
    // The made storage after the last field record: property block, counts, then the blocks.
    const int last_field = c.flag_record + 12 * c.slab_records;
    const int counts = last_field + (c.lenrec == 4 ? 2 : 1) + 1;
    EXPECT_EQ(record_ints(file, counts, kPhidaRecord)[0], 7);
    EXPECT_EQ(record_ints(file, counts, kPhidaRecord)[2], 2);
    EXPECT_EQ(record_reals(file, counts + 1, kPhidaRecord)[0], F[kMade + 6]);
    EXPECT_EQ(record_reals(file, c.last_record, kPhidaRecord)[3], F[kMade + 21]);
    EXPECT_TRUE(record_words(file, c.last_record + 1, kPhidaRecord).empty());
  }
}

TEST_F(FieldFile, DirectAccessRestartRestoresEveryFieldBitForBit) {
  use_phida();
  LENREC = 4;
  // Bit patterns that only a copy of the bits keeps: a signalling NaN with its payload.
  F[in_core_slab(1, 2, 3) + 7] = std::bit_cast<float>(0x7fa00123u);
  const float nan_value = F[in_core_slab(1, 2, 3) + 7];
  DUMP();
  clear_fields();
  std::fill(&F[kMade + 1], &F[kMade + 22], 0.0f);
  // The run's own property tables and patch-wise storage stand where the file's did.
  for (int i = 1; i <= 12; ++i) F[kMade + i] = static_cast<float>(100 + i);
  restart_all();
  read_header();
  read_restart_fields();
  expect_fields([&](int32_t n, int32_t iz, int32_t i) {
    return n == 2 && iz == 3 && i == 7 ? nan_value : value(n, iz, i);
  });
  for (int i = 13; i <= 21; ++i) EXPECT_EQ(F[kMade + i], static_cast<float>(100 + i)) << "made storage " << i;
  EXPECT_TRUE(shown("Initial fields read from")) << shown_lines();
  EXPECT_FALSE(recio::unit_is_open(21)) << "closed after the tail";
}

TEST_F(FieldFile, TextRestartRestoresTheSevenDigitsOfEveryField) {
  use_phi();
  for (const bool packed : {false, true}) {
    CMPPHI = packed;
    DUMP();
    clear_fields();
    CMPPHI = !packed;  // the file's own switch decides how it reads
    restart_all();
    read_header();
    EXPECT_EQ(CMPPHI, packed);
    read_restart_fields();
    expect_fields([](int32_t n, int32_t iz, int32_t i) { return seven_digits(value(n, iz, i)); });
    fill_fields();
  }
}

TEST_F(FieldFile, CompressionOnRestartsFromAPlainFileAndGoesOnPlain) {
  use_phi();
  DUMP();
  write_file("qelm.ini", {"[Monitor]", "Pause = OFF", "[Compression]", "Compress = ON"});
  IDAT[10] = 21;  // the switch serves the formatted restart file only
  read_compression_setting();
  EXPECT_FALSE(CMPPHI);
  IDAT[10] = -20;
  read_compression_setting();
  EXPECT_TRUE(CMPPHI);
  clear_fields();
  restart_all();
  read_header();
  EXPECT_FALSE(CMPPHI) << "the file's own switch";
  read_restart_fields();
  expect_fields([](int32_t n, int32_t iz, int32_t i) { return seven_digits(value(n, iz, i)); });
}

TEST_F(FieldFile, OutOfCoreRunsWriteAndRestoreTheSameFields) {
  use_phi();
  DUMP();
  const std::string in_core = text_of(path_of("phi"));
  std::filesystem::rename(path_of("phi"), path_of("phi.in-core"));

  // The same fields, held out of core: each slab passes through the in-core set to the scratch
  // file, as the start-up writes them.
  lay_out_out_of_core();
  for (int32_t iz = 1; iz <= kNZ; ++iz) {
    int32_t j = 0;
    for (int32_t n = 1; n <= kNPHI; ++n) {
      if (!LSTORD(n)) continue;
      for (int32_t i = 1; i <= kNXNY; ++i) F[M0FRST + j * kNXNY + i] = value(n, iz, i);
      ++j;
    }
    WRTSLB(-34, iz, M0FRST, NM);
  }
  clear_fields();
  DUMP();
  EXPECT_EQ(text_of(path_of("phi")), in_core);

  // Restart into the out-of-core stores, then march through the slabs as the solution does: each
  // slab comes back into the current set.
  set_reference(4, 34, "scratch4", 13, kPhidaRecord);
  OPENRQ(4);  // a fresh scratch file
  std::filesystem::rename(path_of("phi.in-core"), path_of("phi"));
  restart_all();
  read_header();
  read_restart_fields();
  // Slab 1 is read again with DSKVAR; the sets must not reach beyond their three slabs.
  F[kFields + 3 * kNFM + 1] = 777.0f;
  for (IZSTEP = 1; IZSTEP <= kNZ; ++IZSTEP) {
    IZ = IZSTEP;
    DSKVAR(1, 34);
    for (int32_t n : {1, 2, 3, 5})
      for (int32_t i = 1; i <= kNXNY; ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(F[M0F[n] + i]),
                  std::bit_cast<uint32_t>(seven_digits(value(n, IZSTEP, i))))
            << "variable " << n << " slab " << IZSTEP;
  }
  EXPECT_EQ(F[kFields + 3 * kNFM + 1], 777.0f);
}

TEST_F(FieldFile, SelectiveDumpCarriesTheOutputVariablesOnly) {
  use_phida();
  FREFTB[23].name = "P7DA";  // not the standard name
  DUMP();
  // P1, AUX and H1 have the selective-dumping switch; U1 is left out.
  EXPECT_EQ(record_ints("P7DA", 11, kPhidaRecord),
            (std::vector<int32_t>{-1, 0, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Three variables written, the second (AUX) in slab 2: RECBAS + (1·3 + 1)·3 + 1 = 24.
  EXPECT_EQ(record_reals("P7DA", 24, kPhidaRecord)[0], value(3, 2, 1));
  FREFTB[21].name = "P7DA";
  restart_all();
  read_header();
  EXPECT_EQ(RECBAS, 11);
  EXPECT_EQ(NDMPD, 3);
  READFL(kWorkSlab, 3, 2, IDAT[10]);
  for (int32_t i = 1; i <= kNXNY; ++i) ASSERT_EQ(F[kWorkSlab + i], value(3, 2, i)) << i;

  // U1 is not in the file: it gets TINY everywhere and one warning.
  clear_fields();
  read_restart_fields();
  for (int32_t iz = 1; iz <= kNZ; ++iz) EXPECT_EQ(F[in_core_slab(1, 2, iz) + 5], TINY);
  EXPECT_EQ(F[in_core_slab(1, 5, 3) + 5], value(5, 3, 5));
  EXPECT_TRUE(printed("WARNING! At RESTART variable U1")) << printed_lines();
  EXPECT_TRUE(printed(" is not found in PHI(DA)! Set to TINY.")) << printed_lines();
}

TEST_F(FieldFile, TailSegmentsThatDoNotMatchAreLeftWithAMessage) {
  use_phida();
  DUMP();
  std::fill(&F[kMade + 13], &F[kMade + 22], 0.0f);
  restart_all();
  read_header();
  // The run has a different user block and no group-1 storage; its patch-wise storage differs.
  NFUSER = 2;
  L0GMAK = 0;
  F[kMade + 9] = 5.0f;
  read_restart_fields();
  EXPECT_TRUE(printed("BRAXO can not read in NFUSER segment!")) << printed_lines();
  EXPECT_TRUE(printed("BRAXO can not read in Patch-Wise storage")) << printed_lines();
  EXPECT_FALSE(printed("NFGMAK")) << "a run without the segment passes over it silently";
  for (int i = 13; i <= 21; ++i) EXPECT_EQ(F[kMade + i], 0.0f) << i;

  // The file has user storage, the run has none: the group-1 storage and the remainder are still
  // read from their places.
  F[kMade + 9] = 109.0f;
  NFUSER = 3;
  L0USER = 0;
  L0GMAK = kMade + 15;
  restart_all();
  read_header();
  read_restart_fields();
  EXPECT_EQ(F[kMade + 13], 0.0f) << "no user storage in the run";
  for (int i = 16; i <= 21; ++i) EXPECT_EQ(F[kMade + i], static_cast<float>(100 + i)) << i;
}

TEST_F(FieldFile, MovingObjectsCloseTheFile) {
  kinev_object_count = 2;
  kinev_object_names = {FixedText<16>("ROTOR"), FixedText<16>("PISTON-HEAD")};
  L0JREC = 17000;
  for (int i = 1; i <= 2 * 35 + 35; ++i) F[L0JREC + i] = static_cast<float>(i);
  use_phi();
  DUMP();
  std::vector<std::string> lines = testing_support::read_text_lines("phi");
  ASSERT_EQ(lines.size(), 80u + 1 + 2 * 4);
  EXPECT_EQ(lines[80], "KINEV        2");
  EXPECT_EQ(lines[81], "ROTOR           ");
  EXPECT_EQ(lines[82].substr(0, 13), " 5.500000E+01") << "F(L0JREC + 35 + 20)";
  EXPECT_EQ(lines[84], " 6.700000E+01 6.800000E+01 6.900000E+01 7.000000E+01");
  EXPECT_EQ(lines[85], "PISTON-HEAD     ");

  // PHIDA: after the remainder at record 53 the 80-character text record (the records must hold
  // it), then per object its name and 2 records of values.
  use_phida();
  FREFTB[23].LREC = 4 * 20;
  DUMP();
  const std::vector<int32_t> text = record_ints("phida", 54, 20);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data()), 80), "KINEV        2" + std::string(66, ' '));
  EXPECT_EQ(record_reals("phida", 56, 20)[0], 55.0f);
  EXPECT_EQ(record_reals("phida", 60, 20)[5], 105.0f);
  EXPECT_TRUE(record_words("phida", 61, 20).empty());
}

// The steps that subsystems above register act at their places: the frame shift before the first
// record and back after the file is complete; in the text file only, the masks turned into codes
// between the fields and the made storage, and back after the moving bodies, which follow the
// made storage. Each step here marks F, so that its place shows in the file.
TEST_F(FieldFile, RegisteredStepsActAtTheirPlacesInTheFile) {
  struct PutBack {
    FieldFileHooks kept;
    ~PutBack() { field_file_hooks = kept; }
  } put_back{field_file_hooks};
  field_file_hooks.fields_to_file_frame = [] { F[in_core_slab(1, 1, 1) + 1] += 100.0f; };
  field_file_hooks.fields_from_file_frame = [] { F[in_core_slab(1, 1, 1) + 1] -= 100.0f; };
  field_file_hooks.masks_to_dump_codes = [] { F[kMade + 1] = 33.0f; };
  field_file_hooks.masks_from_dump_codes = [] { F[kMade + 1] = -1.0f; };
  field_file_hooks.moving_bodies = [] {
    return std::vector<DumpedBody>{{FixedText<16>("ROTOR"), kMade}};
  };
  const int32_t cell = in_core_slab(1, 1, 1) + 1;
  const float field = F[cell], made = F[kMade + 1];

  F[cell] = field + 100.0f;
  F[kMade + 1] = 33.0f;
  std::vector<std::string> expected = expected_phi();
  append(expected, {"KINEV        1", "ROTOR           "});
  append(expected, lines_of(kMade, 16));  // the body's values while the masks are codes
  F[cell] = field;
  F[kMade + 1] = made;

  use_phi();
  DUMP();
  EXPECT_EQ(testing_support::read_text_lines(path_of("phi")), expected);
  EXPECT_EQ(F[cell], field) << "the frame shifted back";
  EXPECT_EQ(F[kMade + 1], -1.0f) << "the masks turned back after the bodies";

  // PHIDA keeps bit patterns: no mask step, the frame shift as in the text file.
  F[kMade + 1] = made;
  use_phida();
  FREFTB[23].LREC = 4 * 20;
  DUMP();
  EXPECT_EQ(F[kMade + 1], made);
  EXPECT_EQ(F[cell], field);
}

TEST_F(FieldFile, RecordLengthTooShortForTheHeaderWritesNoFile) {
  use_phida();
  FREFTB[23].LREC = 4 * 12;
  runs_left();
  EXPECT_EQ(stop_code([] { DUMP(); }), 1);
  EXPECT_TRUE(printed("PHIDA not written: its records are too")) << printed_lines();
  EXPECT_TRUE(printed("    LREC=      48   needed=      60")) << printed_lines();
  EXPECT_FALSE(std::filesystem::exists(path_of("phida")));
}

TEST_F(FieldFile, AFileThatCannotBeWrittenIsReported) {
  use_phi();
  FREFTB[22].name = "/dev/full";
  runs_left();
  EXPECT_EQ(stop_code([] { DUMP(); }), 1);
  EXPECT_TRUE(printed("Error in writing to the file")) << printed_lines();
  EXPECT_TRUE(printed("/dev/full")) << printed_lines();
}

}  // namespace
}  // namespace braxo
