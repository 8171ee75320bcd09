// A small laid-out run for the solver tests: the slab and whole-field equation sets, the work
// slabs and solver stores placed one after another as the storage layout places them (AP, SU
// and the links contiguous; the K3BB store followed by the whole-field solver stores; KD7..KD12
// followed by the conjugate-gradient store KDSTAG), the plane stores of the block corrections,
// the x-cyclic stores, the user-set block stores, the cell flags and the user-reserved block.
// Every laid-out word starts as a NaN, so a kernel that reads a word it has not written shows.
//
// Manufactured sets: a solution X* is chosen, the links are built for a kind of problem, and SU
// follows from the difference form in double precision, so that X* solves the set exactly.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "solvers/gauss_seidel.hpp"
#include "solvers/solver_state.hpp"
#include "support/global_state.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo::testing_support {

// Kinds of manufactured problems.
enum class Kind { Diffusion, Upwind, Anisotropic };

// An equation set in double precision over a range of nx*ny*nz cells (index 1..n; 0 unused).
struct ManufacturedSet {
  int32_t nx = 1, ny = 1, nz = 1;
  bool cyclic = false;  // x links of the first and last columns wrap round
  std::vector<double> ap, su, ae, aw, an, as, ah, al, xstar;
  int32_t cells() const { return nx * ny * nz; }
  int32_t cell(int32_t ix, int32_t iy, int32_t iz) const {
    return iy + (ix - 1) * ny + (iz - 1) * nx * ny;
  }
  // SU from the difference form: AP*X* - sum of a_nb*(X*_nb - X*).
  void make_sources() {
    su.assign(static_cast<size_t>(cells()) + 1, 0.0);
    for (int32_t c = 1; c <= cells(); ++c) su[c] = ap[c] * xstar[c] - link_sum(xstar, c);
  }
  // sum over the neighbours of a_nb*(v_nb - v) at cell c.
  double link_sum(const std::vector<double>& v, int32_t c) const {
    const int32_t nslab = nx * ny;
    const int32_t iz = (c - 1) / nslab + 1;
    const int32_t j = c - (iz - 1) * nslab;
    const int32_t ix = (j - 1) / ny + 1;
    const int32_t iy = j - (ix - 1) * ny;
    double s = 0.0;
    if (iy < ny) s += an[c] * (v[c + 1] - v[c]);
    if (iy > 1) s += as[c] * (v[c - 1] - v[c]);
    if (ix < nx) s += ae[c] * (v[c + ny] - v[c]);
    if (ix > 1) s += aw[c] * (v[c - ny] - v[c]);
    if (cyclic && nx > 1 && ix == nx) s += ae[c] * (v[c - (nx - 1) * ny] - v[c]);
    if (cyclic && nx > 1 && ix == 1) s += aw[c] * (v[c + (nx - 1) * ny] - v[c]);
    if (iz < nz) s += ah[c] * (v[c + nslab] - v[c]);
    if (iz > 1) s += al[c] * (v[c - nslab] - v[c]);
    return s;
  }
  // Sum of |residual| of the original set at v.
  double residual_sum(const std::vector<double>& v) const {
    double s = 0.0;
    for (int32_t c = 1; c <= cells(); ++c) s += std::fabs(su[c] + link_sum(v, c) - ap[c] * v[c]);
    return s;
  }
};

