// Marker lines: in two-dimensional runs the lazy particles' starts, in record order, are the
// vertices of a line that moves with the flow.
//
// ORGNSR repairs the line before each tracking pass: GUNLOP first cuts off the loops where the
// line crosses itself, then vertices closer than 1/100 of the spacing h are removed and n-1
// vertices are inserted into a segment of length d when n = NINT(d/h) >= 2, h being GMKSPC times
// the least in-plane size of the cells of the segment's two ends. Inserted vertices are new
// starts (new polylines of the track files).
//
// The marker-line case (LG(30)) makes the line a liquid surface: the initial density is RHO2
// below a straight interface and RG(1) above it; from the second step the density is blended
// from the volume fraction C1, which GMKVOF sets at the end of every step from the area of each
// cell that lies right of the line (looking along it in record order). The case keeps its tables
// within 45 columns by 35 rows, 1000 vertices and 100 vertices of one piece of line in a cell; a
// run beyond them, or a line that leaves the grid before its last segment, is refused with a
// message and the program stops.
#pragma once

#include <cstdint>

namespace braxo {

inline constexpr int32_t MARKER_MAX_NX = 45;
inline constexpr int32_t MARKER_MAX_NY = 35;
inline constexpr int32_t MARKER_MAX_VERTICES = 1000;
inline constexpr int32_t MARKER_MAX_PIECE = 100;

// Entry faces of the walk (IG(30)).
inline constexpr int32_t ENTRY_WEST = 1, ENTRY_EAST = 2, ENTRY_SOUTH = 3, ENTRY_NORTH = 4;

void ORGNSR();
void GUNLOP();
// In-plane distance of the vertices of records i and j.
float vertex_distance(int32_t i, int32_t j);
// The particle's cell for the vertex of record k (first-cell search from cell (1, 1, 1)).
void locate_vertex(int32_t k);
// The in-plane sizes of the particle's cell from its corner geometry.
void in_plane_cell_sizes(float& first, float& second);
// The sign (-1, 0, 1) of the scalar product of v with the normal of face `face` (1..6).
int32_t normal_sign(const float (&v)[3], int32_t face);

// The marker-line case.
void check_marker_line_case();
void marker_line_initial_density();   // group 11, variable NPHI
void marker_line_density();           // group 9 section 1, from step 2
void marker_line_end_points();        // hook point 3: the ends slide along the boundaries
void marker_line_volume_fraction();   // group 19 section 8
// C1 from the line: c1, xu and yv are storage numbers of the volume fraction and of the east and
// north face co-ordinates; entry_face (IG(30)) is the face through which the line enters the cell
// of its first vertex, and is left as the entry face of the walk's last cell.
void GMKVOF(int32_t c1, int32_t xu, int32_t yv, int32_t& entry_face);

}  // namespace braxo
