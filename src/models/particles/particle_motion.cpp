// MOVPAR, NEWPOS, BONDRY, FNALDT, POLTRK and BOUNCE.
#include "models/particles/particle_motion.hpp"

#include <algorithm>
#include <cmath>

#include "models/particles/cell_geometry.hpp"
#include "models/particles/tracker_common.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// Moves the current particle, whose state sits in the shared TRKCOM, over one step GDT. MOVPAR
// either flies it freely and lets LOCATE find the cell, or hands over to BONDRY. There the
// crossing routines offer travel times, the smallest staying in TRAVT with its face in IHIT;
// FNALDT then shortens GDT, NEWPOS or POLTRK moves the particle, and outcome turns the face type
// into MVSTAT. That order is binding, since each stage reads what the one before left in TRKCOM.
// BOUNCE is a separate call that reflects the velocity afterwards.
constexpr int32_t NO_EVENT = 12345;
constexpr int32_t ABANDONED = 30;
constexpr int32_t NOT_FOUND = 1000;
constexpr float INSIDE = 1.0e-7f;  // how far inside its cell a stopped particle stays

bool stops_at(int32_t type) { return type == FACE_WALL || type == FACE_SYMMETRY_2D; }

// Faces come in pairs, k / 2 giving the direction and even k the high side. A direction of one
// cell offers no crossing: with NZ = 1, faces 4 and 5 are skipped.
bool active(int k) {
  const int32_t counts[3] = {NX, NY, NZ};
  return counts[k / 2] > 1;
}

// Face k is the nearest so far, reached after `time`.
void nearest(double time, int k) {
  TrackerCommon& t = TRKCOM;
  // The gap to the time being replaced, so it must be taken before TRAVT is overwritten: times 0.5
  // then 0.3 leave 0.2.
  t.MARGIN = static_cast<float>(std::fabs(time - t.TRAVT));
  t.TRAVT = static_cast<float>(time);
  t.IHIT = k + 1;
}

// A candidate crossing time t of face k: the nearest so far when 0 < t < TRAVT (polar tests).
void nearer(double time, int k) {
  if (time > 0.0 && time < TRKCOM.TRAVT) nearest(time, k);
}

void cartesian_crossings(const double p0[3]) {
  const TrackerCommon& t = TRKCOM;
  const double v[3] = {t.UCPARN, t.VCPARN, t.WCPARN};
  for (int k = 0; k < 6; ++k) {
    if (!active(k)) continue;
    const float* n = t.FACNRM[k];
    const double vn = v[0] * n[0] + v[1] * n[1] + v[2] * n[2];
    if (!(vn > 0.0)) continue;
    const float* c = t.FACCEN[k];
    // Distance to the face plane over the speed towards it: 0.6 at speed 2 gives 0.3. A particle
    // slightly past the face gets a negative time, accepted here but not by nearer; FNALDT then
    // lifts the step to GDTMIN.
    const double time = (n[0] * (c[0] - p0[0]) + n[1] * (c[1] - p0[1]) + n[2] * (c[2] - p0[2])) /
                        (vn + 1.0e-7);
    if (time < t.TRAVT) nearest(time, k);
  }
}

// The angular faces of a polar cell: radial lines through the axis.
void angular_crossing() {
  TrackerCommon& t = TRKCOM;
  if (t.AXISYM || !active(0) || t.UPPARN == 0.0) return;
  const int k = t.UPPARN > 0.0 ? 0 : 1;
  const double face_angle = t.FACCEN[k][0];
  if (t.SWIRL) {
    nearer((face_angle - t.XPPARN) * t.YPPARN / t.UPPARN, k);
    return;
  }
  const double fx = t.FACCEN[k][1] * std::cos(face_angle);
  const double fy = t.FACCEN[k][1] * std::sin(face_angle);
  // The face is the line x = s y through the axis, which the path meets at t = (py s - px) / (u -
  // v s). With s = 1, a start at (1, 0) and velocity (0, 1), t = 1. The 1E-7 keeps s finite for a
  // face along x.
  const double s = fx / (fy + 1.0e-7);
  const double px = t.XCPARO - t.YEXT, py = t.YCPARO - t.YEXT;
  const double denominator = t.UCPARN - t.VCPARN * s;
  if (denominator != 0.0) nearer((py * s - px) / denominator, k);
}

