// The monitor's end-of-run menu (PLOT, END, ABORT) and the plot dialog MONPLT.
#include <algorithm>
#include <array>
#include <string>

#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/file_references.hpp"
#include "util/word_types.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/save_file.hpp"
#include "window/console/world_drawing.hpp"
#include "window/monitor/monitor_menu_lines.hpp"
#include "window/monitor/monitor_picture.hpp"
#include "window/monitor/monitor_state.hpp"
#include "window/monitor/run_time_monitor.hpp"

namespace braxo {

namespace {

// Lets the user copy the last picture to a device or file before the monitor ends.
// monitor_end_menu repeats its menu until END, a confirmed abort or an unattended answer. For PLOT
// it calls MONPLT, whose CODE steers the rest: a positive code means a destination is open and
// gets one drawing of the picture, -1 means IMGFIL is given the file name after the repaint, and 0
// leads to the repaint alone. plot_file keeps its name from one dialog to the next.
MonitorState& m = monitor;

constexpr int32_t PLOT_FILE_REF = 51;

std::string fmt(std::string_view format, recio::OutList items) {
  return recio::format_text(format, items);
}

// MONFRM must come first because it starts with CLRPIC. Setting redraw makes MONDRW paint the
// headings and the curves from their first point, not just the newest segment.
void whole_picture() {
  MONFRM(m.KSAMP, m.sweep, m.zplanes, m.time);
  MONCNT(2, m.sweep, m.zplanes, m.time);
  m.redraw = true;
  MONDRW(m.total_points, m.current_point, m.NTAB, m.redraw, m.figures);
}

// The plot file's name, kept between calls.
FixedText<48> plot_file;

}  // namespace

// The destination of the last MONPLT: "REPLAY  ", "PLOTFILE" or the device's name.
FixedText<8> monitor_destination;

void MONPLT(int32_t& CODE) {
  for (;;) {
    std::array<FixedText<8>, 17> names{};
    std::array<int32_t, 17> kinds{};
    int32_t nd = 0;
    PLTLST(nd, names, kinds);
    // A count of 0 or less leaves only the replay file; the cap of 16 keeps the index j - 1 inside
    // the 17 entries.
    nd = std::clamp<int32_t>(nd, 0, 16);
    if (nd == 0) {
      CODE = 5;
      monitor_destination = "REPLAY  ";
    } else {
      std::string frame = ".71 .01 .15 .06  015 022";
      // The height follows the list: two devices make five buttons, so 5 * 0.06 + 0.02 gives 0.32,
      // written over the four columns of the height code.
      frame.replace(12, 4, fmt("(F4.2)", {static_cast<float>(nd + 3) * 0.06f + 0.02f}));
      monitor_menu_line("NF- ", frame);
      for (int32_t j = 0; j <= nd + 2; ++j) {
        std::string codes = ".72 .02 .13 .05  3 11222";
        codes.replace(4, 4, fmt("(F4.2)", {0.06f * static_cast<float>(nd + 2 - j) + 0.02f}));
        std::string label = j == 0        ? "BT-REPLAY"
                            : j <= nd     ? "BT-" + names[static_cast<std::size_t>(j - 1)].str()
                            : j == nd + 1 ? "BT-PLOT FILE"
                                          : "BT-CANCEL";
        monitor_menu_line(label, codes);
      }
      int32_t item = 1;
      bool draw = true;
      // The frame line is item 1, so the buttons start at 2. A lower answer other than 0 asks
      // again without drawing the menu anew.
      while (item < 2) {
        item = monitor_menu_choice(2, draw);
        draw = false;
        if (item == 0) {
          CODE = 0;
          return;
        }
      }
      // With two devices, items 2 to 6 give j = 0 for REPLAY, 1 and 2 for the devices, 3 for PLOT
      // FILE and 4 for CANCEL.
      const int32_t j = item - 2;
      if (j == 0) {
        CODE = 5;
        monitor_destination = "REPLAY  ";
      } else if (j <= nd) {
        CODE = kinds[static_cast<std::size_t>(j - 1)];
        monitor_destination = names[static_cast<std::size_t>(j - 1)];
      } else if (j == nd + 1) {
        CODE = -1;
        monitor_destination = "PLOTFILE";
      } else {
        CODE = 0;
        return;
      }
    }
    GRCLR();
    for (;;) {
      const std::string name(plot_file.trimmed());
      const std::string dest(monitor_destination.trimmed());
      std::string message;
      if (CODE == 3) {
        message = "On-line driver " + dest + " selected.";
      } else if (CODE == 4) {
        message = "Off-line driver " + dest + " with file " + name + " selected.";
      } else if (CODE == -1) {
        message = "Plot file " + name + " selected.";
      } else {
        message = "LUMBIX replay file " + name + " selected.";
      }
      monitor_menu_line("FR-" + message, ".21 .01 .65 .12  0 6 023");
      monitor_menu_line("BT-" + plot_file.str(), ".31 .02 .15 .06  3 11222");
      monitor_menu_line("BT-OK", ".53 .02 .09 .06  3 11222");
      monitor_menu_line("BT-CANCEL", ".66 .02 .09 .06  3 11222");
      const int32_t item = monitor_menu_choice(3);
      if (item == 0) {
        CODE = 0;
        return;
      }
      // Editing the name keeps CODE and the destination; the lines are then built again so that
      // message and button show the new name.
      if (item == 2) {
        char text[48];
        std::copy_n(plot_file.view().data(), 48, text);
        MENTXT(2, text);
        plot_file = trim_right(std::string_view(text, 48));
        continue;
      }
      if (item == 3) {
        // Nothing is opened for a plot file here: the name waits in FREFTB, where monitor_end_menu
        // reads it for IMGFIL.
        if (CODE == -1) {
          FREFTB[PLOT_FILE_REF].name = plot_file;
        } else if (CODE == 3 || CODE == 4) {
          // The device gets the whole path of its output file.
          PLTOPN(monitor_destination.view(), FNDFIL(plot_file.trimmed()));
        } else {
          FREFTB[PLOT_FILE_REF].name = plot_file;
          OPENRQ(PLOT_FILE_REF);
          SVOPEN(reference_unit(PLOT_FILE_REF), "BRAXO MONITOR");
        }
        return;
      }
      GRCLR();
      break;
    }
  }
}

void monitor_end_menu() {
  int32_t preset = 3;
  for (;;) {
    monitor_menu_line("NF- ", ".59 .015.31 .065 0 1 023");
    monitor_menu_line("BT-PLOT", ".60 .025.09 .045 3 11222");
    monitor_menu_line("BT-END", ".70 .025.09 .045 3 11222");
    monitor_menu_line("BT-ABORT", ".80 .025.09 .045 3 11222");
    const int32_t item = monitor_menu_choice(preset);
    preset = 3;
    if (item == 0 || item == 3) {
      GRCLZZ();
      m.finished = true;
      m.spinner = false;
      return;
    }
    if (item == 2) {
      GRCLR();
      int32_t code = 0;
      MONPLT(code);
      if (code > 0) {
        // Mode 3 makes MONTIM forget the elapsed time and fraction it drew last, so the clock is
        // drawn again on the new destination.
        MONTIM(3, 0.0f);
        whole_picture();
        if (code == 3 || code == 4) {
          PLTEND();
        } else if (code == 5) {
          SVCLOS();
        }
      }
      whole_picture();
      if (code == -1) {
        const std::string name(FREFTB[PLOT_FILE_REF].name.trimmed());
        IMGFIL(name, static_cast<int32_t>(name.size()));
      }
    } else if (item == 4) {
      monitor_menu_line("NF- ", ".59 .015.31 .06515 1 023");
      monitor_menu_line("BT-CONTINUE", ".60 .025.14 .045 3 11222");
      monitor_menu_line("BT-ABORT", ".75 .025.14 .045 3 11222");
      // The frame is item 1, CONTINUE 2 and ABORT 3. The preset is CONTINUE, so an unattended
      // answer does not stop the run here.
      if (monitor_menu_choice(2) == 3) {
        GRCLZZ();
        error_stop(3);
      }
    }
  }
}

}  // namespace braxo
