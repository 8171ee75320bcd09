// BGEOM: the two geometry passes over the slabs, the slab corner references and the flags the
// passes share.
#include "bfc/geometry_driver.hpp"

#include <algorithm>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/pass_state.hpp"
#include "control/env/trace.hpp"
#include "control/setup_switches.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

// The slab pointers of the stored variables as they were: pass 2 walks them with the slabs and
// they must be back however the pass ends.
class SlabPointersKept {
 public:
  // Word 0 of M0F is left out. The number of words is fixed here, and the destructor puts back
  // exactly as many even if NPHI changes meanwhile.
  SlabPointersKept() : kept_(M0F + 1, M0F + 1 + count()) {}
  ~SlabPointersKept() { std::copy(kept_.begin(), kept_.end(), M0F + 1); }
  // A copy would restore the pointers a second time, at the end of its own life.
  SlabPointersKept(const SlabPointersKept&) = delete;
  SlabPointersKept& operator=(const SlabPointersKept&) = delete;
  static int32_t count() { return std::clamp(2 * NPHI, 0, M0F_SIZE); }

 private:
  std::vector<int32_t> kept_;
};

bool slab_debug(int32_t iz) { return DBGEOM && iz >= IZDB1 && iz <= IZDB2; }

// Step 1 of pass 2: projected areas and volume times the porosities present in the slab.
void porosity_products(int32_t iz) {
  // Pairs an item with the porosity that multiplies it and the number SLBHAS is asked about for
  // the slab.
  struct Product {
    int32_t prime, item, porosity;
    const char* label;
  };
  const Product products[4] = {{2, APROJE, EPOR, "EAST A"},
                               {3, APROJN, NPOR, "NORTHA"},
                               {5, APROJH, HPOR, "HIGH A"},
                               {7, VOLUME, VPOR, "VOLUME"}};
  float* s = pass_work.slab(work::S1);
  for (const Product& p : products) {
    if (p.porosity <= 0 || !item_stored(p.item) || !SLBHAS(iz, p.prime)) continue;
    if (bfc_pass_debug) WRTX40(p.label);
    if (!read_item(p.item, iz, s, NXNYST)) continue;
    const float* por = &F[int64_t{L0F(p.porosity)} + 1];
    // The product replaces the stored item, so this step may run only once after each first pass;
    // a repeat would multiply the porosity in again.
    for (int32_t i = 0; i < NXNYST; ++i) s[i] *= por[i];
    write_item(p.item, iz, s);
  }
}

}  // namespace

void PassWork::prepare(int32_t slabs, int32_t n) {
  n_ = std::max(n, 1);
  // The size is computed in size_t to avoid 32-bit overflow. The store only grows, and growing may
  // move it, so slab pointers taken before this call must not be used after it.
  const size_t need = static_cast<size_t>(slabs) * n_;
  if (store_.size() < need) store_.resize(need);
}

void set_dimension_flags() {
  // A direction counts once it has more than one cell: NX = 10, NY = 1, NZ = 5 sets only xz.
  bfc_dimensions.three_d = NX > 1 && NY > 1 && NZ > 1;
  bfc_dimensions.xy = NX > 1 && NY > 1;
  bfc_dimensions.xz = NX > 1 && NZ > 1;
  bfc_dimensions.yz = NY > 1 && NZ > 1;
}

void set_slab_corners(int32_t iz) {
  const int32_t d = (NX + 1) * (NY + 1);
  const int32_t item[3] = {XCORNR, YCORNR, ZCORNR};
  for (int32_t c = 0; c < 3; ++c) {
    // Each reference is a base to which (NY+1)*(ix-1) + iy is added to reach that corner of cell
    // (ix, iy). With NX = 3, NY = 2, iz = 2 and a location of 100, d is 12, b is 112 and ENH is
    // 128; cell (1,1) then finds its corner (2,2,3) at F[129], the word CRNIDX gives.
    const int32_t b = corner_location(item[c]) + (iz - 1) * d;
    auto set = [&](int32_t k, int32_t value) { slab_corners.ref[k][c] = value; };
    set(WSL, b);
    set(WNL, b + 1);
    set(ESL, b + NY + 1);
    set(ENL, b + NY + 2);
    set(WSH, b + d);
    set(WNH, b + d + 1);
    set(ESH, b + d + NY + 1);
    set(ENH, b + d + NY + 2);
  }
}

void BGEOM(int32_t NGOTO) {
  const bool trace = DBGEOM || FLAG;
  if (trace) BANNER(1, "bgeom  1", NGOTO);
  if (DBGEOM) WRNI1("NGOTO", NGOTO);
  if (corner_location(XCORNR) <= 0) return;
  pass_work.prepare(work::COUNT, NXNYST);
  const ScopedWord keep_iz(IZ), keep_izstep(IZSTEP);
  const ScopedWord keep_xcycle(XCYCLE);
  const ScopedWord keep_debug(bfc_pass_debug), keep_item_debug(bfc_geometry_debug);
  if (trace) BANNER(1, "bgeom2", NGOTO);
  if (NGOTO == 1) {
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      set_dimension_flags();
      // Both switches follow the slab, so REDNUM and WRT1 print transfers only for slabs within
      // the debug range.
      bfc_pass_debug = slab_debug(iz);
      bfc_geometry_debug = bfc_pass_debug;
      set_slab_corners(iz);
      BFCG1(1, iz);
    }
    if (trace) BANNER(1, "bgeom  3", NGOTO);
  } else {
    const SlabPointersKept keep_pointers;
    const bool slabs_on_file = !(ONEZ || PARAB || INCORM);
    // The porosities go into all slabs before the first BFCG2 call, which also reads the slab
    // above. In a single loop it would find products in its own slab and plain values in the next.
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      bfc_pass_debug = slab_debug(iz);
      bfc_geometry_debug = bfc_pass_debug;
      if (bfc_pass_debug) WRNI1("slab no", iz);
      IZ = iz;
      IZSTEP = iz;
      // The slab is read before porosity_products, which takes the porosities from F.
      if (slabs_on_file) REDSLB(IDAT[DEPENDENT_SCRATCH_UNIT_WORD], iz, M0FRST, NM);
      porosity_products(iz);
      if (INCORM && !ONEZ && !PARAB && NZ > 1) {
        // The steps add up to zero: with NZ = 4 they are three times NFM and then -3*NFM, which
        // brings the pointers back to the first slab before the next loop.
        ISHFNZ(0, M0F, SlabPointersKept::count(), iz == NZ ? -(NZ - 1) * NFM : NFM);
      }
    }
    if (trace) BANNER(1, "bgeom4", NGOTO);
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      set_dimension_flags();
      bfc_pass_debug = slab_debug(iz);
      bfc_geometry_debug = bfc_pass_debug;
      if (bfc_pass_debug) WRNI1("iz slab", iz);
      // The references still belong to the last slab of an earlier loop, so they are set again
      // before BFCG2 runs.
      set_slab_corners(iz);
      BFCG2(iz);
    }
    if (trace) BANNER(1, "bgeom5", NGOTO);
  }
  if (trace) BANNER(2, "bgeom ", NGOTO);
}

}  // namespace braxo
