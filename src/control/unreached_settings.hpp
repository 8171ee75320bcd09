// Settings the run reads but that no part of it would carry out as documented: each stops the
// run at its start, naming the setting's place in the run data and what to write instead,
// rather than running to a converged answer that did not use it.
#pragma once

namespace braxo {

// Pass 1, after the variable tables: W1 (W2) solved in a run of one slab that neither marches
// (PARAB) nor carries a developed duct (FDFSOL). Its face is the domain's high boundary, which
// the run does not solve as a flow across the plane.
void check_one_slab_w();

// Pass 1: the collocated body-fitted method (GCV) on a grid of several slabs, which it does not
// solve: the layout is named with NZ.
void check_collocated_layout();

// Pass 2, with the patches and COVALs in place: a wall patch whose COVAL coefficient asks for a
// law of the wall (TLPXn) where nothing answers for it at group 13: no built-in library
// (USEGRX), no user's TALPEX, no coupled method. The wall would keep its laminar link.
void check_wall_laws();

// Pass 2, likewise: a patch named for one of the built-in library's sources (BUOY, KESO, ...)
// whose COVAL of a solved variable holds a special value TLPXn for the library to set, where
// nothing answers at group 13 (USEGRX F).
void check_library_patches();

}  // namespace braxo
