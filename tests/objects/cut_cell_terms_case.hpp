// A laid-out TEM1 equation with cut cells for the tests of the cut-cell terms: a main grid of
// given widths, the stored variables U1, V1, W1, TEM1, PRPS, three porosities, #PBF and #PBS with whole-field stores (slab
// distance NFM = NX*NY + 5, so that a slab/whole-field mix-up reads wrong words), the
// coefficient arrays of all slabs (as the whole-field solution keeps them), the slab stores of
// the exchange coefficient and sources, material 0 with conductivity 10, and cut cells made by
// PBINTR from their edge fractions and registered as the geometry construction does.
#pragma once

#include <array>
#include <cstdint>

#include "finegrid/cut_cell_register.hpp"
#include "control/storage_requests.hpp"
#include "finegrid/domain_case.hpp"
#include "objects/cut_cell_build.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {

// The stores of the TEM1 equation over the current grid (NX, NY, NZ and domain 1's tables laid
// out), for the tests and the benchmark of the cut-cell terms.
struct Tem1Layout {
  static constexpr int32_t kTem1 = 14, kPrps = 15, kNphi = 20;
  static constexpr int32_t kEpor = 16, kNpor = 17, kHpor = 18, kPbf = 19, kPbs = 20;
  static constexpr float kSolidConductivity = 10.0f;
  static constexpr int32_t kSlabGap = 5;

  int32_t nxny = 0;
  int32_t gamma = 0;  // the exchange coefficient of every slab, and one slab beyond

  static int32_t zeros(int32_t n) {
    int32_t l = 0;
    GXMAKE(l, n, "TEST");
    for (int32_t i = 1; i <= n; ++i) F[l + i] = 0.0f;
    return l;
  }

  void lay_out() {
    NPHI = kNphi;
    NPHI4 = 4 * kNphi;
    ITEM1 = kTem1;
    IPRPS = kPrps;
    INDVAR = kTem1;
    STEADY = true;
    DTFALS[kTem1] = 1.0e10f;
    FIXVAL = 1.0e10f;
    TINY = 1.0e-30f;
    nxny = NXNYD[1];
    NXNY = nxny;
    NFM = nxny + kSlabGap;
    const int32_t stored[] = {stdvar::U1, stdvar::V1, stdvar::W1, kTem1, kPrps,
                              kEpor, kNpor, kHpor, kPbf, kPbs};
    NSTO = 10;
    NAME[kPbf] = "#PBF";
    NAME[kPbs] = "#PBS";
    L0IST = zeros(kNphi);
    L0ST = zeros(2 * NSTO);
    for (int32_t s = 0; s < NSTO; ++s) {
      F[L0IST + stored[s]] = static_cast<float>(s + 1);
      F[L0ST + s + 1] = static_cast<float>(stored[s]);
      set_word_int(int64_t{L0ST} + NSTO + s + 1, zeros(NFM * NZ));
    }
    for (int32_t* p : {&IPAP, &IPSU, &IPAN, &IPAS, &IPAE, &IPAW, &IPAH, &IPAL})
      *p = zeros(nxny * NZ);
    gamma = zeros(nxny * (NZ + 1));
    KD4 = zeros(nxny);
    KRHO1 = KCP1 = 0;
    RHO1 = CP1 = 1.0f;
    IANY = zeros(nxny), IAEX = zeros(nxny), IAHZ = zeros(nxny);
    // Material 0: density 1, specific heat 1, conductivity 10.
    const int32_t props = zeros(6);
    F[props + 1] = 1.0f, F[props + 3] = 1.0f, F[props + 4] = kSolidConductivity;
    IMAT1 = IMAT2 = zeros(MATERIAL_ENTRY_WORDS);
    set_word_int(int64_t{IMAT1} + 1, props);
    at_slab(1);
  }

