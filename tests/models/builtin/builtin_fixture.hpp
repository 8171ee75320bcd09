// A laid-out run of any slab size for the special models: the slab-run fixture (recorded print
// unit, special values, index tables) resized to nx x ny x nz, with the slab copies of a
// whole-field store NFM = nx*ny + 7 words apart (so that a routine stepping by NX*NY where it
// should step by NFM reads the wrong words), stores from F(kStores) on, and the grid stores of
// a uniform Cartesian grid of cell width 1.
#pragma once

#include <cstdint>
#include <functional>

#include "util/messages/stop.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {

class SpecialRun : public SlabRun {
 protected:
  static constexpr int32_t kStores = 100000;

  // Resizes the run; the current slab is iz. Every store handed out afterwards lies beyond the
  // whole-field stores of the earlier ones.
  void grid(int32_t nx, int32_t ny, int32_t nz, int32_t iz = 1) {
    NX = NXST = nx;
    NY = NYST = ny;
    NZ = nz;
    NXNY = NXNYST = nx * ny;
    NXM1NY = (nx - 1) * ny;
    NFM = nx * ny + 7;
    NXNYNZ = nx * ny * nz;
    NZM1 = nz - 1;
    IZ = IZSTEP = iz;
    next_ = kStores;
    std::fill(&F[kStores], &F[kStores + 400000], 0.0f);
    // Blocks asked for with GXMAKE come from F(600000) on.
    NFMAX = 1500000;
    set_words_taken(600000);
    I0PAT = take(PATREC_WORDS * 20);  // patch records
    NUMPAT = 0;
    KXXU = take(nx + 1);
    KXXG = take(nx + 1);
    KYYV = take(ny + 1);
    KYYG = take(ny + 1);
    for (int32_t ix = 1; ix <= nx; ++ix) {
      F[KXXU + ix] = static_cast<float>(ix);
      F[KXXG + ix] = static_cast<float>(ix) - 0.5f;
    }
    for (int32_t iy = 1; iy <= ny; ++iy) {
      F[KYYV + iy] = static_cast<float>(iy);
      F[KYYG + iy] = static_cast<float>(iy) - 0.5f;
    }
    IXF = IYF = 1;
    IXL = nx;
    IYL = ny;
  }
  // A run of n variables, none stored until laid out.
  static void variables(int32_t n) {
    NPHI = n;
    NPHI2 = 2 * n;
    NPHI3 = 3 * n;
    NPHI4 = 4 * n;
    for (int32_t v = 1; v <= n; ++v) NAME[v] = "nul";
  }
  // A block of n words; its location (the words are F(l+1..l+n)).
  int32_t take(int32_t n) {
    const int32_t l = next_;
    next_ += n + 8;
    return l;
  }
  // A whole-field store of nz slab copies NFM apart.
  int32_t whole_field() { return take(NFM * NZ); }
  // The storage number of K-pointer word w.
  static int32_t kstore(const int32_t& w) { return NPHI4 + static_cast<int32_t>(&w - KPTR); }
  static int32_t patch(std::string_view name, int32_t type, const std::array<int32_t, 8>& extent) {
    return append_patch_record(name, type, extent);
  }
  static int64_t cell(int32_t ix, int32_t iy) { return iy + int64_t{ix - 1} * NY; }
  // Variable n at cell (ix, iy) of slab iz (the current slab when iz is 0).
  static float& at(int32_t n, int32_t ix, int32_t iy, int32_t iz = 0) {
    return F[L0WF(n) + int64_t{(iz == 0 ? IZSTEP : iz) - 1} * NFM + cell(ix, iy)];
  }
  static void each_cell(const std::function<void(int32_t, int32_t)>& f) {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) f(ix, iy);
  }

 private:
  int32_t next_ = kStores;
};

}  // namespace braxo::testing_support
