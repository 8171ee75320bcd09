// The special-application library CONV (code NAMTLX "CONV" with UCONV set): the own-direction
// convection of the velocity components from face mass fluxes averaged onto the faces of the
// staggered velocity cells, and the energy sources that go with it.
//
// GXCONVEC makes its work stores and checks the settings at group 1 section 1, rebuilds the
// convection coefficients of the assembly's convection hook at group 8 section 8 (KD11 the
// positive-side neighbour's, KD12 the negative side's, KD2 the high or low neighbour's, as
// NDIREC says) and gives the DPDT and ENTSOR patches their energy sources at group 13
// section 13. Slab cell index k = IY + (IX-1)*NY; variables' slab copies lie NFM words apart,
// the whole-field ratio stores NXNY words a slab.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// The library's stores and choices, kept for the run (locations: cell k at L0+k; 0 absent).
struct ConvectionLibrary {
  int32_t RHOUP = 0, CON = 0, CH = 0, CL = 0, ALOW = 0, RUP = 0;  // slab stores
  int32_t FE = 0, FW = 0, FN = 0, FS = 0, FH = 0, FL = 0;         // whole-field ratio stores
  int32_t CLL = 0;                                                // slab store
  bool entrainment = false;  // H1 or TEM1 is solved: the ratio stores exist
  int32_t velocity[2][3] = {};  // velocity variables of the convection, per phase and direction
  bool set_up = false;       // the stores of this run exist
};
inline ConvectionLibrary convection_library;
inline const PerRun convection_library_per_run{convection_library};

void GXCONVEC();

// The own-direction coefficients of a velocity: U, V, W the velocity variable, DEN the density
// variable, R the phase-fraction variable (0 with one phase); the other arguments the work and
// ratio stores of the library (ratio stores at slab 1 of their whole field).
void GXCNUE(int32_t U, int32_t DEN, int32_t R, int32_t RHOUP, int32_t RUP, int32_t CH, int32_t CL,
            int32_t CON, int32_t FE, int32_t FW, bool ENT);
void GXCNVN(int32_t V, int32_t DEN, int32_t R, int32_t RHOUP, int32_t RUP, int32_t CH, int32_t CL,
            int32_t CON, int32_t FN, int32_t FS, bool ENT);
void GXCNWH(int32_t NDIREC, int32_t W, int32_t DEN, int32_t R, int32_t RHOUP, int32_t RUP,
            int32_t CH, int32_t CL, int32_t ALOW, int32_t FH, int32_t FL, int32_t CLL, bool ENT);

// Energy sources of the pressure work of entrained fluid, added to VAL over the slab: FE..FL the
// ratio stores, U, V, W the velocity and DEN the density variable, ALOW the low-face area store.
// A neighbour density of 0 stops the run naming the cell.
void GXENTX(int32_t FE, int32_t FW, int32_t U, int32_t DEN);
void GXENTY(int32_t FN, int32_t FS, int32_t V, int32_t DEN);
void GXENTZ(int32_t FH, int32_t FL, int32_t ALOW, int32_t W, int32_t DEN);

// The low-face area of the current slab's cells into the store ALOW (location).
void convection_low_area(int32_t ALOW);

}  // namespace braxo
