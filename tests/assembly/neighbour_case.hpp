// Small slabs for the neighbour-coefficient tests: a run laid out by the storage layout, a
// scalar C1 (variable 16) beside P1, U1, V1 and W1, and helpers that set the geometry, the
// exchange coefficient and the flux stores of the slab by hand and classify the variable as the
// assembly does before it builds the coefficients.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "assembly/assembly_words.hpp"
#include "assembly/equation_flags.hpp"
#include "assembly_case.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo::testing_support {

// TERMS and SOLUTN switches as prime products.
inline constexpr int32_t kSource = 2, kConvection = 3, kDiffusion = 5, kFirstPhase = 11;
inline constexpr int32_t kStored = 2, kSolved = 3, kWholeField = 5, kPointByPoint = 7,
                         kHarmonic = 13;

class NeighbourCase : public AssemblyCase {
 protected:
  static constexpr int32_t kScalar = 16;

  // An nx*ny*nz run with C1 stored and solved, laid out, at slab 1; a polar grid when asked.
  void lay_out_grid(int nx, int ny, int nz, bool polar = false) {
    BrxdatRun run = flow_run(nx, ny, nz);
    if (polar) run.set("CARTES", false);
    add_variable(run, kScalar, "C1", 6);
    lay_out_case(run);
    GEOM();
    go_to_slab(1);
  }

  // Variable n with the given TERMS and SOLUTN switches, classified as COMP does: its flags, its
  // slab pointer MVAR, AP and SU cleared, the neighbour stores cleared (the wall routines leave
  // them cleared when they put nothing there).
  static void classify(int32_t n, int32_t terms, int32_t isln = kStored * kSolved) {
    ITERMS[n] = terms;
    ISLN[n] = isln;
    MPHI = INDVAR = n;
    CMPSTR(1);
    CMPSTR(2);
    ZERNXY(KAP);
    ZERNXY(KSU);
    for (int32_t l : {KAE, KAW, KAN, KAS, KAH, KAL})
      if (l > 0) ZERNXY(l);
  }

  // Store l of the current slab from a list of cell values (cell index order).
  static void set(int32_t l, const std::vector<float>& v) {
    ASSERT_GT(l, 0);
    for (size_t i = 0; i < v.size(); ++i) F[l + 1 + static_cast<int64_t>(i)] = v[i];
  }
  static float at_cell(int32_t l, int32_t i) { return F[static_cast<int64_t>(l) + i]; }
  static std::vector<float> values(int32_t l) {
    std::vector<float> v;
    for (int32_t i = 1; i <= NXNY; ++i) v.push_back(at_cell(l, i));
    return v;
  }

  // Every cell of store l matches `expect` within single precision.
  static void expect_slab(int32_t l, const std::vector<float>& expect, const char* what) {
    ASSERT_EQ(static_cast<int32_t>(expect.size()), NXNY) << what;
    for (int32_t i = 1; i <= NXNY; ++i)
      EXPECT_TRUE(close(at_cell(l, i), expect[static_cast<size_t>(i - 1)], 2.0e-6f))
          << what << " cell " << i << ": " << at_cell(l, i) << " expected "
          << expect[static_cast<size_t>(i - 1)];
  }
};

}  // namespace braxo::testing_support
