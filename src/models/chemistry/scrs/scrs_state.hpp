// The extended simple chemically reacting system's data: its settings (named-data set "SCRS"),
// the three work arrays RGSC, IGSC, CGSC with their named segments, and the state the set-up
// leaves for the property, source and output calls.
//
// Work arrays (1-based, as the segments count their words). With N = NSPEC, R = NREAC and
// E = NELEM of the layout:
//   RGSC  YFU 1, YOX N+1, YMIX 2N+1, WMOL 3N+1, YHI 4N+1, YLO 5N+1 (N words each), CPCOEF 6N+1
//         (21 words per species: 3 temperature ranges of 7 words), AWEL 27N+1, ELFU 27N+E+1,
//         ELOX 27N+2E+1 (E words each);
//   IGSC  LSPEC 1 (N), NUSTO N+1 (N per reaction), NPATCH N+RN+1, IVSPEC 2N+RN+1 (N each),
//         NCF 3N+RN+1 (E per species);
//   CGSC  SPNAME 1 (N), ELNAME N+1 (E).
// The layout is fixed in group 1 section 1 from the given counts; a data source that brings other
// counts is checked against it before anything is written (a larger count would run past the
// segments).
//
// Lifetimes: the settings live for the process (an item left out of a later run's set keeps the
// earlier run's value); everything else is rebuilt by each run's set-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t NRGSC = 250;
inline constexpr int32_t NIGSC = 150;
inline constexpr int32_t NCGSC = 20;
// Temperature ranges per species and words per range of the specific-heat polynomials.
inline constexpr int32_t SCRS_RANGES = 3;
inline constexpr int32_t SCRS_RANGE_WORDS = 7;
inline constexpr int32_t SCRS_MAX_REACTIONS = 3;

inline float RGSC[NRGSC + 1];
inline int32_t IGSC[NIGSC + 1];
inline std::array<Text4, NCGSC + 1> CGSC;

// Segment starts of the work arrays (1-based).
struct ScrsLayout {
  int32_t N = 0, R = 0, E = 0;
  int32_t YFU = 0, YOX = 0, YMIX = 0, WMOL = 0, YHI = 0, YLO = 0, CPCOEF = 0, AWEL = 0, ELFU = 0,
          ELOX = 0;
  int32_t LSPEC = 0, NUSTO = 0, NPATCH = 0, IVSPEC = 0, NCF = 0;
  int32_t SPNAME = 0, ELNAME = 0;
};

// Items of the set "SCRS". The first block is read by GXSCRI, the second by GXSCRS's set-up.
struct ScrsSettings {
  int32_t NSPEC = 0, NREAC = 0, NRSYS = 0, NELEM = 0;
  Text4 CFUEL, COXID, CFP1, CFP2;
  float TEMPFU = 0.0f, TEMPOX = 0.0f;
  float CEBP = 0.0f, CEBS1 = 0.0f, CEBS2 = 0.0f;
  float PREXP = 0.0f, FUEXP = 0.0f, OXEXP = 0.0f, EACTP = 0.0f;
  float PREXS1 = 0.0f, FUEXS1 = 0.0f, OXEXS1 = 0.0f, EACTS1 = 0.0f;
  float PREXS2 = 0.0f, FUEXS2 = 0.0f, OXEXS2 = 0.0f, EACTS2 = 0.0f;
  int32_t IFULIN = 0, IPDF = 0, IREACT = 0, IPRMOD = 0, ISRMOD = 0, IPCHEM = 0, ISCHEM = 0;
  bool DENCMP = false;
  // The stream compositions YFU1..YFU9 and YOX1..YOX9 (entry 0 unused), which the set-up copies
  // into the segments YFU and YOX.
  float YFU[10] = {}, YOX[10] = {};
};
inline ScrsSettings scrs_settings;

