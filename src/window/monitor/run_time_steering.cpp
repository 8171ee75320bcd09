// Interactive run-time steering GXUSTR.
#include "window/monitor/run_time_steering.hpp"

#include <cctype>
#include <string>
#include <vector>

#include "control/print_control.hpp"
#include "util/messages/stop.hpp"
#include "platform/gui/window.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/input/q1_reread.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/system_routines.hpp"
#include "util/scoped_word.hpp"
#include "window/console/boxes.hpp"
#include "window/console/entry_boxes.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/keys.hpp"
#include "util/messages/text_window.hpp"
#include "window/monitor/monitor_settings.hpp"

namespace braxo {

namespace {

constexpr int32_t DEFAULT_NSWEEP = 10000;
constexpr char ESCAPE = 27;
constexpr char BATCH_KEY = '\0';  // what a key wait that no event ends gives
// Entry boxes stand below the text region of the menu.
constexpr float BOX_X = 0.1f;
constexpr float BOX_Y = 0.02f;
constexpr float BOX_W = 0.5f;
constexpr float BOX_H = 0.05f;
constexpr int32_t BOX_FILL = 0;
constexpr int32_t BOX_FRAME = 1;
constexpr int32_t BOX_TEXT = 1;
constexpr int32_t BOX_SIZE = 2;
constexpr int32_t TYPED_AT_LEFT = 1;

int32_t result_unit() { return FREFTB[RESULT_REF].LU; }

// The dialogue of one call: the window's text pane, keys and entry boxes, or the screen and
// keyboard units.
class Dialogue {
 public:
  explicit Dialogue(bool window) : window_(window) {
    if (!window_ && !recio::unit_is_open(keyboard_unit)) {
      recio::connect_standard(keyboard_unit, recio::StandardStream::Input);
    }
  }
  bool window() const { return window_; }

  void say(std::string_view text) const { WRLINE(" " + std::string(text)); }
  // False for the batch answer: nobody at the keyboard.
  bool press_any_key() const {
    say(" Press any key to continue..");
    return wait_key() != BATCH_KEY;
  }
  // A key typed in the window, or the batch answer when no key comes.
  char wait_key() const {
    float x = 0.0f, y = 0.0f;
    char key = ' ';
    int32_t unused = 0, status = 0;
    GETKEY(x, y, key, unused, status);
    return key_batch_answered ? BATCH_KEY : key;
  }

  // New values of shown settings: in the console one list-directed read (a failed read changes
  // none), in the window one entry box each (a blank entry keeps its value).
  bool read(std::initializer_list<int32_t*> values) const { return read_values(values); }
  bool read(std::initializer_list<float*> values) const { return read_values(values); }
  bool read(bool& value) const {
    if (window_) {
      int32_t status = 0;
      LOGBOX(value, status, BOX_X, BOX_Y, BOX_W, BOX_H, BOX_FILL, BOX_FRAME, BOX_SIZE);
      return !key_batch_answered;
    }
    bool v = value;
    if (recio::read_list(keyboard_unit, {v}) != recio::IO_OK) return false;
    value = v;
    return true;
  }
  // A text answer of `width` characters; false when none could be read (the console's end of
  // input, nobody at the window's keyboard). A blank window entry gives a blank answer.
  bool answer(std::size_t width, std::string& text) const {
    text.assign(width, ' ');
    if (window_) {
      FLDBOX(BOX_X, BOX_Y, BOX_W, BOX_H, BOX_FILL, BOX_FRAME, text, BOX_SIZE, BOX_TEXT,
             TYPED_AT_LEFT);
      return !key_batch_answered;
    }
    return recio::read_formatted(keyboard_unit, "(A)", {text}) == recio::IO_OK;
  }

 private:
  template <class T>
  bool read_values(std::initializer_list<T*> values) const {
    if (window_) {
      // A blank or unreadable entry keeps its value; nobody at the keyboard ends the reading.
      for (T* v : values) {
        int32_t status = 0;
        if constexpr (std::is_same_v<T, int32_t>) {
          INTBOX(*v, status, BOX_X, BOX_Y, BOX_W, BOX_H, BOX_FILL, BOX_FRAME, BOX_SIZE);
        } else {
          REABOX(*v, status, BOX_X, BOX_Y, BOX_W, BOX_H, BOX_FILL, BOX_FRAME, BOX_SIZE);
        }
        if (key_batch_answered) return false;
      }
      return true;
    }
    std::vector<T> copies;
    for (T* v : values) copies.push_back(*v);
    std::vector<recio::InItem> items;
    for (T& c : copies) items.emplace_back(c);
    if (recio::read_list(keyboard_unit, std::span<const recio::InItem>(items)) != recio::IO_OK) {
      return false;
    }
    std::size_t k = 0;
    for (T* v : values) *v = copies[k++];
    return true;
  }

