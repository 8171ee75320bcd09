// The simple chemically reacting system's tests: a laid-out slab run (SlabRun, a 4 x 3 slab, the
// current slab 2 of 3) with the pressure, k, e, temperature, density, F, FSQ, MMWT and up to five
// species fields (variables 21.., CHSOB = 21); the settings of the set "SCRS" as named data; a Q1
// file in the temporary area for the chemistry data block; one patch with COVAL entries. An error
// stop unwinds as RunStop (a multi-run with runs left).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/scrs/scrs_model.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/named_entries.hpp"
#include "support/patch_covals.hpp"
#include "support/printed_lines.hpp"
#include "support/scrs_cases.hpp"
#include "support/slab_run.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo::testing_support {

// The tests' methane flame is the mixing layer example's (support/scrs_cases.hpp): CH4, O2,
// CO2, H2O, N2 of weights 16, 32, 44, 18, 28, one range each of constant cp (J/(kg K)), H298 in
// J/kg; CH4 + 2 O2 -> CO2 + 2 H2O.
inline std::string methane_block(float cp = 1200.0f) { return mixing_layer_q1(cp); }

// The heat of combustion of the block per unit mass of methane (J/kg) at 298 K.
inline double methane_heat() { return -4.675E6 + 8.943E6 * 44.0 / 16.0 + 1.3433E7 * 36.0 / 16.0; }

// Lines one to a line, for a failure's report.
inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// A call of GXSCRI at (group, section); false after an error stop.
inline bool scri_call(int32_t group, int32_t section) {
  IGR = group;
  ISC = section;
  try {
    GXSCRI();
  } catch (const RunStop&) {
    return false;
  }
  return true;
}

class ScrsTest : public SlabRun {
 protected:
  static constexpr int32_t kFirstSpecies = 21;
  static constexpr int32_t kStores = 30000;
  static constexpr int32_t kCo = 16000, kVal = 16200;  // coefficient and value slabs

  void SetUp() override {
    SlabRun::SetUp();
    runs_left();
    std::fill(&F[kStores], &F[kStores + 40000], 0.0f);
    NPHI = 30;
    NPHI2 = 60;
    NPHI3 = 90;
    NPHI4 = 120;
    NFTOT = kStores;
    NFMAX = 1000000;
    CHSOB = static_cast<float>(kFirstSpecies);
    TEMP0 = 0.0f;
    PRESS0 = 101325.0f;
    RHO1 = TLPXN(9);
    TEMP1 = 16;
    DEN1 = 17;
    CO = -kCo;
    VAL = -kVal;
    IGR = 1;
    ISC = 1;
    lines();
  }
  void TearDown() override {
    printed_lines_.stop();
    if (!q1_.empty()) {
      std::error_code ignored;
      std::filesystem::remove(q1_, ignored);
      FREFTB[Q1_REFERENCE] = FileReference{};
    }
    SlabRun::TearDown();
  }

  // P1, KE, EP, TEM1, DEN1, F (solved), FSQ, MMWT and `species` species fields from 21 on.
  void lay_out_fields(int32_t species, bool species_solved = false,
                      std::initializer_list<SlabVariable> more = {}) {
    std::vector<SlabVariable> v = {{1, "P1", store(1), true},    {12, "KE", store(2), false},
                                   {13, "EP", store(3), false},  {16, "TEM1", store(4), false},
                                   {17, "DEN1", store(5), false}, {18, "F", store(6), true},
                                   {19, "FSQ", store(7), false}, {20, "MMWT", store(8), false}};
    const char* names[] = {"Y1", "Y2", "Y3", "Y4", "Y5"};
    for (int32_t k = 0; k < species; ++k)
      v.push_back({kFirstSpecies + k, names[k], store(9 + k), species_solved});
    for (const SlabVariable& m : more) v.push_back(m);
    lay_out_variables(v);
    for (int32_t n = 1; n <= NPHI; ++n) ISLN[n] = 1;
    for (const SlabVariable& x : v) ISLN[x.n] = x.solved ? 3 : 1;
  }

  static void named(const char* item, char type, const std::string& value) {
    add_named("SCRS", item, type, value);
  }
  // The methane flame's settings: species 1..5 as in methane_block, pure fuel, air.
  static void methane_settings() {
    for (const NamedSetting& n : mixing_layer_settings()) named(n.item, n.type, n.value);
  }

  // Q1 holding `text`.
  void q1(const std::string& text) {
    if (!q1_.empty()) {
      std::error_code ignored;
      std::filesystem::remove(q1_, ignored);
    }
    q1_ = (std::filesystem::temp_directory_path() /
           ("bxscrs-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_)))
              .string();
    std::ofstream(q1_) << text;
    FREFTB[Q1_REFERENCE].name = q1_;
    FREFTB[Q1_REFERENCE].LU = 58;
    FREFTB[Q1_REFERENCE].IOPEN = 2;
    FREFTB[Q1_REFERENCE].ICLOSE = 1;
  }

  static bool call(int32_t group, int32_t section) { return scri_call(group, section); }
  static bool set_up() { return call(1, 1); }

  // The lines printed since the last call (the print unit is recorded afresh after each call).
  std::vector<std::string> lines() { return printed_lines_.take(); }
  // Fresh settings for the next case of a table.
  static void clear_settings() {
    for (int32_t n = 1; n <= NSPDAT; ++n) SPEDAT[n] = "";
    NSPDAT = 0;
    scrs_settings = ScrsSettings{};
  }

  static float& cell(int32_t variable, int32_t i) { return F[int64_t{M0F[variable]} + i]; }
  static void set_field(int32_t n, float v) {
    for (int32_t i = 1; i <= NXNY; ++i) cell(n, i) = v;
  }

  // One patch of `type` over the slab, with COVAL entries (variable, coefficient, value).
  static void one_patch(const char* name, float type, const std::vector<Coval>& entries) {
    one_patch_with_covals(name, type, entries, 28000);
  }

 private:
  static constexpr int32_t kLines = 31;
  PrintedLines printed_lines_{kLines};
  std::string q1_;
  static inline int serial_ = 0;
};

}  // namespace braxo::testing_support
