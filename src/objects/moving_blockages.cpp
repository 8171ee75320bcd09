// Moving blockages: the per-slab feature words, the material/porosity consistency of a slab and
// the step-start treatment MOVBLK with its piston patches.
#include "objects/moving_blockages.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "control/cell_flags.hpp"
#include "control/setup_switches.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// The first of the n words after l that satisfies the test.
template <class Test>
bool any_word(int32_t l, int32_t n, Test test) {
  const float* f = F + l;
  for (int32_t i = 1; i <= n; ++i)
    if (test(f[i])) return true;
  return false;
}

// Patch type codes of a piston's direction of motion.
constexpr int32_t EAST = 2, WEST = 3, NORTH = 4, SOUTH = 5, HIGH = 6, LOW = 7;

// One piston patch at one step: its extent and the steps towards its motion in the previous-step
// stores (s2) and in the current stores (s1).
struct Piston {
  int32_t ixf, ixl, iyf, iyl, izf, izl;
  int32_t type;
  int32_t s2, s1;
  // Cell (i, j) of slab k has a neighbour `sign` cells along the motion inside the grid. A cell
  // on the last column, row or slab has none ahead of it, one on the first none behind it.
  bool has_neighbour(int32_t i, int32_t j, int32_t k, int32_t sign) const {
    switch (type) {
      case EAST: return sign > 0 ? i < NX : i > 1;
      case WEST: return sign > 0 ? i > 1 : i < NX;
      case NORTH: return sign > 0 ? j < NY : j > 1;
      case SOUTH: return sign > 0 ? j > 1 : j < NY;
      case HIGH: return sign > 0 ? k < NZ : k > 1;
      case LOW: return sign > 0 ? k > 1 : k < NZ;
      default: return false;
    }
  }
};

bool piston_of_step(int32_t ipat, int32_t istp, Piston& p) {
  if (!NAMPAT[ipat].view().starts_with("PISTON")) return false;
  int32_t w1 = 0, itf = 0, itl = 0;
  float type = 0.0f;
  GETPAT(ipat, w1, type, p.ixf, p.ixl, p.iyf, p.iyl, p.izf, p.izl, itf, itl);
  if (istp < itf || istp > itl) return false;
  p.type = static_cast<int32_t>(std::lround(std::fabs(type)));
  const int32_t old_slab = NXNY * NJ;
  switch (p.type) {
    case EAST: p.s2 = p.s1 = NY; break;
    case WEST: p.s2 = p.s1 = -NY; break;
    case NORTH: p.s2 = p.s1 = 1; break;
    case SOUTH: p.s2 = p.s1 = -1; break;
    case HIGH: p.s2 = old_slab, p.s1 = NFM; break;
    case LOW: p.s2 = -old_slab, p.s1 = -NFM; break;
    default: return false;  // not a direction: the patch does not move anything
  }
  return true;
}

// Previous-step store of variable n at slab k (0 when it has none).
int32_t old_store(int32_t n, int32_t k) {
  const int32_t l = M0F[NPHI3 + n];
  return l == 0 ? 0 : l + (k - 1) * NXNY * NJ;
}

// The piston has just reached cell c of slab k: its previous-step contents go into the cell d
// ahead of it, weighted by the phase volume fractions; c is left empty.
void push_cell(int32_t k, int64_t c, int64_t d) {
  const int32_t r9 = old_store(stdvar::R1, k);
  const int32_t r10 = ONEPHS ? 0 : old_store(stdvar::R2, k);
  for (int32_t n = 12; n <= NPHI; ++n) {
    const int32_t l = old_store(n, k);
    if (l == 0 || !LSOLVD(n)) continue;
    // A one-phase run has no second-phase fractions: its variables take the first phase's.
    const int32_t r = LTPHS1(n) || r10 == 0 ? r9 : r10;
    const float wc = r == 0 ? 1.0f : F[r + c], wd = r == 0 ? 1.0f : F[r + d];
    const float sum = wc + wd;
    F[l + d] = sum != 0.0f ? (wd * F[l + d] + wc * F[l + c]) / sum : 0.5f * (F[l + d] + F[l + c]);
    F[l + c] = 0.0f;
  }
  for (int32_t n : {stdvar::R1, stdvar::R2, 11}) {
    const int32_t l = old_store(n, k);
    if (l == 0) continue;
    F[l + d] += F[l + c];
    F[l + c] = 0.0f;
  }
}

// The piston has just left cell c of slab k: its current values are those of the cell behind it.
void refill_cell(int32_t k, int64_t c, int32_t s1) {
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (n == stdvar::R1 || n == stdvar::R2 || n == 11 || M0F[n] == 0 || !LSOLVD(n)) continue;
    const int64_t l = M0F[n] + int64_t{k - 1} * NFM;
    F[l + c] = F[l + c - s1];
  }
}

