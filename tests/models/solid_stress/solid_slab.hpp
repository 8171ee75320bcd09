// A slab of the solid-stress model: SlabRun's 4 x 3 slab (NFM 40, the current slab 2 of 3) with
// P1, U1, V1, W1, the model's fields, TEM1, PRPS and the DRH1 and DVO1 fields stored, the
// assembly's slab stores each in a store of its own (every cell holding a sentinel first, so
// that a stray write shows), a grid of unequal cell widths and the cell flag words of the three
// slabs.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

#include "assembly/assembly_words.hpp"
#include "assembly/coefficient_assembly_call.hpp"
#include "control/auxiliary_indices.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/run_switches.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {

class SolidSlab : public SlabRun {
 protected:
  static constexpr int32_t kP1 = 1, kU1 = 3, kV1 = 5, kW1 = 7;
  static constexpr int32_t kDila = 16, kEpsx = 17, kEpsy = 18, kEpsz = 19, kEpst = 20,
                           kStrx = 21, kStry = 22, kStrz = 23, kTem1 = 24, kPrps = 25,
                           kDrh1 = 26, kDvo1 = 27;
  static constexpr int32_t kSolid = 13, kNorthFace = 1, kEastFace = 3;
  static constexpr float kUnset = -555.0f;
  // Column widths and row heights (x and y), slab thicknesses (z).
  static constexpr float kDx[kNx + 1] = {0, 0.1f, 0.2f, 0.25f, 0.4f};
  static constexpr float kDy[kNy + 1] = {0, 0.5f, 0.3f, 0.2f};
  static constexpr float kDz[kNz + 2] = {0, 0.3f, 0.5f, 0.7f, 0};

  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 30;
    NPHI2 = 60;
    NPHI3 = 90;
    NPHI4 = 120;
    for (int32_t v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    lay_out({{kP1, "P1", store(1), true},     {kU1, "U1", store(2), true},
             {kV1, "V1", store(3), true},     {kW1, "W1", store(4), true},
             {kDila, "DILA", store(5), false}, {kEpsx, "EPSX", store(6), false},
             {kEpsy, "EPSY", store(7), false}, {kEpsz, "EPSZ", store(8), false},
             {kEpst, "EPST", store(9), false}, {kStrx, "STRX", store(10), false},
             {kStry, "STRY", store(11), false}, {kStrz, "STRZ", store(12), false},
             {kTem1, "TEM1", store(13), true}, {kPrps, "PRPS", store(14), false},
             {kDrh1, "DRH1", store(15), false}, {kDvo1, "DVO1", store(16), false}});
    for (int32_t k = 1; k <= 16; ++k)
      for (int32_t iz = 1; iz <= kNz; ++iz) fill(store(k) + (iz - 1) * kNfm, unset);
    ITEM1 = kTem1;
    IPRPS = kPrps;
    IDRH1 = -2;  // property codes: not stored fields
    IDVO1 = -16;
    use_flag_words();
    STRA = true;
    STRAIN = true;
    POISSN = 0.3f;
    solid_stress::F1 = 0.4f;
    solid_stress::F2 = 6.5f;
    solid_stress::STIFFN = 1.0f;
    solid_stress::fields = {.DILA = kDila, .EPSX = kEpsx, .EPSY = kEpsy, .EPSZ = kEpsz,
                            .EPST = kEpst, .STRX = kStrx, .STRY = kStry, .STRZ = kStrz};
    DZ = kDz[IZ];

    // The assembly's stores.
    KAP = store(20);
    KSU = store(21);
    KD6 = store(22);
    KAH = store(23);
    KDRH = store(24);
    KAE = store(25);
    KAN = store(26);
    KY1D = store(27);
    IAEX = store(28);
    IANY = store(29);
    IAHZ = store(30);
    KARL = store(31);
    IVOL = store(32);
    KXYDX = store(33);
    KXYDY = store(34);
    KXYRV = store(35);
    KXYR = store(36);
    KXYDYG = store(37);
    KZDZ = store(38);
    L0TTFL = store(39);
    KDRH1 = store(40);
    for (int32_t k = 20; k <= 27; ++k) fill(store(k), [](int32_t i) { return 0.1f * i; });
    // Face areas and volumes of the unequal grid (unit thickness in x and y).
    fill(KXYDX, [](int32_t i) { return kDx[ix_of(i)]; });
    fill(KXYDY, [](int32_t i) { return kDy[iy_of(i)]; });
    fill(IAEX, [](int32_t i) { return kDy[iy_of(i)] * kDz[IZ]; });
    fill(IANY, [](int32_t i) { return kDx[ix_of(i)] * kDz[IZ]; });
    fill(IAHZ, [](int32_t i) { return kDx[ix_of(i)] * kDy[iy_of(i)]; });
    fill(KARL, [](int32_t i) { return 1.1f * kDx[ix_of(i)] * kDy[iy_of(i)]; });
    fill(IVOL, [](int32_t i) { return kDx[ix_of(i)] * kDy[iy_of(i)] * kDz[IZ]; });
    fill(KXYR, [](int32_t i) { return 1.0f + 0.4f * iy_of(i); });
    fill(KXYRV, [](int32_t i) { return 1.2f + 0.4f * iy_of(i); });
    fill(KXYDYG, [](int32_t i) { return 0.3f + 0.1f * iy_of(i); });
    fill(KDRH1, [](int32_t i) { return 2.0f + i; });
    for (int32_t iz = 1; iz <= kNz; ++iz) F[KZDZ + iz] = kDz[iz];
    for (int32_t k = 1; k <= 20; ++k) F[L0TTFL + k] = 0.0f;
  }

  // The fixture afresh, for the next case of a table (the printed output's unit reopened).
  void fresh() {
    TearDown();
    SetUp();
  }

  static float unset(int32_t) { return kUnset; }
  static int32_t ix_of(int32_t i) { return (i - 1) / kNy + 1; }
  static int32_t iy_of(int32_t i) { return (i - 1) % kNy + 1; }
  static int32_t cell(int32_t ix, int32_t iy) { return iy + (ix - 1) * kNy; }

  // Slab iz (1..3) of stored variable n.
  static int32_t slab_of(int32_t n, int32_t iz = IZ) { return M0F[n] + (iz - IZ) * NFM; }
  static float& at(int32_t n, int32_t i, int32_t iz = IZ) { return F[slab_of(n, iz) + i]; }
  static void fill_var(int32_t n, const std::function<float(int32_t)>& v, int32_t iz = IZ) {
    fill(slab_of(n, iz), v);
  }
  static void solid(int32_t iz, std::initializer_list<int32_t> cells_) {
    for (int32_t i : cells_) set_flag(iz, i, kSolid);
  }
  // The slab feature words say which slabs hold solid (SOLIDL, SOLIDM, SOLIDN).
  static void slabs_with_solid(bool low, bool current, bool next) {
    SOLIDL = low;
    SOLIDM = current;
    SOLIDN = next;
  }
  static float totflo() { return TOTFLO(INDVAR); }
};

inline bool near(double a, double b, double rel = 2.0e-6) {
  return std::fabs(a - b) <= rel * std::max({std::fabs(a), std::fabs(b), 1.0e-30});
}

}  // namespace braxo::testing_support
