// GETSPC: the reader of the species database SPCIDAT (phase code and name by species number) of
// the deposition module.
#include "util/messages/stop.hpp"
#include "models/cvd/database_files.hpp"
#include "models/cvd/deposition_databases.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::cvd {

void GETSPC(std::string_view file, int32_t n, std::span<const int32_t> spnum,
            std::span<PhaseCode> spcode, std::span<SpeciesName> spname) {
  require_table_room("GETSPC", n, std::min({spnum.size(), spcode.size(), spname.size()}));
  DatabaseFile db(DATABASE_UNIT, file);
  if (!db.open_or_stop()) return;
  // A species whose number is not in the file keeps no name or code of an earlier run.
  bool found[MAXLST + 1] = {};
  const int32_t count = std::min(n, MAXLST);
  for (int32_t j = 1; j <= count; ++j) {
    spcode[j] = "";
    spname[j] = "";
  }
  const bool read = db.each_record(MAX_DATABASE_RECORDS, [&](const std::string& record) {
    int32_t number = 0;
    std::string code(2, ' '), name(15, ' ');
    if (!db.decode(record, "(I5,1X,A2,2X,A15)", {number, code, name})) return false;
    // The first record of a number holds.
    for (int32_t j = 1; j <= count; ++j) {
      if (found[j] || spnum[j] != number) continue;
      found[j] = true;
      spcode[j] = code;
      spname[j] = name;
    }
    return true;
  });
  if (!read) {
    error_stop(1);
  }
  for (int32_t j = 1; j <= count; ++j) {
    if (found[j]) continue;
    WINLIN(recio::format_text("('WARNING: SPECIES ',I15,'NOT PRESENT IN SPECIES DATABASE')",
                              {spnum[j]}),
           true);
  }
}

}  // namespace braxo::cvd
