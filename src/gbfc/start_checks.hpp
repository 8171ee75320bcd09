// The start of a run of the collocated body-fitted method.
//
// BFSTRT (group 1 section 1, at the start of the storage layout) checks that the run can use the
// method, changes the per-variable switches the layout depends on (U1, V1, W1 solved point by
// point and without the main assembly's terms, other variables whole-field when NZ > 1, the
// output of U1, V1, W1) and fixes run settings. BFINIT (group 1 section 3, at the end of the
// layout) copies the special settings into the method's switch words, takes each solved
// variable's convection scheme and solver from the named-data sets "GCVSCH" and "GCVSOL", and
// makes the method's stores (gbfs_words.hpp), each set to zero.
#pragma once

namespace braxo {

void BFSTRT();
void BFINIT();
// The face-active, outward-sign and index-step tables from NX, NY, NZ (part of BFSTRT).
void set_gbfs_face_tables();

}  // namespace braxo