  bool window_;
};

std::string upper(std::string text, std::size_t count) {
  for (std::size_t k = 0; k < std::min(count, text.size()); ++k) {
    text[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[k])));
  }
  return text;
}

// The USTR block of Q1: the plot, its variable and the sweep interval, reported when a plot is
// named.
void first_call(const Dialogue& d) {
  std::string plot(8, ' ');
  std::string variable(8, ' ');
  int32_t nsweep = DEFAULT_NSWEEP;
  Q1BLKC("USTR", "NAMPLT", plot);
  Q1BLKC("USTR", "NAMVAR", variable);
  Q1BLKI("USTR", "NSWEEP", nsweep);
  NAMPLT = plot;
  NAMVAR = variable;
  // An interval of 0 or below would make every "multiple of" test divide by it.
  if (nsweep <= 0) {
    d.say(recio::format_text("('NSWEEP =',I0,' is not above 0: ',I0,' is kept')",
                             {nsweep, DEFAULT_NSWEEP}));
    nsweep = DEFAULT_NSWEEP;
  }
  steering.NSWEEP = nsweep;
  if (!NAMPLT.is_blank()) {
    list_line_to_print_unit({"NAMPLT=", NAMPLT.view(), "  NAMVAR = ", NAMVAR.view()});
    list_line_to_print_unit({"USTEER=T;   NSWEEP=", steering.NSWEEP});
  }
  steering.ix = steering.iy = steering.iz = 1;
  steering.saved_print_unit = LUSCRN;
  steering.first_call = false;
}

// "E": the run ends in order after this sweep (or, parabolic, at this slab).
void end_run(const Dialogue& d, int32_t iswstp, int32_t ithyd, int32_t istep) {
  d.say("Enter E or e, followed by RETURN to confirm");
  std::string confirm;
  if (!d.answer(1, confirm) || (confirm != "E" && confirm != "e")) return;
  if (PARAB) {
    NZSTEP = IZ;
    NZPRIN = 1;
    LITHYD = ithyd + 1;
  } else {
    LSWEEP = iswstp + 1;
    LSTEP = istep;
    force_field_print();
  }
}

// The numbers of the stored (or solved) variables, in their order.
std::vector<int32_t> variables(bool solved) {
  std::vector<int32_t> v;
  for (int32_t k = 1; k <= (solved ? NSOL : NSTO); ++k) v.push_back(solved ? NSLVAR(k) : NSTVAR(k));
  return v;
}

void item1(const Dialogue& d) {
  d.say("Set value required for TSTSWP (>0)");
  WRNI1("tstswp  ", TSTSWP);
  int32_t interval = TSTSWP;
  if (d.read({&interval})) {
    if (interval == 0) {
      // The main loop takes sweeps that are multiples of TSTSWP: 0 is no interval.
      d.say(recio::format_text("('TSTSWP = 0 is no interval: ',I0,' is kept')", {TSTSWP}));
    } else {
      TSTSWP = interval < 0 ? -interval : interval;
    }
  }
  d.say("Set values for IXMON,IYMON,IZMON");
  WRNI3("ixmon   ", IXMON, "iymon   ", IYMON, "izmon   ", IZMON);
  d.read({&IXMON, &IYMON, &IZMON});
}

void item2(const Dialogue& d) {
  d.say("Set values for isolx,isoly,isolz,isolbk");
  WRNI4("isolx   ", ISOLX, "isoly   ", ISOLY, "isolz   ", ISOLZ, "isolbk  ", ISOLBK);
  d.read({&ISOLX, &ISOLY, &ISOLZ, &ISOLBK});
  d.say("Set value for ovrrlx");
  WRNR1("ovrrlx  ", OVRRLX);
  d.read({&OVRRLX});
  std::vector<int32_t> solved;
  for (int32_t n : variables(true)) {
    if (!LSPBP(n)) solved.push_back(n);
  }
  d.say("Set values for liter");
  for (int32_t n : solved) {
    d.say(" variable name " + std::string(NAME[n].view()));
    WRNI2("variable no.", n, "liter(i)", LITER[n]);
    d.read({&LITER[n]});
  }
  d.say("Set values for endit");
  for (int32_t n : solved) {
    d.say(" variable name " + std::string(NAME[n].view()));
    WRNI1("variable no.", n);
    WRNR1("endit(i)", ENDIT[n]);
    d.read({&ENDIT[n]});
  }
  if (SELREF) {
    d.say("Set value for resfac");
    WRNR1("resfac  ", RESFAC);
    d.read({&RESFAC});
  } else {
    d.say("Set values for resref");
    for (int32_t n : solved) {
      d.say(" variable name " + std::string(NAME[n].view()));
      WRNI1("variable no.", n);
      WRNR1("resref(i)", RESREF[n]);
      d.read({&RESREF[n]});
    }
  }
}

