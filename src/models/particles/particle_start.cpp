// PRETRK, FRSTCL and BOOKIP.
#include "models/particles/particle_start.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/env/trace.hpp"
#include "models/particles/cell_geometry.hpp"
#include "models/particles/start_records.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_messages.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// Brings one particle from its record in F into TRKCOM, finds the cell it starts in, and writes
// its state back. PRETRK must come first: it sets ILOC0, through which the record is read and
// later written, and fills the position that FRSTCL searches with. BOOKIP stores into the slots
// that load_record reads, so a later PRETRK on the same record resumes from there.
float* current_record() { return F + TRKCOM.ILOC0; }

// A value of the record that a formula divides by: positive and finite, else the program stops.
void require_positive(float value, const char* item) {
  if (value > 0.0f && std::isfinite(value)) return;
  const std::string name = recio::format_text("(A,A,I6)", {item, " of start", TRKCOM.IP});
  GFAT11(value, name, "0< value");
}

void load_record() {
  TrackerCommon& t = TRKCOM;
  const float* r = current_record();
  t.IPLAB = static_cast<int32_t>(std::lround(r[REC_LABEL]));
  t.XCPARN = r[IXYZP + 1];
  t.YCPARN = r[IXYZP + 2];
  t.ZCPARN = r[IXYZP + 3];
  t.UCPARN = r[INLVEL + 1];
  t.VCPARN = r[INLVEL + 2];
  t.WCPARN = r[INLVEL + 3];
  t.PARNUM = r[INLNUM];
  t.TPARTN = r[INLTEM];
  // These two types take no size or density from the record, so the checks below do not apply to
  // them and DIPARN, ROPARN and PMASSN keep what they held.
  if (t.GPTYPE == 10 || t.GPTYPE == 20) return;
  t.liquid_density = r[INLIQD];
  t.DIPARN = r[INLDIA];
  // A record too short to hold this slot counts as having no solid; BOOKIP makes the same length
  // test before writing.
  t.SOLFRN = t.NWREC >= INLSOF ? r[INLSOF] : 0.0f;
  t.solid_density = t.GPHASE ? r[REC_SOLID_DENSITY] : t.liquid_density;
  require_positive(t.DIPARN, "Diameter (DIA)");
  require_positive(t.liquid_density, "Liquid density (LDEN)");
  require_positive(t.solid_density, "Solid density (SDEN)");
  // Weighted by the solid fraction: liquid 1000, solid 900 and a fraction of 0.25 give 750 + 225 =
  // 975.
  t.ROPARN = (1.0f - t.SOLFRN) * t.liquid_density + t.SOLFRN * t.solid_density;
  // Sphere mass times PARNUM, so this is the mass of all the particles the record stands for.
  t.PMASSN = t.PI * t.PARNUM * t.DIPARN * t.DIPARN * t.DIPARN * t.ROPARN / 6.0f;
}

bool within(double c, float extent) { return c >= 0.0 && c <= extent; }

// Structured grids: per direction one more than the number of cells whose high face lies below
// the co-ordinate.
bool structured_start_cell() {
  TrackerCommon& t = TRKCOM;
  const float extents[3] = {t.XEXT, t.YEXT, t.ZEXT};
  const int32_t counts[3] = {NX, NY, NZ};
  int32_t* index[3] = {&t.IXPARN, &t.IYPARN, &t.IZPARN};
  for (int d = 0; d < 3; ++d) {
    // All three directions are checked before an index is written, so a start outside leaves the
    // cell at the 1, 1, 1 set by FRSTCL.
    if (!within(grid_coordinate(d), extents[d])) return false;
  }
  for (int d = 0; d < 3; ++d) {
    const double c = grid_coordinate(d);
    int32_t below = 0;
    for (int32_t i = 1; i <= counts[d]; ++i) {
      float lo, hi;
      structured_face_span(d, i, lo, hi);
      // The strict test gives a start lying on a face to the lower cell: with high faces at 1, 2
      // and 3, both 1.5 and 2.0 count one face below and land in cell 2.
      if (hi < c) ++below;
    }
    *index[d] = std::min(below + 1, counts[d]);
  }
  return true;
}

