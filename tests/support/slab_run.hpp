// A small laid-out run for the slab routines: a 4 x 3 slab (NXNY = 12) in a store layout whose
// slab copies lie NFM = 40 words apart, so that a routine that steps by NX*NY where it should
// step by NFM (or the other way round) reads the wrong words. Three slabs; the current one is
// slab 2. The printed output (LUPRT) and the result file go to one recorded unit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "window/console/recorded_unit.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::testing_support {

// A stored variable of a laid-out run: its number, name, the location before slab 1 of its
// whole-field store, and whether it is solved.
struct SlabVariable {
  int32_t n;
  const char* name;
  int32_t whole_field;
  bool solved;
};
// Lays out the stored variables, in the order given: their whole-field stores (slab k at
// whole_field + (k-1)*NFM) and their current-slab pointers at slab IZ. The index tables lie at
// L0IST, L0ST, L0ISL and L0SL.
inline void lay_out_variables(std::span<const SlabVariable> variables) {
  std::fill(&F[L0IST + 1], &F[L0SL + MAX_NPHI + 1], 0.0f);
  std::fill(std::begin(M0F), std::end(M0F), 0);
  NSTO = static_cast<int32_t>(variables.size());
  int32_t k = 0;
  int32_t solved = 0;
  for (const SlabVariable& v : variables) {
    ++k;
    NAME[v.n] = v.name;
    F[L0IST + v.n] = static_cast<float>(k);
    F[L0ST + k] = static_cast<float>(v.n);
    set_word_int(L0ST + NSTO + k, v.whole_field);
    M0F[v.n] = v.whole_field + (IZ - 1) * NFM;
    if (v.solved) {
      ++solved;
      F[L0ISL + v.n] = static_cast<float>(solved);
      F[L0SL + solved] = static_cast<float>(v.n);
    }
  }
}
// Appends a patch record at I0PAT: name, type and the extent IXF IXL IYF IYL IZF IZL ITF ITL;
// word 1 the patch number. Returns the number.
inline int32_t append_patch_record(std::string_view name, int32_t type,
                                   const std::array<int32_t, 8>& extent) {
  ++NUMPAT;
  NAMPAT[NUMPAT] = name;
  patch_word(NUMPAT, 1) = static_cast<float>(NUMPAT);
  patch_word(NUMPAT, 2) = static_cast<float>(type);
  for (int k = 0; k < 8; ++k) patch_word(NUMPAT, 3 + k) = static_cast<float>(extent[k]);
  return NUMPAT;
}

inline void lay_out_variables(std::initializer_list<SlabVariable> variables) {
  lay_out_variables(std::span<const SlabVariable>(variables.begin(), variables.size()));
}

class SlabRun : public ::testing::Test {
 protected:
  static constexpr int32_t kNx = 4;
  static constexpr int32_t kNy = 3;
  static constexpr int32_t kNxny = 12;
  static constexpr int32_t kNfm = 40;
  static constexpr int32_t kNz = 3;
  static constexpr int32_t kPrintUnit = 21;
  static constexpr int32_t kCleared = 20000;  // F(1..kCleared) starts at 0.0

  void SetUp() override {
    reset_global_state();
    std::fill(&F[1], &F[kCleared + 1], 0.0f);
    fill_guard_words();
    printed_ = std::make_unique<RecordedUnit>(kPrintUnit);
    LUPRT = kPrintUnit;
    FREFTB[14].LU = kPrintUnit;  // the result file

    NX = kNx;
    NY = kNy;
    NZ = kNz;
    NXNY = NXNYST = kNxny;
    NXST = kNx;
    NYST = kNy;
    NXM1NY = (kNx - 1) * kNy;
    NFM = kNfm;
    NZM1 = kNz - 1;
    IZ = 2;
    IZSTEP = 2;
    NPHI = 10;
    NPHI2 = 20;
    NPHI3 = 30;
    NPHI4 = 40;
    CARTES = true;
    TINY = 1.0E-30f;
    GREAT = 1.0E10f;
    set_special_values();
    for (int v = 1; v <= 10; ++v) NAME[v] = "nul";
    L0IST = 100;
    L0ISL = 300;
    L0ST = 500;
    L0SL = 900;
  }
  void TearDown() override {
    printed_.reset();
    reset_global_state();
  }

  // The slab store number k (k = 1, 2, ...): room for three slab copies NFM apart.
  static int32_t store(int k) { return 2000 + 200 * k; }

  // Sets the cells 1..NXNY of store l to value(I); cell 0 and cell NXNY+1 hold the sentinel.
  template <class Value>
  static void fill(int32_t l, Value value) {
    for (int32_t i = 1; i <= kNxny; ++i) F[l + i] = value(i);
    F[l] = kSentinel;
    F[l + kNxny + 1] = kSentinel;
  }
  static std::vector<float> cells(int32_t l, int32_t n = kNxny) {
    return std::vector<float>(&F[l + 1], &F[l + 1 + n]);
  }
  static bool sentinels_intact(int32_t l) {
    return F[l] == kSentinel && F[l + kNxny + 1] == kSentinel;
  }

  using Variable = SlabVariable;
  static void lay_out(std::initializer_list<Variable> variables) { lay_out_variables(variables); }

  // Cell flag words of the whole field (three slabs), the current slab at L0FACZ.
  static constexpr int32_t kFlags = 15000;
  static void use_flag_words() {
    L0FACE = kFlags;
    L0FACZ = kFlags + (IZ - 1) * kNxny;
  }
  // Sets bit `bit` of the flag word of cell i of slab iz.
  static void set_flag(int32_t iz, int32_t i, int32_t bit) {
    const int64_t k = static_cast<int64_t>(kFlags) + (iz - 1) * kNxny + i;
    set_word_int(k, word_int(k) | (1 << bit));
  }

  // The records written to the printed output so far (closes the unit).
  std::vector<std::string> printed() { return printed_->records(); }

  // Whether the call stopped the run (an error stop, a termination or an immediate stop).
  template <class Call>
  static bool stops(Call call) {
    try {
      call();
    } catch (const ProgramStop&) {
      return true;
    } catch (const RunStop&) {
      return true;
    }
    return false;
  }

  // A run of a multi-run with runs left: an error stop unwinds as RunStop.
  static void runs_left() {
    IMAIN = 1;
    NRUN = 2;
  }

  static constexpr float kSentinel = -777.0f;

 private:
  std::unique_ptr<RecordedUnit> printed_;
};

// Whether a line of the window's text store holds `text`.
inline bool window_has(std::string_view text) {
  for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
    if (text_window.WINRNG[n].view().find(text) != std::string_view::npos) return true;
  return false;
}

// Whether `lines` holds a line containing `text`.
inline bool has_line(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace braxo::testing_support