void item3(const Dialogue& d) {
  for (int32_t n : variables(false)) {
    if (n < 9 && DTFALS[2] < 1.0E9f) {
      d.say("set value for dtfals(2), ie dtffac");
      WRNR1("dtffac  ", DTFALS[2]);
      d.read({&DTFALS[2]});
    } else {
      d.say("set values for dtfals ( - means  linrlx)");
      d.say(" variable name " + std::string(NAME[n].view()));
      WRNI1("variable no.", n);
      WRNR1("dtfals  ", DTFALS[n]);
      d.read({&DTFALS[n]});
    }
  }
}

void item5(const Dialogue& d) {
  d.say("Enter name of plot, currently " + std::string(NAMPLT.view()));
  d.say("Enter / for no change");
  std::string text;
  if (d.answer(8, text) && trim_right(text) != "/" && !(d.window() && trim_right(text).empty())) {
    NAMPLT = upper(text, 8);
  }
  d.say("Enter name of variable, currently " + std::string(NAMVAR.view()));
  d.say("if plot is of CONTUR type");
  if (d.answer(8, text) && (!d.window() || !trim_right(text).empty())) NAMVAR = upper(text, 4);
}

void item6(const Dialogue& d) {
  d.say("Set values for resfac, sarah");
  if (d.window()) {
    WRNR2("resfac  ", RESFAC, "sarah   ", SARAH);
    d.read({&RESFAC, &SARAH});
  } else {
    do {
      WRNR2("resfac  ", RESFAC, "sarah   ", SARAH);
    } while (d.read({&RESFAC, &SARAH}));
  }
  d.say("Set value  for selref");
  WRNL1("selref  ", SELREF);
  bool selref = SELREF;
  if (d.read(selref)) SELREF = selref;
}

// A cell of the variable's store that is held in memory: in the grid, and in the current slab
// unless the slab stores of every slab are held in memory.
bool cell_in_memory(int32_t n, int32_t ix, int32_t iy, int32_t iz, int64_t& location) {
  if (ix < 1 || ix > NX || iy < 1 || iy > NY || iz < 1 || iz > NZ) return false;
  if (iz != IZ && !INCORM) return false;
  location = static_cast<int64_t>(L0F(n)) + static_cast<int64_t>(iz - IZ) * NFM + iy +
             static_cast<int64_t>(ix - 1) * NY;
  return location >= 1 && location <= NFDIM;
}

void item7(const Dialogue& d) {
  std::string name(NAMVAR.view().substr(0, 4));
  for (;;) {
    d.say("Current variable is " + name);
    d.say("State variable name, ie P1, U1, KE, etc");
    d.say("or enter / to exit");
    std::string typed;
    if (!d.answer(4, typed)) return;
    if (!(d.window() && trim_right(typed).empty())) name = typed;
    if (trim_right(name) == "/" || trim_right(name).empty()) return;
    const int32_t n = IVARNM(name);
    if (n == 0) {
      d.say("Variable " + std::string(trim_right(name)) + " is not known");
      // Nobody at the window's keyboard would be asked again and again: back to the menu.
      if (d.window() && !d.press_any_key()) return;
      continue;
    }
    int64_t location = 0;
    for (;;) {
      d.say("State values of IX, IY, IZ");
      if (d.window()) {
        WRNI1("IX      ", steering.ix);
        if (!d.read({&steering.ix})) return;
        WRNI1("IY      ", steering.iy);
        if (!d.read({&steering.iy})) return;
        WRNI1("IZ      ", steering.iz);
        if (!d.read({&steering.iz})) return;
      } else if (!d.read({&steering.ix, &steering.iy, &steering.iz})) {
        return;
      }
      if (cell_in_memory(n, steering.ix, steering.iy, steering.iz, location)) break;
      d.say(recio::format_text("('Cell',3I5,' is not held in memory')",
                               {steering.ix, steering.iy, steering.iz}));
      // In the window the same entries would be asked for again and again: back to the menu.
      if (d.window()) return;
    }
    WRSTAR();
    list_line_to_print_unit({"Value of ", std::string_view(name), " at ix, iy, iz", steering.ix,
                             steering.iy, steering.iz});
    list_line_to_print_unit(
        {" with LBINDX and F-array location", n, static_cast<int32_t>(location)});
    WRNR1("  is    ", F[location]);
    WRSTAR();
    if (d.window()) d.press_any_key();
    return;
  }
}