// The radial faces of a polar cell: circles about the axis.
void radial_crossing() {
  TrackerCommon& t = TRKCOM;
  if (!active(2)) return;
  int k = -1;
  if (t.VPPARN > 0.0) k = 2;
  if (t.VPPARN < 0.0 && (t.IYPARN > 1 || t.AXISYM)) k = 3;
  if (k < 0) return;
  const double radius = t.FACCEN[k][1];
  if (t.SWIRL) {
    nearer((radius - t.YPPARN) / t.VPPARN, k);
    return;
  }
  const double px = t.XCPARO - t.YEXT, py = t.YCPARO - t.YEXT;
  const double u = t.UCPARN, v = t.VCPARN;
  const double a = u * u + v * v;
  const double b = 2.0 * (px * u + py * v);
  // Inside the outer circle c is negative and the roots differ in sign: from (2, 0) with velocity
  // (1, 0) to radius 3 they are -5 and 1, and t2 is used. With velocity (-1, 0) to radius 1 they
  // are 1 and 3, and t1, the first meeting, is used.
  const double c = px * px + py * py - radius * radius;
  const double discriminant = b * b - 4.0 * a * c;
  if (discriminant < 0.0) return;
  const double root = std::sqrt(discriminant);
  const double t1 = (-b - root) * 0.5 / (a + 1.0e-8);
  const double t2 = (-b + root) * 0.5 / (a + 1.0e-8);
  if (t1 >= 0.0) {
    nearer(t1, k);
  } else if (t2 >= 0.0) {
    nearer(t2, k);
  }
}

void axial_crossing() {
  TrackerCommon& t = TRKCOM;
  if (!active(4) || t.WPPARN == 0.0) return;
  const int k = t.WPPARN > 0.0 ? 4 : 5;
  const double d = t.FACCEN[k][2] - t.ZPPARO;
  if (t.WPPARN * d > 0.0) nearer(d / t.WPPARN, k);
}

// Sliding along the outer wall of a polar grid: only the angular faces can be reached.
void wall_slide_crossing() {
  TrackerCommon& t = TRKCOM;
  t.YPPARN = static_cast<double>(t.FACCEN[2][1]) - INSIDE;
  const double w = t.UPPARN / t.YPPARN;
  const int k = w >= 0.0 ? 0 : 1;
  // At zero circumferential speed the quotient is infinite or NaN; nearer rejects both, so no face
  // is recorded.
  nearer((t.FACCEN[k][0] - t.XPPARO) / w, k);
}

bool sliding_on_outer_wall() {
  const TrackerCommon& t = TRKCOM;
  const float outer = t.FACCEN[2][1];
  // A radial speed of 0.1 against a circumferential 3, at radius 0.96 of 1, counts as sliding. The
  // test outer > 0 must stay ahead of the division by it.
  return !t.AXISYM && t.NFACE[2] == FACE_WALL &&
         std::fabs(t.VPPARN) / (std::fabs(t.UPPARN) + 1.0e-7) < 0.05 && outer > 0.0f &&
         std::fabs(t.YPPARN / outer - 1.0) < 0.05;
}

void stop_particle() {
  TrackerCommon& t = TRKCOM;
  t.UCPARN = t.VCPARN = t.WCPARN = 0.0;
  t.UPPARN = t.VPPARN = t.WPPARN = 0.0;
}

// Through cyclic face k the particle re-enters at the other end of the x direction.
void cyclic_reentry(int k) {
  TrackerCommon& t = TRKCOM;
  const bool east = k == 0;
  t.IXPARN = east ? 1 : NX;
  const float x = east ? 0.0f : (KXXU > 0 ? F[int64_t{KXXU} + NX] : t.XEXT);
  if (t.GPOLAR) {
    t.XPPARN = x;
    particle_cartesian_from_polar();
  } else if (t.CARGRD) {
    t.XCPARN = x;
  }
}

void outcome(int32_t& mvstat) {
  TrackerCommon& t = TRKCOM;
  if (t.IHIT == 0) {
    mvstat = 0;
    return;
  }
  const int k = t.IHIT - 1;
  switch (t.NFACE[k]) {
    case FACE_OPEN: {
      int32_t* index[3] = {&t.IXPARN, &t.IYPARN, &t.IZPARN};
      const int32_t counts[3] = {NX, NY, NZ};
      int32_t& i = *index[k / 2];
      // Face k = 3 takes IYPARN from 4 to 3; the clamp stops an index leaving the grid.
      i = std::clamp(i + (k % 2 == 0 ? 1 : -1), 1, counts[k / 2]);
      mvstat = -1;
      break;
    }
    case FACE_WALL:
      if (t.WALRST > 1.0e-8f) {
        // The velocity is left alone here because BOUNCE needs its incoming value.
        t.IBONCF = t.IHIT;
        mvstat = 3;
      } else {
        mvstat = t.GWALLC == 2 ? 2 : (t.GWALLC == 1 ? 7 : 8);
        stop_particle();
      }
      break;
    case FACE_EXIT: mvstat = 1; break;
    case FACE_CYCLIC:
      cyclic_reentry(k);
      mvstat = 5;
      break;
    case FACE_SYMMETRY_2D:
      mvstat = 4;
      if (t.AXISYM) t.IBONCF = t.IHIT;
      break;
    case FACE_SYMMETRY_PATCH:
      t.IBONCF = t.IHIT;
      mvstat = 6;
      break;
    default: break;  // a body-fitted axis: no index change, no event
  }
}