// What the set-up of a run finds and computes.
struct ScrsRun {
  ScrsLayout at;
  int32_t reactions = 0;  // NREAC after the species-data source
  int32_t elements = 0;   // elements the data source brought (kinetics library), else 0
  int32_t mixf = 0, mmwt = 0;
  float gas_constant = 0.0f;
  bool primary = false, secondary = false;
  int32_t KFUEL = 0, KOXID = 0, KFP1 = 0, KFP2 = 0, KPROD1 = 0, KPROD2 = 0;
  int32_t IRPRIM = 0, IRSEC1 = 0, IRSEC2 = 0;
  float OM1 = 0.0f, FPM1 = 0.0f, FPM2 = 0.0f, OM12 = 0.0f, OM22 = 0.0f, PM1 = 0.0f, PM2 = 0.0f;
  float ENTHFU = 0.0f, ENTHOX = 0.0f;
  float density_fuel = 0.0f, density_oxidant = 0.0f;
  int32_t SDEN = 0, SCPM = 0;  // F locations of the whole-field stores (0: not made)
  int32_t slab_offset = 0;
  int32_t ysum = 0, fsq = 0;
  // Variable numbers of the roles: fuel, oxidant, fuel products 1 and 2, products 1 and 2.
  int32_t vfuel = 0, voxid = 0, vfp1 = 0, vfp2 = 0, vprod1 = 0, vprod2 = 0;
  bool sources_set_up = false;  // the rate and linearisation stores exist
  int32_t P1RS = 0, S1RS = 0, S2RS = 0;  // variables (0: the slab stores below)
  int32_t p1rs_store = 0, s1rs_store = 0, s2rs_store = 0, PVAL = 0, SVAL = 0;
  bool species_fields = false;
  // The inlet stream of the last group-13 call: offset 0 fuel, N oxidant.
  int32_t stream_offset = 0;
  float stream_temperature = 0.0f;
  // Cells of the last property call whose temperature iteration did not converge.
  int32_t unconverged_cells = 0;
};
inline ScrsRun scrs_run;
// scrs_settings lives for the process: an item left out of a later run's set keeps its value.
inline const PerRun scrs_state_per_run{RGSC, IGSC, CGSC, scrs_run};

namespace scrs_words {

inline float& rgsc(int32_t start, int32_t k) { return RGSC[start + k - 1]; }
inline float& YFU(int32_t k) { return RGSC[scrs_run.at.YFU + k - 1]; }
inline float& YOX(int32_t k) { return RGSC[scrs_run.at.YOX + k - 1]; }
inline float& WMOL(int32_t k) { return RGSC[scrs_run.at.WMOL + k - 1]; }
inline float& AWEL(int32_t e) { return RGSC[scrs_run.at.AWEL + e - 1]; }
inline int32_t& LSPEC(int32_t k) { return IGSC[scrs_run.at.LSPEC + k - 1]; }
inline int32_t& IVSPEC(int32_t k) { return IGSC[scrs_run.at.IVSPEC + k - 1]; }
inline int32_t& NPATCH(int32_t k) { return IGSC[scrs_run.at.NPATCH + k - 1]; }
// Coefficient of species k in reaction r.
inline int32_t& NUSTO(int32_t k, int32_t r) {
  return IGSC[scrs_run.at.NUSTO + (r - 1) * scrs_run.at.N + k - 1];
}
// Atoms of element e in species k.
inline int32_t& NCF(int32_t e, int32_t k) {
  return IGSC[scrs_run.at.NCF + (k - 1) * scrs_run.at.E + e - 1];
}
inline Text4& SPNAME(int32_t k) { return CGSC[scrs_run.at.SPNAME + k - 1]; }
inline Text4& ELNAME(int32_t e) { return CGSC[scrs_run.at.ELNAME + e - 1]; }

}  // namespace scrs_words

// Words of RGSC and IGSC and items of CGSC that N species, E elements and R reactions take; with
// the chemistry data block (TLPX10) also the polynomials and their range counts.
struct ScrsStorageNeeds {
  int32_t real = 0, integer = 0, text = 0;
};
inline ScrsStorageNeeds scrs_storage_needs(int32_t N, int32_t E, int32_t R, bool data_block) {
  ScrsStorageNeeds n{27 * N + 3 * E, N * E + 3 * N + R * N, N + E};
  if (data_block) {
    n.real += 21 * N;
    n.integer += N;
  }
  return n;
}

// The model's error stop: the message lines are written; the run ends (a multi-run goes on with
// its next run).
[[noreturn]] void scrs_stop();

}  // namespace braxo
