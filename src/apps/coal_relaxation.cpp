// C5RLX, CHKRLX and the coal-combustion module's stop.
#include "apps/coal_relaxation.hpp"

#include <cmath>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

void C5RLX(float& fresh, float& old, float& x1, float& x2, float& y1, float& y2, float& tipo,
           float& out) {
  NAMSUB = "C5RLX";
  // The sign of TIPO plays no part: -4 acts as 4.
  const float t = std::fabs(tipo);
  float r = 0.5f;
  // Equal values also pass here, which leaves OUT at the old rate.
  if (((t == 2.0f || t == 5.0f) && fresh >= old) || ((t == 1.0f || t == 4.0f) && fresh <= old)) {
    out = fresh;
    return;
  }
  // The small addend keeps a zero old rate from dividing by zero; a fresh rate of 1 then gives H
  // near 1E15.
  const float h = std::fabs((fresh - old) / (old + 1.0E-15f));
  if (h <= x1) r = y1;
  if (h >= x2) r = y2;
  // The strict bounds imply X1 < X2, so the divisions by their difference are never by zero. From
  // H = 1E5 on, a rate still between the thresholds keeps the factor 0.5.
  if (x1 < h && h < x2 && h < 1.0E5f) {
    // With X1=1, X2=2, Y1=1, Y2=0.5 and H=1.5 this gives 1/H = 0.667, the linear form 0.75; both
    // meet Y1 and Y2 at the ends.
    if (t > 3.1f) r = (x1 * y1 - x2 * y2) / (x1 - x2) + (y2 - y1) * x1 * x2 / ((x1 - x2) * h);
    else r = (x2 * y1 - x1 * y2) / (x2 - x1) + h * (y2 - y1) / (x2 - x1);
  }
  out = r * fresh + (1.0f - r) * old;
}

namespace {

[[noreturn]] void settings_error(int32_t v, std::string_view first, std::string_view second,
                                 std::string_view third = {}) {
  list_line_to_print_unit({first, NAME[v].view()});
  list_line_to_print_unit({second});
  if (!third.empty()) list_line_to_print_unit({third});
  coal_stop("C5:CHKRLX: see message in output");
}

}  // namespace

void CHKRLX(int32_t v) {
  if (v == 0) return;
  // The factors' defaults mark settings never given.
  if (RESREF[v] == 1.0E-8f) RESREF[v] = 0.3f;
  // Filled in before the comparison below: RESREF 0.2 with ENDIT never given becomes 0.2 against
  // 0.3 and stops the run.
  if (ENDIT[v] == 1.0E-8f) ENDIT[v] = 0.3f;
  if (RESREF[v] < 0.0f || RESREF[v] > 1.0f)
    settings_error(v, " ** RESREF for variable ", " ** is out of range for use in ",
                   " ** source relaxation");
  if (RESREF[v] < ENDIT[v])
    settings_error(v, " ** RESREF for variable ", " ** is less than its ENDIT:  relaxation",
                   " ** incorrectly specified");
  if (std::fabs(DTFALS[v]) > 6.0f)
    settings_error(v, " ** DTFALS for variable ", " ** is out of range for use in ",
                   " ** source relaxation");
  // Equal thresholds are accepted: the factor then steps from Y1 to Y2, with Y2 at the threshold
  // itself.
  if (PRT[v] > PRNDTL[v])
    settings_error(v, " ** PRNDTL and PRT for variable ", " ** for source relaxation");
  list_line_to_print_unit({NAME[v].view(), " X1=", PRT[v], " X2=", PRNDTL[v], " Y1=", RESREF[v],
                           " Y2=", ENDIT[v], " TIPO=", DTFALS[v]});
}

void coal_stop(std::string_view text) {
  WRTX80(text);
  WRTXU6(" ERROR STOP REACHED. CHECK RESULT FILE ");
  immediate_stop_closing_units();
}

}  // namespace braxo