// A particle that began the step in the first radial row of a polar grid may have passed the
// axis: its angular column is found again from its angle.
void column_from_angle() {
  TrackerCommon& t = TRKCOM;
  t.IXPARN = 1;
  for (int32_t i = 1; i <= NX; ++i) {
    const float a = KXXU > 0 ? F[int64_t{KXXU} + i] : t.XEXT;
    // Face angles rise with i, so the last one not above the particle's angle decides: with faces
    // at 1, 2 and 3, an angle of 1.5 gives column 2, and 3.2 stays in column 3.
    if (a <= t.XPPARN) t.IXPARN = std::min(i + 1, NX);
    if (std::fabs(a - t.XPPARN) < 0.005f) {
      if (t.UPPARN > 0.0) t.IXPARN = std::min(i + 1, NX);
      if (t.UPPARN < 0.0) t.IXPARN = std::max(i - 1, 1);
    }
  }
}

void debug_motion(const char* tag) {
  const TrackerCommon& t = TRKCOM;
  WRTX40(tag);
  WRNR3("XCPARO", t.XCPARO, "YCPARO", t.YCPARO, "ZCPARO", t.ZCPARO);
  WRNR3("XCPARN", t.XCPARN, "YCPARN", t.YCPARN, "ZCPARN", t.ZCPARN);
  WRNR3("UCPARN", t.UCPARN, "VCPARN", t.VCPARN, "WCPARN", t.WCPARN);
  WRNI3("IXPARN", t.IXPARN, "IYPARN", t.IYPARN, "IZPARN", t.IZPARN);
  WRNR2("GDT", t.GDT, "TRAVT", t.TRAVT);
}

// Reflection of a velocity (x, y, z) at face k with coefficient e: the normal component of a
// structured grid, or v - (1 + e)(v.n)n on body-fitted grids.
void reflect(double v[3], int k, double e) {
  const TrackerCommon& t = TRKCOM;
  if (BFC) {
    const float* n = t.FACNRM[k];
    // The normal must have unit length. With v = (2, 1, 0), n = (1, 0, 0) and e = 0.5, vn is 2 and
    // the result (-1, 1, 0).
    const double vn = v[0] * n[0] + v[1] * n[1] + v[2] * n[2];
    for (int j = 0; j < 3; ++j) v[j] -= (1.0 + e) * vn * n[j];
  } else {
    v[k / 2] = -e * v[k / 2];
  }
}

}  // namespace

void NEWPOS(int32_t K) {
  TrackerCommon& t = TRKCOM;
  // The first row takes the straight path even with swirl, since the other form divides by the
  // radius, which can be tiny near the axis.
  if (!t.SWIRL || t.IYPARN == 1) {
    t.XCPARN = t.XCPARO + t.GDT * t.UCPARN;
    t.YCPARN = t.YCPARO + t.GDT * t.VCPARN;
    t.ZCPARN = t.ZCPARO + t.GDT * t.WCPARN;
  } else {
    cartesian_velocity_to_polar(t.XPPARO, t.UCPARN, t.VCPARN, t.UPPARN, t.VPPARN);
    t.YPPARN = t.YPPARO + t.GDT * t.VPPARN;
    t.ZCPARN = t.ZCPARO + t.GDT * t.WCPARN;
    if (!t.AXISYM) t.XPPARN = t.XPPARO + t.GDT * t.UPPARN / t.YPPARN;
    polar_to_cartesian(t.XPPARN, t.YPPARN, t.XCPARN, t.YCPARN);
  }
  const bool snap = K > 0 && stops_at(t.NFACE[K - 1]);
  // Odd K is a high face, so the offset points down; K = 4 gives d = 1 and +1E-7. The sum is
  // formed in double: beside a face at 10, single precision has a spacing near 1E-6 and would lose
  // the offset.
  const double e = K % 2 == 1 ? -INSIDE : INSIDE;
  const int d = (K - 1) / 2;
  if (snap && t.CARGRD) {
    double* position[3] = {&t.XCPARN, &t.YCPARN, &t.ZCPARN};
    *position[d] = t.FACCEN[K - 1][d] + e;
  }
  if (t.GPOLAR) {
    const double circumferential = t.UPPARN;
    particle_polar_from_cartesian();
    if (snap) {
      if (d == 0) t.XPPARN = t.FACCEN[K - 1][0] + e;
      if (d == 1) t.YPPARN = t.FACCEN[K - 1][1] + e;
      if (d == 2) t.ZCPARN = t.FACCEN[K - 1][2] + e;
    }
    // Axisymmetric tracking stays at one angle: a path that left it is turned back, keeping its
    // new radius and the circumferential speed saved before the conversion.
    if (t.AXISYM && t.XPPARN != t.XPPARO) {
      t.XPPARN = t.XPPARO;
      t.UPPARN = circumferential;
    }
    polar_to_cartesian(t.XPPARN, t.YPPARN, t.XCPARN, t.YCPARN);
    t.ZPPARN = t.ZCPARN;
  }
  if (t.PDEBUG) debug_motion("NEWPOS..");
}

