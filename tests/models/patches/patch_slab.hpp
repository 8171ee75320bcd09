// A slab for the patch models: the property slab (4 x 3 cells, slab 2 of 3) with the value store
// VAL in KD10 and the coefficient store CO in KD11, both full of sentinels, the call point at
// group 13, a patch table with COVAL entries, and a run with runs left so that an error stop
// unwinds as RunStop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "models/patches/patch_models.hpp"
#include "props/property_slab.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/named_entries.hpp"

namespace braxo::testing_support {

class PatchSlab : public PropertySlab {
 protected:
  static constexpr int32_t kVal = 12000, kCo = 12100, kPatches = 16000, kCovals = 17000;

  void SetUp() override {
    PropertySlab::SetUp();
    runs_left();
    KD10 = kVal;
    KD11 = kCo;
    VAL = kstore(KD10);
    CO = kstore(KD11);
    fill(kVal, [](int) { return -99.0f; });
    fill(kCo, [](int) { return -88.0f; });
    IGR = 13;
    I0PAT = kPatches;
    next_coval_ = kCovals;
    whole_slab();
  }

  static int32_t kstore(const int32_t& w) { return NPHI4 + static_cast<int32_t>(&w - KPTR); }
  static void whole_slab() {
    IXF = 1;
    IXL = kNx;
    IYF = 1;
    IYL = kNy;
  }
  static int cell(int ix, int iy) { return (ix - 1) * kNy + iy; }
  static float val(int i) { return F[kVal + i]; }
  static float co(int i) { return F[kCo + i]; }

  // A patch of the whole slab made the current one (IREG, CURPAT).
  static int32_t current_patch(const char* name, int32_t type = 1) {
    const int32_t ip = append_patch_record(name, type, {1, kNx, 1, kNy, 1, kNz, 1, 100});
    IREG = ip;
    CURPAT = name;
    return ip;
  }
  // One COVAL entry (patch ip, variable v); every variable without one points past the table.
  void coval(int32_t ip, int32_t v, float coefficient, float value) {
    const int32_t q = next_coval_;
    F[q + 1] = static_cast<float>(ip);
    F[q + 2] = coefficient;
    F[q + 3] = value;
    F[q + 4] = 0.0f;
    I0PHCV[v] = q;
    I0PHCL[v] = 4;
    next_coval_ += 4;
    NPATCV = next_coval_ - I0PAT;
    for (int32_t w = 1; w <= NPHI; ++w)
      if (I0PHCL[w] == 0) I0PHCV[w] = I0PAT + NPATCV;
  }

  // entry() at group 13, section `section`, for variable v on patch `patch` (the whole slab), the
  // stores full of sentinels first: what it left in cell i of CO (sections 1 to 11) or of VAL.
  static float group13(void (*entry)(), int32_t section, const char* patch, int32_t v, int i) {
    fill(kVal, [](int) { return -99.0f; });
    fill(kCo, [](int) { return -88.0f; });
    current_patch(patch);
    IGR = 13;
    ISC = section;
    INDVAR = v;
    entry();
    return section <= 11 ? co(i) : val(i);
  }

  // Runs f; the code of the error stop it ended with, or -1 when it returned.
  int stop_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const RunStop& s) {
      stop_lines_ = printed();
      return s.code;
    } catch (const ProgramStop& s) {
      stop_lines_ = printed();
      return s.code;
    }
    return -1;
  }
  bool stopped_with(const std::string& text) const { return has_line(stop_lines_, text); }

  int32_t next_coval_ = 0;
};

}  // namespace braxo::testing_support
