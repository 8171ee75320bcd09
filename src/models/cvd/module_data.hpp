// The deposition module's own data: its settings, its species list and species tables, its
// reaction tables and the pointers of the stores it makes in F. The module's start-up fills them
// at group 1 section 1 of every run. The settings live for the process, so that a setting absent
// from the named data keeps the previous run's value in a multi-run; the rest lives for the run.
//
// Every table is 1-based, as the species positions and reaction numbers that index it: entry 0
// is never used. The species tables have room for the 30 species variables and one more entry,
// NSPEC+1, which holds the deposited solid (its name, molecular weight and fits) when the run has
// adsorbed species; the solid may be one of the species as well.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo::cvd {

// ---- Sizes -------------------------------------------------------------------------------------
inline constexpr int32_t MAXSPC = 30;           // species variables: C1 and the 29 after it
inline constexpr int32_t MAXLST = MAXSPC + 1;   // species entries, the deposited solid's included
inline constexpr int32_t MAXREA = 30;           // reactions per phase
inline constexpr int32_t MAXAPR = 90;           // auxiliary values per reaction
inline constexpr int32_t NCOEF = 7;             // coefficients of one polynomial fit
inline constexpr int32_t NELEM = 150;           // entries of the element table
inline constexpr int32_t LDTRP = 25;            // words per species of the transport table
inline constexpr int32_t NPOSIT = 50;           // entries of ISPPOS, by variable number

// The gas constant (J/(mol K)) and the standard pressure (Pa) of the module's arithmetic.
inline constexpr float RGAS = 8.31441f;
inline constexpr float PSTD = 101325.0f;

using SpeciesName = FixedText<15>;
using PhaseCode = FixedText<2>;
using ElementSymbol = FixedText<2>;
// One polynomial fit: coefficients a1..a7 in entries 1..7.
using FitSet = float[NCOEF + 1];

// ---- Settings of the named-data set "CVD" ---------------------------------------------------------
inline int32_t MCDOPT = 2;     // diffusion coefficients: 1 binary with the carrier, 2 mixture-
                               // averaged, 3 mixture-averaged without the (1 - X) factor
inline float SMRLX = 0.5f;     // blending of the face diffusion fluxes (MCDOPT 3)
inline int32_t BINOPT = 4;     // binary coefficients: 2 the table BIND at TMP1A, 4 at the cell's
                               // temperature; 0, 1, 3 further forms of the binary function
inline Logical THMDIF;         // thermal (Soret) diffusion on
inline int32_t THMOPT = 1;     // thermal-diffusion method 1..4
inline int32_t THMFRQ = 1;     // thermal-diffusion update frequency in sweeps
inline int32_t NGREAC = 0;     // gas-phase reactions taken from the reaction database
inline int32_t GREAC[MAXREA + 1] = {};  // their database numbers
inline int32_t NSREAC = 0;     // surface reactions
inline int32_t SREAC[MAXREA + 1] = {};
inline float CHMRLX = 0.5f;    // chemistry relaxation factor
inline int32_t MCPROP = 3;     // gas properties: 1 the carrier at TMP1A, 2 the carrier at the
                               // cell's temperature, 3 the mixture at the cell's temperature
inline Logical ANJAC = true;   // analytic Jacobian of the point-by-point chemistry

// ---- The species list ----------------------------------------------------------------------------
inline int32_t NSPEC = 0;                  // species variables (stored or solved)
inline int32_t SPNUM[MAXSPC + 1] = {};     // species-database number of each
inline PhaseCode SPCODE[MAXLST + 1];       // phase code: "G " gas, "A " adsorbed
inline SpeciesName SPNAME[MAXLST + 1];     // species names in list order; NSPEC+1 the solid
inline int32_t NGAS = 0;                   // gas species: positions 1..NGAS, the carrier first
inline int32_t NADS = 0;                   // adsorbed species: positions NGAS+1..NGAS+NADS
inline int32_t ISPVAR[MAXLST + 1] = {};    // variable number of each listed species
inline int32_t ISPPOS[NPOSIT + 1] = {};    // list position of a variable; -999 when not listed
inline int32_t ICAR = -999;                // position of the stored gas species (the carrier)
inline int32_t KREPSP = 0;                 // the representative solved species
inline int32_t KLASTG = -999;              // the gas species solved last in a sweep
inline int32_t ICURSP = -999;              // position of the species being assembled

