// The round-off floor of each residual, measured from its own equation, and the reference the
// sweep test judges the residual against.
//
// A residual sums what each cell's equation leaves unbalanced. Every term of a cell's equation (a
// link's coefficient times a value, a transient term, a pressure force, a source, a face's mass
// flow) is held in single precision, so no field brings the residual below about the field
// store's epsilon times the magnitudes of those terms. The floor of a residual is that: epsilon
// (2^-23) times the sum over the counted cells (those not held by a fixing coefficient) of the
// magnitudes of the terms the residual adds up. It follows the equation, not the flows: it is
// large where a plate conducts a small heat flow between large temperatures or a still fluid
// holds a large pressure, small where the values are small.
//
// A reference (RESREF as the user gives it, or as SELREF forms it from RESFAC) that lies below
// the floor asks for more than the field store holds. The sweep test then judges the residual
// against the floor: the residual ratio, printed and judged alike, is the residual sum over the
// larger of the two (sweep_verdicts.hpp).
//
// The floor is summed over the slabs of each sweep (the iterations the residual ratio counts)
// and is complete at the variable's last slab of the last domain; until then the sweep test reads
// the floor of the sweep before. 0 means "not measured": a method whose residual is formed
// elsewhere (a parabolic march, the collocated method) keeps the reference as given, unless it
// measures the floor of its own equations (the collocated body-fitted method: set_floor).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace braxo {

// The field store's epsilon: the spacing of single-precision values at 1.
inline constexpr float FIELD_STORE_EPSILON = std::numeric_limits<float>::epsilon();
// The spacing of the field store at magnitude x (that of the power of two at or below it).
inline float store_spacing(float x) {
  const float power = std::bit_cast<float>(std::bit_cast<uint32_t>(std::fabs(x)) & 0x7f800000u);
  return power * FIELD_STORE_EPSILON;
}

// The term magnitudes of variable n's equation on the slab now being assembled: cleared at the
// start of its assembly, added to by the stages that form its terms. Terms that a link shares
// between two counted cells cancel in the sum of the cells' residuals, the variable's balance; a
// cell's own terms (transients, sources, a linearised source's coefficient times the values it
// joins) stay in it, and so do the links of the cells a fixing coefficient holds, whose own
// residuals the balance does not count (BoundaryLink: in the balance's round-off only).
enum class TermKind { CellOwn, SharedByLink, BoundaryLink };
void start_slab_terms(int32_t n);
void add_slab_terms(int32_t n, float magnitudes, TermKind kind = TermKind::CellOwn);
// Adds the slab's term magnitudes of variable n to its sweep total; `first` starts the total
// afresh (the first slab of the first domain).
void record_slab_terms(int32_t n, bool first);
// The centre coefficients of variable n's counted cells on the slab, each whole (the cell's own
// part and its links), summed for the sweep: what a cell's residual moves its value by is that
// residual over its coefficient.
void add_slab_diagonal(int32_t n, float diagonal);
// The level variable n carries on the slab (the largest |phi + shift|): kept for the sweep.
void add_slab_level(int32_t n, float level);
// The mass residual the continuity accepted in the latest sweep (kg/s, its cells' imbalances in
// magnitude): a convected variable's balance holds it times the variable's level, which is no
// imbalance of the variable's own.
void set_accepted_mass_residual(float mass);
// The sources of variable n on the slab as they stand (the magnitudes of its SU over the counted
// cells, patches' included): the flows through the domain's boundary that its balance carries;
// in a time step also the flows the step stores (t |phi_old - phi|). A
// balance open by more than BALANCE_CLOSURE of them is open whatever the floors and the
// residuals' scatter: the flows between cells cancel in it, with their noise, and a level that
// costs the store the resolution of a boundary's flow leaves that flow as the store holds it,
// not closed.
void add_slab_source_flows(int32_t n, float flows);
inline constexpr float BALANCE_CLOSURE = 1.0e-3f;
// The sweep total is complete: variable n's floor is epsilon times it; its balance's floor adds
// the accepted mass residual times its level.
void complete_floor(int32_t n);
// For the continuity and multi-block equations, which form their terms whole: variable n's
// floors themselves (0: not measured): its residual's, and its balance's (default the floor).
void set_floor(int32_t n, float floor);
void set_floor(int32_t n, float floor, float balance_floor);
// The same with the sum of the equations' centre coefficients over the cells the floor counts,
// which the round-off of the equation in the field's units takes (equation_round_off).
void set_floor_with_diagonal(int32_t n, float floor, float diagonal);

