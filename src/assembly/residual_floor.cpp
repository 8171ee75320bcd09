// The round-off floors of the residuals and the references the sweep test judges them against.
#include "assembly/residual_floor.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "assembly/false_step.hpp"
#include "control/main_loop_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/flag_bits.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {
namespace {

// Per run: cleared at the start of its solution. Sums in double: a sweep adds up as many terms as
// the grid has links, and the total must not lose the small slabs to the large ones.
struct Terms {
  double all = 0.0, own = 0.0;  // every term; those not shared by a link
  double sources = 0.0;         // the sources as they stand (of a variable not a velocity)
  double diagonal = 0.0;        // the centre coefficients of the counted cells
};
Terms slab_terms[MAX_NPHI + 1];
Terms sweep_terms[MAX_NPHI + 1];
float sweep_levels[MAX_NPHI + 1];
float accepted_mass_residual = 0.0f;
struct Floors {
  float residual = 0.0f, balance = 0.0f;
  float boundary = 0.0f;
  float diagonal = 0.0f;
  bool measured = false;
  // For a floor the slabs measure, the floor of the sweep before in the same time step (0: none;
  // complete_floor); the step and sweep this one was measured in.
  float solved_from = 0.0f;
  int32_t step = 0, sweep = 0;
};
float judged_residuals[MAX_NPHI + 1];
Floors floors[MAX_NPHI + 1];
PressurePatchResolution pressure_patches;
// The flows the velocities' residuals move (residual_floor.hpp): in the pass being assembled, and
// in the last pass that had any.
struct VelocityFlows {
  float noise = 0.0f, round_off = 0.0f;
  bool added = false;
};
VelocityFlows velocity_flows, last_velocity_flows;
// The velocities' forces of the sweep being summed and of the last whole one.
struct ForceLedger {
  int32_t step = 0, sweep = 0;
  double moving = 0.0, resolution = 0.0;
  VelocityForces whole;
};
ForceLedger velocity_force_ledger;
// The phase (1, 2) of each variable marked a momentum component; 0 for the others.
int8_t momentum_phase[MAX_NPHI + 1];
const PerRun per_run{
    slab_terms, sweep_terms, sweep_levels, accepted_mass_residual, floors, judged_residuals,
    pressure_patches, velocity_flows, last_velocity_flows, velocity_force_ledger, momentum_phase};

bool known(int32_t n) { return n >= 1 && n <= MAX_NPHI; }

bool counted(const float* ap, const float* share, int32_t i, float limit, bool only31) {
  return !held_by_fixing(ap, share, i, limit) && !(only31 && LZB31(i));
}

}  // namespace

void clear_residual_floors() {
  std::fill(std::begin(slab_terms), std::end(slab_terms), Terms{});
  std::fill(std::begin(sweep_terms), std::end(sweep_terms), Terms{});
  std::fill(std::begin(floors), std::end(floors), Floors{});
  std::fill(std::begin(judged_residuals), std::end(judged_residuals), 0.0f);
  std::fill(std::begin(sweep_levels), std::end(sweep_levels), 0.0f);
  std::fill(std::begin(momentum_phase), std::end(momentum_phase), int8_t{0});
  accepted_mass_residual = 0.0f;
  pressure_patches = {};
  velocity_force_ledger = {};
  velocity_flows = last_velocity_flows = {};
}

void add_velocity_forces(float moving, float resolution) {
  ForceLedger& l = velocity_force_ledger;
  if (l.step != ISTEP || l.sweep != ISWEEP) {
    if (l.sweep != 0)
      l.whole = {static_cast<float>(l.moving), static_cast<float>(l.resolution)};
    l.step = ISTEP;
    l.sweep = ISWEEP;
    l.moving = l.resolution = 0.0;
  }
  l.moving += moving;
  l.resolution += resolution;
}

VelocityForces velocity_forces() { return velocity_force_ledger.whole; }

bool counted_iteration() {
  if (LCUTCL && OBJPRS && NUMDMN == 1 && !GCV) return true;
  return ITHY == LITHYD && (NUMDMN > 1 || GCV || (!PARAB && !CCM));
}

void start_velocity_flows() {
  if (velocity_flows.added) last_velocity_flows = velocity_flows;
  velocity_flows = {};
}

void add_velocity_flows(float within, float beyond) {
  velocity_flows.noise += within;
  velocity_flows.round_off += beyond;
  velocity_flows.added = true;
}

