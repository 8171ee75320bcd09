// GXASLP: set-up, mixture properties and the slab update of the algebraic-slip model.
#include "models/two_phase/algebraic_slip.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "control/storage_requests.hpp"
#include "models/two_phase/force_fields.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

AlgebraicSlipState& S = algebraic_slip_state;
constexpr int32_t RESULT_UNIT = 14;
constexpr int32_t FIRST_PHASE_VARIABLE = 16;

// S.phase holds variable numbers in ascending order, the continuous phase in front. Position j in
// this list, not the variable number, indexes the per-phase work stores.
int32_t nph() { return static_cast<int32_t>(S.phase.size()); }
int32_t continuous() { return S.phase.front(); }
// Outer-pass controls come from the first dispersed phase; with none the continuous phase's.
int32_t first_dispersed() { return S.phase.size() > 1 ? S.phase[1] : S.phase[0]; }

float* fractions(int32_t n) { return &F[L0F(n)]; }

// Turns the slot number of variable n negative and removes a factor 3 from its ISLN flag, for
// example 30 becomes 10. The number itself is kept, because slab_update still reports residuals
// under its absolute value.
void take_from_linear_solver(int32_t n) {
  const int32_t sn = ISOLF(n);
  if (sn > 0) {
    set_word_int(static_cast<int64_t>(L0ISL) + n, -sn);
    if (L0TTRS > 0) F[L0TTRS + sn] = 0.0f;
  }
  if (ISLN[n] != 0 && ISLN[n] % 3 == 0) ISLN[n] /= 3;
}

bool name_begins(int32_t ipat, std::string_view lead) {
  return NAMPAT[ipat].view().substr(0, lead.size()) == lead;
}

// Needs S.active, which the last step copies when LASLPB is off. With LASLPB on, a direction is
// accelerated only if a BUOY or ROTA patch gives its velocity a non-zero value.
void scan_patches() {
  S.asm_first = S.asm_last = 0;
  for (int32_t p = 1; p <= NUMPAT; ++p) {
    if (name_begins(p, "ASM")) {
      // Only the ends of the range are kept; patches of other names may lie between them, so
      // asm_inflow tests the name again.
      if (S.asm_first == 0) S.asm_first = p;
      S.asm_last = p;
    }
    const bool buoy = name_begins(p, "BUOY");
    if (!LASLPB || !(buoy || name_begins(p, "ROTA"))) continue;
    for (int k = 0; k < 3; ++k) {
      float coef = 0.0f, value = 0.0f;
      // The three velocities are two variable numbers apart, hence U1 + 2*k.
      GETCOV(p, stdvar::U1 + 2 * k, coef, value);
      if (value == 0.0f) continue;
      S.accel[k] = true;
      // The value is compared exactly because TLPXN(2) is a marker, not a computed quantity. Only
      // these directions get the buoyancy term in accelerations().
      if (buoy && value == TLPXN(2)) S.buoy[k] = true;
    }
  }
  if (!LASLPB)
    for (int k = 0; k < 3; ++k) S.accel[k] = S.active[k];
}

// The model takes the solved velocities for the mixture's volume flux, so that the phase fractions
// it updates add up to one. When the mixture density it supplies varies from cell to cell,
// continuity by mass would hand it the mass-weighted velocity instead, whose volume flux does not
// balance in a cell where the density changes: the fractions then no longer add up to one and
// their renormalisation loses the dispersed phases. Continuity is taken by volume instead.
void continuity_by_volume() {
  if (!VARRH1 || GALA) return;
  GALA = true;
  if (!NULLPR)
    recio::write_list(RESULT_UNIT, {"mixture density varies: gala set, continuity by volume"});
}

