// FLXPH, FLNSEW, DIVSLD and FLORES: face and time-direction mass fluxes of a slab.
#include "assembly/face_fluxes.hpp"

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/convection_fluxes.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "control/main_loop_words.hpp"
#include "control/setup_switches.hpp"
#include "objects/cut_cell_areas.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

int32_t inflow_entry(int32_t mphi) { return solved_entry(ONEPHS ? 1 : mphi); }

void add_phase_flows(int32_t mphi, int32_t l, bool boundary) {
  if (l <= 0 || EQUVEL || mphi == stdvar::RS) return;
  const FluxPhase& p = flux_phase;
  // The pressure correction divides the phase's mass error by its density (FLUX, stage 2) unless
  // the density is the unit constant or DENPCO keeps mass units; GALA forms it from volume flows
  // in one phase, and forms its own residual of two.
  const bool volume = !(p.unit_density || DENPCO || (GALA && !ONEPHS)) && p.rho > 0;
  const float* f = F + l;
  const float* rho = volume ? F + p.rho : nullptr;
  float mass = 0.0f, correction = 0.0f;
  for (int32_t i = 1; i <= NXNY; ++i) {
    mass += std::fabs(f[i]);
    correction += volume ? std::fabs(f[i]) / (TINY + rho[i]) : std::fabs(f[i]);
  }
  phase_mass_flow[p.first ? 1 : 2] += mass;
  phase_correction_flow[p.first ? 1 : 2] += correction;
  if (boundary) phase_boundary_flow[p.first ? 1 : 2] += correction;
}

void add_flow_magnitudes(int32_t mphi, int32_t l) {
  if (flow_totals_summed()) {
    float s = 0.0f;
    SABSNXY(s, l);
    F[static_cast<int64_t>(L0TTFL) + inflow_entry(mphi)] += s;
  }
  add_phase_flows(mphi, l);
}