void complete_pressure_correction_floor(float flows, float storage, float boundary) {
  // The round-off bounds of the flows, and of the velocities where their residuals lie beyond
  // their own, and the velocities' residuals within their round-off, which are what they are; a
  // time term enters its own cell alone. The face flows cancel in the sum of the cells'
  // imbalances, the domain's mass balance: what stays there is bounded by the flows' round-off
  // and the time terms'.
  // Velocities solved over the whole field add theirs after the last slab's continuity: the
  // floor takes those of their latest pass.
  const VelocityFlows& v = velocity_flows.added ? velocity_flows : last_velocity_flows;
  const float flow_floor = FIELD_STORE_EPSILON * flows;
  const float storage_floor = FIELD_STORE_EPSILON * storage;
  const float bounds = 2.0f * (flow_floor + v.round_off) + storage_floor;
  const float noise = 2.0f * v.noise;
  set_floor(stdvar::P1, bounds + noise, flow_floor + storage_floor);
  floors[stdvar::P1].boundary = boundary;
  floors[stdvar::P1].measured = true;
}

void start_slab_terms(int32_t n) {
  if (known(n)) slab_terms[n] = Terms{};
}

void add_slab_terms(int32_t n, float magnitudes, TermKind kind) {
  if (!known(n)) return;
  if (kind != TermKind::BoundaryLink) slab_terms[n].all += magnitudes;
  if (kind != TermKind::SharedByLink) slab_terms[n].own += magnitudes;
}

void add_slab_source_flows(int32_t n, float flows) {
  if (known(n)) slab_terms[n].sources += flows;
}

void add_slab_diagonal(int32_t n, float diagonal) {
  if (known(n)) slab_terms[n].diagonal += diagonal;
}

void add_slab_level(int32_t n, float level) {
  if (known(n)) sweep_levels[n] = std::max(sweep_levels[n], level);
}

void set_accepted_mass_residual(float mass) {
  accepted_mass_residual = std::isfinite(mass) ? std::fabs(mass) : 0.0f;
}

void record_slab_terms(int32_t n, bool first) {
  if (!known(n)) return;
  if (first) {
    sweep_terms[n] = Terms{};
    sweep_levels[n] = 0.0f;
  }
  sweep_terms[n].all += slab_terms[n].all;
  sweep_terms[n].own += slab_terms[n].own;
  sweep_terms[n].sources += slab_terms[n].sources;
  sweep_terms[n].diagonal += slab_terms[n].diagonal;
}

void complete_floor(int32_t n) {
  if (!known(n)) return;
  const bool velocity = n >= stdvar::U1 && n <= stdvar::W2;
  // The field a sweep's residual is taken of was solved in the sweep before, from that sweep's
  // equation, and carries its rounding at the magnitudes of its terms, which may exceed this
  // sweep's (a field that shrinks; a time step's first sweep, at the step's old values). Not so
  // a velocity's: the pressure correction moves it after its solution, and its floor takes the
  // pressure's change between sweeps besides (residual_floor.hpp).
  const Floors& was = floors[n];
  float solved_from = 0.0f;
  if (!velocity && was.step == ISTEP && was.sweep == ISWEEP) {
    solved_from = was.solved_from;
  } else if (!velocity && was.step == ISTEP && was.sweep == ISWEEP - 1) {
    solved_from = was.residual;
  }
  const float floor = static_cast<float>(FIELD_STORE_EPSILON * sweep_terms[n].all);
  const float carried = velocity ? 0.0f : sweep_levels[n] * accepted_mass_residual;
  set_floor(n, floor, static_cast<float>(FIELD_STORE_EPSILON * sweep_terms[n].own) + carried);
  floors[n].boundary = velocity ? 0.0f : static_cast<float>(sweep_terms[n].sources);
  floors[n].diagonal = static_cast<float>(sweep_terms[n].diagonal);
  floors[n].measured = true;
  floors[n].solved_from = solved_from;
}

void set_floor(int32_t n, float floor) { set_floor(n, floor, floor); }

void set_floor(int32_t n, float floor, float balance_floor) {
  if (!known(n)) return;
  floors[n] = Floors{floor, balance_floor, 0.0f, 0.0f, floor > 0.0f, 0.0f, ISTEP, ISWEEP};
}

void set_floor_with_diagonal(int32_t n, float floor, float diagonal) {
  set_floor(n, floor);
  if (known(n)) floors[n].diagonal = diagonal;
}

bool residual_floor_measured(int32_t n) { return known(n) && floors[n].measured; }

