// GETTRD: the reader of the transport database TRANSDAT (the six transport values of a species by
// its name) of the deposition module; a species not in the file stops the process.
#include <cmath>

#include "util/messages/stop.hpp"
#include "models/cvd/database_files.hpp"
#include "models/cvd/deposition_databases.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::cvd {

namespace {

constexpr int32_t RESULT_UNIT = 14;
constexpr std::string_view MISSING = "('Error: Species ',A15,'not present in transport database!')";

// A species the file does not hold: its line to the window and unit 14, and the process ends
// at once.
[[noreturn]] void missing_transport_data(const SpeciesName& name) {
  WINLIN(recio::format_text(MISSING, {name.view()}), true);
  recio::write_formatted(RESULT_UNIT, MISSING, {name.view()});
  immediate_stop();
}

}  // namespace

void GETTRD(std::string_view file, std::span<const SpeciesName> spname, int32_t n,
            std::span<float[LDTRP + 1]> trpar) {
  require_table_room("GETTRD", n, std::min(spname.size(), trpar.size()));
  DatabaseFile db(DATABASE_UNIT, file);
  if (!db.open_or_stop()) return;
  bool found[MAXLST + 1] = {};
  const int32_t count = std::min(n, MAXLST);
  const bool read = db.each_record(MAX_DATABASE_RECORDS, [&](const std::string& record) {
    std::string name(15, ' ');
    float v[7] = {};
    if (!db.decode(record, "(A15,F5.0,5F10.0)", {name, v[1], v[2], v[3], v[4], v[5], v[6]})) {
      return false;
    }
    // The last record of a name holds.
    for (int32_t j = 1; j <= count; ++j) {
      if (!(spname[j] == name)) continue;
      found[j] = true;
      trpar[j][1] = std::trunc(v[1]) + 0.0f;  // + 0.0 turns the -0.0 of a small negative to 0.0
      for (int32_t m = 2; m <= 6; ++m) trpar[j][m] = v[m];
    }
    return true;
  });
  if (!read) {
    error_stop(1);
  }
  for (int32_t j = 1; j <= count; ++j) {
    if (!found[j]) missing_transport_data(spname[j]);
  }
}

}  // namespace braxo::cvd
