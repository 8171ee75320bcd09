// Cell and face tests of the collocated body-fitted method, the tests of its CLFN flag word, the
// velocity-component and face-index functions, and the relative wall speed BFRLVL for the wall
// functions.
//
// The blocking tests read the stored VPOR and PRPS fields and the area porosities NPOR (faces 1,
// 2), EPOR (3, 4), HPOR (5, 6), each only when stored; a face's area porosity lies at the lower of
// the two cell indices. They take the K' index; the CLFN tests the K index. CLFN bits (as counted
// by BITTST): 1 thermal cell, 2 flow cell, k+2 thermal face k open, k+8 flow face k open, k+14
// face k cyclic.
#pragma once

#include <cstdint>

#include "gbfc/gbfs_words.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/misc/system_routines.hpp"

namespace braxo {

inline constexpr int32_t CLFN_THERMAL = 1;
inline constexpr int32_t CLFN_FLOW = 2;
inline constexpr int32_t clfn_thermal_face(int32_t k) { return k + 2; }
inline constexpr int32_t clfn_flow_face(int32_t k) { return k + 8; }
inline constexpr int32_t clfn_cyclic_face(int32_t k) { return k + 14; }

bool CELBLK(int32_t KP);
bool FACBLK(int32_t KP, int32_t k);
bool VARBLK(int32_t IVAR, int32_t KP);
bool VFABLK(int32_t IVAR, int32_t KP, int32_t k);
bool THFBLK(int32_t KP, int32_t k);
bool THCBLK(int32_t KP);

bool CLFB12(int32_t K, bool L);
bool CLFFLO(int32_t K);
// Inline: the face loops ask them at every cell.
inline bool clfn_bit(int32_t K, int32_t bit) {
  return gbst.CLFN != 0 && BITTST(word_int(static_cast<int64_t>(gbst.CLFN) + K), bit);
}
inline bool CLFOPN(int32_t K, int32_t k) { return clfn_bit(K, clfn_flow_face(k)); }
inline bool CLFFAC(int32_t K, int32_t q, bool L) {
  return clfn_bit(K, L ? clfn_thermal_face(q) : clfn_flow_face(q));
}
inline bool CLFCYC(int32_t K, int32_t k) { return clfn_bit(K, clfn_cyclic_face(k)); }

bool ISCVEL(int32_t IVAR);
void SDRVC1(int32_t IVAR, int32_t& k, bool& isU, bool& isV, bool& isW);
int32_t CMPFAC(int32_t IVAR);
int32_t PTFACE(int32_t type);
int32_t TYPAX3(int32_t code);
int32_t FPLIDX(int32_t IX, int32_t IY, int32_t IZ, int32_t k);

// The patch-wise relative wall speed (PV_RLVL) of wall patch IPAT in slab IZ.
void BFRLVL(int32_t IPAT, int32_t IZ);
// |n x (U x n)|, U the Cartesian velocity at K'.
float TANVEL(int32_t KP, const float* n);

}  // namespace braxo
