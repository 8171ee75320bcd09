// A small laid-out run for the zone routines: the 4 x 3 x 3 grid of SlabRun (slab copies of the
// stored variables NFM = 40 words apart, the zone routines' whole-field blocks NX*NY = 12 apart,
// so a stride mixed up reads wrong words) in a scratch working directory, with TEM1 and PRPS
// stored, slab geometry stores of unequal widths, a patch table with TEM1 COVAL entries, and room
// for the zone blocks that GXMAKE hands out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "control/constant_tables.hpp"
#include "control/main_loop_words.hpp"
#include "control/not_built.hpp"
#include "control/run_state.hpp"
#include "models/radiation/surface_radiation.hpp"
#include "models/radiation/surface_zones.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/slab_run.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::testing_support {

class ZoneRun : public SlabRun {
 protected:
  static constexpr int32_t kTem1 = 7, kPrps = 8, kDen1 = 9;
  static constexpr int32_t kPatchArea = 8000;
  static constexpr int32_t kFirstBlock = 10000, kLastBlock = 14900;
  // Slab stores (20 words apart) and the z-widths.
  static constexpr int32_t kDx = 5000, kDy = 5020, kAe = 5040, kAn = 5060, kAs = 5080, kAh = 5100,
                           kVol = 5120, kDz = 5140, kSu = 5160, kAp = 5180, kKd1 = 5200, kCo = 5220,
                           kVal = 5240, kCp = 5260;
  // Face positions along x, y, z (the view-factor routines' corners).
  static constexpr int32_t kXu = 5280, kYv = 5300, kZw = 5320;

