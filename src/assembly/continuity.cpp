// FLUX: the continuity stage of a slab.
#include "assembly/continuity.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/face_fluxes.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/patch_sources.hpp"
#include "assembly/residual_floor.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/file_references.hpp"
#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "control/main_loop_words.hpp"
#include "util/messages/stop.hpp"
#include "finegrid/domain_tables.hpp"
#include "finegrid/fine_grid_assembly.hpp"
#include "formula/slab_statements.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "platform/recio/recio.hpp"
#include "props/property_routing.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

constexpr float TRANSFER_LIMIT = 1.9f;   // MDOT may take at most 1.9 times the phase's AP
constexpr float BLOCKED_AP = 1.0E9f;     // cells with a larger AP are fixed, not residuals
constexpr float OBJECT_AP = 1.0E16f;

// The signed sum of the pressure-correction residual over the sweep, beside its ratio entry (its
// mass imbalance; NaN where the embedded-grid code forms the residual).
float continuity_net = 0.0f;
// The residual sum itself in its own units (NaN where the embedded-grid code forms it).
float continuity_raw = 0.0f;

// The sum of F(l+i) over the cells whose AP lies below `limit`.
float signed_sum_below(int32_t l, int32_t ap, float limit) {
  const float* f = F + l;
  const float* a = F + ap;
  float s = 0.0f;
  for (int32_t i = 1; i <= NXNY; ++i)
    if (a[i] < limit) s += f[i];
  return s;
}

float& table(int32_t base, int32_t n) { return F[static_cast<int64_t>(base) + solved_entry(n)]; }

// The slab store of variable 9 (R1): stored, or derived from R2 into KR1.
int32_t r1_slab() {
  if (LSTORD(stdvar::R1)) return L0F(stdvar::R1);
  return KR1 > 0 ? KR1 : 0;
}

// The stores of the phase pass (second: the second phase's) for stage ngoto.
void choose_phase(bool second, int32_t ngoto) {
  FluxPhase& p = flux_phase;
  const int32_t whole_offset = (IZ - 1) * NXNY;
  if (!second) {
    p.ap = KAP;
    p.su = KSU;
    if (EQUVEL && ngoto > 1 && KRHOM > 0) {
      p.rho = KRHOM;
      p.rho_high = KRHOMH > 0 ? KRHOMH : KRHOM;
    } else {
      p.rho = KRHO1;
      p.rho_high = KRHO1H > 0 ? KRHO1H : KRHO1;
    }
    p.min = KMIN1 > 0 ? KMIN1 : (IMIN1 > 0 ? IMIN1 + whole_offset : 0);
    p.mout = KMOUT1;
    p.cm = KCM1;
    p.m = KM1;
    p.drh = KDRH1;
    p.rho_const = RHO1;
    p.drhdp_const = DRH1DP;
    p.iphs = 1;
    p.first = true;
    p.unit_density = RH1ONE;
    p.vf = ONEPHS ? 0 : r1_slab();
    if (p.vf == 0) {
      p.vf_high = 0;
    } else if (LSOLVD(stdvar::R2) && !LSTORD(stdvar::R1)) {
      p.vf_high = KR1H > 0 ? KR1H : p.vf;
    } else {
      p.vf_high = p.vf + NFM;
    }
  } else {
    p.ap = KAP2;
    p.su = KSU2;
    p.rho = KRHO2;
    p.rho_high = KRHO2H > 0 ? KRHO2H : KRHO2;
    p.min = KMIN2 > 0 ? KMIN2 : (IMIN2 > 0 ? IMIN2 + whole_offset : 0);
    p.mout = KMOUT2;
    p.cm = KCM2;
    p.m = KM2;
    p.drh = KDRH2;
    p.rho_const = RHO2;
    p.drhdp_const = DRH2DP;
    p.iphs = EQUVEL ? 1 : 2;
    p.first = false;
    p.unit_density = RH2ONE;
    p.vf = LSTORD(stdvar::R2) ? L0F(stdvar::R2) : 0;
    p.vf_high = p.vf > 0 ? p.vf + NFM : 0;
  }
  density_varies_with_pressure = p.drhdp_const != 0.0f;
}

