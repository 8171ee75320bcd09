// Coupling of the radiative zones to the cells beside them: the per-cell copies of the slab
// properties and face areas that the end-of-sweep sums read for every slab, the pairing of zones
// with the wall patches of a turbulent run and the heat-transfer coefficients taken from those
// walls, the external surfaces, the cell sums that give each zone its conductances and its heat
// flux into the cells, and the sources that each zone puts into the first-phase temperature
// equation TEM1.
//
// Own and far cells: the own cell is a cell of the zone's range, the far cell the one across the
// zone face (the neighbour in the slab for EAST..SOUTH, the same cell of the next or previous slab
// for HIGH and LOW); on the domain boundary the own cell stands in for the far cell.
//
// Sources for a far cell of another slab cannot enter the slab equation being assembled: they are
// kept, by far cell, in the neighbour-slab stores (NBSH/NBAH for HIGH faces, NBSL/NBAL for LOW
// faces; each own cell writes its own far cell's entry, so repeated assemblies of a slab do not add
// up) and join TEM1's equation whenever the slab of that cell is assembled (group 8 section 12): a
// HIGH share in the same sweep, a LOW share one sweep later.
#pragma once

#include <cstdint>

#include "models/radiation/surface_zones.hpp"

namespace braxo {

// ---- Slab copies (group 9 sections 7 and 14, group 19 section 4)
// --------------------------------- KD1 (the slab's conductivities) into COND at slab IZSTEP, at
// the first call of the slab.
void copy_slab_conductivities(ZoneRunWords& w);
// Turbulent runs: the specific heats of phase 1 (property code -14) into CP1 at slab IZSTEP, at the
// first call of the slab and at every call while IZSTEP is 2.
void copy_slab_specific_heats(ZoneRunWords& w);
// The slab face areas KXYAE, KXYAN, KXYAS, KXYAH into AE, AN, AS, AH at slab IZSTEP.
void copy_slab_face_areas();

// ---- Walls of a turbulent run
// ---------------------------------------------------------------------- The range of a zone as the
// fluid sees it: the patch's range, moved by one cell across the zone face when the zone's first
// cell (IXF, IYF) of slab IZF is solid (never when PRPS is not stored, prps 0).
struct ShiftedRange {
  ZoneRange range;
  bool on_solid = false;
};
ShiftedRange shifted_zone_range(int32_t ip, int32_t prps);
// Pairs each zone with the first wall patch of the wanted type whose bounds across the face equal
// those of the shifted range and whose other ranges contain it; hands out the HTC segments afresh.
// Segments beyond the NX*NY*NZ words of HTC stop the run.
void pair_zones_with_walls(ZoneRunWords& w);
// The first word before zone k's HTC segment (an exact integer word).
int32_t htc_segment(int32_t k);
// Group 13 at a wall patch (sections 2 to 4): CP1*density*CO of the cells of every zone paired with
// this wall into the zone's HTC segment; a wall whose TEM1 value is 0.0 leaves its own heat
// transfer to the zone (CO := 0). density: the density slab's location, or -1 for the constant
// RHO1.
void wall_heat_transfer_coefficients(const ZoneRunWords& w, int32_t section, int32_t density);

// ---- External surfaces
// -----------------------------------------------------------------------------
// "@ER" (radiation) and "@EL" (linear exchange) patches of area type whose type and six bounds
// equal those of a zone's patch give that zone its pair (coefficient, outside temperature) in EXRD
// or EXLN from their own TEM1 entry, whose coefficient is then set to 0.0. A patch of another type
// stops the run. Matched once per run: afterwards the entries' coefficients are 0.0.
void match_external_surfaces(int32_t tem1);
// QEXT and XCOF of zone i from its external pairs (absolute temperatures with `offset`).
void zone_external_terms(int32_t i, float offset);

// ---- The general routine's sums and sources
// ---------------------------------------------------------- End of sweep, zone i of value TLPX1:
// AVSH, CC, CCF from the cells of its range (heat sums capped at 1.0E4), then the external terms.
void zone_cell_sums(const ZoneRunWords& w, int32_t i);
// Group 13 while TEM1 is assembled: wall coefficients, the sources of the current zone patch
// (section 2) and its value field (section 13).
void zone_sources(const ZoneRunWords& w, int32_t section);

// ---- Neighbour-slab shares
// ------------------------------------------------------------------------- A far cell's share in
// the slab `iz` of that cell: source and diagonal parts, kept by far cell.
void keep_neighbour_slab_share(int32_t t, int32_t iz, int64_t i, float source, float diagonal);
// Group 8 section 12 while TEM1 is assembled: the shares kept for the cells of the current slab
// join KSU and KAP. `against_temperature`: a share is coefficient c and value c*Tz, entering as
// c*Tz - c*T with T the cell's current TEM1 (the general routine); otherwise as a plain source
// (the deposition-module variant, which keeps LOW shares only).
void release_neighbour_slab_shares(int32_t tem1, bool against_temperature);

}  // namespace braxo