// The order matters: the phases are counted first because the stores are sized by n, the active
// directions are set before scan_patches reads them, and the GRV stores come last because they
// depend on the accelerations it finds.
void set_up() {
  S = AlgebraicSlipState{};
  // The ascending search makes the lowest-numbered PT variable the continuous phase; renumbering
  // the variables can therefore change which phase is continuous.
  for (int32_t n = FIRST_PHASE_VARIABLE; n <= NPHI; ++n)
    if (LSOLVD(n) && NAME[n].view().substr(0, 2) == "PT") S.phase.push_back(n);
  if (S.phase.empty()) {
    // Without phases there are no fractions to own and no continuous phase to take nu from.
    WRTX80("ASLP is set but no solved variable from 16 on has a name beginning PT");
    WRTX80("the algebraic-slip model needs its phases: solve PT variables or unset ASLP");
    error_stop(2);
  }
  const int32_t n = nph();
  // A polar grid with a single column still has a circumferential direction when U1 is solved.
  S.active[0] = NX > 1 || (!CARTES && LSOLVD(stdvar::U1));
  S.active[1] = NY >= 2;
  S.active[2] = NZ >= 2;
  GXMAKE(S.arel, NXNY, "AREL");
  GXMAKE(S.isum, NXNY, "ISUM");
  GXMAKE(S.racc, NXNY, "RACC");
  if (NZ > 1) GXMAKE(S.facl, NXNY, "FACL");
  const char* vel_names[3] = {"I_U0", "I_V0", "I_W0"};
  for (int k = 0; k < 3; ++k)
    if (S.active[k]) GXMAKE(S.vel0[k], NXNY, vel_names[k]);
  if (S.active[2]) GXMAKE(S.ilw0, NXNY, "ILW0");
  GXMAKE(S.oslb, NXNY * n, "OSLB");
  GXMAKE(S.oswp, NXNY * n, "OSWP");
  GXMAKE(S.ocel, n, "OCEL");
  GXMAKE(S.chng, n, "CHNG");
  GXMAKE(S.infl, n, "INFL");
  GXMAKE(S.slps, 7 * n, "SLPS");
  S.r_first.assign(n, 0.0f);
  S.r_second.assign(n, 0.0f);
  S.order.assign(n, 0);
  S.old_loc.assign(n, 0);
  if (!NULLPR) recio::write_list(RESULT_UNIT, {"Number of phases, including continuous =", n});
  for (int32_t p : S.phase) {
    // Stands before the continue so that the continuous phase leaves the linear solver too.
    take_from_linear_solver(p);
    if (p == continuous() || NULLPR) continue;
    recio::write_list(RESULT_UNIT, {"prtcl no", p - continuous()});
    // For a dispersed phase the words PHINT, CINT and PRNDTL carry density, diameter and
    // viscosity; the slip and mixture formulas below read them in that sense.
    recio::write_list(RESULT_UNIT, {"density", PHINT[p]});
    recio::write_list(RESULT_UNIT, {"diameter", CINT[p]});
    recio::write_list(RESULT_UNIT, {"viscsity", PRNDTL[p]});
  }
  continuity_by_volume();
  // The continuous phase takes its viscosity from its own PRNDTL, but its density from RHO2 and
  // not from PHINT.
  S.nu = PRNDTL[continuous()];
  S.law = slip_laws::constants(S.nu, RHO2);
  scan_patches();
  const char* grv_names[3] = {"GRVX", "GRVY", "GRVZ"};
  for (int k = 0; k < 3; ++k)
    if (S.accel[k]) GXMAKE(S.grv[k], NXNY, grv_names[k]);
  if (S.accel[2]) GXMAKE(S.grvl, NXNY, "GRVL");
  MAKE(KXYDXG);
  if (!CARTES) {
    MAKE(KXYYG);
    MAKE(KXYDYG);
  }
}

// A location of 0 means the store was not made, as for a direction without acceleration, and is
// passed over. Stores are counted from 1, hence l0 + 1.
void zero(int32_t l0, int32_t words) {
  if (l0 > 0) std::fill(&F[l0 + 1], &F[l0 + 1] + words, 0.0f);
}

void start_of_run() {
  for (int k = 0; k < 3; ++k) zero(S.grv[k], NXNY);
  zero(S.grvl, NXNY);
  zero(S.facl, NXNY);
  zero(S.arel, NXNY);
  if (NULLPR) return;
  WRNL3("bdyfx", S.accel[0], "bdyfy", S.accel[1], "bdyfz", S.accel[2]);
  WRNL1("only 1 ", S.accel[0] + S.accel[1] + S.accel[2] == 1);
  WRNI2("iasmp1", S.asm_first, "iasmp2", S.asm_last);
}

