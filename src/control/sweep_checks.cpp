// Values that are not finite end the run.
#include "control/sweep_checks.hpp"

#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/non_finite_values.hpp"

namespace braxo {
namespace {

// The value's text as the printed output writes reals: NaN, Infinity, -Infinity or a number.
std::string value_text(float v) { return recio::format_text("(1PE13.6)", {v}); }

std::string what_held_it(const NonFiniteValue& v) {
  switch (v.kind) {
    case NonFiniteKind::residual: return " The residual sum of " + v.name + " is not finite";
    case NonFiniteKind::formula: return " A formula statement gives a value that is not finite:";
    case NonFiniteKind::field: break;
  }
  return " The solved field of " + v.name + " is not finite";
}

}  // namespace

void check_solved_slabs() {
  if (non_finite_value().found) return;
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (!LSOLVD(n) || LSWHF(n) || !LSTORD(n)) continue;
    if (!check_slab_finite(NonFiniteKind::field, NAME[n].view(), L0F(n), NXNY, IZ)) return;
  }
}

void stop_on_non_finite_values() {
  // A residual ratio made of sums that are not finite, whose slab was not seen (a whole-field
  // variable): the variable without its cell.
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI && !non_finite_value().found; ++n) {
    if (LSOLVD(n) && !std::isfinite(TTRSOF(n)))
      note_non_finite(NonFiniteKind::residual, NAME[n].view(), 0, 0, 0, TTRSOF(n));
  }
  const NonFiniteValue& v = non_finite_value();
  if (!v.found) return;
  begin_stop_message();
  WRBLNK();
  WRTX80(" Values that are not finite: the solution has diverged.");
  WRTX80(what_held_it(v));
  if (v.kind == NonFiniteKind::formula) WRTX80(" " + v.name);
  WRTX80(recio::format_text("(1X,'at sweep',I7,' of time step',I6)", {v.sweep, v.step}));
  if (v.ix > 0) {
    WRTX80(recio::format_text("(1X,'first in cell IX=',I5,'  IY=',I5,'  IZ=',I5,':',A)",
                              {v.ix, v.iy, v.iz, value_text(v.value)}));
  }
  if (SAVE) WRTX80(" The fields are not saved: the field files stay as they were.");
  error_stop(1);
}

bool fields_may_be_saved() { return !non_finite_value().found; }

}  // namespace braxo
