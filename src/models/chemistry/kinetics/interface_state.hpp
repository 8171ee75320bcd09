// The kinetics-library interface's state: its settings (named-data set "CHEM"), what the set-up of
// group 1 section 1 found and laid out, the four work buffers the libraries and the interface
// share, and the slab locations the prologue of every later call refreshes.
//
// Buffers (1-based positions, as the libraries count their work words):
//   ICKMC (2500 integers): kinetics work (LENI), transport work (LENIMC), the slab locations of
//     the KK species variables, the element composition (MM per species), KK pivots of the
//     one-cell factorisation, the production-rate output map (2 KK: variable numbers, then their
//     slab locations), the reaction-rate output map (2 II), the stoichiometric matrix (KK x II).
//   RCKMC (2500 doubles): kinetics work (LENR), transport work (LENRMC), molecular weights (KK),
//     atomic weights (MM), the one-cell solution (M), the cell's mass fractions (KK) followed by
//     the rates of progress (II), the enthalpies at 273 K (M); in the cell-by-cell mode further
//     upper and lower bounds, the exchange vector (M each), the two-point solver's real work
//     (14 M + 2), residual work (8 MAX(M, II)), previous level, residual, factorisation work (M
//     each), the Jacobian (M x M), the captured source and centre coefficient (M each).
//   CCKMC (100 words of 16 characters): kinetics character work (LENC), species names (KK),
//     element names (MM).
//   LCKMC (100 logicals): the refinement flags of the one-cell problem (cell-by-cell mode).
//
// Units: the libraries work in CGS. With SIUNIT the interface converts at every library call
// (pressure x10 and density x1E-3 in; density x1E3, enthalpies and heat capacities x1E-4, molar
// rates x1E3 out), so that every value it stores is SI; the enthalpies at 273 K are kept SI.
//
// Per-run state: the set-up of a run rebuilds all of it; nothing here outlives the run's use.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t NDCMI = 2500;  // ICKMC words
inline constexpr int32_t NDCMR = 2500;  // RCKMC words
inline constexpr int32_t NDCMC = 100;   // CCKMC words
inline constexpr int32_t NDCML = 100;   // LCKMC words
inline constexpr int32_t CHARACTER_WORD = 16;
// The patch-wise variable that carries the enthalpy of a "CHEMID" patch's species inflow (the
// first spare of the ordinary group, SP1).
inline constexpr int32_t CHEMID_PATCHWISE = 23;

inline int32_t ICKMC[NDCMI + 1];
inline double RCKMC[NDCMR + 1];
inline std::array<std::string, NDCMC + 1> CCKMC;
inline Logical LCKMC[NDCML + 1];

// The settings of the set "CHEM", after the set-up's rules.
struct ChemSettings {
  int32_t LEVEL[2] = {0, 0};
  int32_t NJAC = 0, ITJAC = 0, IRETIR = 0, NUMDT = 0, NINIT = 0, CALL1 = 0;
  bool VARPRS = false, CONTEM = false, SIUNIT = false, BYPASS = false, DENSC = false,
       TPSEM = true;
  double UFAC = 0.0, DFAC = 0.0, DTMIN = 0.0, DTMAX = 0.0;
  // Defaults are the single-precision constants widened.
  double ATOL = static_cast<double>(1.0E-8f), RTOL = static_cast<double>(1.0E-4f),
         ATIN = static_cast<double>(3.0E-8f), RTIM = static_cast<double>(3.0E-4f);
};

// 1-based positions of the interface's parts of the buffers (0 where a part is absent).
struct BufferLayout {
  // ICKMC
  int32_t species_slabs = 0, composition = 0, pivots = 0, rate_map = 0, progress_map = 0,
          stoichiometry = 0, integer_total = 0;
  // RCKMC
  int32_t weights = 0, atomic_weights = 0, solution = 0, fractions = 0, progress = 0, h273 = 0,
          upper = 0, lower = 0, exchange = 0, solver_work = 0, residual_work = 0, previous = 0,
          residual = 0, factor_work = 0, jacobian = 0, captured_su = 0, captured_ap = 0,
          real_total = 0;
  int32_t solver_work_length = 0, residual_work_length = 0;
  // CCKMC
  int32_t species_names = 0, element_names = 0, character_total = 0;
};