// Body-fitted grids: the first cell (x fastest, then y, then z) with the start on the inner side
// of all six faces.
bool body_fitted_start_cell() {
  TrackerCommon& t = TRKCOM;
  const double p[3] = {t.XCPARN, t.YCPARN, t.ZCPARN};
  CellGeometry g;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        load_cell_geometry(ix, iy, iz, g);
        bool inside = true;
        for (int k = 0; k < 6 && inside; ++k) {
          double s = 0.0;
          // The distance to the face along its outward normal; zero counts as inside, so a start
          // on a shared face goes to whichever cell the search meets first.
          for (int j = 0; j < 3; ++j) s += (g.centre_of_face[k][j] - p[j]) * g.normal[k][j];
          inside = s >= 0.0;
        }
        if (inside) {
          t.IXPARN = ix;
          t.IYPARN = iy;
          t.IZPARN = iz;
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

void PRETRK() {
  TrackerCommon& t = TRKCOM;
  if (t.PDEBUG) BANNER(1, "pretrk", 0);
  t.ILOC0 = record_location(t.IP);
  t.IXPARN = t.IYPARN = t.IZPARN = 1;
  t.SUBEDY = false;
  load_record();
  // Has to precede the copy into WPPARN below, so that both velocity sets are free of axial motion
  // on a grid one cell deep.
  if (NZ == 1) t.WCPARN = 0.0f;
  if (t.GPOLAR) particle_polar_from_cartesian();
  t.ZPPARN = t.ZCPARN;
  t.WPPARN = t.WCPARN;
  // TRKCOM is shared by successive particles, so the eddy state of the last one is cleared here.
  t.GEDTIM = t.GEDLIF = 1.0e7f;
  t.GTIMED = 0.0;
  t.UCDASH = t.VCDASH = t.WCDASH = 0.0f;
  if (t.PDEBUG) {
    WRNI3("IP", t.IP, "ILOC0", t.ILOC0, "IPLAB", t.IPLAB);
    WRNR3("XCPARN", t.XCPARN, "YCPARN", t.YCPARN, "ZCPARN", t.ZCPARN);
    WRNR3("UCPARN", t.UCPARN, "VCPARN", t.VCPARN, "WCPARN", t.WCPARN);
    WRNR4("DIPARN", t.DIPARN, "ROPARN", t.ROPARN, "PARNUM", t.PARNUM, "TPARTN", t.TPARTN);
    BANNER(2, "pretrk", 0);
  }
}

void FRSTCL(int32_t& STATE) {
  TrackerCommon& t = TRKCOM;
  STATE = 0;
  t.IXPARN = t.IYPARN = t.IZPARN = 1;
  t.IXINT = t.IYINT = t.IZINT = 1;
  const bool found = BFC ? body_fitted_start_cell() : structured_start_cell();
  if (!found) {
    STATE = -1;
    return;
  }
  const float* porosity = pass_field_slab(VPOR, t.IZPARN);
  // Fields are 1-based with y running fastest: NY = 10, IXPARN = 3 and IYPARN = 4 read element 24.
  // Without a porosity field no cell counts as blocked.
  if (porosity != nullptr && porosity[(t.IXPARN - 1) * NY + t.IYPARN] <= t.GPOROS) {
    STATE = 1;
    return;
  }
  set_interpolation_pair();
}

// The densities and PARNUM are not written back, as they stay as loaded; ROPARN and PMASSN are
// worked out again from the stored diameter and solid fraction at the next load.
void BOOKIP() {
  TrackerCommon& t = TRKCOM;
  // The record keeps the state to single precision: it is rounded once a time step, not at
  // every step of the track.
  float* r = current_record();
  r[IXYZP + 1] = static_cast<float>(t.XCPARN);
  r[IXYZP + 2] = static_cast<float>(t.YCPARN);
  r[IXYZP + 3] = static_cast<float>(t.ZCPARN);
  r[INLVEL + 1] = static_cast<float>(t.UCPARN);
  r[INLVEL + 2] = static_cast<float>(t.VCPARN);
  r[INLVEL + 3] = static_cast<float>(t.WCPARN);
  r[INLDIA] = static_cast<float>(t.DIPARN);
  r[INLTEM] = static_cast<float>(t.TPARTN);
  if (t.GPHASE && t.NWREC >= INLSOF) r[INLSOF] = static_cast<float>(t.SOLFRN);
  if (t.PDEBUG) {
    WRTX40("BOOKIP..");
    WRNI2("ILOC0", t.ILOC0, "IXYZP", IXYZP);
    WRNR3("XCPARN", t.XCPARN, "YCPARN", t.YCPARN, "ZCPARN", t.ZCPARN);
    WRNR2("DIPARN", t.DIPARN, "TPARTN", t.TPARTN);
  }
}

}  // namespace braxo
