// The routine trace and the timing table.
#include "util/messages/trace.hpp"

#include <string>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/clocks.hpp"

namespace braxo {

namespace {

constexpr int32_t TIMING_UNIT = 14;
constexpr int MAX_TIMED = 10;

struct TimedRoutine {
  FixedText<6> name;
  int32_t total = 0;   // hundredths of seconds
  int32_t visits = 0;
  int32_t start = 0;   // clock reading at the last start
};

// Lives for the process.
struct TimingTable {
  // Only the first count entries are in use, and an entry keeps its place until the table is
  // cleared.
  TimedRoutine entries[MAX_TIMED];
  int count = 0;
};
TimingTable timing;

// " start of subroutine NAME  (   TAG)" or " end of subroutine NAME", with the time under FLAG.
std::string trace_line(std::string_view head, std::string_view name, const int32_t* tag,
                       int32_t t) {
  std::string line(head);
  line += FixedText<6>(name).view();
  if (tag != nullptr) line += recio::format_text("(1X,'(',I6,')')", {*tag});
  // I2.2 keeps the leading zero of the hundredths: a reading of 1205 prints as 12.05 seconds.
  if (FLAG) line += recio::format_text("(I7,'.',I2.2)", {t / 100, t % 100});
  return line;
}

}  // namespace

int BANNER(int32_t mode, std::string_view name, int32_t tag) {
  // Without FLAG the clock is not read; the 0 is not printed, because trace_line tests FLAG as
  // well.
  const int32_t t = FLAG ? CLOCKS() : 0;
  if (mode == 1 || mode == -1) {
    WRBLNK();
    recio::write_line(LUPRT, trace_line(" start of subroutine ", name, &tag, t));
    recio::write_formatted(
        LUPRT, "('  MFI/ITHY=',I6,'  IZSTEP=',I6,'  ISWEEP=',I6,'  ISTEP=',I6)",
        {INDVAR, IZSTEP, ISWEEP, ISTEP});
    if (SEARCH) CHKF1(1, name);
  } else {
    recio::write_line(LUPRT, trace_line(" end of subroutine ", name, nullptr, t));
    if (SEARCH) CHKF1(2, name);
  }
  // Runs on entry and exit alike, whatever SEARCH is, once the trace lines have been written.
  CHKF1(1, "banner  ");
  return 0;
}

int TIMTAB(std::string_view name, int32_t mode) {
  // The listing returns before the lookup, so its name argument never takes up an entry.
  if (mode == 3) {
    recio::write_list(TIMING_UNIT, {"namsub    tottim(% sec)    nvisit"});
    for (int k = 0; k < timing.count; ++k) {
      const TimedRoutine& e = timing.entries[k];
      recio::write_list(TIMING_UNIT, {e.name.view(), e.total, e.visits});
    }
    return 0;
  }
  const FixedText<6> key(name);
  TimedRoutine* entry = nullptr;
  for (int k = 0; k < timing.count && entry == nullptr; ++k)
    if (timing.entries[k].name == key) entry = &timing.entries[k];
  // A new name takes the next entry whatever the mode, as long as fewer than ten are held.
  if (entry == nullptr && timing.count < MAX_TIMED) {
    entry = &timing.entries[timing.count++];
    *entry = TimedRoutine{key};
  }
  const int32_t t = CLOCKS();
  if (entry == nullptr) return 0;  // an eleventh name is not recorded
  if (mode == 1) {
    entry->start = t;
  } else if (mode == 2) {
    ++entry->visits;
    // A start at 250 and an end at 400 add 150, that is 1.5 seconds. Only one start is kept per
    // name, so a second start before the end replaces the first.
    entry->total += t - entry->start;
  }
  return 0;
}

// The origin of CLOCKS is not reset, so later readings do not begin again at 0.
void clear_timing_table() { timing = TimingTable{}; }

}  // namespace braxo