void phase_line(bool second) {
  if (!flux_debug) return;
  WRTX40(second ? ">>>>>>> PHASE 2 STARTS <<<<<<<" : ">>>>>>> PHASE 1 STARTS <<<<<<<");
  WRNI1("NGOTO", flux_stage);
}

// A slab sum, leaving out the cells of bit 31 with several domains or GCV and, when asked, the
// solid cells.
float slab_sum(int32_t l, bool skip_solid) {
  const bool skip31 = NUMDMN > 1 || GCV;
  float s = 0.0f;
  if (!skip31 && !skip_solid) {
    SUMNXY(s, l);
    return s;
  }
  const float* f = F + l;
  for (int32_t i = 1; i <= NXNY; ++i) {
    if ((skip31 && LZB31(i)) || (skip_solid && LZSLD(i))) continue;
    s = s + f[i];
  }
  return s;
}

// Step 8: the patch inflows and outflows of the phase (stage 1).
void patch_flows(int32_t mphi) {
  const FluxPhase& p = flux_phase;
  const bool filled_by_rs = main_loop_pass == 1 && mphi == stdvar::R2 && LSOLVD(stdvar::RS);
  if (!filled_by_rs) {
    for (int32_t l : {p.cm, p.min, p.mout})
      if (l > 0) ZERNXY(l);
    if (GALA && KMIN2 > 0) ZERNXY(KMIN2);
    G12CON = G12SOR = G12CNN = G12CNE = G12CNH = G12DFN = G12DFE = G12DFH = false;
    if (IR1 <= IR2) SODATA(std::min(mphi, 10), 0);
    SORCFO(mphi);
  }
  INDVAR = mphi;
  if (flow_totals_summed()) {
    if (p.min > 0) F[static_cast<int64_t>(L0TTFL) + inflow_entry(mphi)] += slab_sum(p.min, false);
    if (SARAH > 0.0f && p.m > 0) phase_mass_total[p.first ? 1 : 2] += slab_sum(p.m, SOLIDM);
  }
  add_phase_flows(mphi, p.min, true);
}

// Step 9: SU and AP of the phase's equation.
void phase_source(int32_t ngoto, int32_t mphi) {
  FluxPhase& p = flux_phase;
  if (p.min > 0) {
    CPYNXY(p.su, p.min);
  } else {
    ZERNXY(p.su);
  }
  if (EQUVEL && ngoto == 2) {
    if (KMIN2 > 0) ADDNXY(p.su, KMIN2);
    if (KMOUT2 > 0) SUBNXY(p.su, KMOUT2);
  }
  if (p.mout > 0) {
    int32_t out = p.mout;
    if (mphi == stdvar::RS && mass_source_flag && KD3 > 0) {
      MDVTNXY(KD3, p.mout, L0F(stdvar::RS), L0F(stdvar::R2));
      out = KD3;
    }
    SUBNXY(p.su, out);
  }
  FILLNXY(p.ap, pressure_correction_seed());
  if (SOLIDM && STRAIN) {
    if (flux_debug) PRSLB2(p.ap, "before call to dilate", p.su, "su");
    STRFLX(p.ap, p.su, p.min);
    if (flux_debug) PRSLB2(p.ap, "after call to dilate", p.su, "su");
  }
  if (ngoto == 1 && mass_source_flag && p.min > 0) ADDNXY(p.ap, p.min);
  if (ngoto != 2) return;
  if (mass_source_flag) {
    if (p.cm > 0) ADDNXY(p.ap, p.cm);
    if (EQUVEL && KCM2 > 0) ADDNXY(p.ap, KCM2);
  }
  if (object_occupancy_active && object_occupancy_field > 0) {
    // Cells occupied by formula-defined or moving objects take no pressure correction.
    const float* occupied = F + object_occupancy_field;
    for (int32_t i = 1; i <= NXNY; ++i)
      if (occupied[i] > 0.0f) F[p.ap + i] = OBJECT_AP;
  }
  if (density_varies_with_pressure && p.drh > 0) {
    if (p.drhdp_const > 0.0f && IPRPS <= 0) {
      FILLNXY(p.drh, p.drhdp_const);
    } else {
      INDPRP(2 * p.iphs, 0);
    }
    if (HOL && IVFOL > 0) {
      float* drh = F + p.drh;
      const float* fraction = F + L0F(IVFOL);
      for (int32_t i = 1; i <= NXNY; ++i) drh[i] = drh[i] * (1.0f - fraction[i]);
    }
    if (!DENPCO) DIVSLD(p.drh, p.rho, SOLIDM);
  }
  if (GALA) {
    if (mass_source_flag && !p.unit_density) {
      if (KMIN2 <= 0) {
        DIVSLD(p.su, p.rho, false);
      } else if (p.mout > 0) {
        DIVSLD(p.mout, p.rho, false);
        DIFNXY(p.su, KMIN2, p.mout);
      }
    }
    GR(8, 7);
  }
}