// Whether the slab iteration now being assembled is the one whose residual the sweep's ratio and
// floor count: with cut cells every iteration's, with one domain the last iteration's of a slab
// (not in a parabolic march or the collocated method, whose ratios are formed otherwise), with
// several the last iteration's, which the embedded-grid code sums. Floor terms are summed on
// that iteration alone.
bool counted_iteration();

// The velocities' share of the continuity's floor: the flows the velocities' residuals move (d
// times each cell's residual where it lies within the round-off of the cell's terms, `within`:
// the velocity is as still as round-off leaves it; d times that round-off where it lies beyond,
// `beyond`), summed over a pass of the slabs; start_velocity_flows starts the next pass. The
// multi-block method's face velocities, formed from their cells' pseudo-velocities, add the
// round-off of the terms they are formed of as `beyond`.
void start_velocity_flows();
void add_velocity_flows(float within, float beyond);
// The floors of one phase's pressure correction from the magnitudes of its face flows `flows`
// over the sweep (in the residual's units), of its time terms `storage` (each cell's masses over
// the step, in the same units) and the velocities' share.
// `boundary`: the phase's flows through the patches (its inflows, in the same units).
void complete_pressure_correction_floor(float flows, float storage, float boundary);

// The patches that fix a pressure in the latest sweep: the largest pressure of a pascal or more
// at them (`level`), the store's resolution there of the flows they drive (`resolution`) and the
// flows through every patch (`flows`, mass units): a level may cost those flows their resolution
// while the field's differences inside are resolved well.
struct PressurePatchResolution {
  float level = 0.0f, resolution = 0.0f, flows = 0.0f;
};
void set_pressure_patch_resolution(float level, float resolution, float flows);
PressurePatchResolution pressure_patch_resolution();

// The velocities' forces over a sweep: their links' terms (`moving`) and the store's resolution
// of their pressure forces (`resolution`). A fluid whose pressure all but balances the other
// forces moves by their small remainder: where that lies within a few of the store's spacings of
// the pressure force, a level has cost the flow its resolution, however many bits the
// pressure's own differences keep.
struct VelocityForces {
  float moving = 0.0f, resolution = 0.0f;
};
void add_velocity_forces(float moving, float resolution);
// Those of the latest whole sweep (nothing before one has ended).
VelocityForces velocity_forces();

// The floor of variable n's residual, in the residual's units (0: not measured). A velocity
// component is judged by the largest floor of its phase's solved components: momentum is one
// vector, and the round-off of the streamwise momentum and the pressure moves a cross-stream
// component's residual as much as its own. A floor the slabs measure of a variable other than a
// velocity is at least that of the sweep before in the same time step, whose equation the field
// the residual is taken of was solved from (complete_floor).
float residual_floor(int32_t n);
// Variable n is a component of the momentum of phase 1 or 2 besides the staggered velocities
// (the collocated methods' Cartesian components): judged with its phase's other such components.
void mark_momentum_component(int32_t n, int32_t phase);
// The phase whose momentum variable n is such a component of (0: none).
int32_t momentum_component_phase(int32_t n);
// The round-off floor of variable n's balance, the signed sum of its cells' residuals: epsilon
// times the magnitudes of the terms that do not cancel in that sum (0: not measured).
float balance_floor(int32_t n);
// The flows through the boundary variable n's balance carries over the sweep (0: not measured,
// or none: a closed domain, whose balance the floors alone judge).
float boundary_flow(int32_t n);
// What round-off alone moves variable n's values by a sweep: its residual's floor over the sum of
// its centre coefficients, a cell's round-off over its coefficient on the whole (0: not measured,
// as for P1, whose residual is the continuity's and whose equation is its correction's).
// A field at rest, whose values are the round-off of its equation's terms, has no spacing of its
// own to be judged by.
float equation_round_off(int32_t n);

