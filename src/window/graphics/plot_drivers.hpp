// The plot drivers behind the graphics interface: HP-GL/PCL (driver 2) and PostScript/EPS
// (driver 3), each with the interface's eleven arguments, and the record writer they share.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t PLOT_UNIT = 33;
inline constexpr int32_t PLOT_RECORD_ROOM = 132;  // longest record the writer can build

int HPGDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI, std::span<float> RDATA1,
           std::span<float> RDATA2, int32_t& NR, std::span<char> CDATA, int32_t& NC,
           std::span<Logical> LDATA, int32_t& NL, int32_t& ISTAT);
int PSTDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI, std::span<float> RDATA1,
           std::span<float> RDATA2, int32_t& NR, std::span<char> CDATA, int32_t& NC,
           std::span<Logical> LDATA, int32_t& NL, int32_t& ISTAT);

// ---- The record writer -----------------------------------------------------------------------
// The record being built, shared by both drivers.
struct PlotRecord {
  char text[PLOT_RECORD_ROOM] = {};
  int32_t fill = 0;
};
inline PlotRecord plot_record;

// Opens UNIT on NAME (blank: "PRN"); when that fails, "File open Error." on unit 6.
void plot_file_open(int32_t UNIT, std::string_view NAME);
// Appends PIECE to the record of at most RECLEN characters: when it would not fit, the record so
// far is written first; a piece longer than a whole record is a record of its own. FLUSH writes
// the record at once. A record length over 132 stops the run ("MAXIMUM RECLEN EXCEEDED").
void plot_record_put(int32_t UNIT, int32_t RECLEN, std::string_view PIECE, bool FLUSH);
void plot_file_close(int32_t UNIT);
// Drops trailing and leading blanks and makes every run of blanks inside one blank.
std::string squeeze_blanks(std::string_view TEXT);

// A plot driver's answer to function 16: its debug unit from IDATA(1) and trace switches from
// LDATA; IDATA(1) := the number of its devices, IDATA(2..) := their class codes, CDATA := their
// 8-character names one after another.
void declare_plot_devices(std::span<int32_t> IDATA, std::span<char> CDATA,
                          std::span<Logical> LDATA, int32_t& DEBUG_UNIT, bool (&TRACE)[31],
                          std::span<const int32_t> CLASSES, std::string_view NAMES);

// ---- Driver states ---------------------------------------------------------------------------
struct HpglDriverState {
  int32_t unit = PLOT_UNIT;
  int32_t reclen = 78;
  bool filopn = false;
  bool file_written = false;
  bool page_due = false;
  int32_t device = 1;  // position in the driver's list, 1..4
  int32_t minx = 0, maxx = 0, miny = 0, maxy = 0;
  int32_t pen = 1;
  int32_t last_line_type = -1;
  int32_t last_x = -99, last_y = -99;
  float char_width = 1.0f, char_height = 2.0f;
  int32_t debug_unit = 0;
  bool trace[31] = {};
};
inline HpglDriverState hpgl_driver;

struct PostScriptDriverState {
  int32_t kind = 2;       // 1 on-line, 2 off-line
  bool portrait = true;
  bool colour = true;
  int32_t line_width = 1;
  FixedText<200> page_size{"A4"};
  bool encapsulated = false;
  bool prolog_written = false;
  bool page_due = false;
  bool half_page = true;  // portrait: the next close frame moves to the lower half
  bool polyline_open = false;
  int32_t segments = 0;
  float last_x = 0.0f, last_y = 0.0f;
  int32_t last_line_type = -1;
  int32_t last_colour = 1;
  int32_t debug_unit = 0;
  bool trace[31] = {};
};
inline PostScriptDriverState postscript_driver;

}  // namespace braxo
