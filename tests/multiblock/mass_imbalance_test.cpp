// The mass-imbalance field after the pressure correction, and the link-face terms added to the
// equations before the solver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multiblock/link_equation_terms.hpp"
#include "multiblock/mass_imbalance.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_state.hpp"
#include "unstructured_equations.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::UnstructuredEquations;

class MassImbalance : public UnstructuredEquations {
 protected:
  // A 3 x 3 x nz grid: U1, V1, W1 and IMBC stored, face areas per cell at the linear index, face
  // velocities from a stream function that vanishes on the boundary, so that every cell's net
  // flow is zero (the z faces carry nothing).
  void field(int32_t nz) {
    equations(3, 3, nz);
    lay_out({{1, "P1", field_store()}, {3, "U1", field_store()}, {5, "V1", field_store()},
             {7, "W1", field_store()}, {21, "IMBC", field_store()}});
    ITERMS[1] = 11;  // the pressure: a first-phase variable
    for (int32_t v : {3, 5, 7}) mb_vel[v] = L0WF(v);
    mb_imbc = L0WF(21);
    RHO1 = 2.0f;
    for (int32_t f : {1, 3, 5}) {
      AREA[f] = AREA[f + 1] = words(n_);
      for (int32_t l = 1; l <= n_; ++l) F[AREA[f] + l] = 0.5f + 0.25f * f;
    }
    const float psi[4][4] = {{0, 0, 0, 0}, {0, 1.0f, 0.5f, 0}, {0, -0.5f, 2.0f, 0}, {0, 0, 0, 0}};
    for (int32_t iz = 1; iz <= nz; ++iz)
      for (int32_t ix = 1; ix <= 3; ++ix)
        for (int32_t iy = 1; iy <= 3; ++iy) {
          // Flux through the east face psi(ix, iy) - psi(ix, iy-1), north -(psi(ix, iy) - psi(ix-1, iy)).
          F[at(L0WF(3), ix, iy, iz)] = (psi[ix][iy] - psi[ix][iy - 1]) / (RHO1 * F[AREA[3] + 1]);
          F[at(L0WF(5), ix, iy, iz)] = -(psi[ix][iy] - psi[ix - 1][iy]) / (RHO1 * F[AREA[1] + 1]);
        }
    KMIN1 = words(n_), KMOUT1 = words(n_), KIMBC = words(n_);
  }
  int32_t field_store() { return UnstructuredEquations::field(); }
  float imbalance(int32_t ix, int32_t iy, int32_t iz = 1) { return F[at(mb_imbc, ix, iy, iz)]; }
};

// A divergence-free set of face velocities leaves 0 in every cell, with one slab and with two.
// One face velocity more by d: the cell behind it gains rho*d*A, the cell ahead loses it; a solid
// cell gets the kept inflow alone (KMIN1 - KMOUT1 with one slab, the IMBC store with more).
TEST_F(MassImbalance, ZeroWithoutDivergenceAndTheHandValueOtherwise) {
  for (const int32_t nz : {1, 2}) {
    SCOPED_TRACE(nz);
    field(nz);
    UNMFLW();
    for (int32_t iz = 1; iz <= nz; ++iz)
      for (int32_t ix = 1; ix <= 3; ++ix)
        for (int32_t iy = 1; iy <= 3; ++iy) EXPECT_NEAR(imbalance(ix, iy, iz), 0.0f, 1.0E-6f);
    const float d = 0.3f;
    F[at(L0WF(3), 1, 2, 1)] += d;  // the face between (1, 2) and (2, 2)
    F[at(L0WF(5), 3, 1, 1)] -= d;  // the face between (3, 1) and (3, 2)
    const int32_t solid = cell_index(2, 3, 1);
    set_flag(2, 3, 1, 13);
    const int32_t kept = nz == 1 ? KMIN1 : KIMBC;
    F[kept + solid] = 0.7f;
    if (nz == 1) F[KMOUT1 + solid] = 0.2f;
    UNMFLW();
    const float ae = F[AREA[3] + 1], an = F[AREA[1] + 1];
    EXPECT_NEAR(imbalance(1, 2), -RHO1 * d * ae, 1.0E-6f);
    EXPECT_NEAR(imbalance(2, 2), RHO1 * d * ae, 1.0E-6f);
    EXPECT_NEAR(imbalance(3, 1), RHO1 * d * an, 1.0E-6f);
    EXPECT_NEAR(imbalance(3, 2), -RHO1 * d * an, 1.0E-6f);
    EXPECT_FLOAT_EQ(imbalance(2, 3), nz == 1 ? 0.5f : 0.7f);
    EXPECT_NEAR(imbalance(1, 1), 0.0f, 1.0E-6f);
  }
}