// ---- Species tables of the databases ---------------------------------------------------------------
inline float TRPAR[MAXLST + 1][LDTRP + 1] = {};  // TRPAR[j][1..6]: transport record of species j
inline int32_t ELCOMP[MAXLST + 1][NELEM + 1] = {};  // ELCOMP[j][e]: atoms of element e
inline ElementSymbol ELSYM[NELEM + 1];     // element table: symbol
inline float ELWT[NELEM + 1] = {};         // and atomic weight, kg/mol
inline float TLOW[MAXLST + 1] = {};        // lowest temperature of the fits, K
inline float THIGH[MAXLST + 1] = {};       // highest temperature, K
inline float TMID[MAXLST + 1] = {};        // common temperature of the two ranges, K
inline float COEFA[MAXLST + 1][NCOEF + 1] = {};  // fit at and below TMID, a FitSet per species
inline float COEFB[MAXLST + 1][NCOEF + 1] = {};  // fit above TMID
inline int32_t NSITE[MAXSPC + 1] = {};     // surface sites of each adsorbed species (1..NADS)

// ---- Reaction tables ---------------------------------------------------------------------------
// The tables of one phase, filled by the reaction-database reader for requested reaction i and
// species k. The gas phase uses DNU; the surface NUB, KREAC and ICLASS.
struct ReactionTables {
  float RATE[MAXREA + 1][5] = {};             // rate parameters A, b, E, d in 1..4
  FixedText<32> EQN[MAXREA + 1];              // equation text of the database
  int32_t ITYP[MAXREA + 1] = {};              // rate-expression type code
  float APAR[MAXREA + 1][MAXAPR + 1] = {};    // auxiliary values
  int32_t NU[MAXREA + 1][MAXLST + 1] = {};    // stoichiometric coefficients (reactants < 0)
  int32_t DNU[MAXREA + 1] = {};               // sum of the coefficients (gas)
  float TBEF[MAXREA + 1][MAXLST + 1] = {};    // third-body efficiencies
  int32_t NUB[MAXREA + 1] = {};               // coefficient of the deposited solid (surface)
  int32_t KREAC[MAXREA + 1] = {};             // last reactant, the solid excluded (surface)
  int32_t ICLASS[MAXREA + 1] = {};            // |ITYP| / 100 (surface)
};

// The deposited solid, from the surface reactions.
struct DepositedSolid {
  FixedText<16> DEPNAM;    // its name
  int32_t KDEP = 0;        // its position in the species list
  float DEPDEN = 0.0f;     // density of the solid, kg/m3
  float DEPMW = 0.0f;      // molecular weight, kg/mol
  float SDEN = 0.0f;       // surface site density
  float DUFAC = 0.0f;      // metres per second to angstrom per minute
};

inline ReactionTables gas_reactions;
inline ReactionTables surface_reactions;
inline DepositedSolid solid;

inline auto& RATEG = gas_reactions.RATE;
inline auto& EQNG = gas_reactions.EQN;
inline auto& ITYPG = gas_reactions.ITYP;
inline auto& APARG = gas_reactions.APAR;
inline auto& NUG = gas_reactions.NU;
inline auto& DNUG = gas_reactions.DNU;
inline auto& TBEFF = gas_reactions.TBEF;
inline auto& RATEP = surface_reactions.RATE;
inline auto& EQNS = surface_reactions.EQN;
inline auto& ITYP = surface_reactions.ITYP;
inline auto& APARS = surface_reactions.APAR;
inline auto& NU = surface_reactions.NU;
inline auto& TBEFS = surface_reactions.TBEF;
inline auto& NUB = surface_reactions.NUB;
inline auto& KREAC = surface_reactions.KREAC;
inline auto& ICLASS = surface_reactions.ICLASS;
inline auto& JDEP = surface_reactions.ICLASS;   // the deposition regime is the class