namespace {

// The face areas of direction ndir (1, 3, 5) through which the slab's mass flows: the geometric
// store, or with cut cells only the fluid part of each cut cell's faces, which the cut-cell
// routine writes into KD1 when asked for the velocity of that face.
int32_t flow_area(int32_t geometric, int32_t velocity, int32_t ndir) {
  if (!LCUTCL) return geometric;
  PBCAREA(velocity, IZ, ndir, KD1);
  return KD1;
}

float& inflow_total(int32_t mphi) { return F[static_cast<int64_t>(L0TTFL) + inflow_entry(mphi)]; }

// The stored flux of a phase through the slab's high face, kept from the last iteration for the
// low face of the next slab: the phase's own low-face store, LOFLUX(1) for the first phase (and
// the equal-velocity mixture) and LOFLUX(2) for the second; the carry store where the layout
// gives none. The stores of variables 9 and 10 are not these: they carry the low-face diffusion
// flux of the fraction equations from slab to slab, which COMP writes after the continuity
// stage of the slab has stored its flux and which the next slab adds to its fraction sources.
int32_t stored_flux(bool first, int32_t carry) {
  const int32_t l = LOFLUX[first ? 1 : 2];
  return l > 0 ? l : carry;
}

// Slab `k` (1 = the current slab) of a whole-field store of the convection fluxes.
int32_t whole_field_slab(int32_t whole, int32_t k) {
  return whole + (IZ - 1 + k - 1) * NXNY;
}

// An optional output variable named `name` receives a copy of store l.
void copy_to_named(const char* name, int32_t l) {
  const int32_t n = IVARNM(name);
  if (n > 0 && l > 0) CPYNXY(L0F(n), l);
}

// The velocity slab of a phase: its own component when stored, else the first phase's.
int32_t phase_velocity(int32_t own, int32_t first_phase) {
  if (LSTORD(own)) return L0F(own);
  return LSTORD(first_phase) ? L0F(first_phase) : 0;
}

// Step 3: time-direction terms.
void time_direction(int32_t ngoto, int32_t mphi, bool notvar) {
  FluxPhase& p = flux_phase;
  const int32_t old_slab = mphi + NPHI3 <= NPHI4 ? M0F[mphi + NPHI3] : 0;
  if (!GALA && !STEADY && (ngoto == 2 || (ngoto == 1 && LSOLVD(stdvar::R2)))) {
    int32_t m = p.m;
    bool skip;
    if (p.first) {
      skip = notvar && ((ngoto == 2 && RHO1 == RHO2) || ONEPHS) && IPORIB != 3;
    } else {
      skip = notvar && RHO1 == RHO2 && ngoto == 2;
      if (mphi == stdvar::RS && KD3 > 0) {
        MDVTNXY(KD3, KM2, L0F(stdvar::RS), L0F(stdvar::R2));
        m = KD3;
      }
    }
    if (!skip && old_slab > 0 && m > 0) {
      int32_t ti = old_slab;
      const int32_t to = KD4;
      if (EQUVEL && ngoto == 2) {
        ti = KD5;
        PLUSNXY(ti, old_slab, M0F[mphi + 1 + NPHI3]);
        PRODNXY(to, KRHOM, IVOL);
        SCLNXY(to, RECDT);
      } else {
        CMULNXY(to, m, RECDT);
      }
      float* su = F + p.su;
      const float* fi = F + ti;
      const float* fo = F + to;
      // The mass the step stores is a flow through the boundary of the phase's balance, in the
      // units of its pressure correction's residual (a volume but where the flows are kept as mass).
      const bool volume = !(p.unit_density || DENPCO) && p.rho > 0;
      const float* rho = volume ? F + p.rho : nullptr;
      // The floors take the time terms of the iteration the sweep's floors count.
      const bool counted = ITHY == LITHYD;
      const bool per_volume = ngoto == 2 && volume;
      double stored = 0.0, terms = 0.0;
      for (int32_t i = 1; i <= NXNY; ++i) {
        const float d = fi[i] - fo[i];
        if (counted) {
          const float both = std::fabs(fi[i]) + std::fabs(fo[i]);
          terms += per_volume ? both / (TINY + rho[i]) : both;
        }
        if (std::fabs(d) > 1.0E-6f * std::fabs(fi[i])) {
          su[i] = su[i] + d;
          stored += volume ? std::fabs(d) / (TINY + rho[i]) : std::fabs(d);
        }
      }
      if (ngoto == 2 && counted) phase_boundary_flow[p.first ? 1 : 2] += static_cast<float>(stored);
      // Their round-off is that of each cell's two masses over the step.
      if (counted) {
        float& kept = ngoto == 1 ? phase_storage_mass[p.first ? 1 : 2]
                                 : phase_storage_correction[p.first ? 1 : 2];
        kept += static_cast<float>(terms);
      }
      copy_to_named(p.first ? "C1TI" : "C2TI", ti);
      copy_to_named(p.first ? "C1TO" : "C2TO", to);
      if (ngoto == 1 && LSOLVD(stdvar::R2)) ADDNXY(p.ap, ti);
      if (ngoto == 2 && density_varies_with_pressure && p.drh > 0) ADDMNXY(p.ap, ti, p.drh);
    }
  } else if (GALA && !STEADY && density_varies_with_pressure && p.drh > 0 &&
             (ngoto == 2 || (ngoto == 1 && LSOLVD(stdvar::R2))) && M0F[1 + NPHI3] > 0) {
    const float* drh = F + p.drh;
    const float* vol = F + IVOL;
    const float* pnew = F + L0F(stdvar::P1);
    const float* pold = F + M0F[1 + NPHI3];
    float* ap = F + p.ap;
    float* su = F + p.su;
    if (flux_debug)
      PRSLB4(L0F(stdvar::P1), "pnew", M0F[1 + NPHI3], "pold", p.drh, "drh", IVOL, "vol");
    if (flux_debug) PRSLB2(p.ap, "apbf", p.su, "subf");
    for (int32_t i = 1; i <= NXNY; ++i) {
      const float t = drh[i] * vol[i] * RECDT / (PRESS0 + pold[i]);
      ap[i] = ap[i] + t;
      su[i] = su[i] + (pold[i] - pnew[i]) * t;
    }
    if (moving_z_grid && KZDZO > 0) {
      const float stretch = (F[KZDZO + IZ] / F[KZDZ + IZ] - 1.0f) * RECDT;
      AXPYNXY(p.su, IVOL, stretch);
    }
    if (flux_debug) PRSLB2(p.ap, "apaf", p.su, "suaf");
  }
  if (ngoto == 1 && flow_totals_summed() && !STEADY && !GALA && old_slab > 0) {
    float s = 0.0f;
    SUMNXY(s, old_slab);
    inflow_total(mphi) += s;
    if (flux_debug) WRNR1("totflo 4", inflow_total(mphi));
  }
}

// Step 4: the low face, from the high face of the slab below. Returns the low-face flux store
// (0 when the slab has none).
int32_t low_face(int32_t ngoto, int32_t mphi) {
  FluxPhase& p = flux_phase;
  const bool carry9 = mphi == stdvar::R1;
  const int32_t high_carry = carry9 ? KCHA : KCHA2;
  const int32_t low_carry_store = carry9 ? KCLA : KCLA2;
  const int32_t whole = p.first ? I1H : I2H;
  const int32_t low_carry = whole > 0 ? whole_field_slab(whole, 0) : low_carry_store;
  const int32_t kcl = p.first ? KCL : KCL2;
  if (ITHY == 1 && ngoto == 1) {
    if (whole == 0 && low_carry_store > 0 && high_carry > 0) CPYNXY(low_carry_store, high_carry);
    if (kcl > 0 && low_carry > 0) {
      if (PARAB) {
        CPYNXY(kcl, low_carry);
      } else {
        POSNXY(kcl, low_carry);
      }
    }
  }
  const bool print_slab = output_sweep && IZPRF <= IZSTEP && IZSTEP <= IZPRL &&
                          (NZPRIN <= 1 || IZSTEP % NZPRIN == 0);
  if ((print_slab || flux_debug) && low_carry > 0) {
    float s = 0.0f;
    SUMNXY(s, low_carry);
    WRTX40("mass flow rate through the low face is");
    WRNI2("phase no", p.iphs, "iz", IZSTEP);
    WRNR1("flowrate", s);
  }
  int32_t low_flux = low_carry;
  if (ngoto == 2) {
    low_flux = stored_flux(p.first, low_carry);
  } else if (mphi == stdvar::RS) {
    low_flux = I2H > 0 ? whole_field_slab(I2H, 0) : stored_flux(false, low_carry);
  }
  if (low_flux <= 0) return 0;
  if (CALCSU || ngoto == 2) ADDNXY(p.su, low_flux);
  if (flux_debug) PRSLB0(p.su, "mass flux from low slab");
  if (ngoto == 1) {
    if (mphi != stdvar::RS) {
      if (kcl > 0) ADDNXY(p.ap, kcl);
    } else {
      ADDPOSN(p.ap, low_flux, NXNY);
    }
  }
  if (ngoto == 2 && ITHY == 1 && !PARAB && mphi == stdvar::R1 && !WHOLEP && KAL > 0 && KST1 > 0)
    CPYNXY(KAL, KST1);
  return low_flux;
}

// Steps 7 and 8: one lateral direction.
struct LateralFaces {
  int32_t ndir;
  int32_t u1, u2;            // velocity variables of the two phases
  int32_t whole1, whole2;    // whole-field flux stores
  int32_t face1, face2;      // slab face-flux stores
  int32_t area;
  float add1, add2;
  int32_t against1, along1, against2, along2;
  bool conflag;
  int32_t constore;
  const char* name1;
  const char* name2;
  int32_t d1, d2;            // d stores
  int32_t ap_plus, ap_minus; // pressure-correction coefficient stores of the + and - faces
  int32_t excluded_iparab;
};

// Returns the face-flux store (0 when the direction has none).
int32_t lateral_faces(int32_t ngoto, int32_t mphi, bool ph1equ, const LateralFaces& s) {
  const FluxPhase& p = flux_phase;
  NDIR = s.ndir;
  const int32_t vel = p.first ? phase_velocity(s.u1, s.u1) : phase_velocity(s.u2, s.u1);
  const int32_t whole = p.first ? s.whole1 : s.whole2;
  const int32_t face = whole > 0 ? whole_field_slab(whole, 1) : (p.first ? s.face1 : s.face2);
  if (vel <= 0 || face <= 0) return 0;
  // Through a non-orthogonal face all three resolutes carry mass: the face-normal combination.
  // The staggered W cell (NGOTO 3) takes the high slab's own resolute.
  const int32_t resolute = NONORT && ngoto != 3 ? face_normal_velocity(s.ndir, p.iphs) : vel;
  const int32_t area = flow_area(s.area, p.first ? s.u1 : s.u2, s.ndir);
  FLNSEW(ngoto, mphi, face, vel, p.first ? s.add1 : s.add2, area,
         p.first ? s.against1 : s.against2, p.first ? s.along1 : s.along2, resolute, MULRHO,
         s.conflag, s.constore);
  copy_to_named(p.first ? s.name1 : s.name2, face);
  if (ngoto == 2 && !reuse_stored_fluxes && IPARAB != s.excluded_iparab) {
    const int32_t d = p.first ? s.d1 : s.d2;
    if (ph1equ) {
      COEF(d, area, s.ap_plus, 0, 0, face, s.ap_minus);
    } else {
      COEF(d, area, KD7, s.ap_plus, s.ap_minus, face, KD3);
    }
  }
  return face;
}

// Step 9: the high face. Returns the high-face flux store (0 when the slab has none).
int32_t high_face(int32_t ngoto, int32_t mphi, bool ph1equ) {
  FluxPhase& p = flux_phase;
  NDIR = 5;
  const float vadd = moving_z_grid && KZWG > 0 ? -F[KZWG + IZSTEP] : (p.first ? W1AD : W2AD);
  int32_t vel = p.first ? phase_velocity(7, 7) : phase_velocity(8, 7);
  if (ngoto == 4 && WHOLEP) {
    const int32_t whole_copy = p.first ? KW : KW2;
    if (whole_copy > 0) vel = whole_copy;
  }
  if (NONORT && vel > 0 && !(ngoto == 4 && WHOLEP)) vel = face_normal_velocity(5, p.iphs);
  const int32_t whole = p.first ? I1H : I2H;
  const int32_t carry = whole > 0 ? whole_field_slab(whole, 1) : (mphi == stdvar::R1 ? KCHA : KCHA2);
  int32_t norh = carry;
  if (!(ITHY < LITHYD || ngoto == 1)) {
    if (mphi == stdvar::RS) {
      norh = I2H > 0 ? whole_field_slab(I2H, 1) : stored_flux(false, carry);
    } else {
      norh = stored_flux(p.first || (EQUVEL && ngoto >= 2), carry);
    }
  }
  if (vel <= 0 || norh <= 0) return 0;
  CPYNXY(norh, vel);
  const int32_t area = flow_area(IAHZ, p.first ? stdvar::W1 : stdvar::W2, 5);
  CONVEC(norh, vadd, area, MULRHO, ngoto);
  if (kept_g12cnh && K12CNH > 0) MULANXY(norh, K12CNH);
  copy_to_named(p.first ? "CN1H" : "CN2H", norh);
  if (ngoto == 4) return norh;
  if (ngoto == 1) {
    const int32_t kch = p.first ? KCH : KCH2;
    if (mphi != stdvar::RS && kch > 0) POSNXY(kch, -norh);
    if (LSOLVD(mphi)) ADDPOSN(p.ap, -norh, NXNY);
  }
  if (CALCSU) {
    SUBNXY(p.su, norh);
    if (flux_debug) PRSLB0(p.su, "su after subtracting norh");
  }
  if (ngoto == 1 && !reuse_stored_fluxes) {
    add_flow_magnitudes(mphi, norh);
    if (flux_debug) WRNR1("totflo 5", inflow_total(mphi));
  }
  if (ngoto == 2 && !reuse_stored_fluxes && (IPARAB == 5 || IPARAB == 4 || IPARAB < 1)) {
    // The low coefficient of the slab above: carried in KST1 to that slab, or written straight
    // into the whole-field store when the pressure is solved whole-field.
    int32_t low_above = KST1;
    if (WHOLEP && IPAL > 0 && IZ < NZ) low_above = whole_field_slab(IPAL, 2);
    const int32_t cm = PARAB || ITHY >= LITHYD ? low_above : 0;
    const int32_t d = p.first ? KDW : KDW2;
    if (ph1equ) {
      COEF(d, area, KAH, 0, 0, norh, cm);
    } else {
      COEF(d, area, KD7, KAH, 0, norh, cm);
    }
  }
  return norh;
}

}  // namespace

