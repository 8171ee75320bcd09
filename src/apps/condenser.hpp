// The condenser module of the ZIVO application MUNDAX, CONDGR: steam with a carrier gas flows
// across bundles of horizontal tubes, held as porous regions of the grid, and condenses on them;
// the cooling water flows through the tubes along z, slab after slab, so the z march of the sweep
// carries the coolant temperature from one slab to the next. SPPDSP calls CONDGR at every call
// point once MUNDAX is selected.
//
// Objects by the first three letters of the patch names: TBI tube bundles, TBC their
// condensation patches (the mass sink of P1), TBP their resistance patches (the momentum
// resistance and the C1 source), VNT vents, INL steam inlets.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "apps/condenser_physics.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Items of set "MUNDAX". An absent item keeps its word (zero at the start of the process).
struct CondenserSettings {
  float GTCIN = 0.0f, GWAVEL = 0.0f, GPMIN = 0.0f, GPMAX = 0.0f, GRCON = 0.0f, GCONS1 = 0.0f;
  float GASCON = 0.0f, GINUNN = 0.0f, GRL = 0.0f, GRLXC = 0.0f, GRLX1 = 0.0f, GRLX2 = 0.0f;
  float GNTBST = 0.0f, GNTBIL = 0.0f;
  Logical INUONE, TPMONE, MDFONE, PORONE;
};

// Items of a TBI object's set: the tube data of the first bundle serve every bundle.
struct BundleData {
  int32_t ITBRN = 0, JTYPE = 0;
  float PITCHJ = 0.0f, PITCHK = 0.0f, DIAM = 0.0f, THICK = 0.0f, TUBEL = 0.0f, AKWAL = 0.0f,
        RFOUL = 0.0f, ABRUF = 0.0f;
};

// Variable numbers found by name at group 1; 0 for a name that is not stored.
struct CondenserVariables {
  int32_t TEMW = 0, TEMC = 0, TEMV = 0, COOL = 0, COND = 0, INUN = 0, XFRA = 0, LMTD = 0;
  int32_t NBLK = 0, EBLK = 0;
  // Optional copies and results.
  int32_t ALOV = 0, QDOT = 0, RISE = 0, PGAS = 0, RESV = 0, TPME = 0, TPMN = 0, MASC = 0,
          TUBN = 0;
};

// The module's stores: F locations before the first word. The bundle tables hold one word per
// bundle; the slab stores one word per cell of an x-y slab (IY fastest). The labels are those
// under which GXMAKE hands them out, not names of stored variables: the slab store YV is not the
// geometry field YV, nor the bundle table TUBN the variable TUBN.
struct CondenserStores {
  int32_t JTYP = 0, PJ = 0, PK = 0, HYD = 0, AWET = 0, TUBN = 0, TUBS = 0, TUBI = 0;
  int32_t JRG = 0, TNO = 0, TFAC = 0, MDT = 0, VLR = 0, YV = 0, FROD = 0, CONL = 0, Q = 0,
          WATR = 0, SP = 0, VISV = 0, VISA = 0, LOMP = 0, FTME = 0, FTMN = 0;
};

// Sums over the cells of a sweep.
struct SweepSums {
  float condensation = 0.0f;  // of CONL, kg/s (negative)
  float heat = 0.0f;          // -h_fg CONL, W
  float transfer = 0.0f;      // a_w VOL TFAC Q, W
  float pressure_flux = 0.0f; // (PREF + P1) rho u A over the inlet cells
};

struct CondenserWords {
  CondenserSettings settings;
  CondenserVariables var;
  CondenserStores store;
  std::vector<Text8> tbi, tbc, vnt, inl;  // the objects' patch names, in patch order
  condenser::Tube tube;                   // of the first bundle
  float tube_length = 0.0f, roughness = 0.0f;
  condenser::BankPitches pitches;         // the tube-bank friction's last pitches
  float last_porosity = 0.0f;             // what a variable other than the porosities gets
  int32_t last_bundle = 0;                // ITBRN read last at group 11
  int32_t set_up_run = 0;                 // the run whose first group-1 call set the module up
  bool restarted = false;                 // P1 starts from a restart file

  // Inlet sums of the INL data.
  float inlet_area = 0.0f, steam_in = 0.0f, gas_in = 0.0f;
  float modelled_inlet_area = 0.0f;
  int32_t inlet_area_slab = 0;            // the slab whose inlet cells are counted already

