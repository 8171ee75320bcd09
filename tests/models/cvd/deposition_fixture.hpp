// A fixture for the deposition module GXCVD at its call points: the laid-out slab run of the
// slab routines (4 x 3 cells, three slabs, the current slab 2, NFM 40), the run's variables with
// TEM1 (13), DEPO (12) and species variables from C1 (16) on, the module's database files in a
// scratch working directory, and the dispatch state set as the solver's cycle sets it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "control/main_loop_words.hpp"
#include "control/run_state.hpp"
#include "models/cvd/cvd_files.hpp"
#include "models/cvd/cvd_module.hpp"
#include "models/cvd/deposition.hpp"
#include "models/cvd/module_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/cvd_cases.hpp"
#include "support/named_entries.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {

// The species of the tests' databases (SPCIDAT numbers 1..10; D(S) a deposited solid).
inline const std::vector<CaseSpecies>& deposition_species() {
  static const std::vector<CaseSpecies> species = {
      {1, "G ", "N2", {{"N ", 2}}, 97.53f, 3.621f},
      {2, "G ", "SIH4", {{"SI", 1}, {"H ", 4}}, 207.6f, 4.084f},
      {3, "G ", "H2", {{"H ", 2}}, 38.0f, 2.92f},
      {4, "G ", "NH3", {{"N ", 1}, {"H ", 3}}, 558.3f, 2.9f},
      {5, "G ", "SICL2H2", {{"SI", 1}, {"CL", 2}, {"H ", 2}}, 300.0f, 5.0f},
      {6, "A ", "1V(A)", {{"SI", 1}}, 100.0f, 3.0f},
      {7, "A ", "2SIH2(A)", {{"SI", 1}, {"H ", 2}}, 100.0f, 3.0f},
      {8, "X ", "OTHER", {{"AR", 1}}, 124.0f, 3.418f},
      {9, "A ", "1SIH4(A)", {{"SI", 1}, {"H ", 4}}, 100.0f, 3.0f},
      {10, "S ", "D(S)", {{"SI", 1}}, 100.0f, 3.0f}};
  return species;
}

class DepositionModule : public SlabRun {
 protected:
  static constexpr int32_t kTem1 = 13, kDepo = 12, kC1 = 16;
  // The stores of the variables (their slab 1; slabs NFM apart) and the module's stores above.
  static int32_t variable_store(int32_t v) { return 10000 + 200 * v; }

  void SetUp() override {
    SlabRun::SetUp();
    reset_cvd_module();
    reset_process_exit_status();
    scratch_ = std::make_unique<ScratchDirectory>();
    NPHI = 50;
    NPHI2 = 100;
    NPHI3 = 150;
    NPHI4 = 200;
    // The screen is the run-time window (reference 6); the printed output the recorded unit.
    FREFTB[6].LU = 6;
    LUSCRN = 6;
    NFTOT = 40000;
    NFMAX = NFDIM;
    TEMP0 = 0.0f;
    PRESS0 = 1.0e5f;
    TMP1A = 300.0f;
    NUMPAT = 0;
    FSWEEP = 1;
    LSWEEP = 10;
    ISWEEP = 1;
    ISWSTP = 1;
    cvd_database_write({});
    // The density of the slab: a negated location stands for itself as a storage number.
    for (int32_t i = 1; i <= kNxny; ++i) F[kDensityStore + i] = 1.0f;
    DEN1 = -kDensityStore;
    // The assembly's diagonal of the equation (KAP) and the current patch's face areas (IGE(19)),
    // 1 m2 each.
    for (int32_t i = 1; i <= kNxny; ++i) F[kApStore + i] = 0.0f, F[kFaceAreaStore + i] = 1.0f;
    KAP = kApStore;
    IGE[19] = -kFaceAreaStore;
  }
  void TearDown() override {
    scratch_.reset();
    reset_cvd_module();
    reset_process_exit_status();
    SlabRun::TearDown();
  }

  // The databases of deposition_species() and the reactions.
  static void cvd_database_write(const std::vector<ChemidatEntry>& reactions) {
    for (const auto& [name, text] : cvd_database_files(deposition_species(), reactions))
      write_records(name, {text.substr(0, text.size() - 1)});
  }