void FLXPH(int32_t ngoto, int32_t mphi) {
  const bool trace = FLAG || flux_debug;
  if (trace) BANNER(1, "flxph", 0);
  if (ngoto == 1) {
    kept_g12cnh = G12CNH;
    kept_g12cne = G12CNE;
    kept_g12cnn = G12CNN;
  }
  FluxPhase& p = flux_phase;
  const bool ph1equ = EQUVEL || p.first;
  MULRHO = (EQUVEL && ngoto > 1) || !(p.unit_density || (GALA && (ngoto == 2 || ngoto == 4)));
  const bool notvar =
      !(moving_z_grid || p.rho_const <= 0.0f || density_varies_with_pressure || MOVBFC);
  PARHI = (!PARAB && IZEQNZ) || ngoto == 3 || (ngoto == 1 && PARAB && !LSOLVD(stdvar::R2));
  if (flux_debug) {
    WRNI2("NGOTO", ngoto, "iphs", p.iphs);
    WRNL1("ph1equ", ph1equ);
  }

  // The face-flux stores of this call, for the debug print (0: not computed).
  int32_t low = 0, high = 0, east = 0, north = 0;
  if (ngoto == 4) {
    if (EQUVEL && KRHOM > 0) {
      p.rho = KRHOM;
      p.rho_high = KRHOMH > 0 ? KRHOMH : KRHOM;
    }
  } else {
    time_direction(ngoto, mphi, notvar);
    if (ngoto != 3 && IZSTEP > 1) low = low_face(ngoto, mphi);
  }

  if (NONORT || (BFC && ngoto != 2)) UVWRES(p.iphs, ngoto);

  if (ngoto != 4 && NX > 1) {
    east = lateral_faces(ngoto, mphi, ph1equ,
                         {3, 3, 4, I1E, I2E, KCEA, KCEA2, IAEX, U1AD, U2AD, KCE, KCW, KCE2, KCW2,
                          kept_g12cne, K12CNE, "CN1E", "CN2E", KDU, KDU2, KAE, KAW, 2});
  }
  if (ngoto != 4 && NY > 1) {
    north = lateral_faces(ngoto, mphi, ph1equ,
                          {1, 5, 6, I1N, I2N, KCNA, KCNA2, IANY, V1AD, V2AD, KCN, KCS, KCN2,
                           KCS2, kept_g12cnn, K12CNN, "CN1N", "CN2N", KDV, KDV2, KAN, KAS, 3});
  }
  if (PARAB || !PARHI) high = high_face(ngoto, mphi, ph1equ);

  if (flux_debug) {
    WRTX40("normal fluxes from flxph");
    WRNI3("iz", IZSTEP, "NGOTO", ngoto, "indvar", INDVAR);
    PRSLB0(low, "norl");
    PRSLB0(high, "norh");
    PRSLB0(east, "nore");
    PRSLB0(north, "norn");
    PRSLB2(p.ap, "ap", p.su, "su");
  }
  if (trace) BANNER(2, "flxph", 0);
}

