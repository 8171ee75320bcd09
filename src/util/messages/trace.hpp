// The entry and exit trace of routines whose debug switch is set (BANNER), and the timing table
// of the routines that time themselves (TIMTAB).
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// mode 1 or -1: entry of routine `name` (6 characters), with the caller's number `tag`; any
// other mode: its exit. The lines go to the printed output, with the elapsed time when FLAG is
// set; the work-array check point runs every time. Result 0.
int BANNER(int32_t mode, std::string_view name, int32_t tag);

// The entry trace at construction and the exit trace at destruction (also when a stop unwinds)
// of a routine that traces itself under the switch `on` (FLAG, as a rule).
class TraceScope {
 public:
  TraceScope(std::string_view name, bool on) : name_(name), on_(on) {
    if (on_) BANNER(1, name_, 0);
  }
  ~TraceScope() {
    if (on_) BANNER(2, name_, 0);
  }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  std::string_view name_;
  bool on_;
};

// mode 1: a visit of `name` starts; 2: it ends (its time is added and its visits counted);
// 3: the table is written to unit 14. At most 10 names are kept, in order of first appearance.
int TIMTAB(std::string_view name, int32_t mode);

// For a fresh start of the process's timing table (tests).
void clear_timing_table();

}  // namespace braxo
