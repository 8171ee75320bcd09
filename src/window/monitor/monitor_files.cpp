// The snapshot reader and the monicurr writer.
#include "window/monitor/monitor_files.hpp"

#include <string>

#include "util/files/file_opening.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/text_words.hpp"
#include "window/monitor/monitor_state.hpp"

namespace braxo {

// Steers a running job through text files: MONOPN opens the input, MONRDS applies its lines to the
// monitor location, SARAH and the DTFALS relaxations, and MONWRT lists the resulting settings.
// MONOPN lends NAME, cut to 48 characters, to the reference for the OPENF call alone and puts the
// reference's own name back whether or not the open succeeds. MONRDS must follow a successful
// MONOPN, because it reads whatever unit that reference has. The settings are shared globals, so a
// change takes effect as its line is read.
bool MONOPN(std::string_view NAME) {
  FileReference* r = file_reference(SNAPSHOT_REF);
  if (r == nullptr || r->LU == 0) return false;
  const FixedText<48> kept = r->name;
  r->name = FixedText<48>(NAME.substr(0, 48));
  int32_t status = -1;  // quiet: a missing snapshot is no error
  OPENF(SNAPSHOT_REF, status);
  r->name = kept;
  return status == 0;
}

void MONRDS() {
  const int32_t unit = reference_unit(SNAPSHOT_REF);
  for (std::string record; unit != 0 && recio::read_line(unit, record) == 0;) {
    // Padding to 80 columns makes the first two characters exist even for an empty line; longer
    // lines are cut.
    record.resize(80, ' ');
    // Two leading blanks mark a line to skip. The headings written by MONWRT begin that way, so a
    // copy of monicurr can serve as input.
    if (record[0] == ' ' && record[1] == ' ') continue;
    const int32_t n = LENTRM(record);
    UPCASE(record, n);
    SPLT20(record, n);
    // In "IX = 12" the second word is "=" and the value is word 3; in "IX 12" it is word 2.
    const int32_t value = WRDEQ(2, "=") ? 3 : 2;
    // A location outside the grid (also 0 from a word that is no number) is refused: the
    // spot value is read from the work array at that cell.
    auto location = [&](int32_t& word, int32_t limit) {
      const int32_t i = WRDINT(value);
      if (i >= 1 && i <= limit) word = i;
    };
    if (WRDEQ(1, "IX")) {
      location(IXMON, NX);
    } else if (WRDEQ(1, "IY")) {
      location(IYMON, NY);
    } else if (WRDEQ(1, "IZ")) {
      location(IZMON, NZ);
    } else if (WRDEQ(1, "SARAH")) {
      SARAH = WRDREA(value);
    } else {
      // A word that matches no stored variable is ignored, as the NX, NY and NZ lines of monicurr
      // are unless a variable bears that name.
      for (int32_t k = 1; k <= NSTO; ++k) {
        const int32_t v = NSTVAR(k);
        if (WRDEQ(1, NAME[v].view())) {
          // The sign is taken as typed, so unlike the panel's dialog this can switch between
          // FALSDT (zero or positive) and LINRLX (negative).
          DTFALS[v] = WRDREA(value);
          break;
        }
      }
    }
  }
  MONWRT();
}

void MONWRT() {
  recio::OpenOptions o;
  o.file = "monicurr";
  o.status = recio::FileStatus::Replace;
  if (recio::open_unit(MONICURR_UNIT, o) != 0) {
    monitor_file_not_written(monitor.settings_not_written, "monicurr",
                             "the monitor's settings are not listed");
    return;
  }
  auto line = [](std::string_view format, recio::OutList items) {
    recio::write_formatted(MONICURR_UNIT, format, items);
  };
  line("(A)", {"  Start of monitor location"});
  line("('IX = ',I5)", {IXMON});
  line("('IY = ',I5)", {IYMON});
  line("('IZ = ',I5)", {IZMON});
  line("('NX = ',I5)", {NX});
  line("('NY = ',I5)", {NY});
  line("('NZ = ',I5)", {NZ});
  line("(A)", {"  End of monitor location"});
  line("(A)", {"  Start of relaxations"});
  line("('SARAH = ',1PG11.4)", {SARAH});
  for (int32_t k = 1; k <= NSTO; ++k) {
    const int32_t v = NSTVAR(k);
    line("(A4,' = ',1PG11.4)", {NAME[v].view(), DTFALS[v]});
  }
  line("(A)", {"  End of relaxations"});
  recio::close_unit(MONICURR_UNIT);
}

void monitor_file_not_written(bool& reported, std::string_view file, std::string_view loss) {
  // Each file has its own mark, so a failure of one does not silence the first report of another.
  if (reported) return;
  reported = true;
  to_print_and_screen(" GXMONI: " + std::string(file) + " cannot be written: " +
                      std::string(loss) + ".");
}

}  // namespace braxo