void FNALDT(float& TRAVT, float MARGIN, int32_t& IHIT) {
  TrackerCommon& t = TRKCOM;
  if (TRAVT < t.GDT) {
    // Through a face that does not stop it the particle ends just beyond the face.
    if (!t.SWIRL && IHIT > 0 && !stops_at(t.NFACE[IHIT - 1])) {
      // With TRAVT 0.3 and MARGIN 0.2 the addition is min(0.1, 0.006), so the step becomes 0.306.
      TRAVT += std::min(0.5f * MARGIN, 0.02f * TRAVT);
    }
    // The floor keeps the step positive when the face is reached at once or the time is negative.
    t.GDT = std::max(t.GDTMIN, TRAVT);
  } else {
    IHIT = 0;
  }
  if (t.PDEBUG) {
    WRTX40("FNALDT..");
    WRNR3("TRAVT", TRAVT, "MARGIN", MARGIN, "GDT", t.GDT);
    WRNI1("IHIT", IHIT);
  }
}

void POLTRK() {
  TrackerCommon& t = TRKCOM;
  // Cleared before the conversion to Cartesian, which then starts from motion along the wall. The
  // radius is the one wall_slide_crossing has already put in YPPARN.
  t.VPPARN = 0.0;
  t.XPPARN = t.XPPARO + t.UPPARN * t.GDT / t.YPPARO;
  t.ZPPARN = t.ZPPARO + t.WPPARN * t.GDT;
  if (t.XPPARN > 2.0 * t.PI) t.XPPARN -= 2.0 * t.PI;
  particle_cartesian_from_polar();
  t.ZCPARN = t.ZPPARN;
  t.UCPARO = t.UCPARN;
  t.VCPARO = t.VCPARN;
  if (t.PDEBUG) debug_motion("POLTRK..");
}

void BONDRY(int32_t& MVSTAT) {
  TrackerCommon& t = TRKCOM;
  const double p0[3] = {t.GPOLAR ? t.XPPARO : t.XCPARO, t.GPOLAR ? t.YPPARO : t.YCPARO,
                        t.GPOLAR ? t.ZPPARO : t.ZCPARO};
  const int32_t first_row = t.IYPARO == 1;
  t.IBONCF = 0;
  // A start value far above real travel times: the first face offered wins, and if none is, FNALDT
  // leaves GDT as it was.
  t.TRAVT = 1.0e30f;
  t.IHIT = 0;
  t.SCRAMB = false;
  if (!t.GPOLAR) {
    cartesian_crossings(p0);
  } else {
    t.SCRAMB = sliding_on_outer_wall();
    if (t.SCRAMB) {
      wall_slide_crossing();
    } else {
      angular_crossing();
      radial_crossing();
      axial_crossing();
    }
  }
  FNALDT(t.TRAVT, t.MARGIN, t.IHIT);
  if (t.SCRAMB) {
    POLTRK();
  } else {
    NEWPOS(t.IHIT);
  }
  // Must follow the move, because cyclic_reentry overwrites the position and stop_particle the
  // velocity that NEWPOS works from.
  outcome(MVSTAT);
  // After a cyclic crossing cyclic_reentry has already set the column, and a search by angle could
  // undo it. IHIT == 0 is tested first, or NFACE would be read at -1.
  if (t.GPOLAR && first_row && (t.IHIT == 0 || t.NFACE[t.IHIT - 1] != FACE_CYCLIC)) {
    column_from_angle();
  }
  if (t.PDEBUG) {
    debug_motion("BONDRY..");
    WRNI2("IHIT", t.IHIT, "MVSTAT", MVSTAT);
    WRNI3("NFACE1", t.NFACE[0], "NFACE2", t.NFACE[1], "NFACE3", t.NFACE[2]);
    WRNI3("NFACE4", t.NFACE[3], "NFACE5", t.NFACE[4], "NFACE6", t.NFACE[5]);
    WRNL1("SCRAMB", t.SCRAMB);
  }
}

