// The object data that the object set-up VRBBOX leaves for the rest of the run: the object count
// NVROBJ, the info-patch array VRINFO (4 words per object: patch number, class index,
// geometry-type code GEOTYP, size ratio), the limits VRLIMS (words 3..8 of the object's patch
// record as they arrived; word 1 is the facetdat object number), the per-patch object numbers
// OBJNUM, the domain words DOMPAT and the fine-grid boxes FGBOX, all in F and all reals (counts and
// numbers kept as reals, read back rounded).
//
// The facet blocks of the faceted objects lie at the top of F, below NFMAX: F(NFMAX-k+1) holds,
// as an exact integer, the offset o of object k's block from NFMAX (0: no block), and the block
// starts after F(NFMAX-o). Each frame of a block is 12*NFACET+8 words: NFACET, the frame's
// BOUNDING BOX (XMIN XMAX YMIN YMAX ZMIN ZMAX), the orientation code, then 12 words per facet
// (points P1..P4, x y z each).
//
// Every word here is per run: VRBBOX sets them afresh in the storage layout of every run that has
// object patches, and clear_object_data() forgets them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "finegrid/domain_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t NVRINF = 4;         // VRINFO words per object
inline constexpr int32_t VRLIMS_WORDS = 6;   // VRLIMS words per object
inline constexpr int32_t DOMPAT_WORDS = 2;   // DOMPAT words per patch
inline constexpr int32_t FGBOX_WORDS = 14;   // FGBOX words per object
inline constexpr int32_t FACET_WORDS = 12;   // four points of a facet
inline constexpr int32_t FRAME_HEADER_WORDS = 8;
inline constexpr int32_t LIMB_RECORD_WORDS = 20;
inline constexpr int32_t MAX_NORMAL_OBJECT = 80;  // facetdat numbers with normal stores

// The locations of the arrays (0: not made); the object count NVROBJ and OBJNUM's location
// L0MSKX are in rundata/patches/object_numbers.hpp.
inline int32_t L0VRIN = 0;  // VRINFO
inline int32_t L0VRLM = 0;  // VRLIMS
inline int32_t L0DMPT = 0;  // DOMPAT
inline int32_t L0FGBX = 0;  // FGBOX

// Per object k (entry k; entry 0 unused): the limb store ("limb") of its facetdat section, and
// whether facetdat gave the object its shape.
inline std::vector<int32_t> LIMBL0;
inline std::vector<bool> object_found;
// Per object k: the facetdat line of its section's OBJECT heading (0 when no section named it),
// and for an object facetdat gave no shape, why (empty when no section named it: see
// facetdat_lines).
struct FacetdatPlace {
  int32_t line = 0;
  std::string fault;
};
inline std::vector<FacetdatPlace> object_facetdat;
// The lines of facetdat that were read; -1 when there is no facetdat, and the last line read
// when a field that does not read ended the reading.
inline int32_t facetdat_lines = -1;
inline bool facetdat_ended_early = false;
// Per facetdat object number n (1..80): the facet normals "norm" and centres "centnorm", 3 words
// per facet of the last frame read.
inline int32_t NORML0[MAX_NORMAL_OBJECT + 1];
inline int32_t CNRML0[MAX_NORMAL_OBJECT + 1];
// Limb names by limb number (entry 0 unused), and the switch that a section gave "* NLIMBS=".
inline std::vector<FixedText<24>> LIMNAM;
inline Logical LLIMBS;

// Per domain: the object and the limb number of each cell marked by a formula-driven moving object
// ("CLVR", "CLIM"; 0: not made).
inline int32_t L0CLVR[MAX_DOMAINS + 1];
inline int32_t L0CLIM[MAX_DOMAINS + 1];
inline const PerRun object_data_per_run{
    L0VRIN, L0VRLM, L0DMPT, L0FGBX, LIMBL0, object_found, object_facetdat, facetdat_lines,
    facetdat_ended_early, NORML0, CNRML0, LIMNAM, LLIMBS, L0CLVR, L0CLIM};

// Word w (1-based) of object k's entry in VRINFO, VRLIMS, FGBOX; of patch ip's DOMPAT entry.
inline float& VRINFO(int32_t k, int32_t w) { return F[int64_t{L0VRIN} + NVRINF * (k - 1) + w]; }
inline float& VRLIMS(int32_t k, int32_t w) {
  return F[int64_t{L0VRLM} + VRLIMS_WORDS * (k - 1) + w];
}
inline float& FGBOX(int32_t k, int32_t w) { return F[int64_t{L0FGBX} + FGBOX_WORDS * (k - 1) + w]; }
inline float& DOMPAT(int32_t ip, int32_t w) {
  return F[int64_t{L0DMPT} + DOMPAT_WORDS * (ip - 1) + w];
}

// The object number of patch ip (the integer part of OBJNUM); 0 for a patch that is no object
// patch, for a number outside the patches and before the set-up.
int32_t object_of_patch(int32_t ip);
// The patch of object k (VRINFO word 1); 0 for a k outside 1..NVROBJ.
int32_t patch_of_object(int32_t k);
// The facetdat object number of object k: VRLIMS word 1 made absolute and rounded.
int32_t facetdat_number(int32_t k);

// Location before the facet block of object k (its first frame header at +1..+8); 0 when the
// object has no block.
int32_t facet_block(int32_t k);
// Location before frame f's facets of object k's block (facet j at +12(j-1)+1..+12).
int32_t frame_facets(int32_t k, int32_t f);
// Facet count and orientation code of object k's first frame (0 without a block).
int32_t object_facet_count(int32_t k);
int32_t object_orientation(int32_t k);
// Frames of object k's limb store (word 2); 1 without a store.
int32_t object_frames(int32_t k);

void clear_object_data();

}  // namespace braxo