void move_pistons(int32_t istp) {
  Piston p{};
  for (int32_t ipat = 1; ipat <= NUMPAT; ++ipat) {
    if (!piston_of_step(ipat, istp, p)) continue;
    for (int32_t k = std::max(p.izf, 1); k <= std::min(p.izl, NZ); ++k) {
      const int32_t prps = L0WFZ(IPRPS, k);
      for (int32_t i = std::max(p.ixf, 1); i <= std::min(p.ixl, NX); ++i) {
        for (int32_t j = std::max(p.iyf, 1); j <= std::min(p.iyl, NY); ++j) {
          const int64_t c = int64_t{i - 1} * NY + j;
          const bool solid = F[prps + c] >= SOLPRP;
          const bool was_solid = LWSLD(static_cast<int32_t>(int64_t{k - 1} * NXNYST + c));
          if (solid && !was_solid && p.has_neighbour(i, j, k, 1)) push_cell(k, c, c + p.s2);
          if (!solid && was_solid && p.has_neighbour(i, j, k, -1)) refill_cell(k, c, p.s1);
        }
      }
    }
  }
}

// The slab after k, or slab 1 after the last: the step of a slab pointer.
int32_t slab_step(int32_t k) { return k >= NZ ? -(NZ - 1) * NFM : NFM; }

void restore_materials() {
  if (!LVPOR) return;
  for (int32_t k = 1; k <= NZ; ++k) {
    PRPVPR(2, k);
    if (ONEZ) continue;
    const int32_t step = slab_step(k);
    M0F[IPRPS] += step;
    M0F[VPOR] += step;
  }
}

void rebuild_flags(int32_t istp) {
  L0FACZ = L0FACE;
  if (L0FACE != 0)
    std::fill(F + L0FACE + 1, F + L0FACE + 1 + int64_t{NXNYNZ}, std::bit_cast<float>(int32_t{0}));
  for (int32_t k = 1; k <= NZ; ++k) {
    if (KZBLK != 0) SLBPRM(k);
    if (L0FACE != 0) SETOBS(k, false);
    if (ONEZ) continue;
    L0FACZ = k >= NZ ? L0FACE : L0FACZ + NXNY;
    SHFTL0(k);
  }
  // The wall-patch and mass-source bits live in the same words: put them back too.
  SETWPT(istp);
}

void debug_print(int32_t istp) {
  print_formatted("(1X,A,I6)", {"********* Print-Out from MOVBLK at ISTEP=", istp});
  WRLINE("  meanings of bits for a current cell:");
  WRLINE("   1   2   3   4   5   6   7   8   9  10  11  12  13  14");
  WRLINE(" nf  sf  ef  wf  hf  lf  nbo sbo ebo wbo hbo lbo sld vac");
  WRLINE("  15  16  17  18  19  20  21  22  23  24  25  26  27");
  WRLINE(" por nf0 sf0 ef0 wf0 hf0 lf0 nwp swp ewp wwp hwp lwp");
  for (int32_t iz = IZDB1; iz <= IZDB2; iz += std::max(NZPRIN, 1))
    for (int32_t ix = IXPRF; ix <= IXPRL; ix += std::max(NXPRIN, 1))
      for (int32_t iy = IYPRF; iy <= IYPRL; iy += std::max(NYPRIN, 1)) print_flag_line(ix, iy, iz);
  WRLINE("ZBLK after setting in MOVBLK:");
  if (KZBLK != 0) PRSLBT(KZBLK, "zblk");
  WRSTAR();
}

}  // namespace

void SLBPRM(int32_t iz) {
  if (KZBLK <= 0 || iz < 1 || iz > NZ) return;  // no feature words laid out, or no such slab
  float word = 1.0f;
  const auto differs = [](float v) { return v != 1.0f; };
  if (LEPOR && any_word(L0F(EPOR), NXNYST, differs)) word *= 2.0f;
  if (LNPOR && any_word(L0F(NPOR), NXNYST, differs)) word *= 3.0f;
  if (LHPOR && any_word(L0F(HPOR), NXNYST, differs)) word *= 5.0f;
  if (LVPOR) {
    const int32_t l = L0F(VPOR);
    if (any_word(l, NXNYST, differs)) word *= 7.0f;
    if (any_word(l, NXNYST, [](float v) { return v <= 1.0e-6f; })) word *= 13.0f;
  }
  if (LPRPS && any_word(L0F(IPRPS), NXNYST, [](float v) { return std::fabs(v) >= SOLPRP; }))
    word *= 11.0f;
  F[KZBLK + iz] = word;
}

void PRPVPR(int32_t mode, int32_t /*iz*/) {
  float* prps = F + L0F(IPRPS);
  float* vpor = F + L0F(VPOR);
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (mode == 1) {
      if (prps[i] == PORPRP || prps[i] == VACPRP) vpor[i] = 0.0f;
    } else if (vpor[i] == 0.0f) {
      if (prps[i] < PORPRP) prps[i] = PRPBLK;
    } else if (prps[i] >= PORPRP) {
      prps[i] = PRPOPN;
    }
  }
}

void MOVBLK(int32_t istp) {
  if (!INCORM) {
    WRTX40("NOTE!! Moving blockages treatment needs");
    WRTX40("   dependent variables stored in-cor...");
    error_stop(1);
  }
  if (LPRPS) {
    restore_materials();
    // Pistons do not move in a run's first step: there is no previous step to push.
    if (istp != FSTEP && L0FACE != 0) move_pistons(istp);
  }
  rebuild_flags(istp);
  LMVBLK = false;
  PATCHK(istp);
  if (DBINDX) debug_print(istp);
}

}  // namespace braxo
