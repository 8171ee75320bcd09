// A run laid out by the storage layout twice: with every slab in core, and with so little room
// that the dependent variables go out of core. Restarted from the in-core run's field file, the
// out-of-core run holds, dumps and marches through the same fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "rundata/fieldfile/restart_reader.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/layout/layout_case.hpp"
#include "util/files/file_opening.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::layout_run;

class OutOfCoreRun : public testing_support::LayoutCase {
 protected:
  static constexpr int kNX = 3, kNY = 2, kNZ = 5;
  void SetUp() override {
    LayoutCase::SetUp();
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    for (int ref : {21, 23}) CLOSIF(ref);
    std::filesystem::current_path(home_);
    LayoutCase::TearDown();
  }
  // Steady and slab by slab: three solved variables and an unsolved one.
  static BrxdatRun steady_run(bool restart) {
    BrxdatRun run = layout_run(kNX, kNY, kNZ);
    run.set("STEADY", true);
    add_variable(run, 1, "P1", 6);
    add_variable(run, 3, "U1", 6);
    add_variable(run, 5, "V1", 6);
    add_variable(run, 6, "C1", 2);
    if (restart)
      for (const char* name : {"P1", "U1", "V1", "C1"})
        run.variable(name).set("FIINIT", run.get_real("READFI"));
    return run;
  }
  // The field files: written as "phida", read from `restart`.
  static void field_files(const std::string& restart) {
    for (int ref : {21, 23}) {
      FREFTB[ref].LU = 40 + ref;
      FREFTB[ref].IOPEN = ref == 21 ? 7 : 6;
      FREFTB[ref].ICLOSE = 1;
      FREFTB[ref].LREC = 4 * LENREC;  // bytes
    }
    FREFTB[23].name = "phida";
    FREFTB[21].name = restart;
    IDAT[10] = FREFTB[21].LU;
  }
  static float value(int32_t n, int32_t iz, int32_t i) {
    return static_cast<float>(n) * 100.0f + static_cast<float>(iz) + static_cast<float>(i) / 7.0f;
  }
  static std::string bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path home_;
};

TEST_F(OutOfCoreRun, HoldsDumpsAndMarchesThroughTheSameFields) {
  lay_out(steady_run(false));
  ASSERT_TRUE(INCORM);
  const int64_t full = NFTOT;
  for (int32_t n : {1, 3, 5, 6})
    for (int32_t iz = 1; iz <= kNZ; ++iz)
      for (int32_t i = 1; i <= kNX * kNY; ++i) F[in_core_slab(1, n, iz) + i] = value(n, iz, i);
  field_files("");
  DUMP();
  std::filesystem::rename("phida", "in-core.phida");

  // Two slab sets fewer fit: the layout keeps three sets and puts the slabs on reference 4.
  fresh_state();
  BrxdatRun run = steady_run(true);
  read_run(run);
  NFMAX = static_cast<int32_t>(full) - 40;
  field_files("in-core.phida");
  // The scratch units as the run set-up copies them into IDAT(14..17).
  for (const auto& [word, ref] : {std::pair{14, 2}, std::pair{15, 4}, std::pair{16, 7}, std::pair{17, 8}})
    IDAT[word] = FREFTB[ref].LU;
  INDX();
  ASSERT_NE(LSWEEP, -999);
  ASSERT_FALSE(INCORM);
  ASSERT_TRUE(has_line(screen(), "* Dependent variables stored out of core"));
  read_restart_fields();
  DUMP();
  // The two files carry the same flags and field records, bit for bit.
  const int64_t flags = phida_flag_record(kNX, kNY, kNZ);
  const int64_t record = int64_t{LENREC} * 4;
  const std::string in_core = bytes("in-core.phida"), out_of_core = bytes("phida");
  ASSERT_GE(out_of_core.size(), static_cast<size_t>((flags + kNZ * 4) * record));
  EXPECT_EQ(in_core.substr(static_cast<size_t>((flags - 1) * record), static_cast<size_t>((1 + kNZ * 4) * record)),
            out_of_core.substr(static_cast<size_t>((flags - 1) * record), static_cast<size_t>((1 + kNZ * 4) * record)));

  // The march brings each slab into the current set.
  const int32_t unit = FREFTB[4].LU;
  for (IZSTEP = 1; IZSTEP <= kNZ; ++IZSTEP) {
    IZ = IZSTEP;
    DSKVAR(1, unit);
    for (int32_t n : {1, 3, 5, 6})
      for (int32_t i = 1; i <= kNX * kNY; ++i)
        ASSERT_EQ(F[M0F[n] + i], value(n, IZSTEP, i)) << "variable " << n << " slab " << IZSTEP;
    DSKVAR(2, unit);
  }
  // One store of a slab read back by itself, as the field watch reads each at a sweep's end.
  ASSERT_GT(KDSTAG, 0);
  for (int32_t iz = 1; iz <= kNZ; ++iz)
    for (int32_t n : {1, 3, 5, 6}) {
      read_stored_slab(n, iz, KDSTAG);
      for (int32_t i = 1; i <= kNX * kNY; ++i)
        ASSERT_EQ(F[KDSTAG + i], value(n, iz, i)) << "variable " << n << " slab " << iz;
    }
}

}  // namespace
}  // namespace braxo