  void SetUp() override {
    SlabRun::SetUp();
    not_built_record_only = true;
    not_built_calls.clear();
    start_ = std::filesystem::current_path();
    std::string name = (std::filesystem::temp_directory_path() / "braxo-zones-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
    std::filesystem::current_path(dir_);
    NFTOT = kFirstBlock;
    NFMAX = kLastBlock;
    NXNYNZ = kNxny * kNz;
    SETIDX();
    FSWEEP = 1;
    LSWEEP = 10;
    ISWEEP = 2;
    ISWSTP = 2;
    LOOPZ = 1;
    TMP1A = 0.0f;
    TEMP0 = 0.0f;
    lay_out({{kTem1, "TEM1", store(1), true},
             {kPrps, "PRPS", store(2), false},
             {kDen1, "DEN1", store(3), false}});
    DEN1 = kDen1;
    VARMIN[kTem1] = -1.0E10f;
    VARMAX[kTem1] = 1.0E10f;
    geometry();
    I0PAT = kPatchArea;
  }
  void TearDown() override {
    std::filesystem::current_path(start_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    NZONE = 0;
    zone_blocks = ZoneBlocks{};
    surface_zone_words = ZoneRunWords{};
    deposition_zone_words = DepositionZoneWords{};
    SlabRun::TearDown();
  }

  // Cell widths dx(ix) = 0.5 + 0.1 ix, dy(iy) = 0.3 + 0.1 iy, dz(iz) = 1 + 0.5 iz.
  static float dx(int32_t ix) { return 0.5f + 0.1f * static_cast<float>(ix); }
  static float dy(int32_t iy) { return 0.3f + 0.1f * static_cast<float>(iy); }
  static float dz(int32_t iz) { return 1.0f + 0.5f * static_cast<float>(iz); }
  static int32_t cell(int32_t ix, int32_t iy) { return iy + (ix - 1) * kNy; }

  // The slab stores of slab iz: widths, face areas (the south area a tenth above the north one,
  // so that a mix-up shows) and volumes.
  static void slab_geometry(int32_t iz) {
    for (int32_t ix = 1; ix <= kNx; ++ix)
      for (int32_t iy = 1; iy <= kNy; ++iy) {
        const int32_t i = cell(ix, iy);
        F[kDx + i] = dx(ix);
        F[kDy + i] = dy(iy);
        F[kAe + i] = dy(iy) * dz(iz);
        F[kAn + i] = dx(ix) * dz(iz);
        F[kAs + i] = 1.1f * dx(ix) * dz(iz);
        F[kAh + i] = dx(ix) * dy(iy);
        F[kVol + i] = dx(ix) * dy(iy) * dz(iz);
      }
  }
  static void geometry() {
    KXYDX = kDx, KXYDY = kDy, KXYAE = kAe, KXYAN = kAn, KXYAS = kAs, KXYAH = kAh, IVOL = kVol;
    KZDZ = kDz, KSU = kSu, KAP = kAp, KD1 = kKd1;
    for (int32_t iz = 1; iz <= kNz; ++iz) F[kDz + iz] = dz(iz);
    KXXU = kXu, KYYV = kYv, KZZW = kZw;
    for (int32_t ix = 1; ix <= kNx; ++ix) F[kXu + ix] = F[kXu + ix - 1] + dx(ix);
    for (int32_t iy = 1; iy <= kNy; ++iy) F[kYv + iy] = F[kYv + iy - 1] + dy(iy);
    for (int32_t iz = 1; iz <= kNz; ++iz) F[kZw + iz] = F[kZw + iz - 1] + dz(iz);
    slab_geometry(IZ);
  }
  // The face-area copies of every slab, as the first sweep of a step makes them (group 19
  // section 4 of each slab), and the slab stores back at the current slab.
  template <class Routine>
  static void copy_face_areas(Routine routine) {
    const int32_t keep_iz = IZSTEP, keep_sweep = ISWEEP;
    ISWEEP = FSWEEP;
    for (int32_t iz = 1; iz <= kNz; ++iz) {
      IZSTEP = iz;
      slab_geometry(iz);
      call(routine, 19, 4);
    }
    IZSTEP = keep_iz;
    ISWEEP = keep_sweep;
    slab_geometry(IZSTEP);
  }

  // A field value of cell (ix, iy) of slab iz of a stored variable laid out by lay_out.
  static float& field(int32_t store_k, int32_t ix, int32_t iy, int32_t iz) {
    return F[store(store_k) + (iz - 1) * kNfm + cell(ix, iy)];
  }
  static float& temperature(int32_t ix, int32_t iy, int32_t iz) { return field(1, ix, iy, iz); }
  static float& material(int32_t ix, int32_t iy, int32_t iz) { return field(2, ix, iy, iz); }
  // Slab iz is the current slab: its number and the stored variables' slab pointers.
  static void at_slab(int32_t iz) {
    IZ = IZSTEP = iz;
    M0F[kTem1] = store(1) + (iz - 1) * kNfm;
    M0F[kPrps] = store(2) + (iz - 1) * kNfm;
    M0F[kDen1] = store(3) + (iz - 1) * kNfm;
  }

  // ---- Patches and TEM1 entries -------------------------------------------------------------
  struct Patch {
    const char* name;
    int32_t type;
    int32_t ixf, ixl, iyf, iyl, izf, izl;
  };
  struct Entry {
    int32_t patch;
    float c, v;
  };
  // The patch table and the TEM1 entries (in patch order); other variables have none.
  void patches(std::vector<Patch> list, std::vector<Entry> entries) {
    NUMPAT = 0;
    for (const Patch& p : list)
      append_patch_record(p.name, p.type, {p.ixf, p.ixl, p.iyf, p.iyl, p.izf, p.izl, 1, 100});
    int32_t q = kPatchArea + PATREC_WORDS * NUMPAT;
    I0PHCV[kTem1] = q;
    for (const Entry& e : entries) {
      F[q + 1] = static_cast<float>(e.patch);
      F[q + 2] = e.c;
      F[q + 3] = e.v;
      F[q + 4] = 0.0f;
      q += COVENT_WORDS;
    }
    I0PHCL[kTem1] = COVENT_WORDS * static_cast<int32_t>(entries.size());
    NPATCV = q - kPatchArea;
    for (int32_t v = 1; v <= NPHI; ++v)
      if (v != kTem1) I0PHCV[v] = I0PAT + NPATCV, I0PHCL[v] = 0;
  }
  // The words of the TEM1 entry of patch ip: 2 coefficient, 3 value, 4 spare.
  static float& entry_word(int32_t ip, int32_t w) { return F[coval_entry(ip, kTem1) + w]; }

  // One call of a zone routine at a call point.
  template <class Routine>
  static void call(Routine routine, int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    routine();
  }
  // Group 13 of patch ip at section s on the current slab, over the patch's range, while TEM1
  // is assembled.
  template <class Routine>
  static void patch_sources(Routine routine, int32_t ip, int32_t s) {
    INDVAR = kTem1;
    IREG = ip;
    CURPAT = NAMPAT[ip];
    ITYPE = patch_type(ip);
    const ZoneRange r = patch_range(ip);
    IXF = r.ixf, IXL = r.ixl, IYF = r.iyf, IYL = r.iyl;
    CO = -kCo;
    VAL = -kVal;
    call(routine, 13, s);
  }
  // Source and diagonal of cell (ix, iy) of the equation being assembled.
  static float su(int32_t ix, int32_t iy) { return F[kSu + cell(ix, iy)]; }
  static float ap(int32_t ix, int32_t iy) { return F[kAp + cell(ix, iy)]; }
  static void clear_equation() {
    std::fill(&F[kSu + 1], &F[kSu + kNxny + 1], 0.0f);
    std::fill(&F[kAp + 1], &F[kAp + kNxny + 1], 0.0f);
  }

  // Set-up and exchange matrix (group 1 sections 1 and 2), with RFAC read or left as the test
  // puts it.
  template <class Routine>
  void set_up(Routine routine) {
    call(routine, 1, 1);
    call(routine, 1, 2);
  }

  static void write_file(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path start_, dir_;
};

}  // namespace braxo::testing_support