// F locations (L0: word l+1 is the first) of the interface's stores; 0 when not made.
struct InterfaceStores {
  int32_t DTF = 0, HK = 0, H = 0, CP = 0, DK = 0, VDFE = 0, VDFN = 0, VDFH = 0, DTK = 0, HSU = 0,
          HAP = 0, SUHI = 0, APHI = 0, CDOT = 0, TAUD = 0, HCO = 0, HVAL = 0;
  int32_t NC = 0, N2 = 0;  // cells of a whole-field store, of a two-slab store
  int32_t taken = 0;       // words taken from F
};

struct KineticsInterfaceState {
  ChemSettings settings;
  BufferLayout buffers;
  InterfaceStores stores;

  int32_t ISPEC1 = 16;
  int32_t ICHSRC = 0;
  int32_t KCHEMK = 0;
  bool chemistry_sources = false;
  int32_t temperature = 0;  // the temperature variable; 0 when none is stored
  bool energy_solved = false;
  int32_t MIXF = 0, QDOT = 0, ENTH = 0, COND = 0, MMWT = 0;
  int32_t KK = 0, MM = 0, II = 0, M = 0, NFIT = 0;
  int32_t LENI = 0, LENR = 0, LENC = 0, LENIMC = 0, LENRMC = 0;
  int32_t thermal_species = 0;  // species with thermal-diffusion data (TRPGET)
  int32_t kept_pointer = 0;     // a transport pointer value less one, kept and not used
  bool transport_in_use = false, library_viscosity = false, library_diffusion = false,
       diffusion_terms = false, thermal_diffusion = false, temperature_diffusion = false;
  bool whole_field_species = false;  // the first species variable is solved whole-field
  double RU = 0.0, RUC = 0.0, PATM = 0.0;
  double TEMP0 = 0.0;
  double perturbation = 0.0;  // of the one-cell Jacobian, SQRT(2u)
  double DT0 = 0.0;           // the one-cell solve's initial time step, carried from cell to cell
  bool first_stage_call = true;  // group 19 section 2 still to act

  // Refreshed by the prologue of every call after group 1.
  bool debug_window = false;
  int32_t lp1 = 0, ltem = 0, lden = 0, lqdot = 0, lenth = 0, lcond = 0, lmmwt = 0, lmaterial = 0;
  double qdot_relaxation = -1.0;  // f of QDOT, or negative when it has none
  int32_t slab_offset = 0;        // cells: (IZ-1)*NXNY for whole-field species stores

  bool species_on_variables() const { return ISPEC1 > 0; }
  // Variable number of species k (1..KK).
  int32_t species_variable(int32_t k) const { return ISPEC1 + k - 1; }
  // Species number 1..KK of variable n, 0 when n carries none.
  int32_t species_of(int32_t n) const {
    return species_on_variables() && n >= ISPEC1 && n < ISPEC1 + KK ? n - ISPEC1 + 1 : 0;
  }
  // The chemistry sees the temperature field (else TEMP0).
  bool temperature_field_used() const { return ltem > 0 && !settings.CONTEM; }
};

inline KineticsInterfaceState kinetics_interface;
inline const PerRun interface_state_per_run{ICKMC, RCKMC, CCKMC, LCKMC, kinetics_interface};

namespace kinetics_interface_words {

// The buffers' words by 1-based position.
inline int32_t* iword(int32_t j) { return &ICKMC[j]; }
inline double* rword(int32_t j) { return &RCKMC[j]; }

// The kinetics library's work arrays (word 1 at ICKMC(1), RCKMC(1)) and the transport's.
inline int32_t* ICKWRK() { return &ICKMC[1]; }
inline double* RCKWRK() { return &RCKMC[1]; }
inline int32_t* IMCWRK() { return &ICKMC[kinetics_interface.LENI + 1]; }
inline double* RMCWRK() { return &RCKMC[kinetics_interface.LENR + 1]; }

// Molecular weight and 273 K enthalpy of species k; the cell's mass fraction k.
inline double& WT(int32_t k) { return RCKMC[kinetics_interface.buffers.weights + k - 1]; }
inline double& H273(int32_t k) { return RCKMC[kinetics_interface.buffers.h273 + k - 1]; }
inline double* cell_fractions() { return &RCKMC[kinetics_interface.buffers.fractions]; }
// Slab location of species k's variable.
inline int32_t& species_slab(int32_t k) {
  return ICKMC[kinetics_interface.buffers.species_slabs + k - 1];
}
// Atoms of element m in species k.
inline int32_t& composition(int32_t m, int32_t k) {
  return ICKMC[kinetics_interface.buffers.composition + (k - 1) * kinetics_interface.MM + m - 1];
}

}  // namespace kinetics_interface_words

}  // namespace braxo
