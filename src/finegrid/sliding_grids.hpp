// Sliding embedded grids and the coarse-to-fine injection.
//
// A sliding grid moves through its parent at VSLIDE per direction (faces 1, 3, 5), reversing
// every NTURN steps; the storage preliminaries choose the time step so that one step moves it
// by one parent cell. FGSLIL, at the start of every step after the first: reversals, then each
// sliding grid's parent box moved by one cell and its centres (and cut-cell points) by DT*VSLIDE,
// the links rebuilt in place, every stored variable refreshed on the moved grids (injected from
// the parent, interface values, parent averages) and copied to its previous-step store. A box
// that would leave its parent (a side with an interface needs the parent cell beyond it) stops
// the run naming the domain and the step, before anything moves.
//
// check_sliding_run, after the storage preliminaries have read the sliding velocities: one step
// is one parent cell only when the time steps and the parent's cell widths along each slide are
// all equal, and the main grid has no parent to slide in; anything else stops the run at set-up.
//
// MVFNGR(IVAR): every fine cell of an embedded box takes the value of its parent cell (a staggered
// velocity: each parent face's value goes to the coincident fine face, the box's low face
// included when the box does not start at the parent's first cell); solid fine cells and the
// ghost cells are left alone.
#pragma once

#include <cstdint>

namespace braxo {

void FGSLIL();
void MVFNGR(int32_t ivar);
void check_sliding_run();

// The sliding speed that the named data give domain n along the direction of odd face f
// ("FGMB_VSL", "FGMB_USL", "FGMB_WSL" of item "DOM<n>" for y, x, z); 0.0 when none is given. The
// storage preliminaries take VSLIDE from it; the storage layout reads it before them.
float sliding_speed_setting(int32_t n, int32_t f);

// The porosity variables and the material index: their ghost cells take the parent value
// unchanged (FGFLSL), all other stored variables interpolated ones (FGFLVR).
bool copied_to_ghosts(int32_t ivar);

}  // namespace braxo
