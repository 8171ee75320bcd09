// The words of the Reynolds-stress model: its levels, option constants, the pointer words of its
// fields and geometry, and the per-solved-variable stores. UPRELM sets them at the start of every
// run; UST193 re-points the fields that live in stored variables at the current slab.
//
// A model field is either a slab work store made at set-up (loc fixed, var 0) or, when the user
// stores a variable of the field's name, that variable (var its number, loc its current slab,
// renewed every slab), so that the field reaches the field file. A field the run does not use has
// loc 0; the routines test loc before they read a field that may be absent (the shear stresses,
// the fluxes).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace rsm {

// The model's fields. The six-component families run U2, V2, W2, UV, UW, VW (tensor 11, 22, 33,
// 12, 13, 23), so that family + k is component k.
enum Field : int {
  U1, V1, W1, KE, EP, DEN1,
  U2RS, V2RS, W2RS, UVRS, UWRS, VWRS,
  UTRS, VTRS, WTRS,
  DUDX, DUDY, DUDZ, DVDX, DVDY, DVDZ, DWDX, DWDY, DWDZ,
  PK, EPDK, DZ, AH,
  PU2, PV2, PW2, PUV, PUW, PVW,
  DU2, DV2, DW2, DUV, DUW, DVW,
  WDPC,
  U2DK, V2DK, W2DK, UVDK, UWDK, VWDK,
  BU2, BV2, BW2, BUV, BUW, BVW,
  SU2, SV2, SW2, SUV, SUW, SVW,
  OU2, OV2, OW2, OUV, OUW, OVW,
  R3U2, R3V2, R3W2, R3UV, R3UW, R3VW,
  R4U2, R4V2, R4W2, R4UV, R4UW, R4VW,
  R5U2, R5V2, R5W2, R5UV, R5UW, R5VW,
  DSDX, DSDY, DSDZ,
  PUS1, PVS1, PWS1, PUS2, PVS2, PWS2,
  NXY, NXY2, NXY3,
  FIELD_COUNT
};

// Store names; a field kept in a stored variable is looked up under the same name, except the
// wall damping WDPC, whose variable is FWAL.
inline constexpr std::array<std::string_view, FIELD_COUNT> FIELD_NAMES = {
    "U1",   "V1",   "W1",   "KE",   "EP",   "DEN1", "U2RS", "V2RS", "W2RS", "UVRS", "UWRS",
    "VWRS", "UTRS", "VTRS", "WTRS", "DUDX", "DUDY", "DUDZ", "DVDX", "DVDY", "DVDZ", "DWDX",
    "DWDY", "DWDZ", "PK",   "EPDK", "DZ",   "AH",   "PU2",  "PV2",  "PW2",  "PUV",  "PUW",
    "PVW",  "DU2",  "DV2",  "DW2",  "DUV",  "DUW",  "DVW",  "WDPC", "U2DK", "V2DK", "W2DK",
    "UVDK", "UWDK", "VWDK", "BU2",  "BV2",  "BW2",  "BUV",  "BUW",  "BVW",  "SU2",  "SV2",
    "SW2",  "SUV",  "SUW",  "SVW",  "OU2",  "OV2",  "OW2",  "OUV",  "OUW",  "OVW",  "R3U2",
    "R3V2", "R3W2", "R3UV", "R3UW", "R3VW", "R4U2", "R4V2", "R4W2", "R4UV", "R4UW", "R4VW",
    "R5U2", "R5V2", "R5W2", "R5UV", "R5UW", "R5VW", "DSDX", "DSDY", "DSDZ", "PUS1", "PVS1",
    "PWS1", "PUS2", "PVS2", "PWS2", "NXY",  "NXY2", "NXY3"};

// The pressure-strain options of IRSMHM.
enum Option : int32_t { IPM = 0, IPY = 1, QIM = 2, SSG = 3 };

