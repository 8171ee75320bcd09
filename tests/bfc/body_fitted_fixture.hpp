// Fixture of the body-fitted geometry tests: a scratch directory with the geometry file BFCAXX
// (reference 16) and the grid file (reference 17) configured, the printed output in the window,
// and helpers that lay a grid out as a run does and read its items back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "bfc/body_fitted_storage.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_driver.hpp"
#include "bfc/grid_generation.hpp"
#include "control/run_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/fieldfile_fixture.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/body_fitted_grid.hpp"
#include "support/named_entries.hpp"

namespace braxo::testing_support {

class BodyFitted : public FieldFiles {
 protected:
  static constexpr int32_t kFirst = 100000;  // the geometry items are laid out from here
  static constexpr int32_t kLenrec = 16;
  static constexpr int32_t kScratchDirect = 6;  // unknown, unformatted, direct access

  void SetUp() override {
    FieldFiles::SetUp();
    std::fill(&F[1], &F[kFirst + 2000000], 0.0f);
    fill_guard_words();
    TINY = 1.0E-30f;
    LENREC = kLenrec;
    NFMAX = NFDIM;
    set_reference(16, 16, "bfcaxx", kScratchDirect, kLenrec);
    set_reference(17, 17, "grid", kScratchDirect, kLenrec);
  }
  void TearDown() override {
    recio::close_unit(16);
    recio::close_unit(17);
    FieldFiles::TearDown();
  }

  // The variables P1, U1, V1, W1 stored and solved (the link items need the velocities).
  static void velocities_solved() {
    lay_out_variables({{"P1", true, true}, {"P2", false, false}, {"U1", true, true},
                       {"U2", false, false}, {"V1", true, true}, {"V2", false, false},
                       {"W1", true, true}});
  }
  // P1, U1, V1, W1 solved and the Cartesian-velocity variables stored.
  static void variables_and_cartesian_velocities() {
    lay_out_variables({{"P1", true, true}, {"P2", false, false}, {"U1", true, true},
                       {"U2", false, false}, {"V1", true, true}, {"V2", false, false},
                       {"W1", true, true}, {"W2", false, false}, {"UCRT", true, false},
                       {"VCRT", true, false}, {"WCRT", true, false}});
  }
  // Slab 1 x-cyclic: the per-slab store KZXCY with a non-zero first word.
  static void x_cyclic_first_slab() {
    constexpr int32_t kCyclic = 90000;
    KZXCY = kCyclic;
    F[kCyclic + 1] = 1.0f;
  }
  // The simple-shape grid GXBFGR makes from the named data (set GRIDS) of (item, value) pairs,
  // the shape CASEGRIDS a text, the others reals.
  static void simple_shape(std::initializer_list<std::pair<const char*, const char*>> items) {
    for (const auto& [name, value] : items)
      add_named("GRIDS", name, std::string_view(name) == "CASEGRIDS" ? 'C' : 'R', value);
    IGR = 1;
    ISC = 2;
    GXBFGR();
  }
  static void grid(int32_t nx, int32_t ny, int32_t nz) {
    body_fitted_grid_words(nx, ny, nz);
    NFM = NXNYST;
  }
  static void lay_out() { lay_out_body_fitted_items(kFirst); }

  // Slab record j of an item as read through the access routines.
  static std::vector<float> item(int32_t it, int32_t j) {
    std::vector<float> v(static_cast<size_t>(NXNYST), -12345.0f);
    read_item(it, j, v.data(), NXNYST);
    return v;
  }
  // The value of cell (ix, iy) of slab record j.
  static float at(int32_t it, int32_t j, int32_t ix, int32_t iy) {
    return item(it, j)[static_cast<size_t>(iy - 1 + (ix - 1) * NY)];
  }
};

}  // namespace braxo::testing_support