// Step 11: the false time step and the weight of the source (stage 1).
void volume_fraction_terms(int32_t mphi) {
  FluxPhase& p = flux_phase;
  if (!(LSOLVD(mphi) || EQUVEL)) return;
  const float dtf = DTFALS[EQUVEL ? 10 : mphi];
  if (dtf > 0.0f && dtf < 1.0E10f && p.m > 0) AXPYNXY(p.ap, p.m, 1.0f / dtf);
  if (EQUVEL) return;
  if (PRNDTL[2] == 1.0f) {
    SUBNXY(p.ap, p.su);
  } else {
    AXABNXY(p.ap, p.su, PRNDTL[2]);
  }
  if (mphi == stdvar::RS) DIVSLD(p.ap, L0F(stdvar::RS), false);
}

// The inter-phase transfer of the slab already counted in the inflow totals of variables 9 and
// 10, and the slab it belongs to: a further iteration of the same slab replaces it, so that each
// slab's transfer is counted once.
struct CountedTransfer {
  int32_t step = -1, sweep = -1, slab = -1;
  float amount = 0.0f;
};
CountedTransfer counted_transfer;
const PerRun per_run{continuity_net, continuity_raw, counted_transfer};

// Step 13: inter-phase mass transfer.
void interphase_transfer(int32_t ngoto, int32_t mphi) {
  if (ONEPHS || mphi == stdvar::RS || KMDOT <= 0) return;
  const int32_t pass = main_loop_pass;
  float* mdot = F + KMDOT;
  if (ngoto == 1 && pass == 1 && !EQUVEL) {
    const float* ap1 = F + KAP;
    const float* ap2 = F + KAP2;
    for (int32_t i = 1; i <= NXNY; ++i) {
      if (mdot[i] <= 0.0f) {
        mdot[i] = std::max(mdot[i], -TRANSFER_LIMIT * ap1[i]);
      } else {
        mdot[i] = std::min(mdot[i], TRANSFER_LIMIT * ap2[i]);
      }
    }
  }
  if (ngoto == 1 && CMDOT == HEATBL && INTMDT > 0) {
    const int32_t source = L0F(INTMDT);
    if (source != KMDOT) CPYNXY(KMDOT, source);
  }
  const bool apply = ngoto == 1 || (ngoto == 2 && !(RHO1 > 0.0f && RHO1 == RHO2));
  if (!apply) return;
  const FluxPhase& p = flux_phase;
  const bool first_variable = mphi == stdvar::R1;
  if (!(ngoto == 1 && EQUVEL)) {
    if (pass < 2) {
      ADDNXY(KSU, KMDOT);
      SUBNXY(KSU2, KMDOT);
    } else if (first_variable) {
      ADDNXY(p.su, KMDOT);
    } else {
      SUBNXY(p.su, KMDOT);
    }
  }
  if (ngoto != 1) return;
  float slab_transfer = 0.0f;
  SUMNXY(slab_transfer, KMDOT);
  if (IZEQ1) interphase_transfer_total = 0.0f;
  interphase_transfer_total += slab_transfer;
  if (!EQUVEL) {
    if (pass < 2) {
      ADDPOSN(KAP, KMDOT, NXNY);
      ADDPOSN(KAP2, KMDOT, NXNY);
      SUBNXY(KAP2, KMDOT);
    } else if (first_variable) {
      ADDPOSN(p.ap, KMDOT, NXNY);
    } else {
      ADDPOSN(p.ap, -KMDOT, NXNY);
    }
  }
  if (flow_totals_summed()) {
    CountedTransfer& c = counted_transfer;
    // At the first slab the totals were cleared by this very call.
    const bool cleared = IZSTEP == 1 && IDMN == 1;
    const bool same_slab = c.step == ISTEP && c.sweep == ISWEEP && c.slab == IZSTEP;
    const float previous = same_slab && !cleared ? c.amount : 0.0f;
    const float amount = std::fabs(slab_transfer);
    for (int32_t n : {9, 10}) table(L0TTFL, n) += amount - previous;
    c = {ISTEP, ISWEEP, IZSTEP, amount};
  }
}