// Group 9: a property of the mixture, blended from the continuous value by the fractions.
void mixture_property(int32_t out, float continuous_value, const float* phase_value) {
  float* p = &F[out];
  force_fields::over_patch([&](int32_t i) { p[i] = continuous_value; });
  // Starting from the continuous value and adding only the excess of each dispersed phase takes
  // the continuous fraction as one minus the others. With densities 1000 and 2500 and a dispersed
  // fraction of 0.1, the mixture has 1000 + 1500*0.1 = 1150.
  for (int32_t j = 1; j < nph(); ++j) {
    const float* r = fractions(S.phase[j]);
    const float excess = phase_value[S.phase[j]] - continuous_value;
    force_fields::over_patch([&](int32_t i) { p[i] += excess * r[i]; });
  }
}

// ---- The slab update ---------------------------------------------------------------------------

enum Face { NORTH, SOUTH, EAST, WEST, HIGH, LOW, NFACES };

// One face as seen from the cell being updated. faces_of fills it; component and magnitude stay 0
// in a direction without acceleration, which makes face_velocities use the mixture velocity there.
struct FaceGeometry {
  bool exists = false;
  int32_t owner = 0;     // cell index whose acceleration and face store hold the face
  float area = 0.0f;
  float outward = 1.0f;  // +1 when the face's positive direction leaves the cell
  // The acceleration along the face's positive direction, and the size of the whole acceleration
  // vector in the owner cell.
  float component = 0.0f, magnitude = 0.0f;
  float mixture = 0.0f;  // solved mixture velocity of the face
  const float* neighbour_slab = nullptr;  // base offset of the neighbour's slab, per phase
  // Cell index within the neighbour's own slab; for HIGH and LOW it equals the index of the cell
  // itself.
  int32_t neighbour = 0;
};

// Step 2: the acceleration of every cell from the pressure gradient over the mixture density.
void accelerations() {
  const float* p = &F[L0F(stdvar::P1)];
  const float* rho = &F[KRHO1];
  float* racc = &F[S.racc];
  const float buoyancy[3] = {BUOYD * BUOYA, BUOYD * BUOYB, BUOYD * BUOYC};
  const float* p_high = IZ < NZ ? &F[-LNEGH(stdvar::P1)] : nullptr;
  const float* rho_high = IZ < NZ ? &F[KRHO1H] : nullptr;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      // Solid cells get no acceleration, and slab_update passes over them as well.
      if (LZSLD(i)) {
        racc[i] = 0.0f;
        continue;
      }
      // Starting from TINY keeps the magnitude above 0 in an open cell even if no face
      // contributes.
      float sum = TINY;
      // Acceleration at the face between cells i and j: gradient plus buoyancy, divided by the
      // mean of the two densities. Pressures 100 and 120 at a distance of 0.01, with both
      // densities 1000, give 2*2000/2000 = 2.
      auto one = [&](int k, int32_t j, const float* pn, const float* rn, float distance) {
        if (distance == 0.0f) return;
        float g = (pn[j] - p[i]) / distance;
        if (S.buoy[k]) g += buoyancy[k];
        g = 2.0f * g / (rn[j] + rho[i]);
        F[S.grv[k] + i] = g;
        sum += g * g;
      };
      if (S.accel[0] && (ix < NX || XCYCLE)) {
        // On a cyclic grid the last column's east neighbour is the same row of the first column,
        // whose index is simply iy.
        const int32_t e = ix < NX ? i + NY : iy;
        if (!LZSLD(e)) one(0, e, p, rho, F[KXYDXG + i]);
      }
      if (S.accel[1] && iy < NY && !LZSLD(i + 1)) one(1, i + 1, p, rho, F[KXYDYG + i]);
      if (S.accel[2] && IZ < NZ) one(2, i, p_high, rho_high, F[KZDZG + IZ]);
      racc[i] = std::sqrt(sum);
    }
  }
}

