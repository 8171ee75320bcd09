// GAMM, GAMMTQ, GAMMTH, VISC and GAMPRP: exchange coefficients.
#include "assembly/exchange_coefficients.hpp"

#include <cmath>
#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "util/messages/stop.hpp"
#include "formula/property_statements.hpp"
#include "props/property_routing.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

constexpr float FORCE_VALUE = 1.0E10f;
constexpr float VACANT_VALUE = 1.0E-10f;
constexpr float NO_MATERIAL = -1.0f;  // PRPS of a cell without material

enum class Kind { GAMM, GAMMTQ, GAMMTH, VISC };

// The stores of one pass (current or high slab).
struct Pass {
  int32_t turb, lam, mu_t, mu_l, rho, cp;
  bool inslab;   // the current-slab pass
  bool tstsld;   // the slab of the pass holds solid cells
};

struct Call {
  Kind kind;
  const char* name;
  const char* trace_name;
  int32_t n;
  bool first_phase;
  bool debug;
  bool truprl = false;  // GAMMTH: the laminar part comes from a Prandtl number
  // A PROPERTY statement gives the variable's PRNDTL cell by cell: the slab's field KD1 (the
  // setting where no statement acts) stands where the setting would, with the setting's sign
  // saying what it holds (positive: Prandtl numbers; negative: the exchange coefficients).
  bool prandtl_field = false;
};

void chapter(const Call& c, int k) {
  if (!c.debug) return;
  // The chapter titles spell the thermal and velocity routines in lower case.
  const bool lower = c.kind == Kind::GAMMTH || c.kind == Kind::VISC;
  WRTX40(std::string("in ") + (lower ? c.trace_name : c.name) + " chapter " + std::to_string(k));
  if (c.kind == Kind::GAMMTH) CHKF1(k, "gammth");
}

// L = A/X cell by cell (a copy when X is 1.0).
void divide(int32_t l, int32_t a, float x) {
  if (x == 1.0f) {
    CPYNXY(l, a);
    return;
  }
  float* f = F + l;
  const float* g = F + a;
  for (int32_t i = 1; i <= NXNY; ++i) f[i] = g[i] / x;
}

bool solid_cell(const Pass& p, int32_t i) { return p.tstsld && LZSLD(i); }

// A cell whose properties are the run's settings: one without material, or, in a run whose
// materials table holds no material (ONLYBL), a cell of a fluid material, which then has no entry
// to take them from: its conductivity is formed from the settings as the other cells' is.
bool settings_cell(float material) {
  return material == NO_MATERIAL || (ONLYBL && material > NO_MATERIAL && material < SOLPRP);
}

[[gnu::cold, noreturn]] void refuse(const char* line1, const char* line2, int32_t n, float value) {
  WRTX40(line1);
  WRTX40(line2);
  WRNTX4("variable", n >= 1 && n <= MAX_NPHI ? NAME[n].view() : "    ");
  WRNR1("value", value);
  error_stop(1);
}

// The laminar viscosity over the Prandtl-number field KD1 in the cells that `take` selects; a
// field value of 0 or below (or not a number) where it divides stops the run.
template <class Take>
bool over_kd1(const Pass& p, int32_t n, Take take) {
  float* lam = F + p.lam;
  const float* mu = F + p.mu_l;
  const float* kd1 = F + KD1;
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (!take(i)) continue;
    if (!(kd1[i] > 0.0f)) {
      refuse("Prandtl-number field KD1 not positive", "where the viscosity is divided by it", n,
             kd1[i]);
    }
    lam[i] = mu[i] / kd1[i];
  }
  return true;
}

// The volume-fraction factor of the pass: R1 of the slab; without a stored R1, the derived R1
// of the slab step, or 1 - R2 in KD8 (always so for a second-phase variable's high slab).
int32_t phase_fraction_store(const Call& c, const Pass& p) {
  if (LSTORD(stdvar::R1)) return L0F(stdvar::R1);
  const int32_t derived = p.inslab ? KR1 : KR1H;
  if ((c.first_phase || p.inslab) && derived > 0) return derived;
  if (!LSTORD(stdvar::R2) || KD8 <= 0) return 0;
  RSUBNXY(KD8, 1.0f, L0F(stdvar::R2));
  return KD8;
}