[[gnu::cold, noreturn]] void negative_density(int32_t i, float r1, float r2) {
  const int32_t unit = FREFTB[RESULT_REF].LU;
  if (unit > 0 && recio::unit_is_open(unit)) {
    recio::write_list(unit, {"negative density in flux at i=", i});
    recio::write_list(unit, {"rh1 = ", r1, " rh2 = ", r2});
    recio::write_list(unit, {"krho1 =", KRHO1, " krho2 ", KRHO2});
  }
  error_stop(1);
}

// Step 14: the volume fractions at the end of stage 1.
void finish_volume_fractions(int32_t mphi) {
  const int32_t pass = main_loop_pass;
  if ((!EQUVEL || pass != 1) && mphi != stdvar::RS) {
    const int32_t r1 = r1_slab();
    if (pass == 1) {
      if (LSOLVD(stdvar::R1) && r1 > 0) DIVSLD(KAP, r1, false);
      if (LSOLVD(stdvar::R2)) DIVSLD(KAP2, L0F(stdvar::R2), false);
    } else if (mphi == stdvar::R1 && r1 > 0) {
      DIVSLD(KAP, r1, false);
    } else if (mphi == stdvar::R2) {
      DIVSLD(KAP2, L0F(stdvar::R2), false);
    }
    return;
  }
  if (!EQUVEL || pass != 1) return;
  const FluxPhase& p = flux_phase;
  if (mphi == stdvar::RS) {
    if (flux_debug) WRTX40(">> calculation of rs for equvel <<");
    const float c = DTFALS[11] < 0.0f ? -DTFALS[11] : 1.0f;
    float* rs = F + L0F(stdvar::RS);
    const float* su = F + p.su;
    const float* ap = F + p.ap;
    for (int32_t i = 1; i <= NXNY; ++i)
      rs[i] = rs[i] * (1.0f + c * su[i] / (std::fabs(su[i]) + ap[i]));
    return;
  }
  if (flux_debug) WRTX40("calculation of mr2 for equvel");
  float* r2 = F + L0F(stdvar::R2);
  const int32_t r1_store = r1_slab();
  const float* rho1 = F + KRHO1;
  const float* a1 = F + KAP;
  const float* a2 = F + KAP2;
  const float* mdot = KMDOT > 0 ? F + KMDOT : nullptr;
  float* rhom = F + KRHOM;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float r1v = std::max(rho1[i], 0.0f);
    const float r2v = std::max(KRHO2 > 0 ? F[KRHO2 + i] : RHO2, 0.0f);
    if (r1v + r2v <= 0.0f) {
      negative_density(i, rho1[i], KRHO2 > 0 ? F[KRHO2 + i] : RHO2);
    }
    if (r2[i] >= 0.0f) {
      float x;
      if (mdot == nullptr) {
        x = a2[i] / (a2[i] + a1[i] + TINY);
      } else {
        const float m = mdot[i];
        const float q = 1.0f - r2[i];
        if (m < 0.0f) {
          x = 1.0f - a1[i] / ((a2[i] + a1[i] + TINY) - m / (TINY + q / (r2v * r2[i] / r1v + q)));
        } else {
          x = a2[i] / (m / (TINY + r2[i] / (r1v * q / r2v + r2[i])) + a2[i] + a1[i] + TINY);
        }
      }
      const float y = r1v / ((1.0f - x) * r2v + x * r1v);
      rhom[i] = r2v * y;
      float r2new = x * y;
      // Relaxed toward the new value by |DTFALS(10)| below 1, in either sign's form: the positive
      // factor moved away from it.
      if (DTFALS[10] < 1.0f) r2new = r2[i] + (r2new - r2[i]) * std::fabs(DTFALS[10]);
      r2[i] = bound_fraction(r2new, VARMIN[stdvar::R2], VARMAX[stdvar::R2]);
    } else {
      r2[i] = -r2[i];
      rhom[i] = (1.0f - r2[i]) * r1v + r2[i] * r2v;
    }
    if (r1_store > 0) F[r1_store + i] = 1.0f - r2[i];
  }
}

