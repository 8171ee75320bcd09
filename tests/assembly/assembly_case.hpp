// A run laid out by the storage layout for the assembly tests: the case kit's BRXDAT read and
// INDX run, then the slab stepping that the main loop does (slab pointers moved to slab IZ,
// MZSTEP). The printed output goes to a recorded unit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "assembly/grid_geometry.hpp"
#include "assembly/slab_step.hpp"
#include "control/main_loop_words.hpp"
#include "rundata/layout/layout_case.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {

class AssemblyCase : public LayoutCase {
 protected:
  // A run of nx*ny*nz cells without the layout's debug print-out, with P1, U1, V1 and W1
  // stored and solved.
  static BrxdatRun flow_run(int nx, int ny, int nz) {
    BrxdatRun run = layout_run(nx, ny, nz);
    run.set("DEBUG", false).set("DBINDX", false);
    add_variable(run, 1, "P1", 6);
    add_variable(run, 3, "U1", 6);
    add_variable(run, 5, "V1", 6);
    add_variable(run, 7, "W1", 6);
    return run;
  }

  // Lays the run out and keeps the slab pointers of slab 1.
  void lay_out_case(const BrxdatRun& run) {
    lay_out(run);
    ASSERT_NE(LSWEEP, -999);
    std::copy(std::begin(M0F), std::end(M0F), slab1_.begin());
    IZSTEP = IZ = 1;
  }

  // The slab pointers of every stored variable moved to slab iz (all slabs are held in F), and
  // the slab step's set-up of that slab.
  void go_to_slab(int32_t iz) {
    for (int32_t k = 1; k <= 3 * NPHI; ++k)
      if (slab1_[k] != 0) M0F[k] = slab1_[k] + (iz - 1) * NFM;
    IZSTEP = IZ = iz;
    MZSTEP();
  }

  // Store location of cell (ix, iy) in slab store l.
  static int64_t at(int32_t l, int32_t ix, int32_t iy) {
    return static_cast<int64_t>(l) + iy + static_cast<int64_t>(ix - 1) * NY;
  }
  static float cell(int32_t l, int32_t ix, int32_t iy) { return F[at(l, ix, iy)]; }

  // Sets store l of the current slab from value(ix, iy).
  static void fill(int32_t l, const std::function<float(int32_t, int32_t)>& value) {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) F[at(l, ix, iy)] = value(ix, iy);
  }

  // Marks cell (ix, iy) of slab iz solid in the cell flag words.
  static void make_solid(int32_t iz, int32_t ix, int32_t iy) {
    const int64_t k = static_cast<int64_t>(L0FACE) + (iz - 1) * NX * NY + iy + (ix - 1) * NY;
    set_word_int(k, word_int(k) | (1 << 13));
  }

  // Number of printed lines holding `text`.
  static int count_lines(const std::vector<std::string>& lines, std::string_view text) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }

  std::vector<int32_t> slab1_ = std::vector<int32_t>(M0F_SIZE + 1, 0);
};

// |a - b| within rel of the larger magnitude (and within rel absolutely near zero).
inline bool close(float a, float b, float rel = 1.0e-6f) {
  const float scale = std::max({std::fabs(a), std::fabs(b), 1.0f});
  return std::fabs(a - b) <= rel * scale;
}

}  // namespace braxo::testing_support