void turbulent_part(const Call& c, const Pass& p) {
  const float prt = PRT[c.n];
  if (prt <= 0.0f) {
    FILLNXY(p.turb, -prt);
  } else if (!VARNUT && ENUT > 0.0f) {
    FILLNXY(p.turb, ENUT / prt);
  } else if (p.mu_t > 0) {
    divide(p.turb, p.mu_t, prt);
  } else {
    ZERNXY(p.turb);
  }
  if (p.tstsld) GAMPRP(p.turb, 0.0f, true);
}

// GAMM's laminar rule, also GAMMTQ's without a PRPS field and a plain PRNDTL.
void plain_laminar(const Call& c, const Pass& p) {
  const float prl = PRNDTL[c.n];
  const bool option = ISTLPX(-std::fabs(prl));
  if (option || c.prandtl_field) {
    INDPRP(7, 0);
    if (option ? ISTLPX(prl) : prl > 0.0f) {
      if (!over_kd1(p, c.n, [&](int32_t i) { return !solid_cell(p, i); })) return;
      if (p.tstsld)
        for (int32_t i = 1; i <= NXNY; ++i)
          if (LZSLD(i)) F[p.lam + i] = 0.0f;
    } else {
      CPYNXY(p.lam, KD1);
    }
  } else if (prl > 0.0f) {
    divide(p.lam, p.mu_l, prl);
  } else {
    FILLNXY(p.lam, -prl);
  }
}

void laminar_part(Call& c, const Pass& p) {
  const float prl = PRNDTL[c.n];
  switch (c.kind) {
    case Kind::GAMM: plain_laminar(c, p); break;
    case Kind::GAMMTQ: {
      const bool option = ISTLPX(-std::fabs(prl));
      if (IPRPS <= 0 && !option && !c.prandtl_field) {
        plain_laminar(c, p);
      } else {
        INDPRP(7, 0);
        const bool truprl = option ? ISTLPX(prl) : prl > 0.0f;
        if (truprl) {
          if (!over_kd1(p, c.n, [&](int32_t i) { return !solid_cell(p, i); })) return;
        } else {
          CPYNXY(p.lam, KD1);
        }
      }
      if (p.tstsld) GAMPRP(p.lam, 0.0f, true);
      break;
    }
    case Kind::VISC:
      if (!(prl > 0.0f)) {
        refuse("laminar Prandtl number PRNDTL must be", "positive for a diffusing velocity", c.n,
               prl);
      }
      if (c.prandtl_field) {
        INDPRP(7, 0);
        if (!over_kd1(p, c.n, [](int32_t) { return true; })) return;
      } else {
        divide(p.lam, p.mu_l, prl);
      }
      if (!STRAIN) {
        if (p.tstsld) GAMPRP(p.lam, FORCE_VALUE, p.tstsld);
      } else if (NUSTRA) {
        const float* drh = F + L0F(IDRH1);
        for (int32_t i = 1; i <= NXNY; ++i)
          if (solid_cell(p, i)) F[p.lam + i] = drh[i];
      } else if (p.tstsld) {
        GAMPRP(p.lam, 1.0f, p.tstsld);
      }
      break;
    case Kind::GAMMTH: {
      c.truprl = (prl > 0.0f && !ISTLPX(-prl)) || ISTLPX(prl);
      const bool enth_cp = ENTH && p.cp > 0;
      if (IPRPS <= 0) {
        if (!c.truprl) {
          if (ISTLPX(-prl) || c.prandtl_field) {
            INDPRP(7, 0);
            CPYNXY(p.lam, KD1);
          } else {
            FILLNXY(p.lam, -prl);
          }
        } else if (!ISTLPX(prl) && !c.prandtl_field) {
          divide(p.lam, p.mu_l, prl);
          if (enth_cp) MULNXY(p.lam, p.cp);
        } else {
          // A TLPX value of PRNDTL, or a PRNDTL statement: KD1 holds Prandtl numbers, which
          // divide the viscosity.
          INDPRP(7, 0);
          if (!over_kd1(p, c.n, [](int32_t) { return true; })) return;
          if (enth_cp) MULNXY(p.lam, p.cp);
        }
      } else {
        INDPRP(7, 0);
        if (!c.truprl) {
          CPYNXY(p.lam, KD1);
        } else {
          const float* prps = F + L0F(IPRPS);
          float* lam = F + p.lam;
          const float* kd1 = F + KD1;
          for (int32_t i = 1; i <= NXNY; ++i) {
            if (solid_cell(p, i) || (prps[i] > NO_MATERIAL && !settings_cell(prps[i]))) {
              lam[i] = kd1[i];  // a material cell: its conductivity
              continue;
            }
            if (!(kd1[i] > 0.0f)) {
              refuse("Prandtl-number field KD1 not positive", "where the viscosity is divided by it",
                     c.n, kd1[i]);
            }
            lam[i] = F[p.mu_l + i] / kd1[i] * (enth_cp ? F[p.cp + i] : 1.0f);
          }
        }
      }
      if (p.tstsld) {
        if (LBT3 > 0)
          for (int32_t i = 1; i <= NXNY; ++i)
            if (LZSLD(i)) F[p.lam + i] = 0.5f * F[p.lam + i];
        GAMPRP(p.lam, 0.0f, false);
      }
      break;
    }
  }
}