// Step 15.11: the sweep convergence flag from the pressure-correction residual, its ratio judged
// against the reference lifted to its round-off floor (sweep_verdicts.hpp).
void sweep_convergence() {
  // A method that solves the pressure by equations of its own says what the test is to judge.
  const MethodReport* method = method_report(stdvar::P1);
  float& entry = table(L0TTRS, 1);
  const float unknown = std::numeric_limits<float>::quiet_NaN();
  const bool own = method == nullptr && ONEPHS;
  const float ratio = method != nullptr ? method->ratio : entry;
  // The ratio entry is the residual over RESREF (the residual itself with RESREF 0).
  const float residual = own && !std::isnan(continuity_raw) ? continuity_raw
                                                           : ratio * RESREF[stdvar::P1];
  set_pressure_patch_resolution(phase_pressure_patch_level[1], phase_pressure_patch_resolution[1],
                                phase_patch_mass_flow[1]);
  const VariableVerdict& v = judge_and_record(stdvar::P1, ratio, own ? continuity_net : unknown,
                                              method == nullptr ? &entry : nullptr, residual);
  // The mass imbalance the continuity leaves, for the balances of the convected variables: its
  // residual in mass units (a volume flow times the flows' mean density, unless DENPCO).
  const float volume_flows = phase_correction_flow[1];
  if (own && volume_flows > 0.0f)
    set_accepted_mass_residual(v.residual * (phase_mass_flow[1] / volume_flows));
  if (flux_debug) {
    WRNL1("enufsw", ENUFSW);
    WRNR1("totres", v.ratio);
  }
}

// The round-off floor of the pressure correction's residual, from the flows of the sweep: each
// flow enters the imbalances of the two cells it joins, held to its own precision and to what the
// velocities' residuals within their round-off move it by (a still fluid has no flows, but its
// velocities are only as still as their equations hold them). Measured for one phase, whose
// residual is its volume imbalance (its mass imbalance with DENPCO); with two phases the ratio is
// R1's plus R2's, each judged against its own floor; a parabolic march forms its residual
// otherwise. The collocated method sums its cells' imbalances from the same face flows, and at a
// block link from the link's: the flows of the slabs bound all but those. The collocated
// body-fitted method measures the floor when it solves the pressure, beside the ratio it reports:
// the test here judges that ratio, so the floor stays.
void pressure_correction_floor() {
  if (GCV && verdict_bookkeeping()) return;
  if (!(ONEPHS && !PARAB) || !verdict_bookkeeping()) {
    set_floor(stdvar::P1, 0.0f);
    return;
  }
  complete_pressure_correction_floor(phase_correction_flow[1], phase_storage_correction[1],
                                     phase_boundary_flow[1]);
}

