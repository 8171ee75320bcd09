// The second phase of the patch storage: what the rest of the run asks about the sorted patches
// cheaply. Per-patch information bits (mask, plate, porous plate), sign markers in the records
// (special name, mass sources, FIXFLU mass sources, whole domain), switches keyed to patch names,
// completed and clipped extents, the wall list and its bit set, and the print-out stores (time or
// z profiles, contour plots, per-patch source bookkeeping). Runs once per run, after the sort:
// a second pass would flip the sign markers back.
#pragma once

namespace braxo {

// Steps of the second phase, called by INDPAT after the grid fractions.
void prepare_patches();

// Every patch and its COVALs, when `print` is true.
void PATPRT(bool print);

}  // namespace braxo