  // Module constants.
  float pref = 0.0f, mv = 0.0f, mg = 0.0f, a_act = 0.0f, m1 = 0.0f, u_c = 0.0f;
  float a_mod = 0.0f, f_st = 0.0f, f_il = 0.0f, n_total = 0.0f, n_st = 0.0f, n_il = 0.0f;
  float coolant_flow = 0.0f;

  // This sweep's sums, and the current slab's share of them: a slab counts its last iteration.
  SweepSums sums, slab_sums;
  float coolant_residual = 0.0f;
  float largest_imbalance = 0.0f;
  int32_t imbalance_cell = 0, imbalance_slab = 0;

  // The global values of the last sweep.
  float mean_inlet_pressure = 0.0f, mean_rise = 0.0f, mean_lmtd = 0.0f, mean_coefficient = 0.0f;
  float steam_vented = 0.0f, gas_vented = 0.0f, gas_in_flow = 0.0f, steam_in_flow = 0.0f;
  float percent_condensed = 0.0f, percent_gas_error = 0.0f, heat_balance = 0.0f;

  // F(b) of bundle b: the tube modification factor of its arrangement.
  float modification(int32_t arrangement) const {
    return arrangement == condenser::STAGGERED ? f_st
           : arrangement == condenser::IN_LINE ? f_il
                                                : 0.0f;
  }
};
inline CondenserWords condenser_words;
inline const PerRun condenser_words_per_run{
    with_fields, keeping(condenser_words, &CondenserWords::settings)};

void CONDGR();

namespace condenser {

// The F index of word b of a bundle table or cell i of a slab store.
inline int64_t at(int32_t l0, int64_t i) { return int64_t{l0} + i; }
// The bundle number JRG of cell i, 0 outside the bundles or outside 1..the TBI count.
int32_t bundle_region(const CondenserWords& w, int64_t i);
// The bundle of a cell that holds tubes (TNO > TINY), else 0.
int32_t bundle_of(const CondenserWords& w, int64_t i);
// The arrangement JTYP of bundle nb (0 for no bundle).
int32_t arrangement_of(const CondenserWords& w, int32_t nb);
// A solid cell of the current slab.
bool solid(int64_t i);
// The x-y ranges of the vents, found once per pass.
class VentBoxes {
 public:
  explicit VentBoxes(const CondenserWords& w);
  bool holds(int32_t ix, int32_t iy) const;

 private:
  struct Box {
    int32_t ixf, ixl, iyf, iyl;
  };
  std::vector<Box> boxes_;
};
// The absolute pressure P of a cell: PREF + P1 limited to GPMIN..GPMAX.
float cell_pressure(const CondenserWords& w, float p1);

// ---- Flow across the bundles (condenser_flow.cpp) ---------------------------------------------
// The speed at the cell centres into slab store `target`, over ix in ixf..ixl, iy in iyf..iyl:
// with_z adds the z component, weighted multiplies the x and y face velocities by the area
// porosities (unless PORONE).
void velocity_magnitude(const CondenserWords& w, int32_t target, int32_t ixf, int32_t ixl,
                        int32_t iyf, int32_t iyl, bool with_z, bool weighted);
void froude_numbers(const CondenserWords& w);
// CO of a TBP patch for the velocity INDVAR over the current patch range.
void momentum_resistance(CondenserWords& w);
void throughflow_fraction(const CondenserWords& w);
void two_phase_multipliers(CondenserWords& w);
// VIST over the current patch range.
void turbulent_viscosity(const CondenserWords& w);

// ---- Heat and mass (condenser_heat.cpp) --------------------------------------------------------
void cell_condensation(CondenserWords& w);
void inundation(const CondenserWords& w);
void coolant_temperatures(CondenserWords& w);
void mixture_density(const CondenserWords& w);
void mixture_viscosity(const CondenserWords& w);

// ---- Reports and the trigger file (condenser_reports.cpp) --------------------------------------
void input_data_report(const CondenserWords& w);
void global_values_report(const CondenserWords& w);
void progress_lines(const CondenserWords& w);
// ENUFSW := the file STOPJOB exists; the file is removed.
void stop_job_trigger();

}  // namespace condenser

}  // namespace braxo