// The seed 1000 TINY that step 9 puts into AP keeps the pressure correction of a closed domain
// regular, and is meant to be negligible against a cell's links. Its size is absolute, while the
// links scale with the face areas over the momentum coefficients: in cells of a millimetre they
// fall to some 5E-8, the seed outweighs them and holds back every correction, so that the steps
// never converge and the continuity errors stay. Where the seed is at least the cell's links it is
// cut to a thousandth of them (`seeds`: one per phase the equation holds); cells without
// links, fixed cells and solid cells keep what they have, and so does every cell whose links
// outweigh the seed.
void seed_within_links(float seeds) {
  const float seed = pressure_correction_seed();
  const int32_t stores[] = {KAN, KAS, KAE, KAW, KAH, KAL};
  float* ap = F + KAP;
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (ap[i] >= BLOCKED_AP || (SOLIDM && !STRAIN && LZSLD(i))) continue;
    float links = 0.0f;
    for (int32_t l : stores)
      if (l > 0) links += F[l + i];
    if (links > 0.0f && links <= seed) ap[i] = ap[i] - seeds * seed + seeds * 1.0E-3f * links;
  }
}

// Step 15: the pressure-correction equation (stage 2), in its steps.

// Solid cells of the solid-stress model take no correction.
void solid_cells_without_correction() {
  if (!(SOLIDM && !STRAIN)) return;
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (!LZSLD(i)) continue;
    F[KAP + i] = 1.0f;
    F[KSU + i] = 0.0f;
    if (!ONEPHS && KAP2 > 0) {
      F[KAP2 + i] = 1.0f;
      F[KSU2 + i] = 0.0f;
    }
  }
}

// The phases' equations joined, their mass errors made volume errors, the seed kept within the
// links, and the user's sources and corrections.
void join_phase_equations(bool ended_in_second) {
  if (ended_in_second) ADDNXY(KAP, KAP2);
  if (LFGEM) FGFLXB();
  if (!GALA && !EQUVEL) {
    if (!RH1ONE && !DENPCO) DIVSLD(KSU, KRHO1, SOLIDM);
    if (LSOLVD(stdvar::R2)) {
      if (!RH2ONE && !DENPCO) DIVSLD(KSU2, KRHO2, SOLIDM);
      ADDNXY(KSU, KSU2);
    }
  }
  seed_within_links(ended_in_second ? 2.0f : 1.0f);
  if (USOURC) GR(8, 12);
  if (UCORCO) GR(8, 13);
}

// The slab's continuity error into the residual tables, and the slab sums of the whole-field
// pressure solver.
void slab_continuity_error() {
  float ssu = 0.0f;
  float sab = 0.0f;
  SUMNXY(ssu, KSU);
  const bool every_cell = ISWEEP == 1 || !SELREF;
  if (every_cell) {
    SABSNXY(sab, KSU);
  } else {
    SABLTNXY(sab, KSU, KAP, BLOCKED_AP);
  }
  const bool single = NUMDMN == 1;
  table(L0STRS, 1) = sab / (TINY + RESREF[stdvar::P1]);
  if (IZEQ1 && (GCV || single)) table(L0TTRS, 1) = continuity_net = continuity_raw = 0.0f;
  if (single && !GCV && !(LFGEM && LFGEM5)) {
    table(L0TTRS, 1) += sab;
    continuity_raw += sab;
    continuity_net += every_cell ? ssu : signed_sum_below(KSU, KAP, BLOCKED_AP);
  } else {
    table(L0TTRS, 1) = FGVRCF(1);
    continuity_net = continuity_raw = std::numeric_limits<float>::quiet_NaN();
  }
  ENUFIT = ENUFIT && sab < RESREF[stdvar::P1];

  if (KZSU > 0 && (ITHY == 1 || PARAB)) {
    const int32_t k = PARAB ? 1 : IZSTEP;
    F[KZSU + k] = ssu;
    float sap = 0.0f;
    SUMNXY(sap, KAP);
    F[KZAP + k] = sap;
    if (KAH > 0 && KZAH > 0 && !(IPARAB > 0 || PARHI)) {
      float sah = 0.0f;
      SUMNXY(sah, KAH);
      F[KZAH + k] = sah;
    }
  }
}