// Whether variable n's floor was measured in this run (a floor of 0 may be measured: a field at
// rest, every term of its equation 0).
bool residual_floor_measured(int32_t n);
// Variable n's latest residual judged, and the change of its values that residual asks for: the
// residual over the sum of the centre coefficients (0: not measured). A field whose store cannot
// keep that change at its level does not move, however far from its answer.
void note_residual(int32_t n, float residual);
float asked_change(int32_t n);

// The reference variable n's residual is judged against now: RESREF, or the latest floor where
// RESREF lies below it (a RESREF of 0 or less that the user gives stays: every slab counts as
// unconverged; one SELREF formed from a RESFAC above 0 is raised like any other).
float lifted_reference(int32_t n);

// At the start of a run's solution: nothing measured.
void clear_residual_floors();

// The magnitudes of the terms of the slab equation that its stores give cell by cell: the links,
// a_nb (|phi_nb + shift| + |phi_P + shift|) for the six links whose coefficient stores exist
// (KAN..KAL, 0 where absent), `phi` the variable's slab (its high and low neighbours NFM words on
// and back) and `shift` the datum a temperature carries (TEMP0, else 0); and for a staggered
// velocity (area > 0) its pressure force, area (|P_P| + |P_neighbour|) along direction `ndir`
// (1 north, 3 east, 5 high) of the pressure slab `p`, with the round-off of its pressures the
// store's spacing at their level or twice the pressure's wander (two pressures that each move by
// it), the larger. A cell counts when ap < limit and, with `only31`, its flag bit 31 is clear.
// A cell that ap >= limit holds (a fixing coefficient) counts apart: the flow it gives its
// neighbours, |sum a_nb (phi_nb - phi_P)| (its patch's nett source), and its links' magnitudes,
// which stay in the balance of the counted cells. With a slab store `weight` (0: none), the sums
// over the cells of the weight times the cell's residual in the slab store `residual` where that
// lies within the round-off of the cell's terms (epsilon times their magnitudes: `within`), and
// times that round-off where the residual lies beyond it (`beyond`).
struct PressureTerms {
  int32_t area = 0, p = 0, ndir = 0;
  // How far the pressure wanders a sweep about its answer where that is more than the store's
  // spacing and its residual lies within its floor (the solution of its equation carries the
  // velocities' rounding into it): twice it is the force's round-off then. 0: by the spacing
  // alone.
  float wander = 0.0f;
};
struct SlabTerms {
  float sum = 0.0f;
  float within = 0.0f, beyond = 0.0f;
  float level = 0.0f;  // the largest |phi + shift| over the counted cells
  // For a staggered velocity: its links' terms, the forces besides the pressure's that move it,
  // and the store's resolution of its pressure force (area times the spacing at the pressures).
  float moving = 0.0f, resolution = 0.0f;
  // The cells held by a fixing coefficient: the flows they give, their links' magnitudes.
  float held_flow = 0.0f, held_links = 0.0f;
  float diagonal = 0.0f;  // the centre coefficients of the counted cells
};
// `share`: the false step's share of ap (false_step.hpp; nullptr: none), taken off before a cell
// is told held.
SlabTerms slab_term_magnitudes(int32_t phi, float shift, const PressureTerms& force, int32_t ap,
                               float limit, bool only31, int32_t weight, int32_t residual,
                               const float* share = nullptr);

}  // namespace braxo