  // The slab pointers of slab iz (the K-pointers in the sections of the whole-field arrays).
  void at_slab(int32_t iz) const {
    IZ = IZSTEP = iz;
    const int32_t off = (iz - 1) * nxny;
    KAP = IPAP + off, KSU = IPSU + off, KAN = IPAN + off, KAS = IPAS + off;
    KAE = IPAE + off, KAW = IPAW + off, KAH = IPAH + off, KAL = IPAL + off;
    KGAM = gamma + off;
    KGAMH = gamma + off + nxny;
    M0F[kPrps] = L0WFZ(kPrps, iz);
    M0F[kTem1] = L0WFZ(kTem1, iz);
  }
};

class CutTermsCase : public DomainCase, protected Tem1Layout {
 protected:
  using Tem1Layout::kSlabGap;
  using Tem1Layout::zeros;

  void SetUp() override {
    DomainCase::SetUp();
    clear_cut_cell_register();
    ISWEEP = FSWEEP = 1;
    ISTEP = FSTEP = 1;
  }
  void TearDown() override {
    clear_cut_cell_register();
    IMAT1 = IMAT2 = 0;
    DomainCase::TearDown();
  }

  // The grid, every store of the case and the cut-cell register.
  void grid(const std::vector<float>& wx, const std::vector<float>& wy,
            const std::vector<float>& wz) {
    main_grid(wx, wy, wz);
    lay_out();
    nxny_ = nxny;
    gamma_ = Tem1Layout::gamma;
    PBBASE = NFTOT;
    L0PBCL[1] = zeros(NCELLD[1]);
    L0CTCL[1] = zeros(NCELLD[1]);
    L0VRTC[1] = zeros(NCELLD[1]);
    PBRLEN[1] = PBRLEN_WORDS;
  }

  // Cell (ix, iy, iz) cut as the edge fractions w say; returns its record.
  static int32_t cut(int32_t ix, int32_t iy, int32_t iz, const std::array<float, 12>& w) {
    int32_t icut = 0;
    PartBlockedCell g;
    PBINTR(1, 0, ix, iy, iz, w.data(), icut, g);
    EXPECT_EQ(icut, ICUT_CUT);
    const int32_t c = cell(1, ix, iy, iz);
    const int32_t n = ++NCUTC[1];
    const int32_t l = zeros(PBRLEN_WORDS);
    F[L0PBCL[1] + c] = static_cast<float>(n);
    F[L0CTCL[1] + n] = static_cast<float>(l - PBBASE);
    set_word_int(int64_t{L0VRTC[1]} + c, word_int(int64_t{L0VRTC[1]} + c) | (1 << PBCCUT));
    SETPBS(l, 1, ix, iy, iz, g.solid_centroid, g.fluid_centroid, g.cut_area, g.solid_distance,
           g.fluid_distance, g.fluid_areas, g.cut_vector, g.fluid_volume, g.cut_centroid,
           g.fluid_face_distances, g.solid_face_distances, g.solid_areas, g.solid_volume, 0);
    return l;
  }
  // A cell cut by a plane normal to x at its middle: the W half fluid, the E half solid.
  static std::array<float, 12> half_cell() {
    std::array<float, 12> w{};
    for (int e : {1, 3, 9, 11}) w[e - 1] = -0.5f;
    for (int e : {5, 12, 8, 4}) w[e - 1] = 1.0f;
    return w;
  }

  // Words of cell (ix, iy, iz): exchange coefficient, a stored field, a coefficient.
  float& gamma(int32_t ix, int32_t iy, int32_t iz) { return F[gamma_ + cell(1, ix, iy, iz)]; }
  static float& field(int32_t v, int32_t ix, int32_t iy, int32_t iz) {
    return F[L0WFZ(v, iz) + (ix - 1) * NYDOM[1] + iy];
  }
  static float& coef(int32_t store, int32_t ix, int32_t iy, int32_t iz) {
    return F[store + cell(1, ix, iy, iz)];
  }

  int32_t nxny_ = 0;
  int32_t gamma_ = 0;
};

}  // namespace braxo::testing_support