// Builds a set of the given kind: links toward cells outside the range are zero (except the
// periodic x links of a cyclic set). seed fixes X* and the coefficients.
inline ManufacturedSet make_set(Kind kind, int32_t nx, int32_t ny, int32_t nz, bool cyclic,
                                uint32_t seed) {
  ManufacturedSet m;
  m.nx = nx;
  m.ny = ny;
  m.nz = nz;
  m.cyclic = cyclic;
  const size_t n = static_cast<size_t>(m.cells()) + 1;
  for (auto* v : {&m.ap, &m.ae, &m.aw, &m.an, &m.as, &m.ah, &m.al, &m.xstar}) v->assign(n, 0.0);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // Face fluxes of a uniform stream for the upwind kind.
  const double fx = 0.8, fy = -0.5, fz = 0.6;
  for (int32_t iz = 1; iz <= nz; ++iz) {
    for (int32_t ix = 1; ix <= nx; ++ix) {
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t c = m.cell(ix, iy, iz);
        const double d = 0.5 + u(gen);
        double dx = d, dy = d, dz = d;
        if (kind == Kind::Anisotropic) dy = 50.0 * d;
        m.xstar[c] = std::sin(0.7 * ix) * std::cos(0.4 * iy) + 0.3 * iz + 0.2 * (u(gen) - 0.5);
        m.ap[c] = 0.05 + 0.1 * u(gen);
        const bool east = ix < nx || (cyclic && nx > 1);
        const bool west = ix > 1 || (cyclic && nx > 1);
        if (kind == Kind::Upwind) {
          m.ae[c] = east ? dx + std::max(-fx, 0.0) : 0.0;
          m.aw[c] = west ? dx + std::max(fx, 0.0) : 0.0;
          m.an[c] = iy < ny ? dy + std::max(-fy, 0.0) : 0.0;
          m.as[c] = iy > 1 ? dy + std::max(fy, 0.0) : 0.0;
          m.ah[c] = iz < nz ? dz + std::max(-fz, 0.0) : 0.0;
          m.al[c] = iz > 1 ? dz + std::max(fz, 0.0) : 0.0;
        } else {
          m.ae[c] = east ? dx : 0.0;
          m.aw[c] = west ? dx : 0.0;
          m.an[c] = iy < ny ? dy : 0.0;
          m.as[c] = iy > 1 ? dy : 0.0;
          m.ah[c] = iz < nz ? dz : 0.0;
          m.al[c] = iz > 1 ? dz : 0.0;
        }
      }
    }
  }
  if (kind != Kind::Upwind) {
    // Diffusion links are symmetric: each minus link is the plus link of the neighbour.
    for (int32_t iz = 1; iz <= nz; ++iz) {
      for (int32_t ix = 1; ix <= nx; ++ix) {
        for (int32_t iy = 1; iy <= ny; ++iy) {
          const int32_t c = m.cell(ix, iy, iz);
          if (iy > 1) m.as[c] = m.an[c - 1];
          if (ix > 1) m.aw[c] = m.ae[c - ny];
          if (iz > 1) m.al[c] = m.ah[c - nx * ny];
          if (cyclic && nx > 1 && ix == 1) m.aw[c] = m.ae[c + (nx - 1) * ny];
        }
      }
    }
  }
  m.make_sources();
  return m;
}

// Fixes cells by a FIXVAL coefficient: AP and SU raised so that X* still holds there.
inline void fix_cells(ManufacturedSet& m, std::initializer_list<int32_t> cells, double fixval) {
  for (int32_t c : cells) {
    m.ap[c] += fixval;
    m.su[c] += fixval * m.xstar[c];
  }
}

// Makes cells solid as the assembly leaves them: no links between a solid cell and its
// neighbours, its own AP and SU keeping X* there.
inline void make_solid(ManufacturedSet& m, std::initializer_list<int32_t> cells) {
  const int32_t ny = m.ny, ns = m.nx * m.ny, n = m.cells();
  for (int32_t c : cells) {
    m.an[c] = m.as[c] = m.ae[c] = m.aw[c] = m.ah[c] = m.al[c] = 0.0;
    if (c + 1 <= n) m.as[c + 1] = 0.0;
    if (c - 1 >= 1) m.an[c - 1] = 0.0;
    if (c + ny <= n) m.aw[c + ny] = 0.0;
    if (c - ny >= 1) m.ae[c - ny] = 0.0;
    if (c + ns <= n) m.al[c + ns] = 0.0;
    if (c - ns >= 1) m.ah[c - ns] = 0.0;
    m.ap[c] = 1.0;
  }
  m.make_sources();
}

class SolverRun : public ::testing::Test {
 protected:
  static constexpr int32_t kVar = 16;  // the variable solved (no special role)
  static constexpr int32_t kNphi = 20;
  static constexpr int32_t kMaxBlk = 4;
  static constexpr int32_t kScreenUnit = 61;

  void SetUp() override { reset_global_state(); }
  void TearDown() override { reset_global_state(); }