void note_residual(int32_t n, float residual) {
  if (known(n)) judged_residuals[n] = residual;
}

float asked_change(int32_t n) {
  if (!known(n) || !(floors[n].diagonal > 0.0f)) return 0.0f;
  return judged_residuals[n] / floors[n].diagonal;
}

// Variable c's own residual floor: its sweep's, or the sweep before's where that is larger.
float own_residual_floor(int32_t c) { return std::max(floors[c].residual, floors[c].solved_from); }

// The floors variable n's residual is judged by: its own; for a velocity component, the largest
// of its phase's solved components'. Momentum is one vector: round-off in the streamwise momentum
// and the pressure moves the cross-stream component's residual as much, while that component's
// own terms, its near-zero values, make a floor far below it.
Floors judged_floors(int32_t n) {
  if (!known(n)) return {};
  Floors f = floors[n];
  f.residual = own_residual_floor(n);
  if (const int8_t phase = momentum_phase[n]; phase != 0) {
    for (int32_t c = 1; c <= MAX_NPHI; ++c)
      if (momentum_phase[c] == phase) f.residual = std::max(f.residual, own_residual_floor(c));
    return f;
  }
  if (n < stdvar::U1 || n > stdvar::W2) return f;
  // U1, V1, W1 are 3, 5, 7; the second phase's 4, 6, 8.
  for (int32_t c = n % 2 == 1 ? stdvar::U1 : stdvar::U2; c <= stdvar::W2 && c <= NPHI; c += 2) {
    if (!LSOLVD(c)) continue;
    f.residual = std::max(f.residual, own_residual_floor(c));
  }
  return f;
}

int32_t momentum_component_phase(int32_t n) { return known(n) ? momentum_phase[n] : 0; }

void mark_momentum_component(int32_t n, int32_t phase) {
  if (known(n) && (phase == 1 || phase == 2)) momentum_phase[n] = static_cast<int8_t>(phase);
}

void set_pressure_patch_resolution(float level, float resolution, float flows) {
  pressure_patches = {level, resolution, flows};
}

PressurePatchResolution pressure_patch_resolution() { return pressure_patches; }

float residual_floor(int32_t n) { return judged_floors(n).residual; }

float balance_floor(int32_t n) { return known(n) ? floors[n].balance : 0.0f; }

float boundary_flow(int32_t n) { return known(n) ? floors[n].boundary : 0.0f; }

float equation_round_off(int32_t n) {
  if (!known(n) || !(floors[n].diagonal > 0.0f)) return 0.0f;
  return residual_floor(n) / floors[n].diagonal;
}

float lifted_reference(int32_t n) {
  if (!known(n)) return 0.0f;
  const bool formed = SELREF && RESFAC > 0.0f;
  if (!(RESREF[n] > 0.0f) && !formed) return RESREF[n];
  return std::max(RESREF[n], residual_floor(n));
}

