// A slab of the LUXOMERE model for the model's routines: SlabRun's 4 x 3 slab (NFM 40, the
// current slab 2 of 3) with T3 (16), WGAP (17), EMIS (18), SCAT (19) and TEM1 (20) stored, the
// assembly's slab stores each in a store of its own, the cell flag words of the three slabs, and
// TEMP0 = 273, so that a stored temperature used without TEMP0 (or TEMP0 added twice) shows.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

#include "assembly/assembly_words.hpp"
#include "control/auxiliary_indices.hpp"
#include "models/radiation/radiation_words.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {

class LuxomereSlab : public SlabRun {
 protected:
  static constexpr int32_t kT3 = 16, kWgap = 17, kEmis = 18, kScat = 19, kTem1 = 20, kR1 = 9;
  static constexpr float kTemp0 = 273.0f;
  static constexpr double kSigma = 5.6697E-8;
  // Bits of the cell flag words.
  static constexpr int32_t kNorthFace = 1, kEastFace = 3, kHighFace = 5, kSolid = 13,
                           kVacant = 14, kPorous = 15;

  void SetUp() override {
    SlabRun::SetUp();
    lay_out_model(false);
    use_flag_words();
    TEMP0 = kTemp0;
    SIGMA = static_cast<float>(kSigma);
    FOURSG = 4.0f * SIGMA;
    KGAM = store(6);
    KGAMH = store(7);
    KGMLM = store(8);
    KGMLMH = store(9);
    KD12 = store(10);
    KD1 = store(11);
    KD7 = store(12);
    KSU = store(13);
    KAP = store(14);
    IVOL = store(15);
    KXYDX = store(16);
    KXYDY = store(17);
    KXYDZ = store(18);
    KXYDZG = store(19);
    fill(IVOL, [](int32_t) { return 1.0f; });
  }

  // The fixture afresh, for the next case of a table.
  void fresh() {
    TearDown();
    SetUp();
  }

  // The model's variables, with the volume fraction R1 (9) stored when asked for.
  void lay_out_model(bool r1) {
    NPHI = 20;
    NPHI2 = 40;
    NPHI3 = 60;
    NPHI4 = 80;
    for (int32_t v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    if (r1) {
      lay_out({{kR1, "R1", store(20), false}, {kT3, "T3", store(1), true},
               {kWgap, "WGAP", store(2), false}, {kEmis, "EMIS", store(3), false},
               {kScat, "SCAT", store(4), false}, {kTem1, "TEM1", store(5), true}});
    } else {
      lay_out({{kT3, "T3", store(1), true}, {kWgap, "WGAP", store(2), false},
               {kEmis, "EMIS", store(3), false}, {kScat, "SCAT", store(4), false},
               {kTem1, "TEM1", store(5), true}});
    }
    LBT3 = kT3;
    LBWGAP = kWgap;
    IEMISS = kEmis;
    ISCATT = kScat;
    ITEM1 = kTem1;
    TEMP1 = -10;
    TEMP2 = -11;
    KEMISS = L0F(kEmis);
    KSCATT = L0F(kScat);
  }

  // Slab iz (1..3) of stored variable n: cell i at F[slab_of(n, iz) + i].
  static int32_t slab_of(int32_t n, int32_t iz) { return M0F[n] + (iz - IZ) * NFM; }
  // Fills slab iz of stored variable n.
  static void fill_slab(int32_t n, int32_t iz, const std::function<float(int32_t)>& value) {
    fill(slab_of(n, iz), value);
  }
  // An absolute temperature as the solver stores it.
  static float stored(double absolute) { return static_cast<float>(absolute - kTemp0); }
  // Marks cell i of slab iz solid, vacant or porous, or its faces.
  static void mark(int32_t iz, int32_t i, std::initializer_list<int32_t> bits) {
    for (int32_t b : bits) set_flag(iz, i, b);
  }
  static int32_t cell_index(int32_t ix, int32_t iy) { return iy + (ix - 1) * kNy; }
};

// |a - b| within rel of the larger magnitude.
inline bool near(double a, double b, double rel = 2.0e-6) {
  return std::fabs(a - b) <= rel * std::max({std::fabs(a), std::fabs(b), 1.0e-30});
}

}  // namespace braxo::testing_support