// The faces of cell i (column ix, row iy) that the slab update treats.
void faces_of(int32_t i, int32_t ix, int32_t iy, FaceGeometry (&g)[NFACES]) {
  // Cells at the edge of the grid lack some faces, so whatever the previous cell left must be
  // cleared.
  for (auto& f : g) f = FaceGeometry{};
  const float* racc = &F[S.racc];
  auto set = [&](Face face, int k, int32_t owner, int32_t nb, float area, float outward,
                 float component, float magnitude, float mixture) {
    g[face] = {true, owner, area, outward, S.accel[k] ? component : 0.0f,
               S.accel[k] ? magnitude : 0.0f, mixture, nullptr, nb};
  };
  // Only the velocities of active directions are stored (a column need not store U1).
  const float* u = S.active[0] ? &F[L0F(stdvar::U1)] : nullptr;
  const float* v = S.active[1] ? &F[L0F(stdvar::V1)] : nullptr;
  // A direction without acceleration has no GRV store, so location 0 must not be read.
  auto grv = [&](int k, int32_t j) { return S.grv[k] > 0 ? F[S.grv[k] + j] : 0.0f; };
  if (S.active[0] && (ix < NX || XCYCLE)) {
    const int32_t e = ix < NX ? i + NY : iy;
    set(EAST, 0, i, e, F[IAEX + i], 1.0f, grv(0, i), racc[i], u[i]);
  }
  if (S.active[0] && (ix > 1 || XCYCLE)) {
    // The velocity, area and acceleration of a face are stored with the cell on its low side, so
    // the west face belongs to cell w. With NX = 4 and NY = 5, cell 2 of the first column has w =
    // 2 + 15 = 17.
    const int32_t w = ix > 1 ? i - NY : iy + (NX - 1) * NY;
    set(WEST, 0, w, w, F[IAEX + w], -1.0f, grv(0, w), racc[w], u[w]);
  }
  if (S.active[1] && iy < NY) set(NORTH, 1, i, i + 1, F[IANY + i], 1.0f, grv(1, i), racc[i], v[i]);
  if (S.active[1] && iy > 1)
    set(SOUTH, 1, i - 1, i - 1, F[IANY + i - 1], -1.0f, grv(1, i - 1), racc[i - 1], v[i - 1]);
  if (S.active[2] && IZ < NZ)
    set(HIGH, 2, i, i, F[IAHZ + i], 1.0f, grv(2, i), racc[i], F[L0F(stdvar::W1) + i]);
  // The low face takes its area, acceleration and magnitude from AREL, GRVL and FACL, which
  // slab_update filled at the end of the slab before. This relies on the slabs being visited in
  // rising IZ.
  if (S.active[2] && IZ > 1)
    set(LOW, 2, i, i, F[S.arel + i], -1.0f, S.grvl > 0 ? F[S.grvl + i] : 0.0f, F[S.facl + i],
        F[-LNEGL(stdvar::W1) + i]);
}

// The fraction of phase p in the cell across face f of cell i.
float neighbour_fraction(int32_t p, Face f, int32_t nb) {
  if (f == HIGH) return F[-LNEGH(p) + nb];
  if (f == LOW) return F[-LNEGL(p) + nb];
  // Neighbours in the same slab are read from the live store, so cells already visited in this
  // pass contribute their new fractions.
  return F[L0F(p) + nb];
}

[[noreturn]] void continuous_phase_velocity_failed() {
  WRTX40("failed continuous-phase velocity");
  WRTX40("calculation in subroutine gxaslp");
  error_stop(2);
}

