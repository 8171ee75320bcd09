// SOURCE, GNSRFN, IZFN25 and the volume of a structured cell.
#include "models/particles/interphase_sources.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/env/trace.hpp"
#include "control/time_step_words.hpp"
#include "models/particles/cell_geometry.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_properties.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// Grid-direction codes of the body-fitted unit vectors.
constexpr int32_t BFC_NORTH = 1, BFC_EAST = 3, BFC_HIGH = 5;

// The word of a source field that the last steps added to, and its sum in double. The steps of a
// track add to one word for as long as the particle stays in a cell, each step's amount often far
// below the single-precision spacing of the word's value: added to the word itself it would be
// rounded away or up at every step. The word holds the sum rounded once; a word that something
// else has changed meanwhile starts a new sum from its value.
struct RunningSum {
  const float* word = nullptr;
  double exact = 0.0;
};
// Lives for the process; forgotten at the start of every pass.
RunningSum running_sums[MAX_NPHI + 1];

float property(int32_t K, float X) { return GPROPS(K, X, TRKCOM.GPRSET[K]); }

// The momentum vector along the grid direction `code` at cell (ix, iy, iz) of a body-fitted grid.
double along_grid(const double momentum[3], int32_t code, int32_t ix, int32_t iy, int32_t iz) {
  double s = 0.0;
  for (int32_t c = 1; c <= 3; ++c) s += momentum[c - 1] * UNIVC1(c, code, ix, iy, iz);
  return s;
}

void momentum_amounts() {
  TrackerCommon& t = TRKCOM;
  const double old[3] = {t.UCPARO, t.VCPARO, t.WCPARO};
  double m[3];
  for (int j = 0; j < 3; ++j) {
    // Where the velocity was not integrated, DRAGVL belongs to another step: only the mass lost
    // takes its momentum with it.
    m[j] = t.velocity_advanced ? old[j] * t.PMASSO - t.DRAGVL[j] * t.PMASSN
                               : old[j] * (t.PMASSO - t.PMASSN);
  }
  t.DELMOX = m[0];
  t.DELMOY = m[1];
  t.DELMOZ = m[2];
  if (t.GPOLAR) {
    double angle, radius;
    cartesian_to_polar(0.5 * (t.XCPARO + t.XCPARN), 0.5 * (t.YCPARO + t.YCPARN), angle, radius);
    cartesian_velocity_to_polar(angle, m[0], m[1], t.DELMOX, t.DELMOY);
  } else if (BFC) {
    if (t.NMOMX > 0) t.DELMOX = along_grid(m, BFC_EAST, t.IXINT, t.IYPARN, t.IZPARN);
    if (t.NMOMY > 0) t.DELMOY = along_grid(m, BFC_NORTH, t.IXPARN, t.IYINT, t.IZPARN);
    if (t.NMOMZ > 0) t.DELMOZ = along_grid(m, BFC_HIGH, t.IXPARN, t.IYPARN, t.IZINT);
  }
}

void heat_amount() {
  TrackerCommon& t = TRKCOM;
  if (t.VSOLVE) t.DELHEA = t.DELMAS * property(19, t.TPARTN);
  const float cp = property(8, 0.5f * (t.TPARTO + t.TPARTN));
  t.DELHEA += (t.TPARTO - t.TPARTN) * cp * t.PMASSO;
  if (t.GPHASE) {
    t.DELHEA += t.SOLFRN * t.PMASSN * property(5, t.TPARTN) -
                t.SOLFRO * t.PMASSO * property(5, t.TPARTO);
  }
}

// The stored volume of body-fitted cell (ix, iy, iz); 0 when the volumes are not in F.
float body_fitted_cell_volume(int32_t ix, int32_t iy, int32_t iz) {
  if (VOLUME <= 0) return 0.0f;
  const int64_t at = int64_t{VOLUME} + int64_t{iz - 1} * NXNYST + int64_t{ix - 1} * NY + iy;
  return words_in_work_array(at - 1, 1) ? F[at] : 0.0f;
}

void residence(int32_t mvstat, float trktim) {
  TrackerCommon& t = TRKCOM;
  if (!STEADY || t.NREST <= 0 || !t.GLASTS || t.GRESTI == 0 || (mvstat != -1 && mvstat != 5)) {
    return;
  }
  const int32_t iz = std::min(t.IZPARO, NZ);
  float* slab = pass_field_slab(t.NREST, iz);
  if (slab == nullptr) return;
  float& value = slab[(t.IXPARO - 1) * NY + t.IYPARO];
  if (t.GRESTI == std::abs(t.IPLAB)) {
    value = trktim;
  } else if (t.GRESTI == -1) {
    value += trktim;
  } else if (t.GRESTI == -2) {
    const float volume = BFC ? body_fitted_cell_volume(t.IXPARO, t.IYPARO, iz)
                             : structured_cell_volume();
    if (volume > 0.0f && t.ROPARN > 0.0) {
      value = static_cast<float>(std::min(1.0, value + (t.PMASSN / t.ROPARN) * trktim / volume));
    }
  }
}

}  // namespace

