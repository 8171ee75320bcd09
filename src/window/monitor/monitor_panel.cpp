// The monitor's control panel and its dialogs: relaxations, dumps, monitor location, abort, and
// the special print-out.
#include <algorithm>
#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/dump_control.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/scoped_word.hpp"
#include "window/console/boxes.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/keys.hpp"
#include "util/misc/text_words.hpp"
#include "window/monitor/monitor_menu_lines.hpp"
#include "window/monitor/monitor_state.hpp"
#include "window/monitor/run_time_monitor.hpp"

namespace braxo {

namespace {

// Shows the panel of an interrupted run and carries out what the user picks. monitor_panel builds
// the buttons, waits for an item and either flips a display switch and stays, or runs one dialog
// and returns to its caller. The switches and dump letters live in the shared monitor state, while
// the relaxations and the monitor location are changed directly in the run's own variables. Item
// numbers are simply the order in which the menu lines were added, the frame being item 1, so the
// lines and the tests on item must be changed together.
MonitorState& m = monitor;

std::string fmt(std::string_view format, recio::OutList items) {
  return recio::format_text(format, items);
}

// The column counts from 1: in "BT-0>OFF" column 6 is the O, giving "BT-0>ON ". Three characters
// replace three, so the label keeps its length.
std::string switched(std::string label, std::size_t column, bool on, bool upper) {
  if (on) label.replace(column - 1, 3, upper ? "ON " : "on ");
  return label;
}

// The order fixes the numbers used in monitor_panel: Reset is 2, Dump 3, Monitor 4, Endjob 5,
// Abort 6, Go 7, the switches 8 to 13 and Special 14.
void build_panel() {
  monitor_menu_line("NF-", ".1  .1  .1  .1  -1-1-117");
  monitor_menu_line("BT-Reset", ".25 .35 .12 .05  3 1 111");
  monitor_menu_line("BT-Dump", ".44 .35 .12 .05  3 1 111");
  monitor_menu_line("BT-Monitor", ".63 .35 .12 .05  3 1 111");
  monitor_menu_line("BT-Endjob", ".25 .25 .12 .05  3 1 111");
  monitor_menu_line("BT-Abort", ".44 .25 .12 .05  3 1 111");
  monitor_menu_line("BT-Go", ".63 .25 .12 .05  3 1 111");
  monitor_menu_line(switched("BT-0>OFF", 6, m.spinner, true), ".00 .01 .05 .03  3 1 111");
  monitor_menu_line(switched("BT-1> OFF", 7, m.sweep, true), ".28 .045.08 .03  3 1 111");
  monitor_menu_line(switched("BT-2> OFF", 7, m.zplanes, true), ".28 .01 .08 .03  3 1 111");
  monitor_menu_line(switched("BT-3>      OFF", 12, m.time, true), ".37 .01 .19 .03  3 1 111");
  monitor_menu_line(switched("BT-Figures off", 12, m.figures, false), ".25 .15 .20 .05  3 1 111");
  monitor_menu_line(switched("BT-P>end Pause off", 16, m.pause, false),
                    ".55 .15 .20 .05  3 1 111");
  monitor_menu_line("BT-Special", ".85 .15 .12 .05  3 1 111");
  monitor_menu_line("NB-interrupted", ".59 .015.31 .065 3 1 112");
}

// A text typed into an entry field, without trailing blanks.
std::string entered(const char* buffer, std::size_t n) {
  return std::string(trim_right(std::string_view(buffer, n)));
}

// ---- Relaxations -------------------------------------------------------------------------------

std::string relaxation_line(int32_t v) {
  const std::string name(NAME[v].view());
  // The sign of DTFALS tells the kind of relaxation: zero or more is a false time step, a negative
  // value a linear factor whose size is shown without the sign.
  if (DTFALS[v] >= 0.0f) return "FALSDT(" + name + ")=" + fmt("(1PE11.3)", {DTFALS[v]});
  return "LINRLX(" + name + ")=" + fmt("(1PE11.3)", {std::fabs(DTFALS[v])});
}

bool inside(float x, float y, float x0, float x1, float y0, float y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Each pass draws the grid of variables if needed, then the selected variable's value, and acts on
// one key or click. Changes go straight into DTFALS and SARAH, so leaving the dialog has nothing
// to save or undo.
void relaxation_dialog() {
  // The box has room for five rows of ten names; variables beyond the fiftieth cannot be selected
  // here.
  const int32_t shown = std::min<int32_t>(NSTO, 50);
  if (shown < 1) return;
  int32_t selected = 1;
  bool grid = true;
  for (;;) {
    const int32_t v = NSTVAR(selected);
    if (grid) {
      TXTBOX(0.195f, 0.505f, 0.61f, 0.05f, 6, 1, "Reset Relaxations", 3, 0, 2);
      DRWBOX(0.195f, 0.145f, 0.61f, 0.36f, 0, 1);
      for (int32_t k = 1; k <= shown; ++k) {
        // Rows run downwards and hold ten cells: k = 12 is column 2 of row 2, so x = 0.26 and y =
        // 0.42 at the cell's lower left corner.
        const float x = 0.2f + 0.06f * static_cast<float>((k - 1) % 10);
        const float y = 0.5f - 0.04f * static_cast<float>((k + 9) / 10);
        const bool sel = k == selected;
        TXTBOX(x, y, 0.06f, 0.04f, sel ? 1 : 3, sel ? 3 : 1, NAME[NSTVAR(k)].view(), 3,
               sel ? 3 : 1, 1);
      }
      TXTBOX(0.6f, 0.2f, 0.2f, 0.04f, 3, 1, "OK", 3, 1, 1);
      TXTBOX(0.195f, 0.145f, 0.605f, 0.04f, 3, 1,
             "Self-adjustment factor (SARAH)= " + fmt("(1PE11.3)", {SARAH}), 3, 1, 1);
    }
    // The grid is drawn on each pass unless the last action was an edit of the value, which
    // changes nothing in it.
    grid = true;
    TXTBOX(0.2f, 0.2f, 0.35f, 0.04f, 3, 1, relaxation_line(v), 3, 1, 1);
    float x = 0.0f, y = 0.0f;
    char key = ' ';
    int32_t idum = 0, istat = 0;
    GETKEY(x, y, key, idum, istat);
    if (key_batch_answered) return;  // nobody there: as "O"
    const bool click = key == 13;
    // The letter that opens the entry field follows the kind shown: F for FALSDT, L for LINRLX.
    const char hot = DTFALS[v] >= 0.0f ? 'F' : 'L';
    if (key == ',' || key == KEY_UP || key == KEY_LEFT) {
      // The selection stops at the first and last variable shown and does not wrap round.
      selected = std::max(selected - 1, 1);
    } else if (key == '.' || key == KEY_DOWN || key == KEY_RIGHT) {
      selected = std::min(selected + 1, shown);
    } else if (key == 'O' || (click && inside(x, y, 0.6f, 0.8f, 0.2f, 0.24f))) {
      return;
    } else if (key == hot || (click && inside(x, y, 0.2f, 0.55f, 0.2f, 0.24f))) {
      const bool falsdt = DTFALS[v] >= 0.0f;
      char text[20];
      // The field starts with the size alone, since the name in front of it already tells the
      // sign.
      std::string preset = fmt("(1PE11.3)", {std::fabs(DTFALS[v])});
      preset.resize(sizeof text, ' ');
      std::copy_n(preset.data(), sizeof text, text);
      FLDBOX(0.2f, 0.2f, 0.35f, 0.04f, 2, 1, text, 3, 1, 1);
      const std::string typed = entered(text, sizeof text);
      float value = 0.0f;
      // The kind of relaxation stays: a typed sign is not taken as a switch of kind.
      if (!typed.empty() && real_of_word(typed, value))
        DTFALS[v] = falsdt ? std::fabs(value) : -std::fabs(value);
      grid = false;
    } else if (click && inside(x, y, 0.2f, 0.8f, 0.3f, 0.5f)) {
      // Inverts the cell positions by rounding to the nearest cell centre. A click at x = 0.29, y
      // = 0.44 gives row 2 and column 2, so k = 20 + 2 - 10 = 12.
      const int32_t k = 10 * static_cast<int32_t>(std::lround((0.52f - y) / 0.04f)) +
                        static_cast<int32_t>(std::lround((x - 0.17f) / 0.06f)) - 10;
      // A click on the empty cells after the last variable leaves the selection as it was.
      if (k >= 1 && k <= shown) selected = k;
    } else if (key == 'S' || (click && inside(x, y, 0.196f, 0.695f, 0.146f, 0.185f))) {
      // Asks again until the entry is a number. An empty field keeps the old factor, a negative
      // number becomes 0, and an unattended answer ends the loop, which would otherwise never
      // finish on unreadable text.
      for (;;) {
        char text[20];
        std::string preset = fmt("(1PE11.3)", {SARAH});
        preset.resize(sizeof text, ' ');
        std::copy_n(preset.data(), sizeof text, text);
        FLDBOX(0.195f, 0.145f, 0.5f, 0.04f, 2, 1, text, 3, 1, 1);
        const std::string typed = entered(text, sizeof text);
        float value = 0.0f;
        if (typed.empty()) break;
        if (real_of_word(typed, value)) {
          SARAH = std::max(value, 0.0f);
          break;
        }
        if (key_batch_answered) break;
      }
    }
  }
}

// ---- Dumps -------------------------------------------------------------------------------------

void dump_dialog() {
  // The pointer leads into the monitor state, so letters changed here are offered again the next
  // time the dialog opens.
  char* letters = m.dump_letters;
  for (;;) {
    monitor_menu_line(fmt("('FR-Dump PHI and XYZ files for sweep ',I4)", {ISWEEP}),
                      ".15 .25 .7  .24  0 6 024");
    monitor_menu_line(std::string("BT-PHI - ") + letters[0], ".17 .35 .15 .05  3 11222");
    monitor_menu_line(std::string("BT-XYZ - ") + letters[1], ".35 .35 .15 .05  3 11222");
    monitor_menu_line("BT-OK", ".55 .35 .08 .05  3 11222");
    monitor_menu_line("BT-CANCEL", ".68 .35 .14 .05  3 11222");
    // Item 2 is the PHI letter, 3 the XYZ letter, 4 OK and 5 CANCEL; item - 2 is therefore the
    // index into letters.
    const int32_t item = monitor_menu_choice(4);
    if (item == 0 || item == 5) return;
    // A negative item is no button: the screen is cleared and the loop builds the dialog again.
    if (item < 0) {
      GRCLR();
    } else if (item == 2 || item == 3) {
      char text[20];
      std::fill(std::begin(text), std::end(text), ' ');
      // The field opens with the current letter in front of blanks. Typing B behind an A leaves
      // "AB", and the B is taken.
      text[0] = letters[item - 2];
      MENTXT(item, text);
      const std::string typed = entered(text, sizeof text);
      // An empty entry keeps the letter; otherwise the last character typed is the letter.
      if (!typed.empty()) letters[item - 2] = typed.back();
    } else if (item == 4) {
      DMPCTL(std::string_view(&letters[0], 1), std::string_view(&letters[1], 1), ISWEEP, 1,
             IDISPB, IDISPC);
      return;
    }
  }
}

// ---- Monitor location --------------------------------------------------------------------------

void location_dialog() {
  // UNDO returns to the location held when the dialog opened, however many edits were made since.
  const int32_t saved[3] = {IXMON, IYMON, IZMON};
  for (;;) {
    monitor_menu_line("FR-Reset monitor point locations", ".15 .24 .7  .25  0 6 026");
    monitor_menu_line(fmt("('BT-X>IXMON = ',I4)", {IXMON}), ".2  .35 .18 .05  3 11222");
    monitor_menu_line(fmt("('BT-Y>IYMON = ',I4)", {IYMON}), ".41 .35 .18 .05  3 11222");
    monitor_menu_line(fmt("('BT-Z>IZMON = ',I4)", {IZMON}), ".62 .35 .18 .05  3 11222");
    monitor_menu_line("BT-UNDO", ".6  .25 .1  .05  3 11222");
    monitor_menu_line("BT-OK", ".73 .25 .07 .05  3 11222");
    const int32_t item = monitor_menu_choice(6);
    if (item == 0 || item == 6) return;
    if (item < 0) {
      GRCLR();
    } else if (item >= 2 && item <= 4) {
      // Items 2, 3 and 4 pick IXMON, IYMON and IZMON together with the grid size that limits them,
      // so both arrays must keep the same order.
      int32_t* word[3] = {&IXMON, &IYMON, &IZMON};
      const int32_t limit[3] = {NX, NY, NZ};
      char text[20];
      std::string preset = fmt("(I4)", {*word[item - 2]});
      preset.resize(sizeof text, ' ');
      std::copy_n(preset.data(), sizeof text, text);
      MENTXT(item, text);
      int32_t v = 0;
      // Text that is no integer changes neither the location nor MONDOM.
      if (integer_of_word(entered(text, sizeof text), v)) {
        // The sign of the Z entry is a switch: negative selects the whole-domain extremes instead
        // of spot values, any other number selects the spot values again.
        if (item == 4) m.MONDOM = v < 0;
        *word[item - 2] = std::max(std::min(std::abs(v), limit[item - 2]), 1);
      }
    } else if (item == 5) {
      IXMON = saved[0];
      IYMON = saved[1];
      IZMON = saved[2];
    }
  }
}

// ---- Abort -------------------------------------------------------------------------------------

void abort_confirmation() {
  GRCLR();
  monitor_menu_line("FR-Confirm ABORT", ".3  .25 .4  .24  015 022");
  monitor_menu_line("BT-ABORT", ".35 .35 .12 .05  3 11222");
  monitor_menu_line("BT-CONTINUE", ".53 .35 .12 .05  3 11222");
  // CONTINUE is the preset, so neither a plain confirmation nor an unattended answer, which gives
  // 0, stops the run.
  if (monitor_menu_choice(3) == 2) {
    GRCLZZ();
    error_stop(3);
  }
}

}  // namespace

// The preset is Go, so confirming without a choice resumes the run, as does the 0 of an unattended
// answer.
void monitor_panel() {
  int32_t preset = 7;
  bool draw = true;
  for (;;) {
    // The lines are built only when they are about to be drawn; draw is passed on to
    // monitor_menu_choice for the same reason.
    if (draw) build_panel();
    const int32_t item = monitor_menu_choice(preset, draw);
    draw = false;
    preset = 7;
    switch (item) {
      case 0:
      case 7: return;
      // The dialogs leave the panel when they finish, so a second change needs a new interruption.
      case 2: relaxation_dialog(); return;
      case 3: dump_dialog(); return;
      case 4: location_dialog(); return;
      case 5: monitor_end_job(); return;
      case 6: abort_confirmation(); return;
      // A switch keeps the panel open and has it rebuilt, because the ON or OFF is part of the
      // button's label.
      case 8: m.spinner = !m.spinner; draw = true; break;
      case 9: m.sweep = !m.sweep; draw = true; break;
      case 10: m.zplanes = !m.zplanes; draw = true; break;
      case 11: m.time = !m.time; draw = true; break;
      case 12: m.figures = !m.figures; draw = true; break;
      case 13: m.pause = !m.pause; draw = true; break;
      case 14: MONNSP(); return;
      default:
        // Items without an action, such as the frame or the "interrupted" note, just ask again; a
        // negative item also has the panel redrawn.
        if (item < 0) draw = true;
        break;
    }
  }
}

void MONNSP() {
  if (MFMON) {
    // IGR is 21 while GXMFM runs, and the return skips the notice meant for runs that have no
    // special print-out.
    ScopedWord<int32_t> group(IGR, 21);
    GXMFM();
    return;
  }
  monitor_menu_line("NF- ", ".29 .30 .41 .30 15 1 023");
  monitor_menu_line("NB-No special print out provided", ".30 .50 .39 .04  3 11222");
  monitor_menu_line("BT-OK", ".43 .40 .14 .04  3 11222");
  // OK is the preset and the answer is not looked at: any reply closes the notice.
  monitor_menu_choice(3);
}

}  // namespace braxo
