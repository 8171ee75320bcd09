// One step of motion of the current particle over GDT, the face crossing next to boundaries and
// blocked cells, and the reflection at walls and symmetry faces.
//
// MOVPAR: in an unobstructed interior cell (IBODRY < 1) the particle moves on its velocity and
// LOCATE finds its new cell; a step that carries it out of reach is halved, and after a
// thousand-fold reduction the particle is abandoned (MVSTAT 30). Elsewhere BONDRY cuts the step
// where the straight path first reaches a face of the cell (FNALDT; through an open face the
// particle ends just beyond it, by at most 2 % of the travel time and half the gap to the face
// before it; at a wall or symmetry plane it stops 1E-7 inside) and decides by the face type.
//
// Outcomes (MVSTAT): -1 another cell, 0 the same cell, 1 left through an exit, 2 stuck to a wall
// (GWALLC 2, velocity zero), 3 wall hit to bounce from (IBONCF set), 4 symmetry plane or axis of
// a two-dimensional case, 5 crossed a cyclic join (re-enters at the other end), 6 symmetry patch,
// 7 and 8 walls of conditions 1 and 4, 30 abandoned, 12345 no event.
//
// BOUNCE reverses the velocity component normal to face IBONCF, times the restitution WALRST at a
// wall and in full at symmetry faces; on body-fitted grids v - (1 + e)(v.n)n.
#pragma once

#include <cstdint>

namespace braxo {

void MOVPAR(int32_t& MVSTAT);
// The new position over GDT; K the face just reached (0 none), at which a wall or symmetry plane
// stops the particle 1E-7 inside the cell.
void NEWPOS(int32_t K);
void BONDRY(int32_t& MVSTAT);
// The step cut to the travel time TRAVT to face IHIT when it falls within GDT; else IHIT := 0.
void FNALDT(float& TRAVT, float MARGIN, int32_t& IHIT);
// A step along the outer wall of a polar grid.
void POLTRK();
void BOUNCE(int32_t IBONCF, int32_t MVSTAT);

}  // namespace braxo
