// The two-phase pairs of the unstructured method. Before the two members of a pair (the phase-1
// variable N-1 and its phase-2 partner N) are solved, UNIPHC puts their inter-phase coupling into
// both phases' SU and AP: as exchange with an interface value (with the interface heat balance
// for the phase-2 enthalpy when CMDOT is HEATBL), or by partial elimination of the other phase.
// After each member's solution UNADDC adds the relaxed correction to its field; after R1 and R2
// UNVFRC also adds the fraction exchange to the phase's inflow store and, after R2, clips and
// normalises the two fractions.
#pragma once

#include <array>
#include <cstdint>

#include "multiblock/multiblock_data.hpp"

namespace braxo {

// The inter-phase stores, one word per cell at the linear index, which the two-phase assembly
// (COMP2P) fills slab by slab: the transfer coefficient of the phase-1 and phase-2 equations and
// the interface value of each phase. Made by the method's storage in every two-phase run.
inline int32_t& IPCOF1 = KPH2P[1];
inline int32_t& IPCOF2 = KPH2P[2];
inline int32_t& IPVAL1 = KPH2P[3];
inline int32_t& IPVAL2 = KPH2P[4];
// The four together, in the order COMP2P copies its slabs into them.
inline std::array<int32_t, 4> CCM2PS() { return {IPCOF1, IPCOF2, IPVAL1, IPVAL2}; }

// n: the phase-2 member of the pair. Leaves the K3 pointers at the phase-2 stores.
void UNIPHC(int32_t n);
// phi_n += relaxation * correction over the field (the correction store at ptr, per cell index),
// and the correction store cleared.
void UNADDC(int32_t n, int32_t ptr);
// n: 9 or 10.
void UNVFRC(int32_t n, int32_t ptr);

}  // namespace braxo
