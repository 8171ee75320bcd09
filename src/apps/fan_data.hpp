// The fan routines of the electronics-cooling module: the characteristic of a fan type read from
// the fan data file (FANDAT), the open area of a fan patch (FNAREA) and the fan velocity set on a
// fan patch with its area, density and pressure bookkeeping (FANVAL).
//
// A characteristic is kept in the store that TBLINT reads (util/slab/tables.hpp, fan_curves):
// column 1 the volume flow rate in m^3/h, column 2 the pressure rise in Pa, NP points each with
// NP as a real in point 0 of both columns.
#pragma once

#include <cstdint>
#include <string_view>
#include "util/per_run.hpp"

namespace braxo {

// The file reference of the fan data file; its name is tried first as "fandata" in the working
// directory, then as configured.
inline constexpr int32_t FAN_DATA_REF = 54;
inline constexpr int32_t FAN_DATA_POINTS = 99;  // points a characteristic may hold

// Reads the characteristic of fan type NAME (16 characters, blank-padded, found anywhere in the
// first 40 columns of a record) into the columns of fan IFAN (1..50). A file that opens under
// neither name, a type not in the file, a point count outside 1..99 or fewer pairs than the
// count stop the run with lines naming the type and the file.
void FANDAT(std::string_view NAME, int32_t IFAN);

// AREA := the open face area of patch type ITYP (2 EAST .. 7 LOW) over IXF..IXL, IYF..IYL of the
// current slab: on a circular fan face (the fan block's shape code 2) only the cells whose
// distance from the axis lies between the inner and outer radius count. DENAV := the
// area-weighted mean of DEN1 over the counted cells (0 when none counts). IFNC is not used.
void FNAREA(int32_t ITYP, int32_t IFNC, int32_t IXF, int32_t IXL, int32_t IYF, int32_t IYL,
            float& AREA, float& DENAV);

// The values of variable IVAR on a fan patch of type ITYP: VELDIR*|FVEL| (0.01 when FVEL is 0),
// 0 outside the ring of a circular face; through the grid's face vectors in a body-fitted run
// for a fan that is not internal (IFNC = 2 is internal). DPMAX takes the largest |pressure| the
// fan sees: P1 of the patch's own cell, or for an internal fan the jump to the neighbour across
// the face. AREA, RHO and IPAT keep the area (first sweep) and mean density (last sweep) sums,
// LFLAG the once-per-slab flag (cleared at slab ends in sweeps 1 and 2, set from sweep 3).
void FANVAL(int32_t ITYP, int32_t IFNC, int32_t IVAR, float& FVEL, int32_t VELDIR, float& DPMAX,
            bool& LFLAG, int32_t IXF, int32_t IXL, int32_t IYF, int32_t IYL, float& AREA,
            int32_t& IPAT, int32_t IREG, float& RHO);

// Whether cell c of the current slab lies on the fan face of the fan block as SWRFAN last read
// it: every cell of a face that is not circular (shape code 2); on a circular face the cells
// whose distance from the axis (in the plane normal to INJDIR) lies between the two radii.
bool on_fan_face(int64_t c);

// The body-fitted work slab FANVAL turns velocities through (made by PVLNGR at group 1 section 1
// of a body-fitted fan run).
inline int32_t fan_bfc_work_slab = 0;
inline const PerRun fan_bfc_work_slab_per_run{fan_bfc_work_slab};

}  // namespace braxo
