// Corrections of the slab assembly where objects cut the grid or a domain slides: the slab
// geometry of cut cells (fluid volume, widths to the fluid part, node distances from fluid
// centroids), the face-patch values scaled by the open face fraction, and the volume that a
// sliding domain's solid boundaries sweep. All act on the current slab of domain IDMN.
#pragma once

#include <cstdint>

namespace braxo {

// Slab geometry stores (KXYVOL, KXYDX/Y/Z, KXYDXG/YG/ZG; absent ones skipped) of slab iz.
void FGPBGM(int32_t iz);

// Clears the diffusion coefficients of a velocity's faces of the assembly's direction NDIREC
// (1 north, 3 east, 5 high, or the low faces 2, 4, 6) that lie on or next to solid cells, in
// slab IZSTEP: the slab store at l (the lateral assembly's own diffusion store KAN or KAE, the
// high/low assembly's KD11), whose walls FGPBFR adds instead.
void FGZRDF(int32_t l);

// The patch values at slab location lv (cells ixf..ixl, iyf..iyl of slab iz) of a face or wall
// patch of type `type`, whose full face areas are at la: times the fluid share of the face in a
// cut cell, 0 in a solid cell. Other patch types are left alone.
void PBFACS(int32_t lv, int32_t la, int32_t type, int32_t ixf, int32_t ixl, int32_t iyf,
            int32_t iyl, int32_t iz);

// Adds to SU the swept-volume flux of the current domain when it slides.
void FGFLXB();

}  // namespace braxo