// ---- Fields of the run, by variable number (0: not stored) ---------------------------------------
struct NamedFields {
  int32_t TEM1 = 0;   // temperature above TEMP0
  int32_t PRPS = 0;   // material index: 100 or more is solid
  int32_t SPHT = 0;   // output copy of the specific heat
  int32_t CNDT = 0;   // output copy of the conductivity
  int32_t T0 = 0;     // plasma sub-model on
  int32_t NE = 0;     // electron density
  int32_t GION = 0;
  int32_t VPOR = 0;   // cell porosity: at most TINY is blocked
  int32_t DEPO = 0;   // growth rate
  int32_t EPOR = 0, NPOR = 0, HPOR = 0;  // face porosities
};
inline NamedFields fields;

// ---- Stores of the module in F: the location before each store's first word (0: not made) -------
inline int32_t L0MAFR = 0;   // mass fractions of one cell (NGAS)
inline int32_t L0WDIF = 0;   // diffusion coefficients, NXNY*NZ per gas species
inline int32_t L0CSP = 0, L0CSN = 0;    // production and consumption parts of the sources
inline int32_t L0CSTP = 0, L0CSTN = 0;  // the same parts as relaxed
inline int32_t L0MOLW = 0;   // molecular weights, kg/mol (NSPEC+1 with adsorbed species)
inline int32_t L0MOLF = 0;   // mole fractions of one cell (NGAS)
inline int32_t L0BIND = 0;   // binary coefficients of the pairs at TMP1A (NGAS*NGAS, BINOPT 2)
inline int32_t L0STGB = 0, L0EPSK = 0, L0STHF = 0, L0STEN = 0;  // transport values 3, 2, 4, 5
inline int32_t L0FSUR = 0;   // surface terms, NXNY*NZ per gas species
inline int32_t L0SOCC = 0;   // site counts as reals (NADS)
inline int32_t L0SHWR = 0, L0SURF = 0;  // shower-head and deposition patch data
inline int32_t L0SUKT = 0, L0APKT = 0;  // per-slab source and diagonal of each gas species
inline int32_t L0RF = 0, L0RR = 0;      // per-slab forward and reverse rate constants
inline int32_t L0MDHI = 0;   // diffusion coefficients for the slab above, NXNY per species 2..NGAS

// The diffusion-flux stores, made with USOURC, per face direction only when the grid has more
// than one cell that way (east NX > 1, north NY > 1, high NZ > 1).
inline int32_t L0JFLE = 0, L0JFLN = 0, L0JFLH = 0;  // total diffusion fluxes, kg/s, relaxed;
                                                    // NXNY*NZ per gas species
inline int32_t L0TFLE = 0, L0TFLN = 0, L0TFLH = 0;  // the fluxes of the slab being assembled,
                                                    // NXNY per gas species
inline int32_t L0UDFE = 0, L0UDFN = 0;  // correction flow rate of the current species, NXNY
inline int32_t L0VELH = 0, L0VELL = 0;  // correction flow rate through the high face and the low
                                        // face, NXNY per species 2..NGAS
inline int32_t L0THDI = 0;   // thermal-diffusion coefficients, NXNY*NZ per species 2..NGAS
inline int32_t L0SORT = 0;   // thermal-diffusion sources kept between updates, as THDI
inline int32_t L0JTE = 0, L0JTN = 0, L0JTH = 0;  // thermal-diffusion fluxes, NXNY*NZ per species

// ---- Words of the module kept between calls ---------------------------------------------------
// C1, the first of the 30 concentration variables that can carry species.
inline constexpr int32_t FIRST_CONCENTRATION = 16;