void MOVPAR(int32_t& MVSTAT) {
  TrackerCommon& t = TRKCOM;
  MVSTAT = NO_EVENT;
  if (t.IBODRY < 1) {
    const float first = t.GDT;
    int32_t status = NOT_FOUND;
    for (;;) {
      NEWPOS(0);
      int32_t ix = t.IXPARO, iy = t.IYPARO, iz = t.IZPARO;
      LOCATE(ix, iy, iz, status);
      if (status < NOT_FOUND) {
        t.IXPARN = ix;
        t.IYPARN = iy;
        t.IZPARN = iz;
        break;
      }
      t.GDT *= 0.5f;
      // From a first step of 0.01 the ratio is about 512 after nine halvings and 1024 after ten,
      // so ten failed tries end the search. On success the shortened GDT stays in TRKCOM as the
      // step taken.
      if (first / (t.GDT + 1.0e-10f) > 1000.0f) {
        MVSTAT = ABANDONED;
        if (t.PDEBUG) {
          WRTX40("LOCATE could not find the particle location.");
          WRTX40("The particle has been abandoned !");
        }
        return;
      }
    }
    MVSTAT = status;
  } else {
    BONDRY(MVSTAT);
    if (MVSTAT == 1) return;
  }
  // Catches NO_EVENT, which outcome leaves in place for a face type without a case of its own.
  if (MVSTAT > 100) return;
  set_interpolation_pair();
  // A crossing of the cyclic join keeps its own outcome: the track jumps to the other end.
  if (MVSTAT != 5 &&
      (t.IXPARN != t.IXPARO || t.IYPARN != t.IYPARO || t.IZPARN != t.IZPARO)) {
    MVSTAT = -1;
  }
}

void BOUNCE(int32_t IBONCF, int32_t MVSTAT) {
  TrackerCommon& t = TRKCOM;
  if (IBONCF < 1 || IBONCF > 6) return;
  const int k = IBONCF - 1;
  const bool symmetry = MVSTAT == 4 || MVSTAT == 6;
  const double e = symmetry ? 1.0 : t.WALRST;
  if (!t.GPOLAR) {
    double v[3] = {t.UCPARN, t.VCPARN, t.WCPARN};
    reflect(v, k, e);
    t.UCPARN = v[0];
    t.VCPARN = v[1];
    t.WCPARN = v[2];
  } else {
    if (MVSTAT == 4) {
      // The radial speed is made positive, not reversed, so the particle heads away from the axis
      // whichever sign it had.
      t.VPPARN = std::fabs(t.VPPARN);
    } else {
      double v[3] = {t.UPPARN, t.VPPARN, t.WPPARN};
      v[k / 2] = -e * v[k / 2];
      t.UPPARN = v[0];
      t.VPPARN = v[1];
      t.WPPARN = v[2];
    }
    polar_velocity_to_cartesian(t.XPPARN, t.UPPARN, t.VPPARN, t.UCPARN, t.VCPARN);
    t.WCPARN = t.WPPARN;
  }
  // The fluctuation is mirrored at symmetry faces and left as it was after a wall hit.
  if (t.GTURBM && symmetry) {
    double dash[3] = {t.UCDASH, t.VCDASH, t.WCDASH};
    reflect(dash, k, 1.0);
    t.UCDASH = static_cast<float>(dash[0]);
    t.VCDASH = static_cast<float>(dash[1]);
    t.WCDASH = static_cast<float>(dash[2]);
  }
  if (t.PDEBUG) {
    WRTX40("BOUNCE..");
    WRNI2("IBONCF", IBONCF, "MVSTAT", MVSTAT);
    WRNR3("UCPARN", t.UCPARN, "VCPARN", t.VCPARN, "WCPARN", t.WCPARN);
  }
}

}  // namespace braxo
