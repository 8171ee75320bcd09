// The words of the multi-fluid mixing and reaction model: its switches, the named-data settings
// of set "MFM", the population of fluids and its indexing, the continuously-varying attributes
// (CVAs), the stores the model makes and the stored variables it finds by name.
//
// Population: fluid j (1..NFLUIDS) is the solved variable LBFLU(j) = IFLU1 + j - 1, IFLU1 being
// the variable named "F1". Fluid j sits at reaction-progress index jr = MOD(j-1, NFLR) + 1 (runs
// fastest) and mixture index jf = (j-1)/NFLR + 1, at the attribute coordinates
// X = (jr-1)/(NFLR-1) and Y = (jf-1)/(NFLF-1) (1 when the count is 1).
//
// Life of the words: the switches, the population, the CVA layout, the stores and the variable
// numbers are set afresh at group 1 sections 1 and 3 of every run. The settings marked "keeps"
// have no default of their own: a run that does not give them keeps the previous run's value
// (0 at program start). The dump counter of the population display lives for the process.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// True while a patch of the run is named "MICROMIX": set by the dispatcher at group 1 section 1
// before anything of the model runs; nothing of the model runs while it is false.
inline Logical MFMON;

namespace mfm {

inline constexpr int32_t NFLMAX = 125;

// ---- Switches (per run) -------------------------------------------------------------------------
inline bool MFPOP = false;   // a population of fluids is in use (else the four-fluid variant)
inline bool ONEDIM = false;  // NFLR = 1 or NFLF = 1
inline bool SOLCVA = false;  // NCVA > 0

// ---- Settings of set "MFM" ----------------------------------------------------------------------
inline Logical DBMFM;              // keeps
inline FixedText<8> MFMMOD;        // variant: "MNSQ", "SCRS", "4X5COMB", "XFL1D", else plain
inline float VISCON = 0.0f, SAVCON = 0.0f, STRCON = 0.0f, SAVBOU = 0.0f;  // MNSQ variant
inline int32_t NFLUIDS = 0;
inline int32_t NFLR = 0;           // fluids along the reaction-progress coordinate
inline int32_t NFLF = 0;           // fluids along the mixture coordinate
inline float CONMIX = 0.0f;        // keeps
inline float POPMIN = 0.0f;        // keeps
inline float POPMAX = 0.0f;        // keeps
inline float SMOCON = 0.0f;        // keeps
inline float CONREA = 0.0f;        // keeps
inline float SMOEXP = 0.0f, GASCON = 0.0f, TAIRIN = 0.0f, TFUIN = 0.0f, TSTOIC = 0.0f,
             FACST = 0.0f;         // SCRS data, keep
inline float SPVLMX = 1.0f, SPVLMN = 1.0f;
inline float FFUIN = 1.0f;
inline float LOWF = 0.0f, HIGHF = 1.0f;
inline float RATEXP = 0.0f;        // keeps
// Value list "2DPOP": the drift-velocity range and two further words.
inline float ORDIMIN = 0.0f, ORDIMAX = 1.0f, ORDLS3 = 0.0f, ORDLS4 = 1.0f;
// CONREA of the last rate table (also the dialog's edit buffer of CONREA).
inline float CONREP = 0.0f;

// ---- Population ---------------------------------------------------------------------------------
inline int32_t IFLU1 = 0, IFLUN = 0;
inline int32_t LBFLU[NFLMAX + 1] = {};  // variable of fluid j; 0 beyond NFLUIDS
inline int32_t L0FLU[NFLMAX + 1] = {};  // current-slab pointer of fluid j (MFMPTR)
// CVA groups: NCVA attributes of NFLUIDS variables each, ICVA1..ICVAN.
inline int32_t NCVA = 0, ICVA1 = 0, ICVAN = 0;

// ---- Stores (F locations before the first word; 0 when not made) --------------------------------
struct Stores {
  int32_t FRCS = 0, SUXY = 0, APXY = 0, CHMR = 0, SUCL = 0, COCL = 0, SPVL = 0;
  int32_t SUXC = 0, APXC = 0, SCLC = 0, ACLC = 0;
  int32_t TMPR = 0, FRFU = 0, OXDT = 0, PRDC = 0;
  int32_t VALA = 0, VALB = 0, VALC = 0, VALD = 0, COA = 0, COB = 0, COC = 0, COD = 0;
  int32_t SHFR = 0;
  int32_t WORK = 0;  // slab work store: dW/dy of SADV, the four-fluid mixing frequency
};
inline Stores stores;

// ---- Stored variables found by name (0 when absent) ---------------------------------------------
struct Fields {
  int32_t AVEF = 0, AVER = 0, RATE = 0, FLSM = 0, FRSM = 0, MIFX = 0, MIXL = 0, MNSQ = 0,
          NETM = 0, RMOA = 0, RMSA = 0, RMSO = 0, PGRD = 0, REAC = 0, SADV = 0, SLTM = 0,
          SLTS = 0;
  int32_t TMP1 = 0, FUEL = 0, OXID = 0, PROD = 0, SMOM = 0, SMOS = 0, TMPM = 0, FRFM = 0,
          OXDM = 0, PRDM = 0;
  int32_t A = 0, B = 0, C = 0, D = 0, RRATD = 0;
};
inline Fields fields;

// Slab pointers of the statistics and drift fields, refreshed at group 19 section 3 (0 when the
// variable is not stored).
struct SlabPointers {
  int32_t AVEF = 0, AVER = 0, FLSM = 0, FRSM = 0, MIXL = 0, MNSQ = 0, NETM = 0, RMOA = 0,
          RMSA = 0, RMSO = 0, PGRD = 0;
};
inline SlabPointers slab;

// ---- Share table settings of the Q1 block SHAR (read at the first MICRMX call of every run) -----
inline int32_t INDEX = 0;     // 0 built-in rule, 1 inverse distance, 10 geometric table
inline float POWER = 0.0f;    // exponent of rule 1
inline float FACTOR = 0.0f;   // drift factor; drift off while <= 0
inline float GRADFAC = 0.0f;  // factor of the drift-gradient shift
inline bool DOREAD = true;    // SHAR still to be read in this run
inline bool DOSHAR = false;   // SHFR still to be built

// The CVA mean and variance words of the display; nothing of the model sets them.
inline float CVA_MEAN = 0.0f, CVA_VARIANCE = 0.0f;
inline const PerRun multi_fluid_words_per_run{
    MFMON, MFPOP, ONEDIM, SOLCVA, MFMMOD, VISCON, SAVCON, STRCON, SAVBOU, NFLUIDS, NFLR, NFLF,
    SPVLMX, SPVLMN, FFUIN, LOWF, HIGHF, ORDIMIN, ORDIMAX, ORDLS3, ORDLS4, CONREP, IFLU1, IFLUN,
    LBFLU, L0FLU, NCVA, ICVA1, ICVAN, stores, fields, slab, INDEX, POWER, FACTOR, GRADFAC, DOREAD,
    DOSHAR, CVA_MEAN, CVA_VARIANCE};

// The population display's dump counter: grows by one per dump for the process.
inline int32_t dump_counter = 0;

// ---- Helpers ------------------------------------------------------------------------------------
// Positions of fluid j (1-based) in a population of nflr fluids per row.
inline int32_t fluid_jr(int32_t j, int32_t nflr) { return (j - 1) % nflr + 1; }
inline int32_t fluid_jf(int32_t j, int32_t nflr) { return (j - 1) / nflr + 1; }
// The attribute coordinate of index k of n (1 when n = 1).
inline float coordinate(int32_t k, int32_t n) {
  return n == 1 ? 1.0f : static_cast<float>(k - 1) / static_cast<float>(n - 1);
}
inline bool is_mode(std::string_view mode) { return MFMMOD == mode; }

// Every word above back to its state at program start (the tests' fresh process).
void reset_words();

}  // namespace mfm

// L0FLU(j) = L0F(LBFLU(j)) for j = 1..NFLUIDS.
void MFMPTR();
// Fluid and attribute number of CVA variable n.
int32_t CVAFLU(int32_t n);
int32_t CVANUM(int32_t n);

}  // namespace braxo
