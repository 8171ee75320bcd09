// The run driver MAIN1 and the end-of-run saving MAIN3.
//
// MAIN1 loops over the coupling cycles (their count from the optional file "cospdat") and, in a
// cycle, over the runs of the run-data file: for each run it resets the used part of the work
// array, reads the run's data, applies the multi-run rules, runs the two passes of the solution
// start-up around the storage layout, calls the dispatcher at the start-up call points, removes
// COVALs that the geometry makes meaningless, calls the main loop and the end-of-run steps. A
// run without usable data, or whose storage cannot be laid out, is skipped; after the last run
// the program ends through BRXOUT.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// NFDIM and the built-in limits of the user-dimensionable arrays (NPHI, LSG, ISG, RSG, CSG, LG,
// IG, RG, CG, patch names). Result 0.
int MAIN1(int32_t NFDIM_, int32_t MAXPHI, int32_t MAXLSG, int32_t MAXISG, int32_t MAXRSG,
          int32_t MAXCSG, int32_t MAXLG, int32_t MAXIG, int32_t MAXRG, int32_t MAXCG,
          int32_t MAXPNM);
// Saves the fields and the body-fitted geometry, closes the run's files and writes the run's end
// line.
int MAIN3();

// The driver's state across runs and cycles (lives for the process).
struct RunDriverState {
  int32_t NCYCLE = 1;                 // coupling cycles, from cospdat
  int32_t ICYCLE = 0;                 // the current cycle; above 0 on entry: entered again
  bool previous_bfc = true;           // BFC of the previous run
  int32_t previous_nftot = 0;         // words of F to reset before the next run
  int32_t geometry_record_offset = 0; // where the run's body-fitted geometry begins on its file
  Logical saved_distil, saved_nullpr;
};
inline RunDriverState run_driver;

// COVAL de-activation: the entries of the initial-value patches 1..IR1-1 leave each variable's
// list; the entries of a wall patch named "...-xW" whose cells are all solid are removed.
void drop_initial_value_covals();
void drop_solid_wall_covals();

}  // namespace braxo
