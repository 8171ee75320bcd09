// FILCNV: the whole-field convection fluxes of every slab before the first sweep.
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/convection_fluxes.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "control/env/trace.hpp"
#include "finegrid/domain_tables.hpp"
#include "props/property_routing.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

constexpr float NO_INITIAL_VALUE = 1.0E10f;

// A property that the property routing computes, with its selector and the pointer words of its
// current and high slab.
struct ComputedProperty {
  int32_t prop;
  int32_t selector;
  bool varies;
  int32_t* current;
  int32_t* high;
};

// The properties of the slab (current and high slab) that the routing computes, unless a stored
// field of the property was read from the restart file or has its own initial value.
void evaluate_properties(int32_t iz) {
  const ComputedProperty list[] = {
      {14, ISPH1, VARCP1, &KCP1, &KCP1H}, {10, TEMP1, VART1, &KT1, &KT1H},
      {1, DEN1, VARRH1, &KRHO1, &KRHO1H}, {11, TEMP2, VART2, &KCP2H, &KT2H},
      {3, DEN2, VARRH2, &KRHO2, &KRHO2H}, {15, ISPH2, VARCP2, &KCP2, &KT2L}};
  const int32_t mode = PARAB ? 0 : 1;
  for (const ComputedProperty& c : list) {
    if (!c.varies) continue;
    if (ONEPHS && (c.prop == 11 || c.prop == 3 || c.prop == 15)) continue;
    if (c.selector > 0) {
      if (RSTFLD || FIINIT[c.selector] != NO_INITIAL_VALUE) continue;
      *c.current = L0F(c.selector);
      if (iz < NZ) *c.high = L0F(c.selector) + NFM;
    }
    INDPRP(c.prop, mode);
    if (iz < NZ && NZ > 1) {
      ScopedWord<int32_t> high(IGSH, 1);
      INDPRP(c.prop, mode);
    }
  }
}

// The stores of one phase for the fill.
struct FillPhase {
  int32_t e, n, h;        // whole-field flux stores (0: none), slab 1
  int32_t u, v, w;        // velocity slabs (0: none)
  int32_t rho, rho_high;  // densities
  int32_t r, r_high;      // volume fractions (0: one phase)
  bool r_complement;      // the fraction is 1 - r (R1 from R2)
};

float fraction(const FillPhase& p, bool high, int32_t c) {
  if (p.r == 0) return 1.0f;
  const float v = F[(high ? p.r_high : p.r) + c];
  return p.r_complement ? 1.0f - v : v;
}

// The fluxes of slab iz of one phase, cell by cell.
void fill_slab(const FillPhase& p, int32_t iz) {
  const int64_t off = static_cast<int64_t>(iz - 1) * NXNY;
  const bool last_slab = iz == NZ;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (LZSLD(i)) {
        for (int32_t s : {p.e, p.n, p.h})
          if (s > 0) F[s + off + i] = 0.0f;
        continue;
      }
      if (p.e > 0 && p.u > 0) {
        const float u = F[p.u + i];
        float flux = 0.0f;
        if (!LZEF(i) && (ix < NX || XCYCLE)) {
          // Across the x-cyclic seam the upwind cell is the first column's.
          const int32_t east = ix < NX ? i + NY : i + NY - NXNY;
          const int32_t j = u > 0.0f ? i : east;
          flux = u * F[p.rho + j] * F[KD1 + i] * fraction(p, false, j);
        }
        F[p.e + off + i] = flux;
      }
      if (p.n > 0 && p.v > 0) {
        const float v = F[p.v + i];
        float flux = 0.0f;
        if (!LZNF(i) && iy < NY) {
          const int32_t j = v > 0.0f ? i : i + 1;
          flux = v * F[p.rho + j] * F[KD2 + i] * fraction(p, false, j);
        }
        F[p.n + off + i] = flux;
      }
      if (p.h > 0 && p.w > 0) {
        const float w = F[p.w + i];
        float flux = 0.0f;
        if (!LZHF(i) && !last_slab) {
          const bool up = w > 0.0f;
          const float rho = up ? F[p.rho + i] : F[p.rho_high + i];
          flux = w * rho * F[KD3 + i] * fraction(p, !up, i);
        }
        F[p.h + off + i] = flux;
      }
    }
  }
}

// The stores of phase `phase` (1 or 2) for the current slab.
FillPhase phase_stores(int32_t phase) {
  FillPhase p{};
  const bool two = !ONEPHS;
  auto velocity = [](int32_t own, int32_t first) {
    if (LSTORD(own)) return L0F(own);
    return LSTORD(first) ? L0F(first) : 0;
  };
  if (phase == 1) {
    p = {I1E, I1N, I1H, velocity(3, 3), velocity(5, 5), velocity(7, 7), KRHO1, KRHO1H, 0, 0,
         false};
    if (two) {
      if (LSTORD(stdvar::R1)) {
        p.r = L0F(stdvar::R1);
        p.r_high = p.r + NFM;
      } else if (LSTORD(stdvar::R2)) {
        p.r = L0F(stdvar::R2);
        p.r_high = p.r + NFM;
        p.r_complement = true;
      }
    }
  } else {
    p = {I2E, I2N, I2H, velocity(4, 3), velocity(6, 5), velocity(8, 7), KRHO2, KRHO2H, 0, 0,
         false};
    if (LSTORD(stdvar::R2)) {
      p.r = L0F(stdvar::R2);
      p.r_high = p.r + NFM;
    }
  }
  if (p.rho_high <= 0) p.rho_high = p.rho;
  return p;
}

