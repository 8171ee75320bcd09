// The cut-cell correction of the diffusion coefficients (FGZRDF) lives with the other cut-cell
// slab terms; the assembly's coefficient routines include it from here.
#pragma once

#include "finegrid/cut_cell_terms.hpp"