  // Lays out a run of nx*ny*nz cells.
  void lay_out(int32_t nx, int32_t ny, int32_t nz) {
    reset_global_state();
    FREFTB[6].LU = kScreenUnit;
    NX = nx;
    NY = ny;
    NZ = nz;
    const int32_t nxy = nx * ny, nxyz = nxy * nz;
    NXNYST = nxy;
    NXNYNZ = nxyz;
    NYST = ny;
    NYM1 = ny - 1;
    NFM = nxy;
    NPHI = kNphi;
    NPHI4 = 4 * kNphi;
    TINY = 1.0e-10f;
    GREAT = 1.0e20f;
    TLPX = -1000.0f;
    for (int k = 1; k <= 10; ++k) TLPXN(k) = TLPX - 10.0f * static_cast<float>(k);
    FIXVAL = 1.0e10f;
    HEATBL = -2001.0f, READFI = -2002.0f, ZMOVE = -2003.0f, OPPVAL = -2004.0f;
    SAME = -2005.0f, FIXFLU = -2006.0f, FILE = -2008.0f, CONDFILE = -2009.0f;
    IZSTEP = 1;
    ISWEEP = 1;
    ISTEP = 1;
    LSWEEP = 100;
    MAXBLK = kMaxBlk;
    for (int v = 1; v <= kNphi; ++v) {
      NAME[v] = "V" + std::to_string(v);
      ISLN[v] = 2;
      ITERMS[v] = 5 * 11;
      LITER[v] = 100;
      VARMIN[v] = 1.0e10f;
      VARMAX[v] = 1.0e10f;
    }

    start_layout();
    auto block = [](int32_t& l0, int32_t words) {
      NXNY = words;
      ALLOC1(l0, true);
    };
    // The K group's slab equation set and work slabs.
    for (int32_t* k : {&KAP, &KSU, &KAE, &KAW, &KAN, &KAS, &KAH, &KAL}) block(*k, nxy);
    block(KSU2, nxy);
    for (int32_t* k : {&KD1, &KD2, &KD3, &KD4, &KD5, &KD6, &KD7, &KD8, &KD9, &KD10, &KD11, &KD12})
      block(*k, nxy);
    block(KDSTAG, 9 * nxy);
    solver_room_end_slab = KDSTAG + 9 * nxy;
    // The whole-field equation sets of both phases.
    for (int32_t* k : {&K3PHI, &IPAP, &IPSU, &IPAE, &IPAW, &IPAN, &IPAS, &IPAH, &IPAL, &IPAP2,
                       &IPSU2, &IPAE2, &IPAW2, &IPAN2, &IPAS2, &IPAH2, &IPAL2})
      block(*k, nxyz);
    // The whole-field solver stores behind K3BB.
    for (int32_t* k : {&K3BB, &IPAWD, &IPAED, &IPASD, &IPAND, &IPALD, &IPAHD}) block(*k, nxyz);
    block(IPBIGD, 14 * nxyz);
    solver_room_end_whole = IPBIGD + 14 * nxyz;
    // Plane stores (two extra words each).
    for (int32_t* k : {&KXAPF, &KXAEF, &KXAWF, &KXD, &KX1D, &KX2D, &KXSUF, &KXPP}) block(*k, nx + 2);
    for (int32_t* k : {&KYAPF, &KYANF, &KYASF, &KYD, &KY1D, &KY2D, &KYSUF, &KYPP}) block(*k, ny + 2);
    for (int32_t* k : {&KZAPF, &KZAHF, &KZALF, &KZD, &KZ1D, &KZ2D, &KZSUF, &KZPP}) block(*k, nz + 2);
    // User-set blocks.
    for (int32_t* k : {&KACO, &KUCO, &KLCO}) block(*k, kMaxBlk * kMaxBlk);
    for (int32_t* k : {&KCR, &KRS}) block(*k, kMaxBlk);
    // Stored fields used by the tests (slab k NFM words after slab k-1).
    block(blok_store, nxyz);
    block(copy_store, nxyz);
    block(cp_store, nxyz);
    block(tlink_store, nxyz);
    block(L0USER, 3 * nxyz);
    NFUSER = 3 * nxyz;
    // Per-solved-variable tables.
    block(L0TTRS, kNphi);
    block(L0TTFL, kNphi);
    const int32_t end_of_nans = NFTOT;
    // Integer and flag words, not NaN-filled: x-cyclic stores, slab marks, cell flags, tables.
    block(KYZAW, ny * nz);
    block(KYZAE, ny * nz);
    block(KZXCY, nz);
    block(L0FACE, nxyz);
    block(L0ISL, kNphi);
    block(L0IST, kNphi);
    block(L0ST, 2 * kNphi);
    NXNY = nxy;
    L0FACZ = L0FACE;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t i = NGUARD + 1; i <= end_of_nans; ++i) F[i] = nan;
    for (int32_t i = end_of_nans + 1; i <= NFTOT; ++i) F[i] = 0.0f;
    for (int32_t i = 1; i <= nxyz; ++i) set_word_int(L0FACE + i, 0);
    for (int32_t v = 1; v <= kNphi; ++v) F[L0ISL + v] = static_cast<float>(v);
    for (int32_t i = 1; i <= kNphi; ++i) F[L0TTRS + i] = F[L0TTFL + i] = 0.0f;
    // No x-cyclic stores unless a test asks for them.
    stored_locations.clear();
    x_cyclic_stores = {KYZAW, KYZAE};
    KYZAW = KYZAE = 0;
    gauss_seidel_cleared = false;
    reset_solver_run_state();
  }

  // Makes the run x-cyclic with every slab marked cyclic.
  void make_x_cyclic() {
    KYZAW = x_cyclic_stores.first;
    KYZAE = x_cyclic_stores.second;
    for (int32_t iz = 1; iz <= NZ; ++iz) F[KZXCY + iz] = 1.0f;
    XCYCLE = true;
  }

  // Variable v stored in one of the test stores (slab k NFM words after slab k-1).
  void store_variable(int32_t v, int32_t l0) {
    M0F[v] = l0;
    stored_locations.push_back(l0);
    const int32_t k = static_cast<int32_t>(stored_locations.size());
    F[L0IST + v] = static_cast<float>(k);
    F[L0ST + k] = static_cast<float>(v);
    NSTO = k;
    for (int32_t j = 1; j <= k; ++j) set_word_int(L0ST + NSTO + j, stored_locations[j - 1]);
  }

  void set_whole_field(int32_t v) { ISLN[v] = 2 * 5; }

  // The set into the whole-field stores (first phase) or the slab stores.
  void load(const ManufacturedSet& m, bool whole) {
    const int32_t l[] = {whole ? IPAP : KAP, whole ? IPSU : KSU, whole ? IPAE : KAE,
                         whole ? IPAW : KAW, whole ? IPAN : KAN, whole ? IPAS : KAS,
                         whole ? IPAH : KAH, whole ? IPAL : KAL};
    const std::vector<double>* a[] = {&m.ap, &m.su, &m.ae, &m.aw, &m.an, &m.as, &m.ah, &m.al};
    for (int k = 0; k < 8; ++k) {
      for (int32_t c = 1; c <= m.cells(); ++c) F[l[k] + c] = static_cast<float>((*a[k])[c]);
    }
  }

  std::vector<double> solution(int32_t l0, int32_t n) const {
    std::vector<double> x(static_cast<size_t>(n) + 1, 0.0);
    for (int32_t c = 1; c <= n; ++c) x[c] = F[l0 + c];
    return x;
  }

  static double max_error(const ManufacturedSet& m, const std::vector<double>& x) {
    double e = 0.0;
    for (int32_t c = 1; c <= m.cells(); ++c) e = std::max(e, std::fabs(x[c] - m.xstar[c]));
    return e;
  }
  static double max_abs(const std::vector<double>& v) {
    double e = 0.0;
    for (size_t c = 1; c < v.size(); ++c) e = std::max(e, std::fabs(v[c]));
    return e;
  }

  int32_t blok_store = 0, copy_store = 0, cp_store = 0, tlink_store = 0;
  std::vector<int32_t> stored_locations;
  std::pair<int32_t, int32_t> x_cyclic_stores;
};

}  // namespace braxo::testing_support
