// Warnings of a level the field store cannot resolve.
#include "assembly/level_warnings.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/field_watch.hpp"
#include "assembly/residual_floor.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

// Per run: whether a variable's level has been warned of, and its untold balance.
bool warned[MAX_NPHI + 1];
bool balance_said[MAX_NPHI + 1];
const PerRun per_run{warned, balance_said};

// The variable's remedy: the datum that takes the level off the stored values, where it has one.
const char* level_remedy(int32_t n) {
  if (n == stdvar::P1) return "PRESS0";
  if (n == ITEM1 || n == ITEM2) return "TEMP0";
  return nullptr;
}

// Whether values from `low` to `high` hold a level over differences that keep fewer than ten bits
// in the store at their magnitude. Both are judged against the field's own values, whatever their
// units: a level of a few differences is no level.
bool unresolved(float low, float high) {
  const float level = 0.5f * (high + low), differences = high - low;
  const float spacing = store_spacing(std::max(std::fabs(low), std::fabs(high)));
  return differences > 0.0f && std::fabs(level) >= LEVEL_RESOLUTION * differences &&
         spacing * LEVEL_RESOLUTION > differences;
}

void say(int32_t n, const std::string& first, float resolution) {
  warned[n] = true;
  line_to_print_and_screen(first);
  if (level_remedy(n) != nullptr) {
    line_to_print_and_screen(recio::format_text(
        "(1X,'  the field store resolves them to',1PE10.3,': give the level as ',A)",
        {resolution, level_remedy(n)}));
  } else {
    line_to_print_and_screen(recio::format_text(
        "(1X,'  the field store resolves them to',1PE10.3,': solve for the departure from it')",
        {resolution}));
  }
}

std::string name_of(int32_t n) { return std::string(trim_right(NAME[n].view())); }

// The field's own differences at its level.
bool warn_of_field_level(int32_t n, const FieldEstimate& e) {
  const float level = 0.5f * (e.high + e.low), differences = e.high - e.low;
  if (!unresolved(e.low, e.high)) return false;
  say(n,
      recio::format_text("(1X,A,' holds a level of',1PE11.3,' over differences of',1PE10.3)",
                         {name_of(n), level, differences}),
      store_spacing(std::max(std::fabs(e.low), std::fabs(e.high))));
  return true;
}

// A field flat at its level whose equation asks of it changes the store cannot keep there: every
// correction rounds away, however far the field lies from its answer.
void warn_of_flat_level(int32_t n) {
  if (warned[n] || !flat_beyond_store(n)) return;
  const FieldEstimate* e = field_estimate(n);
  const float spacing = store_spacing(e->high), asked = asked_change(n);
  say(n,
      recio::format_text(
          "(1X,A,' holds a level of',1PE11.3,' over changes its equation asks of',1PE10.3)",
          {name_of(n), e->high, asked}),
      spacing);
}

// The pressure's level where its differences keep their bits: the forces that move the flow, or
// a material's own differences.
bool warn_of_flow_at_level(const FieldEstimate& e) {
  const int32_t n = stdvar::P1;
  const float level = 0.5f * (e.high + e.low), differences = e.high - e.low;
  if (!(differences > 0.0f)) return false;
  const VelocityForces f = velocity_forces();
  // Told once the pressure holds still: a flow still starting from rest moves by little.
  if (field_still(n) && f.resolution > 0.0f && std::fabs(level) >= LEVEL_RESOLUTION * differences &&
      f.moving < FORCE_RESOLUTION * f.resolution) {
    say(n,
        recio::format_text(
            "(1X,A,' holds a level of',1PE11.3,' over forces that move the flow of',1PE10.3)",
            {name_of(n), level, f.moving}),
        f.resolution);
    return true;
  }
  const MaterialRange* ranges = nullptr;
  const int32_t count = pressure_material_ranges(ranges);
  for (int32_t j = 0; j < count; ++j) {
    const MaterialRange& m = ranges[j];
    const float own = m.high - m.low, at = 0.5f * (m.high + m.low);
    if (!unresolved(m.low, m.high)) continue;
    say(n,
        recio::format_text(
            "(1X,A,' holds a level of',1PE11.3,' over differences of',1PE10.3,' in material',I5)",
            {name_of(n), at, own, static_cast<int32_t>(m.material)}),
        store_spacing(std::max(std::fabs(m.low), std::fabs(m.high))));
    return true;
  }
  return false;
}

