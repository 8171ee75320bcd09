// CONVEC, ADVEL, UPWDEN, POROBJ and COEF: face fluxes and velocity-correction coefficients of a
// face direction.
#include "assembly/convection_fluxes.hpp"

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
#include "bfc/body_fitted_assembly_hooks.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/diag/slab_routines.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "objects/object_plates.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "assembly/assembly_kernels.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

// Face fluxes are built here in place: CONVEC takes one slab store of face velocities through
// plates, added velocity, area, donor density, volume fraction and solid blocking. COEF gives the
// velocity-correction coefficients similar donor weighting. The steps share donor_store and
// donor_valid: the first step that needs upwind cells finds them from the sign of the face values,
// and later steps reuse them until the flag is cleared. NDIR and flux_phase must describe the
// direction and phase in hand before a call.
int32_t user_flux_store() { return KD9; }

// The sign of the table entry is dropped, so -4 gives 4. An entry of 0 gives NSOL + 1, an index
// just past 1..NSOL: with NSOL = 6 it is 7.
int32_t solved_entry(int32_t n) {
  const int32_t k = std::abs(word_nint(static_cast<int64_t>(L0ISL) + n));
  return k != 0 ? k : NSOL + 1;
}

namespace {

constexpr int32_t SOLID_BIT = 13;
constexpr int32_t EWALL = 17, NWALL = 19, HWALL = 21;

// Group 8 section 8: the user may change the fluxes of direction NDIR in the work slab.
void user_flux_hook(int32_t l) {
  // The user's routine works on a copy, and whatever it leaves there replaces L. The contents of
  // KD9 are lost at each call, so nothing may be kept there across it.
  const int32_t t = user_flux_store();
  CPYNXY(t, l);
  user_hook_direction = NDIR;
  GR(8, 8);
  CPYNXY(l, t);
}

// Donor-cell indices of direction NDIR from the signs of the face values LV.
void compute_donors(int32_t lv) {
  CNVDAC(donor_store, NDIR, flux_phase.first, lv);
  if (donor_store == 0) {
    WRTX40("no donor-cell store for a face direction");
    WRNI2("ndir", NDIR, "iphs", flux_phase.iphs);
    error_stop(1);
  }
  donor_valid = true;
}

// The offset handed to the donor products of the high direction, when the high-slab store is not
// one slab stride above the current one.
int32_t high_offset(int32_t current, int32_t high) {
  // With current = 1000 and NFM = 500, a high store at 1500 gives 0 and one at 1800 gives 300.
  return NDIR == 5 ? high - current - NFM : 0;
}

// Faces next to a solid cell carry no flux. `up` is the slab of the cells relative to the
// current one (1 for the z-staggered cell of W1).
void block_solid_faces(int32_t l, int32_t up) {
  const bool high = NDIR == 5;
  // Only high faces touch the next slab, so solids there matter to no other direction.
  if (!(SOLIDM || (high && SOLIDN))) return;
  float* f = F + l;
  auto solid = [](int32_t slabs_up, int32_t i) {
    // Outside parabolic runs, slabs beyond NZ count as not solid, which keeps the flag lookup
    // within the domain.
    if (!PARAB && IZSTEP + slabs_up > NZ) return false;
    return BITTST(word_int(static_cast<int64_t>(L0FACZ) + static_cast<int64_t>(slabs_up) * NXNY + i),
                  SOLID_BIT);
  };
  if (NDIR == 1) {
    for (int32_t i = 1; i <= NXNY - 1; ++i)
      if (solid(up, i) || solid(up, i + 1)) f[i] = 0.0f;
  } else if (NDIR == 3) {
    for (int32_t i = 1; i <= NXM1NY; ++i)
      if (solid(up, i) || solid(up, i + NY)) f[i] = 0.0f;
  } else if (high) {
    for (int32_t i = 1; i <= NXNY; ++i) {
      // A high face lies between two slabs, so a solid cell on either side shuts it. A parabolic
      // run looks at the current slab alone, whatever `up` is.
      const bool shut = PARAB ? solid(0, i) : solid(up, i) || solid(up + 1, i);
      if (shut) f[i] = 0.0f;
    }
  }
}

}  // namespace

void CONVEC(int32_t l, float vadd, int32_t a, bool lrho, int32_t mode) {
  NAMSUB = "CONVEC";
  const bool trace = FLAG || flux_debug;
  if (trace) {
    BANNER(1, "convec", 0);
    WRNI1("ndir", NDIR);
  }
  // Plates are applied before ADVEL, so the added velocity is not reduced by them. Plates that
  // have a porosity are passed over here.
  if (LPLTPA && !object_list.empty()) POROBJ(NDIR, 1, l, true);
  if (flux_debug) PRSLB0(l, "no-1");
  if (vadd != 0.0f) ADVEL(vadd, l);
  MULNXY(l, a);
  if (flux_debug) PRSLB2(l, "areadvel", a, "kd");
  if (HOL || SURF) user_flux_hook(l);

  // Donors left by an earlier call belong to other face values, perhaps of another direction.
  donor_valid = false;
  // Passing L twice works because the donors are taken from its signs before the density
  // multiplies it. With SURF or MOVBFC the density is left to the UCONV branch, after the user's
  // routine has seen the fluxes.
  if (!(SURF || MOVBFC) && lrho) UPWDEN(l, l);
  if (flux_debug) PRSLB0(l, "dm51");

  const FluxPhase& p = flux_phase;
  if (weight_by_fraction && p.vf > 0) {
    if (PARAB && NDIR == 5) {
      MULANXY(l, p.vf);
    } else {
      // If the density step has already found the donors, they serve here too, so density and
      // fraction come from the same upwind cell.
      if (!donor_valid) compute_donors(l);
      SLBRN2(l, p.vf, donor_store, p.first ? high_offset(p.vf, p.vf_high) : 0);
    }
    if (flux_debug) PRSLB0(l, "dm52");
  }
  if (UCONV) {
    user_flux_hook(l);
    if ((MOVBFC || SURF) && lrho) UPWDEN(l, l);
  }
  // No product here needs these donors; they are found so that donor_store is filled on return
  // even when the density is uniform.
  if (density_varies_with_pressure && p.unit_density && !donor_valid) compute_donors(l);
  // Blocking comes last so that nothing added by ADVEL or the user's routine crosses a solid face.
  block_solid_faces(l, mode == 3 ? 1 : 0);
  if (trace) {
    WRNI1("ndir", NDIR);
    PRSLB0(l, "norm");
    BANNER(2, "convec", 0);
  }
  NAMSUB = "convec";
}

