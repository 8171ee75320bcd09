// Grid domains of the objects: the main grid is domain 1 and, in a fine-grid run, every
// FINE_GRID_VOL object adds one (at most MAX_DOMAINS). VRBBOX fills the per-domain words below;
// INCDOM and CELDOM tell which domain a patch belongs to (word 2 of its DOMPAT entry; 0 for a
// patch that lies in every domain). PLTMOV and UDFMOV recognise the plates that PLTSFT moved onto
// a face.
#pragma once

#include <cstdint>

#include "finegrid/domain_tables.hpp"
#include "objects/object_classes.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Per-domain words of the object set-up that only it keeps (entry d = domain d, entry 0 unused);
// per run. The domains themselves, with their count NDOMFG, refinement factors FINEF, parent
// boxes IPLIM and parents PARDOM, are the fine-grid domain tables (finegrid/domain_tables.hpp):
// the set-up writes them there, and every reader reads them there.
struct ObjectDomains {
  int32_t saved_fine[3][MAX_DOMAINS + 1] = {};  // the factors as read, x y z
  int32_t DOMOBJ[MAX_DOMAINS + 1] = {};    // the object that defines domain d
  bool DOMINS[MAX_DOMAINS + 1][MAX_DOMAINS + 1] = {};  // e's box inside d's
  int32_t spare_word = 0;                  // set to 0 beside the arrays
};
inline ObjectDomains object_domains;
inline const PerRun object_domains_per_run{object_domains};

// Patch ip belongs to the current domain IDMN (always with one domain).
bool INCDOM(int32_t ip);
// The domain of patch ip: 1 with one domain, else word 2 of its DOMPAT entry.
int32_t CELDOM(int32_t ip);
// Object patch ip is a PLATE (PLTMOV) or USER_DEFINED (UDFMOV) object whose name ends in "_" and
// the letter of the face it was moved onto.
bool PLTMOV(int32_t ip);
bool UDFMOV(int32_t ip);

}  // namespace braxo