struct ModuleState {
  bool convert_patches = false;  // the first-sweep conversion of the patch COVALs is due
  int32_t solution_mode = 0;     // 1: the gas species are solved point by point (USOLVE)
  float root_precision = 0.0f;   // relative perturbation of the difference quotients
  int32_t thermal_phase = 0;     // ISWEEP modulo THMFRQ; 0 in a sweep that updates the Soret terms
  int32_t open_site = 0;         // list position of the open-site species "1V(A)", 0 when none
  int32_t shower_count = 0;      // shower-head patches (names SHWR, SHWX) and their store
  int32_t surface_count = 0;     // deposition patches (names SURF)
  float te = 0.0f, fe = 0.0f;    // electron temperature and ionisation rate last handed to the
                                 // gas rate constants (they keep their values where the plasma
                                 // fields are absent)
};
inline ModuleState module_state;

// The slab pointers of the current slab (L0F of each; 0 for a field that is absent), refreshed at
// the start of each slab and, for the gas species and TEM1, at every entry after start-up. The
// low and high copies are those of slabs max(IZ-1, 1) and min(IZ+1, NZ).
struct SlabPointers {
  int32_t y[MAXLST + 1] = {};       // each listed species
  int32_t y_low[MAXLST + 1] = {};
  int32_t y_high[MAXLST + 1] = {};
  int32_t tem1 = 0, tem1_low = 0, tem1_high = 0;
  int32_t prps = 0, prps_low = 0, prps_high = 0;
  int32_t vpor = 0, vpor_low = 0, vpor_high = 0;
  int32_t den1 = 0, p1 = 0, cp = 0;
};
inline SlabPointers slab_pointers;
inline const PerRun module_data_per_run{
    NSPEC, SPNUM, SPCODE, SPNAME, NGAS, NADS, ISPVAR, ISPPOS, ICAR, KREPSP, KLASTG, ICURSP, TRPAR,
    ELCOMP, ELSYM, ELWT, TLOW, THIGH, TMID, COEFA, COEFB, NSITE, gas_reactions, surface_reactions,
    solid, fields, L0MAFR, L0WDIF, L0CSN, L0CSP, L0CSTN, L0CSTP, L0MOLW, L0MOLF, L0BIND, L0EPSK,
    L0STEN, L0STGB, L0STHF, L0FSUR, L0SOCC, L0SHWR, L0SURF, L0APKT, L0SUKT, L0RF, L0RR, L0MDHI,
    L0JFLE, L0JFLH, L0JFLN, L0TFLE, L0TFLH, L0TFLN, L0UDFE, L0UDFN, L0VELH, L0VELL, L0THDI, L0SORT,
    L0JTE, L0JTH, L0JTN, module_state, slab_pointers};

// The stores by their entries (1-based), once they are made.
inline float& MOLW(int32_t i) { return F[int64_t{L0MOLW} + i]; }
inline float& MOLF(int32_t i) { return F[int64_t{L0MOLF} + i]; }
inline float& STGB(int32_t i) { return F[int64_t{L0STGB} + i]; }
inline float& EPSK(int32_t i) { return F[int64_t{L0EPSK} + i]; }
inline float& BIND(int32_t i, int32_t j) { return F[int64_t{L0BIND} + i + int64_t{j - 1} * NGAS]; }
// Cell c of slab z of species i.
inline float& WDIF(int32_t c, int32_t z, int32_t i) {
  return F[int64_t{L0WDIF} + int64_t{i - 1} * NX * NY * NZ + int64_t{z - 1} * NX * NY + c];
}
// Cell c of species i >= 2.
inline float& MDHI(int32_t c, int32_t i) { return F[int64_t{L0MDHI} + int64_t{i - 2} * NX * NY + c]; }

// The location before cell 1 of slab z of row `row` of a whole-field store of NXNY*NZ words per
// row (rows: species positions, or positions less one for the stores of species 2..NGAS), and of
// row `row` of a slab store of NXNY words per row.
inline int64_t field_row(int32_t l0, int32_t row, int32_t z) {
  return int64_t{l0} + int64_t{row - 1} * NX * NY * NZ + int64_t{z - 1} * NX * NY;
}
inline int64_t slab_row(int32_t l0, int32_t row) { return int64_t{l0} + int64_t{row - 1} * NX * NY; }

}  // namespace braxo::cvd
