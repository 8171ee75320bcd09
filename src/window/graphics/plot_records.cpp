// The plot drivers' record writer: pieces of instructions gathered into records, none split.
#include <string>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "window/display/argument_elements.hpp"
#include "window/display/screen_driver.hpp"
#include "window/graphics/plot_drivers.hpp"

namespace braxo {

namespace {

// Gathers pieces of plotter text in the single shared plot_record and writes it out as lines of a
// unit. Opening a file empties the buffer; each put then appends to it, and the record goes out
// when the next piece would not fit or when a flush is asked for. Closing writes nothing, so the
// last piece before it has to be put with FLUSH.
constexpr int32_t SCREEN_UNIT = 6;

void write_record(int32_t unit) {
  PlotRecord& r = plot_record;
  recio::write_line(unit, std::string_view(r.text, static_cast<std::size_t>(r.fill)));
  r.fill = 0;
}

}  // namespace

void plot_file_open(int32_t UNIT, std::string_view NAME) {
  plot_record.fill = 0;
  std::string name(trim_right(NAME));
  if (name.empty()) name = "PRN";
  recio::OpenOptions o;
  o.file = name;
  o.status = recio::FileStatus::Replace;
  // A failed open is only reported on the screen unit; the caller gets no status back.
  if (recio::open_unit(UNIT, o) != recio::IO_OK)
    recio::write_line(SCREEN_UNIT, "File open Error.");
}

void plot_record_put(int32_t UNIT, int32_t RECLEN, std::string_view PIECE, bool FLUSH) {
  if (RECLEN > PLOT_RECORD_ROOM) {
    recio::write_line(SCREEN_UNIT, "MAXIMUM RECLEN EXCEEDED");
    error_stop(1, StopScope::program);
  }
  PlotRecord& r = plot_record;
  const std::size_t limit = static_cast<std::size_t>(std::max(RECLEN, 1));
  // With a limit of 80, 70 characters held and a piece of 15, the 70 go out first and the piece
  // starts the next record.
  if (r.fill > 0 && static_cast<std::size_t>(r.fill) + PIECE.size() > limit) write_record(UNIT);
  // The buffer is already empty here, so the long piece keeps its place in the order.
  if (PIECE.size() > limit) {
    recio::write_line(UNIT, PIECE);
    return;
  }
  PIECE.copy(r.text + r.fill, PIECE.size());
  r.fill += static_cast<int32_t>(PIECE.size());
  if (FLUSH) write_record(UNIT);
}

void plot_file_close(int32_t UNIT) { recio::close_unit(UNIT); }

void declare_plot_devices(std::span<int32_t> IDATA, std::span<char> CDATA,
                          std::span<Logical> LDATA, int32_t& DEBUG_UNIT, bool (&TRACE)[31],
                          std::span<const int32_t> CLASSES, std::string_view NAMES) {
  // IDATA(1) carries the debug unit in and the device count out, so it must be read before it is
  // overwritten.
  DEBUG_UNIT = element_of(IDATA, 1);
  driver_trace_switches(LDATA, TRACE);
  set_element_of(IDATA, 1, static_cast<int32_t>(CLASSES.size()));
  for (std::size_t i = 0; i < CLASSES.size(); ++i)
    set_element_of(IDATA, static_cast<int>(i) + 2, CLASSES[i]);
  for (std::size_t k = 0; k < NAMES.size(); ++k)
    set_element_of(CDATA, static_cast<int>(k) + 1, NAMES[k]);
}

std::string squeeze_blanks(std::string_view TEXT) {
  std::string out;
  bool blank = false;
  for (char c : TEXT) {
    if (c == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace braxo
