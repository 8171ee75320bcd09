// Corrections of the slab assembly where objects cut the grid or a domain slides: the slab
// geometry of cut cells (fluid volume, widths to the fluid part, node distances from fluid
// centroids), the face-patch values scaled by the open face fraction, and the volume that a
// sliding domain's solid boundaries sweep. All act on the current slab of domain IDMN.
#pragma once

#include <cstdint>

namespace braxo {

// Slab geometry stores (KXYVOL, KXYDX/Y/Z, KXYDXG/YG/ZG; absent ones skipped) of slab iz.
void FGPBGM(int32_t iz);
// The width FGPBGM gives cell i (its index along face direction d: 1 y, 3 x, 5 z) of domain n,
// `record` its cut-cell record or 0: a cut cell that is not the domain's last along d is twice
// as wide as the distance from its fluid centroid to its nearer face along d (half of it is
// then the distance of its node from a wall); any other cell keeps the grid's width.
float cut_cell_width(int32_t n, int32_t d, int32_t i, int32_t record);
// The thickness of the cells of slab iz of domain IDMN into F(l+1 .. l+NXNYD): dz, the slab's,
// and in each cut cell the width cut_cell_width gives it along z.
void cut_cell_thickness(int32_t iz, float dz, int32_t l);
// The diffusion conductance of W's control-volume faces across d (1 north, 3 east) in slab iz of
// domain IDMN, into F(l+1 .. l+NXNYD), where a cut cell touches them: a W face spans the face d
// of its own cell and that of the cell above, and its conductance is the mean of theirs, each
// the mean exchange coefficient of its two cells (slab stores gamma and gamma_above) times the
// face's fluid area over the distance between the two cells' nodes (a cut cell's node is its
// fluid centroid). -1 where no cut cell touches the face (the grid's own conductance holds), 0 for
// the domain's last cell along d.
void cut_cell_w_conductances(int32_t iz, int32_t d, int32_t gamma, int32_t gamma_above, int32_t l);

// Clears the diffusion coefficients of a velocity's faces of the assembly's direction NDIREC
// (1 north, 3 east, 5 high, or the low faces 2, 4, 6) that lie on or next to solid cells, in
// slab IZSTEP: the slab store at l (the lateral assembly's own diffusion store KAN or KAE, the
// high/low assembly's KD11), whose walls FGPBFR adds instead.
void FGZRDF(int32_t l);

// Zeroes, in every domain, the convection flux stores (L0QDF) of the north, east and high faces
// (1, 3, 5) that touch a cut cell: the face f of cell c lies between c and its neighbour along f,
// so it is zeroed where either is cut. The assembly does not call it: the cut-cell fluxes are
// formed from the open face areas instead; it serves user routines that want those faces shut.
void SCLCNV();

// The patch values at slab location lv (cells ixf..ixl, iyf..iyl of slab iz) of a face or wall
// patch of type `type`, whose full face areas are at la: times the fluid share of the face in a
// cut cell, 0 in a solid cell. Other patch types are left alone.
void PBFACS(int32_t lv, int32_t la, int32_t type, int32_t ixf, int32_t ixl, int32_t iyf,
            int32_t iyl, int32_t iz);

// Adds to SU the swept-volume flux of the current domain when it slides.
void FGFLXB();

}  // namespace braxo
