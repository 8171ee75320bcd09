// The fine-grid and cut-cell corrections of the assembly, and the residual of a variable over
// all domains that the assembly takes from the fine-grid solution (FGVRCF).
#pragma once

#include <cstdint>

#include "finegrid/cut_cell_terms.hpp"
#include "finegrid/fine_grid_solution.hpp"