void fill_domain() {
  ScopedWord<Logical> first_slab(IZEQ1);
  ScopedWord<bool> last_slab(IZEQNZ);
  ScopedWord<Logical> inifld(INIFLD);
  ScopedWord<Logical> cyclic(XCYCLE);
  ScopedWord<int32_t> facz(L0FACZ);
  ScopedWord<int32_t> sweep(ISWEEP, FSWEEP);
  ScopedWord<int32_t> iteration(ITHYD, 1);
  ScopedWord<int32_t> izstep(IZSTEP);
  ScopedWord<int32_t> iz_word(IZ);
  ScopedWord<int32_t> nxny(NXNY, NX * NY);
  // The property pointer words are given back as they were: the stores they name before the
  // fill (the property stores of the storage layout) stay in use after it.
  ScopedWord<int32_t> kept[] = {ScopedWord<int32_t>(KT1),  ScopedWord<int32_t>(KT1H),
                                ScopedWord<int32_t>(KRHO1), ScopedWord<int32_t>(KRHO1H),
                                ScopedWord<int32_t>(KCP1), ScopedWord<int32_t>(KCP1H),
                                ScopedWord<int32_t>(KCP2H), ScopedWord<int32_t>(KT2H),
                                ScopedWord<int32_t>(KRHO2), ScopedWord<int32_t>(KRHO2H),
                                ScopedWord<int32_t>(KCP2), ScopedWord<int32_t>(KT2L)};
  INIFLD = VARRH1 || VARRH2;

  // Constant properties.
  if (DEN1 <= 0 && !VARRH1 && KRHO1 > 0) FILLNXY(KRHO1, RHO1);
  if (ISPH1 <= 0 && !VARCP1 && KCP1 > 0) FILLNXY(KCP1, CP1);
  if (!ONEPHS) {
    if (DEN2 <= 0 && !VARRH2 && KRHO2 > 0) FILLNXY(KRHO2, RHO2);
    if (ISPH2 <= 0 && !VARCP2 && KCP2 > 0) FILLNXY(KCP2, CP2);
  }
  float previous = 1.0f;
  if (!BFC) {
    CPYNXY(KD1, KXYAE);
    CPYNXY(KD2, KXYAN);
    CPYNXY(KD3, KXYAH);
  }
  const int32_t unit = IDAT[15];
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    IZSTEP = IZ = iz;
    IZEQ1 = iz == 1;
    IZEQNZ = iz == NZ;
    XCYCLE = KZXCY > 0 && F[KZXCY + iz] != 0.0f && KYZAW > 0;
    L0FACZ = iz == 1 ? L0FACE : L0FACE + (iz - 1) * NXNY;
    if (!INCORM) {
      if (iz == 1) {
        REDSLB(unit, 1, M0FRST, NM);
        if (NZ > 1) REDSLB(unit, 2, M0FRST + NFM, NM);
      } else {
        COPYN(M0FRST, M0FRST + NFM, NFM);
        if (iz < NZ) REDSLB(unit, iz + 1, M0FRST + NFM, NM);
      }
    }
    evaluate_properties(iz);
    if (BFC) {
      // The projected face areas of the slab's cells (an item not stored leaves its store).
      REDNUM(APROJE, iz, KD1, NXNY);
      REDNUM(APROJN, iz, KD2, NXNY);
      REDNUM(APROJH, iz, KD3, NXNY);
    } else {
      const float ratio = F[KZDZ + iz] / previous;
      SCLNXY(KD1, ratio);
      SCLNXY(KD2, ratio);
    }
    fill_slab(phase_stores(1), iz);
    if (!ONEPHS) fill_slab(phase_stores(2), iz);
    if (!BFC) previous = F[KZDZ + iz];
    if (INCORM) {
      ISHFNZ(0, M0F, NPHI3, iz < NZ ? NFM : -NZM1 * NFM);
    } else {
      WRTSLB(-unit, iz, M0FRST, NM);
    }
  }
  if (!INCORM) {
    REDSLB(unit, 1, M0FRST, NM);
    if (NZ > 1) REDSLB(unit, 2, M0FRST + NFM, NM);
  }
}

}  // namespace

void FILCNV() {
  const bool trace = FLAG || DBCONV;
  if (trace) BANNER(1, "filcnv", 0);
  if (NUMDMN > 1) {
    for (int32_t d = 1; d <= NUMDMN; ++d) {
      IDMN = d;
      CELLRG();
      fill_domain();
    }
    IDMN = 1;
    CELLRG();
  } else {
    fill_domain();
  }
  if (trace) BANNER(2, "filcnv", 0);
}

}  // namespace braxo
