// Steady flow past a faceted sphere whose surface cuts the cells (SEGMAL), composed by the case
// kit with the stream along x, y or z. The three runs pose one discrete problem: the grid and the
// facets are turned cyclically with the stream, (stream, across 1, across 2) = (x, y, z) for a
// stream along x, (y, z, x) along y and (z, x, y) along z, which keeps the facets' turning sense.
#pragma once

#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"

namespace braxo::testing_support {

// The sphere of diameter 1 m (384 facets: 12 bands of 32) in a stream of 1 m/s, density 1, at
// Reynolds number re, on 20 cells along the stream and 12 across each way. Around the body the
// cells are cubes of D/10; outside they grow geometrically to the domain's ends: 1.5 D before
// the centre and 3 D behind it along the stream, 1 D to either side. The centre sits off the
// cell corners by a fraction of a cell so that no facet corner lies on a grid plane. The sides
// are frictionless. The run makes at most `sweeps` sweeps and ends by the sweep test, its
// references chosen by the solver from RESFAC 1E-3.
BrxdatFile sphere_cutcell(int stream_axis, double re = 20.0, int sweeps = 600);
CaseFiles sphere_cutcell_files(int stream_axis);

// A run's fields in the stream's frame, index (stream - 1) * 144 + (across 1 - 1) * 12 +
// (across 2 - 1): the pressure and the velocity components along the stream and across it (each
// at its own staggered face, which the turning carries with it).
struct StreamFields {
  std::vector<float> p, along, across1, across2;
};
StreamFields sphere_stream_fields(const CaseResult& r, int stream_axis);

// The drag coefficient F / (0.5 rho U^2 pi D^2 / 4) from the momentum balance of the domain up to
// the last stored face along the stream: with frictionless sides the force on the body is the
// momentum and pressure that come in at the inlet less what leaves through that face.
double sphere_drag(const StreamFields& s);

}  // namespace braxo::testing_support