void FLNSEW(int32_t ngoto, int32_t mphi, int32_t face, int32_t vel, float vadd, int32_t area,
            int32_t against, int32_t along, int32_t resolute, bool mulrho, bool conflag,
            int32_t constore) {
  FluxPhase& p = flux_phase;
  const int32_t idir = NDIR;
  if (ngoto == 3) {
    const int32_t whole = idir == 3 ? (p.first ? I1E : I2E) : (p.first ? I1N : I2N);
    if (whole == 0 || ISWEEP <= FSWEEP) {
      if (IZ < NZ && KDSTAG > 0) {
        if (NONORT) {
          CPYNXY(KDSTAG, resolute + NFM);
        } else {
          CMULNXY(KDSTAG, vel + NFM, F[KZDZ + IZ + 1] / F[KZDZG + IZ]);
        }
        {
          // The z-staggered cell: the next slab's volume fraction and density.
          ScopedWord<int32_t> vf(p.vf, p.vf_high);
          ScopedWord<int32_t> rho(p.rho, p.rho_high);
          CONVEC(KDSTAG, vadd, area, mulrho, 3);
        }
        AVGNXY(face, face, KDSTAG);
      }
    } else {
      AVGNXY(face, face, whole_field_slab(whole, 2));
    }
  } else {
    CPYNXY(face, resolute);
    if (flux_debug) PRSLB0(face, "uvnr");
    CONVEC(face, vadd, area, mulrho, ngoto);
  }
  if (conflag && constore > 0) MULANXY(face, constore);
  if (ngoto != 2 && mphi != stdvar::RS && against > 0 && along > 0) SPLTNB(idir, against, along, face);
  if (!ONEPHS && ngoto == 1) XFRLNKP(idir, p.ap, face);
  if (CALCSU) XFRLNK(idir, p.su, face);
  if (ngoto == 1 && !reuse_stored_fluxes) {
    add_flow_magnitudes(mphi, face);
    if (flux_debug) WRNR1("totflo 6", inflow_total(mphi));
  }
}