struct Constants {
  float RSC1 = 0.0f;    // slow pressure-strain coefficient
  float RSC2 = 0.0f;    // rapid pressure-strain coefficient
  float RSALF = 0.0f;   // production-isotropisation coefficient
  float RSBET = 0.0f;   // second quasi-isotropic coefficient (0: the isotropisation form)
  float RSGAM = 0.0f;   // third quasi-isotropic coefficient
  float RSCE1 = 0.0f;   // epsilon-equation production coefficient
  float RSCE2 = 0.0f;   // epsilon-equation dissipation coefficient
  float RSCS = 0.0f;    // gradient-diffusion coefficient of the stresses
  float RSC1W = 0.0f;   // wall reflection of the slow term
  float RSC2W = 0.0f;   // wall reflection of the rapid term
  float RSCT1 = 0.0f;   // scalar-flux gradient coefficient
  float RSCT2 = 0.0f;   // scalar-flux slow coefficient
  float RSCT3 = 0.0f;   // scalar-flux rapid coefficient
  float RSCT4 = 0.0f;   // wall reflection of the flux equations
  float SSGC1S = 0.0f;  // SSG C1*
  float SSGC3 = 0.0f;   // SSG C3
  float SSGC3S = 0.0f;  // SSG C3*
  float SSGC4 = 0.0f;   // SSG C4
  float SSGC5 = 0.0f;   // SSG C5
  // The fractions of KE given to u'u', v'v', w'w' when none of them is solved.
  float RSFU2 = 0.0f;
  float RSFV2 = 0.0f;
  float RSFW2 = 0.0f;
  // The wall-function words from the model's CMUCD.
  float RTTDKE = 0.0f;  // CMUCD^0.25
  float RTDKAK = 0.0f;  // RTTDKE*AK
  float RTDKEW = 0.0f;  // RTTDKE*EWAL
  float ACON = 0.0f;    // 0.5*CMUCD^0.75/AK
  float TAUDKE = 0.0f;  // sqrt(CMUCD): the wall ratio of shear stress to k
};

struct Slot {
  int32_t var = 0;  // variable number of a stored variable that holds the field, 0: none
  int32_t loc = 0;  // F location before the field's first cell of the current slab, 0: absent
};

// F locations of the per-cell geometry of the current slab (0: not laid out).
struct Geometry {
  int32_t vol = 0, aeast = 0, anorth = 0, ahigh = 0, dxu = 0, dxg = 0, xg = 0, xu = 0, dyv = 0,
          dyg = 0, yg = 0, yv = 0, rg = 0, rv = 0;
};

struct Words {
  int32_t RSMODE = 0;
  int32_t SFMODE = 0;
  bool u1_stored = false, v1_stored = false, w1_stored = false, ke_stored = false,
       ep_stored = false;
  bool density_stored = false;  // RHO1 is a TLPX value: the density is the stored field DEN1
  int32_t option = -1;          // IRSMHM of the run
  Constants c;
  std::array<Slot, FIELD_COUNT> field{};
  Geometry geo;
  // Counts and offsets of the slab loops.
  int32_t nxny = 0, last_column = 0, east = 0, north = 1, slab_stride = 0;
  // Per-solved-variable stores (F locations, entry ISOLF(n)); GTOTRS only with USOURC.
  int32_t GTOTRS = 0, GPRTRS = 0, GCSRAT = 0, GC1RS = 0, GTURB = 0, GNORM = 0, GCROS = 0;
  bool set_up = false;  // UPRELM ran in this run
  bool epdk_formed = false;  // an iteration of this run has formed EPDK
};

// Per run: UPRELM replaces the whole record at the start of each run.
inline Words words;

// NX*NY + 1 zeros, sized at set-up: what a field the run does not have reads as.
inline std::vector<float> zero_slab;
inline const PerRun reynolds_stress_words_per_run{words, zero_slab};

inline float* at(Field f) { return F + words.field[f].loc; }
// A field that may be absent (a stress the run does not store): zeros then.
inline const float* read(Field f) {
  return words.field[f].loc != 0 ? F + words.field[f].loc : zero_slab.data();
}
inline bool present(Field f) { return words.field[f].loc != 0; }
inline bool is_ssg() { return words.option == SSG; }
// Entry s of a per-solved-variable store at location l.
inline float& per_variable(int32_t l, int32_t s) { return F[static_cast<int64_t>(l) + s]; }

}  // namespace rsm
}  // namespace braxo