float structured_cell_volume() {
  const TrackerCommon& t = TRKCOM;
  const auto& c = t.CORNER;
  const float dx = c[CORNER_B][0] - c[CORNER_A][0];
  const float dz = std::fabs(c[CORNER_A][2] - c[CORNER_H][2]);
  if (t.GPOLAR) {
    const float rn = c[CORNER_D][1] + RINNER, rs = c[CORNER_A][1] + RINNER;
    return 0.5f * dx * (rn * rn - rs * rs) * dz;
  }
  return dx * (c[CORNER_D][1] - c[CORNER_A][1]) * (c[CORNER_A][2] - c[CORNER_H][2]);
}

void forget_running_sums() {
  for (RunningSum& r : running_sums) r = RunningSum{};
}

void GNSRFN(int32_t field, int32_t IZ, int32_t IY, int32_t IX, double DELTAS) {
  TrackerCommon& t = TRKCOM;
  float* slab = pass_field_slab(field, IZ);
  if (slab == nullptr || field > MAX_NPHI || IX < 1 || IX > NX || IY < 1 || IY > NY) return;
  t.RLXFCT = -DTFALS[field];
  if (t.RLXFCT < 0.0f) t.RLXFCT = 1.0f;
  float& value = slab[(IX - 1) * NY + IY];
  const float old = value;
  RunningSum& sum = running_sums[field];
  if (sum.word != &value || static_cast<float>(sum.exact) != value) sum = {&value, value};
  sum.exact += t.RLXFCT * DELTAS;
  // A mass source is never exactly 0: the source patch divides by it.
  if (field == t.NMASS && std::fabs(sum.exact) < 1.0e-10f) {
    sum.exact = std::copysign(1.0e-10f, sum.exact);
  }
  value = static_cast<float>(sum.exact);
  if (t.PDEBUG) {
    WRTX40("GNSRFN..");
    WRNI4("IX", IX, "IY", IY, "IZ", IZ, "FIELD", field);
    WRNR4("RLXFCT", t.RLXFCT, "DELTAS", DELTAS, "OLD", old, "NEW", value);
  }
}

void IZFN25(int32_t field, int32_t IZ) {
  float* slab = pass_field_slab(field, IZ);
  if (slab == nullptr || field > MAX_NPHI) return;
  const float dtfals = DTFALS[field];
  const float factor = dtfals <= 0.0f ? 1.0f + dtfals : 0.0f;
  for (int32_t i = 1; i <= NXNY; ++i) slab[i] *= factor;
  if (TRKCOM.PDEBUG) {
    WRTX40("IZFN25..");
    WRNI2("FIELD", field, "IZ", IZ);
    WRNR2("DTFALS", dtfals, "FACTOR", factor);
  }
}

void SOURCE(int32_t MVSTAT, float TRKTIM) {
  TrackerCommon& t = TRKCOM;
  if (t.PDEBUG) BANNER(1, "source", 0);
  const int32_t slab = NZ == 1 ? 1 : t.IZPARO;
  t.DELMAS = 0.0f;
  t.DELHEA = 0.0f;
  if (t.VSOLVE) t.DELMAS = t.PMASSO - t.PMASSN;
  momentum_amounts();
  if (t.TSOLVE) heat_amount();
  if (t.NMOMX > 0) GNSRFN(t.NMOMX, slab, t.IYPARN, t.IXINT, t.DELMOX);
  if (t.NMOMY > 0) GNSRFN(t.NMOMY, slab, t.IYINT, t.IXPARN, t.DELMOY);
  if (t.NMOMZ > 0) GNSRFN(t.NMOMZ, t.IZINT, t.IYPARN, t.IXPARN, t.DELMOZ);
  if (t.TSOLVE && t.NHEAT > 0) GNSRFN(t.NHEAT, slab, t.IYPARN, t.IXPARN, t.DELHEA);
  if (t.VSOLVE && t.NMASS > 0) GNSRFN(t.NMASS, slab, t.IYPARN, t.IXPARN, t.DELMAS);
  residence(MVSTAT, TRKTIM);
  if (t.PDEBUG) {
    WRNR3("DELMOX", t.DELMOX, "DELMOY", t.DELMOY, "DELMOZ", t.DELMOZ);
    WRNR2("DELHEA", t.DELHEA, "DELMAS", t.DELMAS);
    BANNER(2, "source", 0);
  }
}

}  // namespace braxo