void phase_fraction(const Call& c, const Pass& p, bool turb) {
  if (ONEPHS) return;
  bool lam_too = true;
  switch (c.kind) {
    case Kind::GAMM: lam_too = c.n <= stdvar::W2 || c.n >= stdvar::KE; break;
    case Kind::GAMMTQ: lam_too = !c.first_phase; turb = lam_too; break;
    default: break;
  }
  if (!lam_too) return;
  const int32_t r = phase_fraction_store(c, p);
  if (r <= 0) return;
  MULNXY(p.lam, r);
  if (turb) MULNXY(p.turb, r);
}

// L times the factor store in the cells whose material index passes `take`.
template <class Take>
void multiply_where(int32_t l, int32_t factor, Take take) {
  const float* prps = F + L0F(IPRPS);
  for (int32_t i = 1; i <= NXNY; ++i)
    if (take(prps[i])) F[l + i] = F[l + i] * F[factor + i];
}

void density(const Call& c, const Pass& p, bool turb) {
  const bool unit = c.first_phase ? RHO1 == 1.0f && !VARRH1 : RHO2 == 1.0f && !VARRH2;
  if (unit || p.rho <= 0) return;
  switch (c.kind) {
    case Kind::GAMM:
    case Kind::GAMMTQ:
      MULNXY(p.lam, p.rho);
      if (turb) MULNXY(p.turb, p.rho);
      break;
    case Kind::VISC:
      if (p.tstsld && IPRPS > 0) {
        const float solid = SOLPRP;
        multiply_where(p.lam, p.rho, [solid](float m) { return m < solid; });
        if (turb) multiply_where(p.turb, p.rho, [solid](float m) { return m < solid; });
      } else {
        MULNXY(p.lam, p.rho);
        if (turb) MULNXY(p.turb, p.rho);
      }
      break;
    case Kind::GAMMTH:
      if (c.truprl) {
        if (IPRPS > 0) {
          multiply_where(p.lam, p.rho, settings_cell);
        } else {
          MULNXY(p.lam, p.rho);
        }
      }
      if (turb) MULNXY(p.turb, p.rho);
      break;
  }
}

void solid_after_density(const Call& c, const Pass& p) {
  if (!p.tstsld) return;
  switch (c.kind) {
    case Kind::GAMM: {
      const bool velocity = c.n >= stdvar::U1 && c.n <= stdvar::W2 &&
                            !((c.n == stdvar::U1 || c.n == stdvar::U2) && NX <= 1);
      GAMPRP(p.lam, velocity ? FORCE_VALUE : 0.0f, true);
      break;
    }
    case Kind::GAMMTQ: GAMPRP(p.lam, 0.0f, true); break;
    case Kind::VISC:
      if (!STRAIN) GAMPRP(p.lam, FORCE_VALUE, true);
      break;
    case Kind::GAMMTH: break;
  }
}

void thermal_factors(const Call& c, const Pass& p, bool turb) {
  if (p.inslab) CPYNXY(KD12, p.lam);
  if (p.cp <= 0) return;
  if (TEM && c.truprl) {
    if (IPRPS > 0) {
      multiply_where(p.lam, p.cp, [](float m) { return m <= NO_MATERIAL || settings_cell(m); });
    } else {
      MULNXY(p.lam, p.cp);
    }
  }
  if ((TEM || ENTH) && turb && PRT[c.n] > 0.0f) MULNXY(p.turb, p.cp);
}