SlabTerms slab_term_magnitudes(int32_t phi, float shift, const PressureTerms& force, int32_t ap,
                               float limit, bool only31, int32_t weight, int32_t residual,
                               const float* share) {
  const float* v = slab::store(phi);
  const float* a = slab::store(ap);
  const float* w = weight > 0 ? slab::store(weight) : nullptr;
  const float* r = w != nullptr ? slab::store(residual) : nullptr;
  const float* an = KAN > 0 ? slab::store(KAN) : nullptr;
  const float* as = KAS > 0 ? slab::store(KAS) : nullptr;
  const float* ae = KAE > 0 ? slab::store(KAE) : nullptr;
  const float* aw = KAW > 0 ? slab::store(KAW) : nullptr;
  // The high and low neighbours are the same cell NFM words on and back, where those slabs exist.
  const bool z_links = NZ > 1 && !PARAB;
  const float* ah = z_links && IZ < NZ && KAH > 0 ? slab::store(KAH) : nullptr;
  const float* al = z_links && IZ > 1 && KAL > 0 ? slab::store(KAL) : nullptr;
  const float* area = force.area > 0 ? slab::store(force.area) : nullptr;
  const float* p = area != nullptr ? slab::store(force.p) : nullptr;
  // In the units of the spacings' powers of two, which epsilon turns into values.
  const float wander = force.wander / FIELD_STORE_EPSILON;
  const int32_t wrap = (NX - 1) * NY;  // from the first column to the last (x-cyclic)
  double sum = 0.0, within = 0.0, beyond = 0.0, moving = 0.0, resolution = 0.0;
  double held_flow = 0.0, held_links = 0.0, diagonal = 0.0;
  float level = 0.0f;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (!counted(a, share, i, limit, only31)) {
        if (!held_by_fixing(a, share, i, limit) || (only31 && LZB31(i))) continue;
        // Held at its value: what it gives its neighbours is a flow through the boundary of the
        // counted cells, and its links' round-off stays in their balance.
        const int32_t north = iy < NY ? i + 1 : i;
        const int32_t east = ix < NX ? i + NY : XCYCLE ? i - wrap : i;
        const int32_t west = ix > 1 ? i - NY : XCYCLE ? i + wrap : i;
        const float own = v[i] + shift;
        double flow = 0.0, links = 0.0;
        auto held_link = [&](const float* c, int64_t j) {
          flow += static_cast<double>(c[i]) * (v[j] - v[i]);
          links += std::fabs(c[i]) * (std::fabs(v[j] + shift) + std::fabs(own));
        };
        if (an != nullptr) held_link(an, north);
        if (as != nullptr) held_link(as, iy > 1 ? i - 1 : i);
        if (ae != nullptr) held_link(ae, east);
        if (aw != nullptr) held_link(aw, west);
        if (ah != nullptr) held_link(ah, int64_t{i} + NFM);
        if (al != nullptr) held_link(al, int64_t{i} - NFM);
        held_flow += std::fabs(flow);
        held_links += links;
        continue;
      }
      // At an edge without a neighbour the link is a wall's or nothing: the cell's own value.
      const int32_t north = iy < NY ? i + 1 : i;
      const int32_t east = ix < NX ? i + NY : XCYCLE ? i - wrap : i;
      const int32_t west = ix > 1 ? i - NY : XCYCLE ? i + wrap : i;
      const float own = std::fabs(v[i] + shift);
      level = std::max(level, own);
      // The whole centre coefficient: the store holds the cell's own part, its links' sum apart
      // (a link to no neighbour joins the cell to itself and adds nothing).
      double centre = std::fabs(a[i]);
      auto link = [&](const float* c, int64_t j) {
        if (j != i) centre += std::fabs(c[i]);
        return std::fabs(c[i]) * (std::fabs(v[j] + shift) + own);
      };
      float s = 0.0f;
      if (an != nullptr) s += link(an, north);
      if (as != nullptr) s += link(as, iy > 1 ? i - 1 : i);
      if (ae != nullptr) s += link(ae, east);
      if (aw != nullptr) s += link(aw, west);
      if (ah != nullptr) s += link(ah, int64_t{i} + NFM);
      if (al != nullptr) s += link(al, int64_t{i} - NFM);
      diagonal += centre;
      if (area != nullptr) {
        moving += s;
        int64_t j = i;
        if (force.ndir == 1) j = north;
        if (force.ndir == 3) j = east;
        if (force.ndir == 5 && z_links && IZ < NZ) j = int64_t{i} + NFM;
        // The force is the pressures' difference: its round-off is that of the difference and
        // the store's spacing at the pressures' level (the power of two at or below the larger,
        // which epsilon turns into that spacing), not that of the pressures themselves; a
        // pressure that wanders moves both of them, the difference by up to twice its wander.
        const float level = std::max(std::fabs(p[i]), std::fabs(p[j]));
        const float spacing = std::bit_cast<float>(std::bit_cast<uint32_t>(level) & 0x7f800000u);
        s += std::fabs(area[i]) * (std::fabs(p[i] - p[j]) + std::max(spacing, 2.0f * wander));
        resolution += std::fabs(area[i]) * spacing;
      }
      sum += s;
      if (w != nullptr) {
        const float round_off = FIELD_STORE_EPSILON * s;
        if (std::fabs(r[i]) <= round_off) {
          within += std::fabs(w[i] * r[i]);
        } else {
          beyond += std::fabs(w[i]) * round_off;
        }
      }
    }
  }
  SlabTerms t;
  t.sum = static_cast<float>(sum);
  t.within = static_cast<float>(within);
  t.beyond = static_cast<float>(beyond);
  t.level = level;
  t.moving = static_cast<float>(moving);
  t.resolution = FIELD_STORE_EPSILON * static_cast<float>(resolution);
  t.held_flow = static_cast<float>(held_flow);
  t.held_links = static_cast<float>(held_links);
  t.diagonal = static_cast<float>(diagonal);
  return t;
}

}  // namespace braxo
