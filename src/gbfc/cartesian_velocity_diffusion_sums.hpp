// DIFUSN: the sum of the interior faces' diffusion coefficients of each cell, "DIFF", which the
// face-velocity routines of momentum interpolation use when UDIFF is set. The equation assembly
// calls it (group 8 section 9) after forming the link coefficients of each direction NDIREC
// (1 north, 3 east, 5 high; others add nothing), with their slab at diffusion_link_slab; only
// the calls for the first Cartesian component count.
//
// Every assembly of a slab rebuilds the slab's sum from zero: a direction arriving a second time
// for the same slab and sweep begins a new assembly, so further slab iterations do not add the
// coefficients again. The high coefficients of one slab are the low ones of the next: "DIFL"
// carries them, and the carried slab is kept aside at the slab's first high pass so that a
// reassembly of the slab still adds the slab below's, not its own.
#pragma once

namespace braxo {

void DIFUSN();

}  // namespace braxo