void ADVEL(float vadd, int32_t l) {
  if (ISTLPX(vadd)) {
    const int32_t t = user_flux_store();
    // Cells that the user's routine does not set then add nothing.
    ZERNXY(t);
    user_hook_direction = NDIR;
    // North, east and high use sections 1, 3 and 5 for phase 1, and one more for phase 2: an east
    // face of phase 2 calls section 4.
    const int32_t section = (NDIR == 3 ? 1 : NDIR == 1 ? 3 : 5) + (flux_phase.first ? 0 : 1);
    GR(8, section);
    ADDNXY(l, t);
  } else {
    ADDCNXY(l, vadd);
  }
  if (flux_debug) PRSLB0(l, "adnorm");
}

void UPWDEN(int32_t l, int32_t lv) {
  const FluxPhase& p = flux_phase;
  if (p.rho <= 0) return;
  if (PARAB && NDIR > 4) {
    MULNXY(l, p.rho);
    return;
  }
  // LV is read only when no valid donors exist; otherwise the earlier choice stands.
  if (!donor_valid) compute_donors(lv);
  SLBRND(l, p.rho, donor_store, high_offset(p.rho, p.rho_high));
}

void POROBJ(int32_t ndir, int32_t ivar, int32_t l, bool lskip) {
  if (ivar == stdvar::H1 || ivar == ITEM1) return;
  const int32_t plate = ndir == 3 ? EWALL : ndir == 1 ? NWALL : ndir == 5 ? HWALL : 0;
  if (plate == 0) return;
  for (const ObjectPatch& o : object_list) {
    if (!INCDOM(o.patch)) continue;
    // The sign of the type is ignored: -17 and 17 both mean an east plate.
    if (static_cast<int32_t>(std::lround(std::fabs(o.type))) != plate) continue;
    if (IZ < o.izf || IZ > o.izl || !LPBIT3(o.patch)) continue;
    float factor = 0.0f;
    if (LPBIT4(o.patch)) {
      if (lskip) continue;
      factor = OBJPOR(false, o.patch, LPBIT1(o.patch));
    }
    for (int32_t ix = o.ixf; ix <= o.ixl; ++ix)
      for (int32_t iy = o.iyf; iy <= o.iyl; ++iy) {
        const int64_t k = static_cast<int64_t>(l) + iy + static_cast<int64_t>(ix - 1) * NY;
        F[k] = F[k] * factor;
      }
  }
}

void COEF(int32_t d, int32_t a, int32_t cp, int32_t sp, int32_t sm, int32_t lv, int32_t cm) {
  if (cp <= 0) return;
  const FluxPhase& p = flux_phase;
  if (d > 0) {
    PRODNXY(cp, d, a);
  } else {
    ZERNXY(cp);  // no d store: the velocity of this direction is not corrected
  }
  if (DENPCO) {
    // The density must follow the signs of this call's LV, not donors kept from before.
    donor_valid = false;
    UPWDEN(cp, lv);
  }
  if (!EQUVEL && !EQDVDP && weight_by_fraction && p.vf > 0) {
    if (PARAB && NDIR == 5) {
      MULNXY(cp, p.vf);
    } else {
      if (!donor_valid) compute_donors(lv);
      SLBRND(cp, p.vf, donor_store, p.first ? high_offset(p.vf, p.vf_high) : 0);
    }
  }
  if (NONORT) {
    // The pressure correction moves the face-normal velocity: the face's own metric ratio.
    scale_by_face_ratio(cp, NDIR == 3 ? MFAEPE : NDIR == 1 ? MFANPN : MFAHPH, false);
  }
  if (cm > 0) {
    if (NDIR == 5) {
      // In the high direction CM gathers both phases: phase 1 overwrites it and phase 2 adds, so
      // phase 1 must come first.
      if (p.first) {
        CPYNXY(cm, cp);
      } else {
        ADDNXY(cm, cp);
      }
    } else {
      NEXTXY(NDIR + 1, cm, cp);
    }
  }
  if ((DENPCO || STEADY) && density_varies_with_pressure && p.drh > 0) ADDAMNXY(p.ap, lv, p.drh);
  if (!EQDVDP) {
    if (sp > 0) ADDNXY(sp, cp);
    if (sm > 0 && cm > 0) ADDNXY(sm, cm);
  }
  if (STRA && LSG57) {
    ZSOLNXY(cp);
    if (cm > 0) ZSOLNXY(cm);
  }
  if (flux_debug) {
    WRTX40("final coefficient debug from coef");
    WRNI1("ndir", NDIR);
    PRSLB2(cp, "kcop", cm, "kcom");
  }
}

}  // namespace braxo
