// The slab routines of the body-fitted method that the assembly calls for the current slab
// IZSTEP: the slab geometry (BGEOMZ), the staggered velocity resolutes (UVWRES, SHIRST) and the
// face-normal combination of grid-direction components (MLENH, ADDMSL, BZSLD2).
//
// Slab stores are NXNYST words, cell (IX, IY) at IY + (IX-1)*NY; pointers are F locations of the
// word before the first cell (F(L+1) is cell 1), as everywhere in the slab code.
#pragma once

#include <cstdint>
#include <string_view>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "util/per_run.hpp"

namespace braxo {

// Set while the pressure-correction velocity update recomputes residuals: BGEOMZ then loads only
// the face areas (volumes, surface areas and distances of the slab stay as they are).
inline bool bfc_skip_slab_geometry = false;

// The geometry items of slab IZSTEP into the assembly's slab stores: IAEX, IANY, IAHZ (KARL
// takes the previous IAHZ first), the volume, the surface areas, the node distances and, with
// NONORT, the nine metric slabs MEPE..MHPH. The items already carry the area and volume
// porosities (the second geometry pass put them in), so nothing multiplies them again here; a
// blocked face keeps its area <= 0. Re-sets XCYCLE for the slab.
void BGEOMZ();

// ---- Staggered velocity resolutes ----------------------------------------------------------------
// The first-phase resolute stores under the names their print-outs use: U, V, W of the current
// slab (URSM..), of the high slab (URSH..) and of the low slab (URSL..). The second phase has
// KURES2, KVRES2, KWRES2; KY1..KY3; KX3L, KY3L, KZ3L.
namespace fbfc {
inline int32_t& URSM = KXWSL;
inline int32_t& VRSM = KYWSL;
inline int32_t& WRSM = KZWSL;
inline int32_t& URSH = KX1;
inline int32_t& VRSH = KX2;
inline int32_t& WRSH = KX3;
inline int32_t& URSL = KZ1;
inline int32_t& VRSL = KZ2;
inline int32_t& WRSL = KZ3;
}  // namespace fbfc

// The nine resolute stores (URSM..WRSL) of phase IPHS (1 or 2) for slab IZSTEP; the first-phase
// stores serve phase 2 when EQUVEL is set. NCALL is only printed.
void UVWRES(int32_t IPHS, int32_t NCALL);
// Store OUT := the velocity slab at IN (both F locations) with the boundary-face and solid-face
// values replaced by the opposite face's value of the same cell. NDIR 1 north (V), 3 east (U),
// 5 high (W), 6 the low-slab W.
void SHIRST(int32_t OUT, int32_t IN, int32_t NDIR, bool DEBUG);
// Prints of UVWRES and SHIRST (the caller's debug flag).
inline bool resolute_debug = false;
inline const PerRun body_fitted_slab_per_run{bfc_skip_slab_geometry, resolute_debug};

// ---- Face-normal combination ---------------------------------------------------------------------
// OUT := the combination of the components E, N, H (slab pointers) that belongs to face |NDIR|
// (3 east, 1 north, 5 high) with the face's metric slabs; NDIR > 0 for velocity resolutes (faces
// shared with solid cells then carry 0), NDIR < 0 for other fields.
void MLENH(int32_t OUT, int32_t NDIR, int32_t E, int32_t N, int32_t H, bool DEBUG = false);
// The face-normal velocity of phase IPHS through face `face` (3 east, 1 north, 5 high) of the
// current slab: MLENH of the phase's resolute stores into KUCNO, KVCNO or KWCNO (KUCNO2, KVCNO2,
// KWCNO2 of a second phase with its own velocities). Returns that store, which the in-line
// convection of U and V reads later in the slab's assembly.
int32_t face_normal_velocity(int32_t face, int32_t IPHS);
// That store, as last filled.
int32_t face_velocity_store(int32_t face, int32_t IPHS);
// The SYMBFC neighbour term: for I = OFF+1..OFF+NXNY, L(I) += A(I)*B(I), or A(I)*B(I-S+C) where
// bit K of the whole-field flag word of cell (IZ-1)*NX*NY + S + I is set; solid cells of the
// current slab are skipped unless HEAT.
void ADDMSL(int32_t L, int32_t A, int32_t B, int32_t S, int32_t C, int32_t IZ, int32_t K,
            bool HEAT, int32_t OFF);
// L(I) := 0 where cell I of slab IZSTEP or the cell STRIDE further on is solid (FLAG false), or
// where face bit TEST of the cell is set or the cell is solid (FLAG true).
void BZSLD2(int32_t L, int32_t STRIDE, int32_t TEST, bool FLAG);

// The stop of a term that needs an item the layout did not store: names the item and the
// routine, then an error stop.
[[noreturn]] void body_fitted_item_missing(int32_t item, std::string_view routine);

}  // namespace braxo