// At the end of the field with SELREF: the false time steps of the velocities (SARAH) and the
// references of the continuity residuals, from the field's inflow totals.
void field_references() {
  const float cells = static_cast<float>(NXNYNZ);
  if (!ONEPHS && !EQUVEL) {
    table(L0TTFL, 1) = table(L0TTFL, 9) + table(L0TTFL, 10);
  } else if (EQUVEL) {
    table(L0TTFL, 1) = table(L0TTFL, 9);
  }
  if (SARAH > 0.0f) {
    bool second_step = false;
    const float total1 = table(L0TTFL, 1);
    if (total1 > 0.0f) DTF1 = cells * SARAH * phase_mass_total[1] / total1;
    if (!ONEPHS && !EQUVEL) {
      // Guarded by its own divisor: no inflow of the second phase, no DTF2.
      const float total2 = table(L0TTFL, 10);
      if (total2 > 0.0f) {
        DTF2 = cells * SARAH * phase_mass_total[2] / total2;
        second_step = true;
      }
    }
    // With CCM the method's own velocity variables take DTF1; they belong to the multi-block
    // method, which this build does not have.
    if (!CCM) {
      for (int32_t n : {3, 5, 7, 9, 11})
        if (n <= NPHI && LSOLVD(n) && DTFALS[n] > 0.0f) DTFALS[n] = DTF1;
      if (second_step) {
        for (int32_t n : {4, 6, 8, 10, 12})
          if (n <= NPHI && LSOLVD(n) && DTFALS[n] > 0.0f) DTFALS[n] = DTF2;
      }
    }
  }
  const float r = RESFAC / (cells + TINY);
  RESREF[stdvar::P1] = std::fabs(table(L0TTFL, 1)) * r;
  // The pressure correction's residual is a volume flow (a mass flow with DENPCO; with two
  // phases the sum of their volume errors): its reference is the flows in those units. The
  // inflow totals are mass flows, and also count the mass each phase holds (the previous-time
  // slabs), which that residual does not contain: in a slow transient it is thousands of times
  // the flows, and a correction solved iteratively over a slab (two or more cells across)
  // stopped there, far from the flows' balance.
  const float flows = phase_correction_flow[1] + phase_correction_flow[2];
  if (!EQUVEL && flows > 0.0f) RESREF[stdvar::P1] = flows * r;
  if (LSOLVD(stdvar::R2)) {
    RESREF[stdvar::R1] = std::fabs(table(L0TTFL, 9)) * r;
    RESREF[stdvar::R2] = std::fabs(table(L0TTFL, 10)) * r;
  }
}

// The field's continuity residual relative to its reference.
void relative_field_residual() {
  if (RESREF[stdvar::P1] == 0.0f) return;
  if (!ONEPHS && !EQUVEL) {
    table(L0TTRS, 1) = table(L0TTRS, 9) + table(L0TTRS, 10);
    return;
  }
  if (GCV || NUMDMN == 1) {
    table(L0TTRS, 1) = table(L0TTRS, 1) / RESREF[stdvar::P1];
    // Over TINY + RESREF, as every other variable's signed sum: the verdict takes it back so.
    continuity_net = continuity_net / (TINY + RESREF[stdvar::P1]);
  }
  if (EQUVEL) {
    table(L0TTRS, 10) = table(L0TTRS, 1);
    if (LSOLVD(stdvar::RS)) table(L0TTRS, 11) = table(L0TTRS, 1);
  }
}

