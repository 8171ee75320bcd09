// A small laid-out run for the coupled-solver interface MIGGR: a grid of NX x NY x NZ cells, the
// variables P1, U1, V1, W1, R1, KE, EP and H1 stored and solved with their fields in F, the
// coefficient stores the assembly leaves (slab stores for NZ = 1, whole-field ones otherwise),
// the named data of the set RARUR, and the printed output on a recorded unit. The test runs in
// a directory of its own (the operator dump saveop lands there).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "amg/coupled_interface_state.hpp"
#include "amg/multigrid.hpp"
#include "assembly/assembly_words.hpp"
#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/solver_state.hpp"
#include "support/global_state.hpp"
#include "support/slab_run.hpp"
#include "util/access/named_data.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {

class CoupledRun : public ::testing::Test {
 protected:
  static constexpr int32_t kPrintUnit = 21;
  // The regions of F: tables, fields, coefficient stores, the stores MIGGR makes.
  static constexpr int32_t kTables = 100, kFields = 2000, kStores = 40000, kMade = 100000;
  static constexpr int32_t kVariables[8] = {stdvar::P1, stdvar::U1, stdvar::V1, stdvar::W1,
                                            stdvar::R1, stdvar::KE, stdvar::EP, stdvar::H1};

  void SetUp() override {
    reset_global_state();
    set_special_values();
    std::fill(&F[1], &F[kMade + 200000], 0.0f);
    fill_guard_words();
    // A parameterised test's name holds a '/': the folder is one level, so that TearDown
    // removes it whole.
    std::string test_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test_name.begin(), test_name.end(), '/', '-');
    dir_ = std::filesystem::temp_directory_path() /
           ("braxo-miggr-" + std::to_string(::getpid()) + "-" + test_name);
    std::filesystem::create_directories(dir_);
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    printed_ = std::make_unique<RecordedUnit>(kPrintUnit);
    LUPRT = kPrintUnit;
    FREFTB[14].LU = kPrintUnit;
    NULLPR = true;
    NPHI = 15, NPHI2 = 30, NPHI3 = 45, NPHI4 = 60;
    TINY = 1.0E-30f;
    ISWEEP = 1;
    for (int32_t n = 1; n <= NPHI; ++n) {
      NAME[n] = "nul";
      ISLN[n] = 1;
      ITERMS[n] = 11;
      VARMIN[n] = -1.0E10f;
      VARMAX[n] = 1.0E10f;
    }
  }
  void TearDown() override {
    printed_.reset();
    std::filesystem::current_path(previous_dir_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    coupled_solver = CoupledSolverState{};
    reset_global_state();
  }

  // The grid, the variables' fields (whole-field, slabs NX*NY apart) and the coefficient stores.
  void grid(int32_t nx, int32_t ny, int32_t nz) {
    NX = nx, NY = ny, NZ = nz;
    NXNY = NXNYST = nx * ny;
    NFM = nx * ny;
    IZ = IZSTEP = 1;
    L0IST = kTables, L0ISL = kTables + 200, L0ST = kTables + 400, L0SL = kTables + 800;
    static const char* names[8] = {"P1", "U1", "V1", "W1", "R1", "KE", "EP", "H1"};
    for (int k = 0; k < 8; ++k) {
      ISLN[kVariables[k]] = 6;
      // stored and solved, the fields one after the other
    }
    lay_out_variables({{stdvar::P1, names[0], field(0), true},
                       {stdvar::U1, names[1], field(1), true},
                       {stdvar::V1, names[2], field(2), true},
                       {stdvar::W1, names[3], field(3), true},
                       {stdvar::R1, names[4], field(4), true},
                       {stdvar::KE, names[5], field(5), true},
                       {stdvar::EP, names[6], field(6), true},
                       {stdvar::H1, names[7], field(7), true}});
    NSOL = 8;
    int32_t* slab[8] = {&KAP, &KSU, &KAE, &KAW, &KAN, &KAS, &KAH, &KAL};
    int32_t* whole[8] = {&IPAP, &IPSU, &IPAE, &IPAW, &IPAN, &IPAS, &IPAH, &IPAL};
    for (int k = 0; k < 8; ++k) {
      *(nz == 1 ? slab : whole)[k] = kStores + 2000 * k;
    }
    NFTOT = kMade;
    NFMAX = NFDIM;
  }
  int32_t cells() const { return NX * NY * NZ; }
  static int32_t field(int k) { return kFields + 2000 * k; }

  // A named-data entry of the set RARUR.
  static void rarur(std::string_view item, char type, std::string_view value) {
    std::string entry(SPEDAT_ENTRY_LENGTH, ' ');
    entry.replace(0, 5, "RARUR");
    std::string upper(item);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    entry.replace(10, upper.size(), upper);
    entry[25] = type;
    entry.replace(26, value.size(), value);
    SPEDAT[++NSPDAT] = entry;
  }

  // Cell c (from 1) of the store before F index l0.
  static float& at(int32_t l0, int32_t c) { return F[l0 + c]; }
  static int32_t cell(int32_t ix, int32_t iy, int32_t iz) { return iy + NY * (ix - 1) + NX * NY * (iz - 1); }

  // The equation of variable n into the coupled system (group 8 section 14, as SOLVER calls it).
  static bool hand_over(int32_t n) {
    INDVAR = n;
    USER = true;
    MIGGR(8, 14);
    return USER;
  }

  std::vector<std::string> printed() { return printed_->records(); }

  std::filesystem::path dir_, previous_dir_;
  std::unique_ptr<RecordedUnit> printed_;
};

// The operator dump saveop, read by the test's own reader of unformatted sequential records: a
// 4-byte little-endian length before and after each record.
struct SavedOperator {
  std::array<int32_t, 7> header{};
  std::vector<float> a, s, x;
  int records = 0;
};

inline SavedOperator read_saveop(const std::string& path) {
  SavedOperator op;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const auto size = static_cast<uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
  in.seekg(0);
  auto record = [&](std::vector<char>& bytes) {
    uint32_t head = 0, tail = 0;
    if (!in.read(reinterpret_cast<char*>(&head), 4)) return false;
    // A length beyond the file is no record (a file of another kind).
    if (head > size) return false;
    bytes.resize(head);
    in.read(bytes.data(), head);
    in.read(reinterpret_cast<char*>(&tail), 4);
    return static_cast<bool>(in) && head == tail;
  };
  std::vector<char> bytes;
  auto floats = [&](std::vector<float>& v) {
    v.resize(bytes.size() / 4);
    std::memcpy(v.data(), bytes.data(), v.size() * 4);
  };
  if (record(bytes) && bytes.size() == 28) {
    std::memcpy(op.header.data(), bytes.data(), 28);
    ++op.records;
  }
  for (std::vector<float>* v : {&op.a, &op.s, &op.x}) {
    if (!record(bytes)) return op;
    floats(*v);
    ++op.records;
  }
  if (record(bytes)) ++op.records;  // a fifth record would be a fault
  return op;
}

}  // namespace braxo::testing_support
