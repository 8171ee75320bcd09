// The time steps of a transient run: sizes, the checks of their settings and the time reached.
#include "control/time_steps.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/dispatcher.hpp"
#include "control/main_loop_words.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_words.hpp"
#include "formula/stored_values.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/time_step_words.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"

namespace braxo {
namespace {

TimeStepRun& run = time_step_run;

// A fraction table ends at TLAST when its last step ends within this much of it, as a fraction
// of TLAST - TFIRST: the fractions carry seven digits, so a table of thirds ends at 0.9999999.
constexpr double END_AT_TLAST = 1.0e-6;

// A real setting as the run data write it, or the float the run holds where it has changed it.
double as_written(const float& word) {
  const double w = reals_as_written().rdat[static_cast<std::size_t>(&word - RDAT)];
  return static_cast<float>(w) == word ? w : static_cast<double>(word);
}

double total_time() { return as_written(TLAST) - as_written(TFIRST); }

// The count of steps of a pair's count word, as the table is read: the nearest whole number.
int64_t pair_count(double word) { return std::max<int64_t>(0, static_cast<int64_t>(word + 0.5)); }

// The table from F and the digits the run data give.
void take_table() {
  run.pairs = false;
  run.fractions.assign(1, 0.0);
  run.pair_end.assign(1, 0);
  if (TFRAC <= 0 || NTFR1 < 1 || static_cast<int64_t>(TFRAC) + NTFR1 > NFDIM) return;
  for (int32_t k = 1; k <= NTFR1; ++k) run.fractions.push_back(time_fraction(k));
  run.pairs = run.fractions[1] < 0.0;
  if (!run.pairs) return;
  run.fractions[1] = -run.fractions[1];
  // Whole pairs only: a count without its size adds no step.
  for (int32_t j = 1; 2 * j <= NTFR1; ++j)
    run.pair_end.push_back(run.pair_end.back() + pair_count(run.fractions[2 * j - 1]));
}

// Steps the table gives.
int64_t table_steps() { return run.pairs ? run.pair_end.back() : NTFR1; }

// The pair that gives step `step` (1-based); the last pair beyond the table.
int32_t pair_of_step(int64_t step) {
  const auto at = std::lower_bound(run.pair_end.begin() + 1, run.pair_end.end(), step);
  return at == run.pair_end.end() ? static_cast<int32_t>(run.pair_end.size()) - 1
                                  : static_cast<int32_t>(at - run.pair_end.begin());
}

// Where the table's step `step` ends, as a fraction of TLAST - TFIRST.
double table_end(int64_t step) {
  if (!run.pairs) return run.fractions[static_cast<std::size_t>(std::min<int64_t>(step, NTFR1))];
  double end = 0.0;
  for (int32_t j = 1; static_cast<std::size_t>(j) < run.pair_end.size(); ++j) {
    const int64_t first = run.pair_end[static_cast<std::size_t>(j) - 1];
    const int64_t last = std::min(run.pair_end[static_cast<std::size_t>(j)], step);
    if (last > first) end += static_cast<double>(last - first) * run.fractions[2 * static_cast<std::size_t>(j)];
  }
  return end;
}

void write_place(const std::string& place) {
  if (!place.empty()) WRTX80(place);
}

// The place of TFRAC(k) in the run data.
std::string fraction_place(int32_t k, const std::string& what) {
  return run_data_value_place(FREFTB[RUN_DATA_REFERENCE].LU, time_fraction_record.first_line,
                              brxdat_format::REALS, k, "TFRAC(" + std::to_string(k) + ")", what);
}

[[noreturn]] void stop_past_table() {
  begin_stop_message();
  WRTX40("LSTEP goes past the time-fraction table:");
  const std::string given = run.pairs ? "pairs give " + std::to_string(table_steps())
                                      : std::to_string(NTFR1) + " fractions";
  write_place(setting_place("IDAT", static_cast<int>(&LSTEP - IDAT),
                            std::to_string(LSTEP) + " steps, " + given));
  error_stop(1);
}

[[noreturn]] void stop_without_steps(const std::string& headline, const std::string& what) {
  begin_stop_message();
  WRTX40(headline);
  write_place(setting_place("RDAT", static_cast<int>(&TLAST - RDAT), what));
  error_stop(1);
}

// The checks of a table of time fractions for the steps FSTEP..LSTEP.
void check_table() {
  if (NTFR1 < 1 || TFRAC <= 0) {
    stop_without_steps("TLAST has no time fractions to step by:",
                       recio::format_text("(1PE13.6)", {TLAST}) + ", NTFR1 " +
                           std::to_string(NTFR1));
  }
  if (!(total_time() > 0.0)) {
    begin_stop_message();
    WRTX40("TFIRST is not before TLAST:");
    write_place(setting_place("RDAT", static_cast<int>(&TFIRST - RDAT),
                              "not below TLAST"));
    error_stop(1);
  }
  if (LSTEP > table_steps()) stop_past_table();
  if (run.pairs) {
    // Each pair the run steps by must give a step; the cumulative form is checked as it is read.
    for (int32_t j = pair_of_step(std::max(FSTEP, 1)); j <= pair_of_step(LSTEP); ++j) {
      const int32_t k = 2 * j;
      if (run.pair_end[static_cast<std::size_t>(j)] == run.pair_end[static_cast<std::size_t>(j) - 1] ||
          run.fractions[static_cast<std::size_t>(k)] > 0.0)
        continue;
      begin_stop_message();
      WRTX40("A time step of 0 or less:");
      WRTX80(" The time fractions are pairs (count, size): TFRAC(" + std::to_string(k) +
             ") is the size of pair " + std::to_string(j) + ", as a fraction of TLAST - TFIRST.");
      write_place(fraction_place(k, "not above 0"));
      error_stop(1);
    }
  }
  const double end = table_end(LSTEP);
  if (std::fabs(end - 1.0) <= END_AT_TLAST) return;
  const double tfirst = as_written(TFIRST), total = total_time();
  WRTX80(recio::format_text(
      "(1X,'The time steps end at',1PE14.7,' s, not at TLAST',1PE14.7,' s:')",
      {tfirst + end * total, tfirst + total}));
  WRTX80(recio::format_text("(1X,'after LSTEP =',I7,' steps the time fractions reach',1PE14.7,'.')",
                            {LSTEP, end}));
}

// A step of 0 or less at the start of step ISTEP: the run stops, naming what gave it.
[[noreturn]] void stop_on_step(float dt) {
  begin_stop_message();
  WRTX40("A time step of 0 or less:");
  WRTX80(recio::format_text("(1X,'DT =',1PE13.6,' at time step',I7,'.')", {dt, ISTEP}));
  if (TLAST == TLPX) {
    if (zabquel_present.TGRID) {
      WRTX80(" DT is the TGRID statement's:");
      statement_place_line();
    } else {
      WRTX80(" TLAST is TLPX: DT is the user's routine's (group 2).");
    }
  } else if (TLAST > 0.0f) {
    WRTX80(" DT comes from the time fractions of TLAST.");
  } else {
    write_place(setting_place("RDAT", static_cast<int>(&TLAST - RDAT),
                              recio::format_text("(1PE13.6)", {TLAST}) +
                                  ": no table of time fractions and no TGRID statement"));
  }
  error_stop(1);
}

}  // namespace

double table_step_size(int32_t step) {
  const double total = total_time();
  if (run.pairs) return run.fractions[2 * static_cast<std::size_t>(pair_of_step(step))] * total;
  // Beyond the table the last step holds on (a step of 1 past a table of one entry repeats it).
  const int64_t k = std::clamp<int64_t>(step, 1, NTFR1);
  return k == 1 ? run.fractions[1] * total
                : (run.fractions[static_cast<std::size_t>(k)] -
                   run.fractions[static_cast<std::size_t>(k) - 1]) * total;
}

void check_time_step_settings() {
  if (STEADY) return;
  take_table();
  if (TLAST == TLPX) {
    if (zabquel_present.TGRID || (USETLX && talpex_entry != nullptr)) return;
    stop_without_steps("TLAST is TLPX, but no TGRID statement:",
                       "TLPX, and no TGRID");
  }
  if (TLAST > 0.0f) check_table();
}

void start_time_steps() {
  run = {};
  take_table();
  run.step_start = as_written(TFIRST);
  // Without a table or TGRID statement nothing gives a step: not even an earlier run's DT.
  if (!STEADY && TLAST == 0.0f) DT = 0.0f;
  if (!STEADY && FSTEP > 1 && TLAST != TLPX) {
    // The steps before FSTEP, summed as the loop sums them.
    double dt = DT;
    for (int32_t step = 1; step < FSTEP; ++step) {
      if (TLAST > 0.0f && run.fractions.size() > 1) dt = table_step_size(step);
      run.step_start += dt;
    }
    run.previous_step = dt;
  }
  TIM = static_cast<float>(run.step_start);
}

void ask_time_step() {
  if (!STEADY) {
    if (TLAST > 0.0f && run.fractions.size() > 1) {
      run.step = table_step_size(ISTEP);
      DT = static_cast<float>(run.step);
    }
    if (TLAST == TLPX) {
      GR(2, 1);
      TGRIFO();
    }
    if (!(DT > 0.0f)) stop_on_step(DT);
  }
  // The step's size as asked: the table's digits where DT still holds them.
  if (DT != static_cast<float>(run.step)) run.step = DT;
  TIM = static_cast<float>(run.step_start + run.step);
}

void take_time_step(bool retaken) {
  // The time goes on by the step asked, whatever the stage-1 work made of DT, and back by the
  // previous step when this one is taken again.
  double end = run.step_start + run.step;
  if (retaken) end -= run.previous_step;
  const double taken = DT == static_cast<float>(run.step) ? run.step : static_cast<double>(DT);
  run.step_start = end;
  run.previous_step = taken;
  run.step = taken;
  TIM = static_cast<float>(end);
}

}  // namespace braxo