// Item 8: the next screen print-out goes to the result file; false when no text was given.
bool item8(const Dialogue& d, int32_t isweep) {
  std::string text;
  if (d.window()) {
    d.say(" Enter a line of identifying text");
    if (!d.answer(80, text) || trim_right(text).empty()) return false;
  } else {
    d.say("Enter a line of identifying text");
    // The end of the keyboard input can give no text: back to the menu.
    if (!d.answer(68, text)) return false;
  }
  steering.identifying_text = text;
  LUSCRN = result_unit();
  WRSTAR();
  recio::write_list(result_unit(), {"Screen print-out  from USTEER: isweep = ", isweep});
  WRBLNK();
  recio::write_list(result_unit(), {steering.identifying_text.view()});
  WRNR3("chsoa   ", CHSOA, "chsob   ", CHSOB, "chsoc   ", CHSOC);
  return true;
}

// The menu's choice: 1..8, or 0 when the menu is left without one.
int32_t choose(const Dialogue& d) {
  if (d.window()) {
    for (;;) {
      const char key = d.wait_key();
      // "S" ends the menu, and so does the batch answer of nobody at the keyboard.
      if (key == 'S' || key == BATCH_KEY) return 0;
      if (key >= '1' && key <= '8') {
        steering.state = key - '0';
        return steering.state;
      }
    }
  }
  int32_t choice = 0;
  if (recio::read_list(keyboard_unit, {choice}) != recio::IO_OK) return 0;
  steering.state = choice;
  return choice >= 1 && choice <= 8 ? choice : 1;
}

void menu(const Dialogue& d, int32_t isweep) {
  for (;;) {
    if (d.window()) {
      SETTXW(0.0f, 0.1f, 0.9f, 0.8f, 20, 0, 1, 1);
    } else {
      PAGEJ(LUSCRN);
    }
    for (std::string_view line :
         {"Enter 1 for TSTSWP, IX/Y/ZMON", "  ..  2 ..  solver settings",
          "  ..  3 ..  relaxation-factor settings", "  ..  4 to re-read top of Q1 file",
          "  ..  5 .. change print-out to screen", "  ..  6 ..   ..   pre-selected inputs",
          "  ..  7 .. evaluate phi(ix,iy,iz)", "  ..  8 .. print next output in RESULT",
          "S to skip any question"}) {
      d.say(line);
    }
    switch (choose(d)) {
      case 0: return;
      case 1: item1(d); break;
      case 2: item2(d); break;
      case 3: item3(d); break;
      case 4: GXRDQ1(); break;
      case 5: item5(d); break;
      case 6: item6(d); break;
      case 7: item7(d); break;
      case 8:
        if (item8(d, isweep)) return;
        break;
      default: return;
    }
  }
}

}  // namespace

void GXUSTR(int32_t iswstp, int32_t isweep, int32_t ithyd, int32_t istep, int32_t /*unused1*/,
            int32_t /*unused2*/) {
  NAMSUB = "GXUSTR";
  // Every line of the steering reaches the screen; the printed output is given back on every
  // way out.
  const ScopedWord print_unit(LUPRT, screen_unit());
  const Dialogue d(IGRFON > 0);
  if (steering.first_call) {
    first_call(d);
    return;
  }
  if (LUSCRN != steering.saved_print_unit) LUSCRN = steering.saved_print_unit;

  int32_t pressed = 0;
  char key = ' ';
  if (d.window()) {
    // A key arrives as a key-down and then its character: the poll goes on while events wait.
    gui::Message waiting;
    do {
      GETPNT(pressed, key);
    } while (pressed == 0 && gui::peek_message(waiting));
  } else {
    INKEY0(pressed, key);
  }
  if (pressed == 1) {
    if (key == ESCAPE || key == 'Q' || key == 'q') {
      error_stop(3);
    } else if (key == 'E' || key == 'e') {
      end_run(d, iswstp, ithyd, istep);
      return;
    } else if (key == 'C' || key == 'c' || key == 'S' || key == 's') {
      steering.state = -1;
      menu(d, isweep);
      return;
    } else {
      return;
    }
  }
  if (isweep % steering.NSWEEP != 0) return;
  if (steering.state == 0) {
    LSWEEP = iswstp + 1;
  } else if (steering.state > 0) {
    steering.NSWEEP = steering.state;
  } else {
    menu(d, isweep);
  }
}

}  // namespace braxo
