// The integrator's message writer DVMSGW with the accessors of its unit and flag.
#include <string>

#include "util/messages/stop.hpp"
#include "models/cvd/ode_state.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::cvd {

namespace {

// Replaces `word` by `value` when asked; returns the value it had.
int32_t exchange(int32_t& word, int32_t value, bool set) {
  const int32_t old = word;
  if (set) word = value;
  return old;
}

}  // namespace

int32_t dvode_message_unit(int32_t value, bool set) {
  static int32_t unit = 6;  // for the process
  return exchange(unit, value, set);
}

int32_t dvode_message_flag(int32_t value, bool set) {
  static int32_t flag = 1;  // for the process
  return exchange(flag, value, set);
}

namespace ode {

void DVMSGW(std::string_view MSG, int32_t LEVEL, int32_t NI, int32_t I1, int32_t I2, int32_t NR,
            double R1, double R2) {
  if (dvode_message_flag() != 0) {
    const int32_t unit = dvode_message_unit();
    std::string text(MSG.substr(0, 80));
    text.resize(80, ' ');
    recio::write_formatted(unit, "(1X,A)", {text});
    if (NI == 1) recio::write_formatted(unit, "(6X,'In above message,  I1 =',I10)", {I1});
    if (NI == 2)
      recio::write_formatted(unit, "(6X,'In above message,  I1 =',I10,3X,'I2 =',I10)", {I1, I2});
    if (NR == 1) recio::write_formatted(unit, "(6X,'In above message,  R1 =',D21.13)", {R1});
    if (NR == 2)
      recio::write_formatted(unit, "(6X,'In above,  R1 =',D21.13,3X,'R2 =',D21.13)", {R1, R2});
  }
  // A fatal message ends the run in order: the caller asked for an integration that cannot go on.
  if (LEVEL == 2) error_stop(1);
}

}  // namespace ode
}  // namespace braxo::cvd