void pressure_correction_source(bool ended_in_second) {
  solid_cells_without_correction();
  join_phase_equations(ended_in_second);
  slab_continuity_error();
  if (flux_debug) FLORES(10, ONEPHS, 2, 9);

  const bool end_of_field = PARAB || (ITHY == LITHYD && IZSTEP == NZ);
  if (!end_of_field) return;
  if (SELREF) field_references();
  relative_field_residual();
  pressure_correction_floor();
  sweep_convergence();
  if (flux_debug) FLORES(11, ONEPHS, 2, 9);
}

}  // namespace

void FLUX(int32_t ngoto, int32_t mphi) {
  if (ngoto > 4 || ngoto < 1) return;
  INDVAR = mphi;
  flux_stage = ngoto;
  const bool window = in_debug_window() && (ITER == 1 || ITER == LITFLX);
  flux_debug = window && DBGPHI[std::clamp(mphi, 0, MAX_NPHI)] && DBFLUX;
  flux_detail = window && DBCONV;
  const bool trace = FLAG || flux_debug;
  if (trace) BANNER(1, "flux", 0);
  if (flux_debug) {
    WRNI3("NGOTO", ngoto, "mphi", mphi, "lll", main_loop_pass);
  }

  if (SARAH > 0.0f && ISWEEP == FSWEEP && ITHY == 1 && ISTEP == FSTEP) {
    DTF1 = DTF2 = SARAH;
    SELREF = true;
  }
  if (ngoto == 1) mass_source_flag = false;

  const int32_t call_mphi = mphi;
  bool second = mphi == stdvar::R2 || mphi == stdvar::RS;
  choose_phase(second, ngoto);
  if (mphi != stdvar::RS) phase_line(second);
  const bool assemble = ngoto <= 2;
  for (;;) {
    if (assemble && IZSTEP == 1 && ngoto == 1 && IDMN == 1) {
      if (flow_totals_summed()) {
        F[static_cast<int64_t>(L0TTFL) + inflow_entry(mphi)] = 0.0f;
        phase_mass_total[second ? 2 : 1] = 0.0f;
      }
      if (mphi != stdvar::RS) {
        const int32_t k = second ? 2 : 1;
        phase_mass_flow[k] = phase_correction_flow[k] = phase_boundary_flow[k] = 0.0f;
        phase_storage_mass[k] = phase_storage_correction[k] = 0.0f;
        phase_patch_mass_flow[k] = phase_pressure_patch_resolution[k] = 0.0f;
        phase_pressure_patch_level[k] = 0.0f;
      }
      if (!second) start_velocity_flows();
    }
    const bool two = !ONEPHS;
    CALCSU = ngoto == 2 || (two && (LSTORD(mphi) || EQUVEL));
    weight_by_fraction = two && (LSTORD(mphi) || EQUVEL) && !(ngoto > 1 && EQUVEL);
    if (assemble) {
      if (ngoto == 1) patch_flows(mphi);
      if (CALCSU) phase_source(ngoto, mphi);
    }
    // The face mass flows of stage 1 are the ones the scalars are carried by: DARCY does not
    // stop them (a Darcy flow still carries its heat and species).
    FLXPH(ngoto, mphi);
    if (flux_debug) FLORES(5, ONEPHS, ngoto, mphi);
    if (assemble && ngoto == 1) volume_fraction_terms(mphi);
    const bool last_pass =
        ONEPHS || main_loop_pass != 1 || second || (ngoto > 1 && EQUVEL);
    if (last_pass) break;
    mphi = 10;
    second = true;
    choose_phase(true, ngoto);
    phase_line(true);
  }

  if (assemble) {
    interphase_transfer(ngoto, call_mphi);
    if (ngoto == 1) finish_volume_fractions(call_mphi);
    if (ngoto == 2) pressure_correction_source(second);
    RECIP = false;
  }
  if (TEST) CHKF1(2, "flux");
  if (trace) BANNER(2, "flux", 0);
  flux_stage = 0;
}

}  // namespace braxo
