// BPCOEF: the body-fitted velocity update and residual inside the pressure-correction solve.
//
// The linear pressure-correction equation holds only the orthogonal part of the mass fluxes. The
// non-orthogonal part is brought back by correcting the velocities during the iterations and
// recomputing the true mass imbalance of each slab from them.
#include "bfc/pressure_correction.hpp"

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/face_fluxes.hpp"
#include "assembly/grid_geometry.hpp"
#include "assembly/patch_sources.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/residuals.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

// Whole-field location of slab iz of a velocity (0 when not stored).
int32_t velocity_slab(int32_t var, int32_t iz) { return LSTORD(var) ? L0WFZ(var, iz) : 0; }

// Slab iz of a whole-field coefficient store, or the slab store itself when NZ = 1.
int32_t coefficient_slab(int32_t whole, int32_t slab, int32_t iz) {
  return NZ == 1 ? slab : whole + (iz - 1) * NXNYST;
}

// Step 1: u += c d (p' - p' of the neighbour) on the slab.
void correct_velocities(int32_t iz, float c, const float* pc) {
  const float* pcz = pc + (iz - 1) * NXNYST;
  const int32_t u = velocity_slab(stdvar::U1, iz), v = velocity_slab(stdvar::V1, iz);
  const float* dudp = F + coefficient_slab(IQDU, KDU, iz);
  const float* dvdp = F + coefficient_slab(IQDV, KDV, iz);
  if (NX == 1) {
    if (v > 0)
      for (int32_t i = 1; i <= NY - 1; ++i) F[v + i] += c * dvdp[i] * (pcz[i] - pcz[i + 1]);
  } else if (NY == 1) {
    if (u > 0)
      for (int32_t i = 1; i <= NX - 1; ++i) F[u + i] += c * dudp[i] * (pcz[i] - pcz[i + NY]);
  } else {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = iy + (ix - 1) * NY;
        if (u > 0 && ix < NX) F[u + i] += c * dudp[i] * (pcz[i] - pcz[i + NY]);
        if (v > 0 && iy < NY) F[v + i] += c * dvdp[i] * (pcz[i] - pcz[i + 1]);
      }
  }
  const int32_t w = velocity_slab(stdvar::W1, iz);
  if (iz < NZ && w > 0) {
    const float* dwdp = F + coefficient_slab(IQDW, KDW, iz);
    for (int32_t i = 1; i <= NXNYST; ++i)
      F[w + i] += c * dwdp[i] * (pcz[i] - pcz[i + NXNYST]);
  }
}

// Step 3, residual pass: the mass imbalance of the slab from the corrected velocities.
void slab_residual(int32_t iz, const float* pf) {
  IGSH = 0;
  if (NZ > 1) GEOMIZ();
  ZERNXY(KSU);
  SODATA(stdvar::R1, 0);
  if (IZSTEP < NZ) SODATA(stdvar::R1, 0);
  {
    // The velocities' slab pointers at slab iz for the phase-flux routine.
    const ScopedWord keep_u(M0F[stdvar::U1]), keep_v(M0F[stdvar::V1]), keep_w(M0F[stdvar::W1]);
    for (int32_t v : {int32_t{stdvar::U1}, int32_t{stdvar::V1}, int32_t{stdvar::W1}})
      if (LSTORD(v)) M0F[v] = L0WFZ(v, iz);
    FLXPH(2, stdvar::R1);
  }
  float* su = F + KSU;
  if (!unit_density) {
    const float* rho = F + KRHO1;
    for (int32_t i = 1; i <= NXNYST; ++i) su[i] /= rho[i];
  }
  const float* ap = F + KAP;
  const float* pfz = pf + (iz - 1) * NXNYST;
  for (int32_t i = 1; i <= NXNYST; ++i) su[i] -= ap[i] * pfz[i];
}

}  // namespace

void BPCOEF(int32_t IDIM, int32_t ITRN, float CFAC, bool DEBUG) {
  const int32_t every = std::max(1, static_cast<int32_t>(std::lround(ENDIT[stdvar::P2])));
  const bool residual_pass = ITRN % every == 0;
  const int32_t pcor = NZ == 1 ? KD8 : K3BB;
  const int32_t pf = NZ == 1 ? KD7 : K3PHI;
  {
    const ScopedWord keep_izstep(IZSTEP), keep_iz(IZ), keep_ksu(KSU), keep_kap(KAP);
    const ScopedWord keep_first(IZEQ1), keep_last(LZLAST);
    const ScopedWord keep_skip(bfc_skip_slab_geometry, true);
    const ScopedWord keep_nxny(NXNY, NXNYST);
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      IZSTEP = IZ = iz;
      IZEQ1 = iz == 1;
      LZLAST = iz == NZ || PARAB;
      const bool debug = DEBUG && IZDB1 <= iz && iz <= IZDB2;
      if (debug) {
        PRSLB0(coefficient_slab(IQDU, KDU, iz), "dudp");
        PRSLB0(coefficient_slab(IQDV, KDV, iz), "dvdp");
        PRSLB0(pcor + (iz - 1) * NXNYST, "pcor");
        PRSLB0(pf + (iz - 1) * NXNYST, "pf");
      }
      correct_velocities(iz, CFAC, F + pcor);
      if (debug) {
        if (LSTORD(stdvar::U1)) PRSLB0(velocity_slab(stdvar::U1, iz), "u1");
        if (LSTORD(stdvar::V1)) PRSLB0(velocity_slab(stdvar::V1, iz), "v1");
      }
      if (NZ > 1) {
        KSU = IPSU + (iz - 1) * NXNYST;
        KAP = IPAP + (iz - 1) * NXNYST;
      }
      if (residual_pass) {
        slab_residual(iz, F + pf);
        if (debug) PRSLB0(KSU, "ksua");
      } else if (IDIM == 2) {
        RESID2();
        KSU = K3BB;
      }
    }
    if (residual_pass) {
      // The new residual of every slab is the solver's residual field.
      const int32_t whole = NZ > 1 ? IPSU : KSU;
      slab::copy_words(F + K3BB, F + whole, NXNYNZ);
    }
  }
  NXNY = NXNYNZ;
  if (!residual_pass && IDIM == 3) RESID3();
  if (DEBUG) {
    WRNI1("ires", residual_pass ? 1 : 0);
    WRNI1("itrn", ITRN);
    WRNI1("idim", IDIM);
  }
}

}  // namespace braxo