// Steps 3b and 3c for cell i: the phase slips and the continuous-phase velocity of each face.
// Returns false after a failed face solve (the run is stopped).
bool face_velocities(int32_t i, const FaceGeometry (&g)[NFACES], float (&uc)[NFACES]) {
  const int32_t n = nph();
  float* slps = &F[S.slps];
  for (int f = 0; f < NFACES; ++f) {
    uc[f] = 0.0f;
    if (!g[f].exists) continue;
    // Slips are stored phase by phase within each face and counted from 1: with three phases,
    // position 1 on EAST (face 2) stands at offset 8. cell_update reads the same layout.
    float* s = slps + f * n + 1;
    // Slip is measured against the continuous phase, whose own slip is therefore 0.
    s[0] = 0.0f;
    for (int32_t j = 1; j < n; ++j) {
      const int32_t p = S.phase[j];
      const float r = (PHINT[p] - RHO2) * S.law.c3;
      s[j] = g[f].magnitude > 0.0f
                 ? slip_laws::slip(r, CINT[p], g[f].magnitude, g[f].component, S.law)
                 : 0.0f;
    }
    // Without acceleration along the face there is nothing to solve, and the continuous phase
    // moves with the mixture.
    if (g[f].component == 0.0f) {
      uc[f] = g[f].mixture;
      continue;
    }
    // The first cell is the low-index side of the face.
    for (int32_t j = 0; j < n; ++j) {
      const float own = F[L0F(S.phase[j]) + i];
      const float other = neighbour_fraction(S.phase[j], static_cast<Face>(f), g[f].neighbour);
      // On west, south and low faces the neighbour is on the low side, so the two sides change
      // places.
      S.r_first[j] = g[f].outward > 0.0f ? own : other;
      S.r_second[j] = g[f].outward > 0.0f ? other : own;
    }
    const auto solved = slip_laws::continuous_face_velocity(
        std::span<const float>(s, n), S.r_first, S.r_second, g[f].mixture, S.order);
    if (!solved) {
      continuous_phase_velocity_failed();
    }
    uc[f] = *solved;
  }
  // Velocities go to the owner cell of each face, as the solved ones do. The low face has a store
  // of its own because VEL0 of direction 2 already holds the high face at the same index.
  if (g[EAST].exists) F[S.vel0[0] + i] = uc[EAST];
  if (g[WEST].exists) F[S.vel0[0] + g[WEST].owner] = uc[WEST];
  if (g[NORTH].exists) F[S.vel0[1] + i] = uc[NORTH];
  if (g[SOUTH].exists) F[S.vel0[1] + g[SOUTH].owner] = uc[SOUTH];
  if (g[HIGH].exists) F[S.vel0[2] + i] = uc[HIGH];
  if (g[LOW].exists) F[S.ilw0 + i] = uc[LOW];
  return true;
}