 public:
  // A species variable: its number (from 16), its name (C and the SPCIDAT number) and whether
  // it is solved (else stored).
  struct Species {
    int32_t v;
    const char* name;
    bool solved;
  };
  // Lays out TEM1 (13, solved), DEPO (12), the species variables and the others, each with the
  // value `value` in every cell of every slab.
  void variables(std::initializer_list<Species> species, float value = 0.1f, bool tem1 = true,
                 bool depo = true, std::initializer_list<SlabVariable> others = {}) {
    std::vector<SlabVariable> all(others);
    if (depo) all.push_back({kDepo, "DEPO", variable_store(kDepo), false});
    if (tem1) all.push_back({kTem1, "TEM1", variable_store(kTem1), true});
    for (const Species& s : species) all.push_back({s.v, s.name, variable_store(s.v), s.solved});
    lay_out_variables(all);
    for (const SlabVariable& v : all) {
      for (int32_t i = 1; i <= 3 * kNfm; ++i) F[v.whole_field + i] = value;
      VARMIN[v.n] = -1.0e10f;  // no bounds, as a run has them unless it sets its own
      VARMAX[v.n] = 1.0e10f;
    }
  }
  // A patch of the run: its name, type code and extent (magnitudes; a mass-flow patch has its
  // word 5 negated as the patch preparation marks it).
  struct Patch {
    const char* name;
    int32_t type;
    PatchExtent e;
    bool mass_flow = false;
  };
  struct Coval {
    int32_t patch, variable;
    float coefficient, value;
  };
  // The patch table at 30000 and the COVAL entries after it, grouped by variable.
  static void patches(const std::vector<Patch>& list, const std::vector<Coval>& covals) {
    I0PAT = kPatchArea;
    NUMPAT = static_cast<int32_t>(list.size());
    for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
      const Patch& p = list[static_cast<size_t>(ip - 1)];
      NAMPAT[ip] = p.name;
      const float words[10] = {static_cast<float>(ip), static_cast<float>(p.type),
                               static_cast<float>(p.e.ixf), static_cast<float>(p.e.ixl),
                               static_cast<float>(p.e.iyf), static_cast<float>(p.e.iyl),
                               static_cast<float>(p.e.izf), static_cast<float>(p.e.izl),
                               static_cast<float>(p.e.itf), static_cast<float>(p.e.itl)};
      for (int32_t k = 1; k <= PATREC_WORDS; ++k) patch_word(ip, k) = words[k - 1];
      if (p.mass_flow) patch_word(ip, 5) = -patch_word(ip, 5);
    }
    int64_t q = int64_t{kPatchArea} + PATREC_WORDS * NUMPAT;
    const int64_t end_of_entries = q + COVENT_WORDS * static_cast<int64_t>(covals.size());
    NPATCV = static_cast<int32_t>(end_of_entries - kPatchArea);
    for (int32_t v = 1; v <= NPHI; ++v) {
      I0PHCV[v] = I0PAT + NPATCV;
      I0PHCL[v] = 0;
      for (const Coval& c : covals) {
        if (c.variable != v) continue;
        if (I0PHCL[v] == 0) I0PHCV[v] = static_cast<int32_t>(q);
        F[q + 1] = static_cast<float>(c.patch);
        F[q + 2] = c.coefficient;
        F[q + 3] = c.value;
        F[q + 4] = 0.0f;
        q += COVENT_WORDS;
        I0PHCL[v] += COVENT_WORDS;
      }
    }
  }
  // The current patch of a group-13 call, its range as the source assembly sets it, and the
  // coefficient and value stores (CO, VAL) at kCo and kVal.
  static void current(int32_t ip) {
    IREG = ip;
    CURPAT = NAMPAT[ip];
    IXF = patch_extent(ip, 3), IXL = patch_extent(ip, 4);
    IYF = patch_extent(ip, 5), IYL = patch_extent(ip, 6);
    CO = -kCo;
    VAL = -kVal;
  }
  static constexpr int32_t kPatchArea = 30000, kCo = 31000, kVal = 31100, kDensityStore = 31200,
                           kApStore = 31300, kFaceAreaStore = 31400;
  // Cell i of the current slab (IZ) of variable v, and of its slab iz.
  static float& cell(int32_t v, int32_t i) { return F[variable_store(v) + (IZ - 1) * kNfm + i]; }
  static float& cell(int32_t v, int32_t i, int32_t iz) {
    return F[variable_store(v) + (iz - 1) * kNfm + i];
  }

 protected:
  // GXCVD at one call point.
  static void at(int32_t group, int32_t section, int32_t variable = 0) {
    IGR = group, ISC = section, INDVAR = variable;
    GXCVD();
  }
  // The start-up (group 1 section 1), and how it ended.
  static End start() {
    return ended([] { at(1, 1); });
  }

  // The window's lines written since the last call (its 100-line store, oldest first).
  std::vector<std::string> new_screen_lines() {
    const int32_t n = text_window.NWLINE;
    std::vector<std::string> lines;
    for (int32_t k = std::max(seen_ + 1, n - WINRNG_LINES + 1); k <= n; ++k)
      lines.emplace_back(trim_right(text_window_line(k)));
    seen_ = n;
    return lines;
  }

 private:
  std::unique_ptr<ScratchDirectory> scratch_;
  int32_t seen_ = 0;
};

}  // namespace braxo::testing_support