// The level at the patches that fix the pressure.
bool warn_of_patch_level() {
  if (!pressure_patches_unresolved()) return false;
  const PressurePatchResolution p = pressure_patch_resolution();
  say(stdvar::P1,
      recio::format_text("(1X,A,' holds a level of',1PE11.3,' where fixed, over flows of',1PE10.3)",
                         {name_of(stdvar::P1), p.level, p.flows}),
      p.resolution);
  return true;
}

// P1's level against the momentum's round-off floor (the vector's: residual_floor of any
// solved component of the first phase is its largest).
bool pressure_level_within_momentum() {
  for (const int32_t c : {stdvar::U1, stdvar::V1, stdvar::W1})
    if (c <= NPHI && LSOLVD(c))
      return level_within_momentum_round_off(velocity_forces().resolution, residual_floor(c));
  return false;
}

// Variable n's level.
void warn_of_level(int32_t n) {
  if (n < 1 || n > MAX_NPHI || warned[n]) return;
  if (n == stdvar::P1 && warn_of_patch_level()) return;
  if (n == stdvar::P1 && pressure_level_within_momentum()) return;
  const FieldEstimate* e = field_estimate(n);
  if (e == nullptr) return;
  if (warn_of_field_level(n, *e)) return;
  if (n == stdvar::P1) warn_of_flow_at_level(*e);
}

}  // namespace

bool flat_beyond_store(int32_t n) {
  const FieldEstimate* e = field_estimate(n);
  if (e == nullptr || e->high != e->low) return false;
  const float spacing = store_spacing(e->high), asked = asked_change(n);
  return asked > 0.0f && asked < spacing && std::fabs(e->high) >= LEVEL_RESOLUTION * asked;
}

void clear_level_warnings() {
  for (bool& w : warned) w = false;
  for (bool& w : balance_said) w = false;
}

void warn_of_levels() {
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n)
    if (LSOLVD(n)) warn_of_level(n);
}

void warn_of_untold_balance(int32_t n, float round_off, float flows) {
  if (n < 1 || n > MAX_NPHI) return;
  warn_of_flat_level(n);  // once the field has been measured
  if (balance_said[n]) return;
  balance_said[n] = true;
  line_to_print_and_screen(recio::format_text(
      "(1X,A,' balance not known: round-off',1PE10.3,' over boundary flows of',1PE10.3)",
      {name_of(n), round_off, flows}));
}

void warn_of_untold_closure(int32_t n, float round_off, float flows) {
  // The line names the closure as the documentation does, and fits the 80 columns of a line.
  static_assert(BALANCE_CLOSURE == 1.0e-3f, "the line below names the closure");
  if (n < 1 || n > MAX_NPHI || balance_said[n]) return;
  balance_said[n] = true;
  line_to_print_and_screen(recio::format_text(
      "(1X,A,' balance not known to 1E-3 of its flows of',1PE10.3,': round-off',1PE10.3)",
      {name_of(n), flows, round_off}));
}

bool level_within_momentum_round_off(float resolution, float momentum_floor) {
  return resolution > 0.0f && FORCE_RESOLUTION * resolution <= momentum_floor;
}

bool level_warned() {
  for (int32_t n = 1; n <= MAX_NPHI; ++n)
    if (warned[n] && level_remedy(n) != nullptr) return true;
  return false;
}

bool pressure_patches_unresolved() {
  const PressurePatchResolution p = pressure_patch_resolution();
  if (!(p.resolution > 0.0f && p.resolution * LEVEL_RESOLUTION > p.flows)) return false;
  // A level is LEVEL_RESOLUTION times the pressure's own differences: short of that the patches'
  // pressures are no level over the field, and their rounding no coarser than its own.
  const FieldEstimate* e = field_estimate(stdvar::P1);
  const float differences = e != nullptr ? e->high - e->low : 0.0f;
  return std::fabs(p.level) > 0.0f && std::fabs(p.level) >= LEVEL_RESOLUTION * differences;
}

}  // namespace braxo
