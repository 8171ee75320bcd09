// A laid-out run for the view-factor routines on a grid of the test's choosing: face positions
// from cell widths, stored fields (PRPS, EMIS, VPOR, ... as the test names them) laid out whole
// field with slabs NFM = NX*NY + 7 words apart (so a stride of NX*NY reads wrong words), a patch
// table with COVAL entries of any variable, the zone blocks RPNO and RFAC, named-data items of set
// "CVD", in a scratch working directory (rad.dat, opticdat and optical.data live there). Stops
// unwind as RunStop.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "models/radiation/surface_zones.hpp"
#include "models/radiation/view_factor_routines.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/global_state.hpp"
#include "support/slab_run.hpp"
#include "util/access/named_data.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {

class CastRun : public ::testing::Test {
 protected:
  static constexpr int32_t kPatchArea = 100000;
  static constexpr int32_t kBlocks = 120000;
  static constexpr int32_t kGrid = 130000;
  static constexpr int32_t kFields = 200000;
  static constexpr int32_t kEnd = 2000000;
  static constexpr int32_t kPrintUnit = 21;

  void SetUp() override {
    reset_global_state();
    std::fill(&F[1], &F[kEnd + 1], 0.0f);
    fill_guard_words();
    printed_ = std::make_unique<RecordedUnit>(kPrintUnit);
    LUPRT = kPrintUnit;
    FREFTB[14].LU = kPrintUnit;
    CARTES = true;
    TINY = 1.0E-30f;
    GREAT = 1.0E10f;
    set_special_values();
    NPHI = 20, NPHI2 = 40, NPHI3 = 60, NPHI4 = 80;
    for (int v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    L0IST = 100, L0ISL = 300, L0ST = 500, L0SL = 900;
    IMAIN = 1, NRUN = 2;  // runs left: a stop unwinds as RunStop
    start_ = std::filesystem::current_path();
    std::string name = (std::filesystem::temp_directory_path() / "braxo-cast-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(start_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    NZONE = 0;
    zone_blocks = ZoneBlocks{};
    printed_.reset();
    reset_global_state();
  }

  // ---- Grid and fields --------------------------------------------------------------------
  static std::vector<float> uniform(int32_t n, float length) {
    return std::vector<float>(static_cast<size_t>(n), length / static_cast<float>(n));
  }
  void grid(const std::vector<float>& dx, const std::vector<float>& dy,
            const std::vector<float>& dz) {
    NX = static_cast<int32_t>(dx.size());
    NY = static_cast<int32_t>(dy.size());
    NZ = static_cast<int32_t>(dz.size());
    NXNY = NXNYST = NX * NY;
    NXST = NX, NYST = NY;
    NFM = NX * NY + 7;
    IZ = IZSTEP = 1;
    KXXU = kGrid, KYYV = kGrid + 300, KZZW = kGrid + 600;
    const std::vector<float>* widths[3] = {&dx, &dy, &dz};
    const int32_t at[3] = {KXXU, KYYV, KZZW};
    for (int a = 0; a < 3; ++a) {
      F[at[a]] = 0.0f;
      for (size_t i = 0; i < widths[a]->size(); ++i)
        F[at[a] + static_cast<int32_t>(i) + 1] = F[at[a] + static_cast<int32_t>(i)] + (*widths[a])[i];
    }
  }
  // Stored fields, variables 3, 4, ... in the order given (a COVAL of variables 1 and 2 is looked
  // up under 9 and 10), each whole field.
  static constexpr int32_t kFirstVariable = 3;
  void fields(const std::vector<std::string>& names) {
    names_ = names;
    std::vector<SlabVariable> v;
    for (size_t k = 0; k < names.size(); ++k) {
      const int32_t n = kFirstVariable + static_cast<int32_t>(k);
      v.push_back({n, names_[k].c_str(), field_start(n), false});
    }
    lay_out_variables(v);
  }
  int32_t variable(const std::string& name) const {
    const auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? 0 : kFirstVariable + static_cast<int32_t>(it - names_.begin());
  }
  float& value(const std::string& name, int32_t ix, int32_t iy, int32_t iz) {
    return F[field_start(variable(name)) + (iz - 1) * NFM + (ix - 1) * NY + iy];
  }
  template <class Value>
  void fill_field(const std::string& name, Value v) {
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t iy = 1; iy <= NY; ++iy)
        for (int32_t ix = 1; ix <= NX; ++ix) value(name, ix, iy, iz) = v(ix, iy, iz);
  }

  // ---- Patches, COVAL entries, zones ------------------------------------------------------
 public:
  struct Patch {
    std::string name;
    int32_t type;
    int32_t ixf, ixl, iyf, iyl, izf, izl;
  };
  struct Coval {
    std::string patch, variable;
    float c, v;
  };

 protected:
  // The patch table; the zone blocks for the "@RI" patches (RPNO numbered in patch order, RFAC).
  void patches(const std::vector<Patch>& list, const std::vector<Coval>& covals = {}) {
    I0PAT = kPatchArea;
    NUMPAT = 0;
    for (const Patch& p : list) {
      ++NUMPAT;
      NAMPAT[NUMPAT] = p.name;
      patch_word(NUMPAT, 1) = static_cast<float>(NUMPAT);
      patch_word(NUMPAT, 2) = static_cast<float>(p.type);
      const int32_t e[8] = {p.ixf, p.ixl, p.iyf, p.iyl, p.izf, p.izl, 1, 100000};
      for (int k = 0; k < 8; ++k) patch_word(NUMPAT, 3 + k) = static_cast<float>(e[k]);
    }
    int64_t q = kPatchArea + PATREC_WORDS * NUMPAT;
    for (int32_t n = 1; n <= NPHI; ++n) {
      I0PHCV[n] = static_cast<int32_t>(q);
      int32_t count = 0;
      for (const Coval& c : covals) {
        if (variable(c.variable) != n) continue;
        const auto ip = static_cast<int32_t>(
            std::find_if(list.begin(), list.end(), [&](const Patch& p) { return p.name == c.patch; }) -
            list.begin()) + 1;
        F[q + 1] = static_cast<float>(ip);
        F[q + 2] = c.c;
        F[q + 3] = c.v;
        F[q + 4] = 0.0f;
        q += COVENT_WORDS;
        ++count;
      }
      I0PHCL[n] = COVENT_WORDS * count;
    }
    NPATCV = static_cast<int32_t>(q - kPatchArea);
    for (int32_t n = 1; n <= NPHI; ++n)
      if (I0PHCL[n] == 0) I0PHCV[n] = I0PAT + NPATCV;
    NZONE = 0;
    for (int32_t ip = 1; ip <= NUMPAT; ++ip)
      if (NAMPAT[ip].view().substr(0, 3) == "@RI") ++NZONE;
    zone_blocks = ZoneBlocks{};
    zone_blocks.RPNO = kBlocks;
    zone_blocks.RFAC = kBlocks + 400;
    int32_t k = 0;
    for (int32_t ip = 1; ip <= NUMPAT; ++ip)
      if (NAMPAT[ip].view().substr(0, 3) == "@RI") RPNO(++k) = static_cast<float>(ip);
  }
  // A named-data item of set "CVD": type L, I or R, value text.
  static void cvd(const std::string& item, char type, const std::string& text) {
    std::string e = std::string("CVD") + std::string(7, ' ') + item;
    e.resize(25, ' ');
    e += type;
    e += text;
    SPEDAT[++NSPDAT] = e;
  }

  // ---- Running ---------------------------------------------------------------------------
  static void gxview(int32_t mode = 1) { GXVIEW(mode); }
  static void write_file(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> printed() { return printed_->records(); }
  // The factor from zone c to zone a as GXVIEW leaves it (band 1).
  static double factor(int32_t c, int32_t a) { return GVIEW(a, c, 1); }

 private:
  int32_t field_start(int32_t k) const { return kFields + (k - 1) * (NFM * (NZ + 1) + 10); }

  std::unique_ptr<RecordedUnit> printed_;
  std::vector<std::string> names_;
  std::filesystem::path start_, dir_;
};

}  // namespace braxo::testing_support