// The pressure of phase 1 writes IMBC only: with IMBS alone nothing is written and DENPCO keeps
// its value.
TEST_F(MassImbalance, OtherPhasesVariableAlone) {
  field(1);
  mb_imbs = mb_imbc;
  mb_imbc = 0;
  for (int32_t l = 1; l <= n_; ++l) F[at(mb_imbs, 1, 1) + l - 1] = 9.0f;
  DENPCO = false;
  UNMFLW();
  EXPECT_EQ(F[at(mb_imbs, 2, 2)], 9.0f);
  EXPECT_FALSE(DENPCO);
}

// The link terms on two blocks joined across a column that is in neither: vacant cells are
// switched off whatever the assembly put there, the faces on a link take the link coefficients,
// and the explicit source of a stored field gains A*(far - own) across each link.
TEST_F(MassImbalance, LinkFaceTerms) {
  grid_with_patches(5, 2, 1);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBD2", 8, 4, 5, 1, 2, 1, 1);
  patch("MBL1-2", 2, 2, 2, 1, 2, 1, 1);
  patch("MBL2-1", 3, 4, 4, 1, 2, 1, 1);
  build_links(2);
  equations(5, 2, 1, true);
  lay_out({{kVar, "PHI", field_store()}, {22, "IMB1", field_store()}});
  ITERMS[kVar] = 2 * 3 * 5;  // built-in source, convection, diffusion
  mb_imb1 = L0WF(22);
  for (int32_t l = 1; l <= n_; ++l) {
    for (int32_t k3 : {K3AN, K3AS, K3AE, K3AW, K3AP, K3SU}) F[k3 + l] = 3.0f;
  }
  // Unit widths, areas and exchange coefficient, no face fluxes: a link face's coefficient is
  // the diffusion link 2*area/(w + w) = 1.
  for (int32_t f = 1; f <= 6; ++f) {
    WIDTH[f] = AREA[f] = words(n_);
    for (int32_t l = 1; l <= n_; ++l) F[WIDTH[f] + l] = F[AREA[f] + l] = 1.0f;
  }
  for (int32_t l = 1; l <= n_; ++l) F[KGAMMA + l] = 1.0f;
  INDVAR = kVar;
  UNLKCO(kVar);
  for (int32_t iy = 1; iy <= 2; ++iy) {
    EXPECT_FLOAT_EQ(F[K3AE + cell_index(2, iy, 1)], 1.0f);
    EXPECT_FLOAT_EQ(F[K3AW + cell_index(4, iy, 1)], 1.0f);
    EXPECT_EQ(F[K3AW + cell_index(2, iy, 1)], 3.0f);  // not a link face
  }
  EXPECT_EQ(F[K3AP + cell_index(1, 1, 1)], 3.0f);
  // The explicit link terms of PHI.
  for (int32_t ix = 1; ix <= 5; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy) F[at(L0WF(kVar), ix, iy)] = 1.0f + ix + 0.5f * iy;
  F[K3AE + cell_index(2, 1, 1)] = 0.5f;
  F[K3AW + cell_index(4, 2, 1)] = 0.25f;
  const std::vector<float> su(&F[K3SU], &F[K3SU] + n_ + 1);
  INDVAR = kVar;
  UNLKSU(L0WF(kVar));
  for (int32_t ix = 1; ix <= 5; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy) {
      const int32_t l = cell_index(ix, iy, 1);
      float gain = 0.0f;
      if (ix == 2) gain = F[K3AE + l] * 2.0f;   // PHI(4) - PHI(2)
      if (ix == 4) gain = F[K3AW + l] * -2.0f;  // PHI(2) - PHI(4)
      EXPECT_FLOAT_EQ(F[K3SU + l], su[static_cast<size_t>(l)] + gain) << ix << " " << iy;
    }
  // The pressure source gains the net link flows (none here: no face fluxes) and IMB1 holds it.
  ONEPHS = true;
  RHO1 = 1.0f;
  const float before = F[K3SU + cell_index(2, 1, 1)];
  UNMIMB();
  EXPECT_EQ(F[K3SU + cell_index(2, 1, 1)], before);
  EXPECT_EQ(F[at(mb_imb1, 2, 1)], before);
}

}  // namespace
}  // namespace braxo