void DIVSLD(int32_t l, int32_t rho, bool solid) {
  float* f = F + l;
  const float* r = F + rho;
  const float tiny = TINY;
  if (!solid) {
    for (int32_t i = 1; i <= NXNY; ++i) f[i] = f[i] / (tiny + r[i]);
    return;
  }
  for (int32_t i = 1; i <= NXNY; ++i)
    if (!LZSLD(i)) f[i] = f[i] / (tiny + r[i]);
}

void FLORES(int32_t mark, bool onephs, int32_t ngoto, int32_t mphi) {
  if (mphi == stdvar::RS) return;
  if (ngoto == 2 && mark != 5 && mark != 10 && mark != 11) return;
  auto table = [](int32_t base, int32_t n) { return F[static_cast<int64_t>(base) + solved_entry(n)]; };
  WRSTAR();
  WRTX40("debug from subroutine flores");
  WRNI3("mark", mark, "NGOTO", ngoto, "mphi", mphi);
  if (ngoto == 2) {
    WRNR1("totres 1", table(L0TTRS, 1));
    if (!onephs) WRNR2("totres 9", table(L0TTRS, 9), "totres10", table(L0TTRS, 10));
  } else {
    WRNR1("totflo 1", table(L0TTFL, 1));
    if (!onephs) WRNR2("totflo 9", table(L0TTFL, 9), "totflo10", table(L0TTFL, 10));
  }
  WRBLNK();
  WRSTAR();
}

}  // namespace braxo