void chapters(Call& c, const Pass& p) {
  const bool turb = c.kind == Kind::GAMMTQ || TURBON;
  chapter(c, 1);
  if (turb) turbulent_part(c, p);
  chapter(c, 2);
  laminar_part(c, p);
  chapter(c, 3);
  phase_fraction(c, p, turb);
  chapter(c, 4);
  density(c, p, turb);
  solid_after_density(c, p);
  chapter(c, 5);
  if (c.kind == Kind::GAMMTH) thermal_factors(c, p, turb);
  if (c.debug) PRSLB2(p.lam, "laminar exchange coefficients", p.turb, "turb");
}

void exchange(Kind kind, const char* name, const char* trace_name) {
  NAMSUB = name;
  const int32_t n = INDVAR;
  const bool dbg = n >= 1 && n <= MAX_NPHI && DBGPHI[n] && DBGAM && in_debug_window();
  const bool trace = FLAG || dbg;
  if (trace) BANNER(1, trace_name, 0);
  Call c{kind, name, trace_name, n, LTPHS1(n), dbg};
  c.prandtl_field = prandtl_statement(n);
  if (dbg) {
    WRNR3("prndtl", PRNDTL[n], "prt", PRT[n], "enut", ENUT);
    WRNL2("turb", TURBON, "tstsld", SOLIDM);
  }
  const bool thermal = kind == Kind::GAMMTH && (TEM || ENTH);
  ScopedWord<int32_t> igsh(IGSH, 0);
  ScopedWord<int32_t> facz(L0FACZ);
  const int32_t rho = phase_density_store > 0 ? phase_density_store
                                              : (c.first_phase ? KRHO1 : KRHO2);
  const Pass current{KGAM,  KGMLM, KMU, KMULM, rho, thermal ? (c.first_phase ? KCP1 : KCP2) : 0,
                     true, static_cast<bool>(SOLIDM)};
  chapters(c, current);
  if (kind != Kind::GAMMTH) CPYNXY(KD12, KGMLM);
  const bool high = IZSTEP < NZ && !PARAB && KGAMH > 0 && KGMLMH > 0;
  if (high) {
    if (dbg) WRTX40("looping back for high slab");
    IGSH = 1;
    L0FACZ = L0FACZ + NXNY;
    const Pass upper{KGAMH,
                     KGMLMH,
                     KMUH,
                     KMULMH,
                     c.first_phase ? KRHO1H : KRHO2H,
                     thermal ? (c.first_phase ? KCP1H : KT2L) : 0,
                     false,
                     static_cast<bool>(SOLIDN)};
    chapters(c, upper);
  }
  igsh.restore();
  facz.restore();

  if (dbg) WRTX40("add laminar and turbulent gams");
  const bool turb = kind == Kind::GAMMTQ || TURBON;
  if (turb) {
    ADDNXY(KGAM, KGMLM);
  } else {
    CPYNXY(KGAM, KGMLM);
  }
  if (high && IZ != NZ) {
    if (turb) {
      ADDNXY(KGAMH, KGMLMH);
    } else {
      CPYNXY(KGAMH, KGMLMH);
    }
  }
  if (kind == Kind::GAMMTH && IPRL > 0) CPYNXY(L0F(IPRL), KGMLM);
  if (trace) BANNER(2, trace_name, 0);
}

}  // namespace

void GAMM() { exchange(Kind::GAMM, "GAMM", "gamm"); }
void GAMMTQ() { exchange(Kind::GAMMTQ, "GAMMTQ", "gammtq"); }
void GAMMTH() { exchange(Kind::GAMMTH, "GAMMTH", "gammth"); }
void VISC() { exchange(Kind::VISC, "VISC", "visc"); }

void GAMPRP(int32_t l, float v, bool solid) {
  NAMSUB = "GAMPRP";
  float* f = F + l;
  const int32_t n = NXNYST;
  if (v != FORCE_VALUE) {
    for (int32_t i = 1; i <= n; ++i) {
      const bool take = solid ? LZSLD(i) : LZVAC(i) || LZPOR(i);
      if (take) f[i] = v;
    }
    return;
  }
  for (int32_t i = 1; i <= n; ++i) {
    if (LZVAC(i)) {
      f[i] = VACANT_VALUE;
    } else if (LZSLD(i)) {
      f[i] = FORCE_VALUE;
    }
  }
}

}  // namespace braxo