// The inflow of phase p into cell i (column ix, row iy) from the "ASM" patches that hold it.
float asm_inflow(int32_t p, int32_t i, int32_t ix, int32_t iy, int32_t vfol) {
  float inflow = 0.0f;
  for (int32_t q = S.asm_first; q <= S.asm_last; ++q) {
    if (!name_begins(q, "ASM")) continue;
    int32_t w1, ixf, ixl, iyf, iyl, izf, izl, itf, itl;
    float type;
    GETPAT(q, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    if (ix < ixf || ix > ixl || iy < iyf || iy > iyl || IZ < izf || IZ > izl || ISTEP < itf ||
        ISTEP > itl)
      continue;
    float coef, phase_value, vfol_value;
    GETCOV(q, p, coef, phase_value);
    GETCOV(q, vfol, coef, vfol_value);
    // The inflow is the cell's KMIN1 multiplied by the patch's values for the phase and for VFOL;
    // the coefficients GETCOV returns play no part. Patches that overlap add up.
    inflow += phase_value * F[KMIN1 + i] * vfol_value;
  }
  return inflow;
}

// Step 3d for cell i: the inner iteration. Returns sum |net| of its last iteration.
float cell_update(int32_t i, int32_t ix, int32_t iy, const FaceGeometry (&g)[NFACES],
                  const float (&uc)[NFACES], int32_t vfol) {
  const int32_t n = nph();
  const int32_t c = continuous();
  const float rlxc = DTFALS[c];
  const float* slps = &F[S.slps];
  std::span<float> ocel(&F[S.ocel + 1], n), chng(&F[S.chng + 1], n);
  float* infl = &F[S.infl];
  // The same condition guards the filling of S.old_loc in slab_update; the two must be changed
  // together.
  const bool transient = !STEADY && DT != 0.0f;
  const float vol = F[IVOL + i];
  float abs_net = 0.0f;
  // A LITER of 0 or less still gives one iteration.
  const int32_t passes = std::max(LITER[c], 1);
  for (int32_t it = 1; it <= passes; ++it) {
    for (int32_t j = 0; j < n; ++j) ocel[j] = F[L0F(S.phase[j]) + i];
    F[S.isum + i] = 0.0f;
    float divisor = 0.0f, weighted = 0.0f;
    abs_net = 0.0f;
    bool first = true;
    for (int32_t j = n - 1; j >= 0; --j) {
      const int32_t p = S.phase[j];
      const float r = F[L0F(p) + i];
      float net = 0.0f, coef = 0.0f;
      for (int f = 0; f < NFACES; ++f) {
        if (!g[f].exists) continue;
        // Phase velocity is continuous velocity plus slip, signed positive into the cell. A
        // velocity of 2 gives -2 through the east face and +2 through the west face.
        const float into = -g[f].outward * (uc[f] + slps[f * n + 1 + j]);
        const float rn = neighbour_fraction(p, static_cast<Face>(f), g[f].neighbour);
        net += g[f].area * slip_laws::upwind_flux(r, rn, into);
        // Beside the net volume flow, coef gathers how that flow responds to the cell's own
        // fraction; only what leaves the cell depends on it, as do the outlet and time terms
        // below.
        coef += slip_laws::outflow_part(into, g[f].area);
      }
      if (S.asm_first > 0) {
        if (F[KMIN1 + i] > 0.0f) {
          // The patch inflow does not change during the inner iteration, so the search through the
          // patches is made once and kept in INFL.
          if (it == 1) infl[j + 1] = asm_inflow(p, i, ix, iy, vfol);
          net += infl[j + 1];
        }
        if (F[KMOUT1 + i] > 0.0f) {
          net -= r * F[KMOUT1 + i];
          coef -= F[KMOUT1 + i];
        }
      }
      if (transient) {
        // The storage term pulls the fraction back to its value at the old time level, more
        // strongly the smaller DT is.
        net += (F[S.old_loc[j] + i] - r) * vol / DT;
        coef -= vol / DT;
      }
      chng[j] = net;
      abs_net += std::fabs(net);
      // One divisor serves all phases of the cell. With LASLPA it is the mean of the coefficients
      // weighted by |net|, otherwise the smallest. Coefficients -2 and -4 with |net| 1 and 3 give
      // -3.5 in the first case and -4 in the second.
      if (LASLPA) {
        divisor += std::fabs(net) * coef;
      } else {
        divisor = first ? coef : std::min(divisor, coef);
      }
      first = false;
      weighted += std::fabs(net);
    }
    // TINY avoids 0/0 when every phase is already in balance.
    if (LASLPA) divisor /= TINY + weighted;
    // r_first served as face scratch in face_velocities; it can be reused here because the face
    // velocities are already in uc.
    for (int32_t j = 0; j < n; ++j) S.r_first[j] = F[L0F(S.phase[j]) + i];
    const float moved =
        slip_laws::update_cell_fractions(S.r_first, ocel, chng, divisor, rlxc, TINY);
    float sum = 0.0f;
    for (int32_t j = 0; j < n; ++j) {
      F[L0F(S.phase[j]) + i] = S.r_first[j];
      sum += S.r_first[j];
    }
    F[S.isum + i] = sum;
    // The inner iteration is governed by the continuous phase's LITER, ENDIT and DTFALS, the outer
    // passes of slab_update by those of the first dispersed phase.
    if (moved < ENDIT[c]) break;
  }
  return abs_net;
}

void slab_update() {
  const int32_t n = nph();
  const int32_t c = continuous();
  const int32_t d = first_dispersed();
  RESREF[c] = RESREF[stdvar::P1];
  // take_from_linear_solver made the slot negative, so its absolute value is the index into the
  // residual tables.
  const int32_t sc = ISOLF(c) != 0 ? std::abs(ISOLF(c)) : 0;
  // The sweep total restarts at the first slab, and each slab then adds its share below.
  if (IZ == 1 && sc > 0 && L0TTRS > 0) F[L0TTRS + sc] = 0.0f;
  // The state before the passes is kept for the relaxation at the end, which acts once on the
  // total change of the slab.
  for (int32_t j = 0; j < n; ++j)
    std::copy_n(&F[L0F(S.phase[j]) + 1], NXNY, &F[S.oswp + j * NXNY + 1]);
  // Must come before the cell loop, since faces_of reads the GRV and RACC stores it fills.
  accelerations();
  const int32_t vfol = IVARNM("VFOL");
  if (!STEADY && DT != 0.0f)
    for (int32_t j = 0; j < n; ++j) S.old_loc[j] = -LOLDF(S.phase[j]);
  FaceGeometry g[NFACES];
  float uc[NFACES];
  float residual = 0.0f;
  const int32_t passes = std::max(LITER[d], 1);
  for (int32_t pass = 1; pass <= passes; ++pass) {
    residual = 0.0f;
    float change = 0.0f;
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int32_t i = iy + (ix - 1) * NY;
        if (LZSLD(i)) continue;
        // OSLB keeps the cell's fractions from before this pass, so that the change it makes can
        // be measured.
        for (int32_t j = 0; j < n; ++j) F[S.oslb + j * NXNY + i] = F[L0F(S.phase[j]) + i];
        faces_of(i, ix, iy, g);
        if (!face_velocities(i, g, uc)) return;
        residual += cell_update(i, ix, iy, g, uc, vfol);
        for (int32_t j = 0; j < n; ++j)
          change += std::fabs(F[L0F(S.phase[j]) + i] - F[S.oslb + j * NXNY + i]);
      }
    }
    // The test is on the summed absolute change of all phases and cells of the slab, so a larger
    // slab needs a smaller change per cell.
    if (change < ENDIT[d]) break;
  }
  S.last_residual = residual;
  if (sc > 0) {
    if (L0STRS > 0) F[L0STRS + sc] = residual;
    if (L0TTRS > 0) F[L0TTRS + sc] += residual / (TINY + RESREF[c]);
  }
  const float rlxd = DTFALS[d];
  for (int32_t j = 0; j < n; ++j) {
    float* r = fractions(S.phase[j]);
    const float* old = &F[S.oswp + j * NXNY];
    // With DTFALS 0.5, a fraction that went from 0.2 to 0.3 ends at 0.25. All phases share the
    // factor, so fractions that added up to one before and after still do.
    for (int32_t i = 1; i <= NXNY; ++i) r[i] = old[i] + rlxd * (r[i] - old[i]);
  }
  // The high faces of this slab are the low faces of the next, so their area, magnitude and
  // acceleration are saved before the one-slab stores are overwritten.
  if (NZ > 1) {
    std::copy_n(&F[IAHZ + 1], NXNY, &F[S.arel + 1]);
    std::copy_n(&F[S.racc + 1], NXNY, &F[S.facl + 1]);
    if (S.grvl > 0) std::copy_n(&F[S.grv[2] + 1], NXNY, &F[S.grvl + 1]);
  }
}

}  // namespace

void GXASLP() {
  NAMSUB = "GXASLP";
  // Tested before the check on S.phase, because the list is empty until set_up has filled it.
  if (IGR == GROUP_START && ISC == START_SECOND_STORAGE) {
    set_up();
  } else if (S.phase.empty()) {
    // Set-up stopped the run, or it never ran.
  } else if (IGR == GROUP_START && ISC == START_AFTER_ECHO) {
    start_of_run();
  } else if (IGR == GROUP_PROPERTIES && ISC == PROPERTY_DENSITY_1) {
    mixture_property(KRHO1, RHO2, PHINT);
  } else if (IGR == GROUP_PROPERTIES && ISC == PROPERTY_LAMINAR_VISCOSITY) {
    mixture_property(KMULM, S.nu, PRNDTL);
  } else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_END && ISWEEP != FSWEEP && ISWEEP != LSWEEP) {
    // The first and last sweeps are left out, so the fractions stay as they are during them.
    slab_update();
  }
  NAMSUB = "gxaslp";
}

}  // namespace braxo
