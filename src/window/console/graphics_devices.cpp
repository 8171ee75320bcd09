// The device table, the start-up choice of the screen device, opening, capabilities and
// closing of the graphics.
#include "window/console/graphics_devices.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "window/console/command_input.hpp"
#include "window/console/graphics_call.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/keys.hpp"
#include "window/console/save_file.hpp"
#include "util/misc/text_words.hpp"
#include "window/console/world_coordinates.hpp"

namespace braxo {

namespace {

// Finds the graphics devices, opens one for drawing and loads what it can do into graphics_device,
// all through numbered functions of the graphics interface. At start-up GRSTRT resets the state,
// reads the device table, picks a screen, selects it, opens it and sends the window; the later
// steps use what the earlier ones stored. Opening also reads the capability record, from which the
// dialogue area takes its character sizes. Closing ends the picture first and then the graphics.
constexpr int32_t SELECT_FUNCTION = 1;
constexpr int32_t BEGIN_FUNCTION = 2;
constexpr int32_t END_PICTURE_FUNCTION = 3;
constexpr int32_t END_FUNCTION = 4;
constexpr int32_t CLEAR_FUNCTION = 7;
constexpr int32_t WINDOW_FUNCTION = 10;
constexpr int32_t DEVICE_TABLE_FUNCTION = 16;
constexpr int32_t CAPABILITY_FUNCTION = 17;
constexpr int32_t SCREEN_MODE = 1;
constexpr int32_t PLOTTING_MODE = 2;
constexpr std::size_t FILE_NAME_LENGTH = 80;
constexpr std::size_t ANSWER_LENGTH = 68;

bool screen_kind(int32_t kind) { return kind <= 2; }

// The console prompt of the start-up: the screen devices listed on the output unit, the number
// read from the input unit. The end of the input takes the first of them.
int32_t device_from_console() {
  const GraphicsDeviceState& d = graphics_device;
  std::vector<int32_t> screens;
  for (int32_t k = 1; k <= d.NGRDEV; ++k)
    if (screen_kind(d.GRDKND[k])) screens.push_back(k);
  if (screens.empty()) return 1;
  const int out = d.output_unit;
  const int in = d.input_unit;
  if (screens.size() == 1) {
    recio::write_list(out, {"Press RETURN to continue."});
    std::string ignored;
    recio::read_line(in, ignored);
    return screens.front();
  }
  recio::write_line(out, "");
  recio::write_line(out, " The following plotting devices are available :-");
  recio::write_line(out, "");
  // The numbers shown count the screens alone. With screens at table positions 1 and 3 the user
  // sees 1 and 2, and the answer 2 returns 3.
  for (std::size_t k = 0; k < screens.size(); ++k)
    recio::write_formatted(out, "(1X,I3,1X,A8)",
                           {static_cast<int32_t>(k + 1), d.GRDNAM[screens[k]].view()});
  for (;;) {
    recio::write_line(out, "Enter number of desired device :");
    std::string answer;
    if (recio::read_line(in, answer) != recio::IO_OK) {
      recio::write_formatted(out, "(A,I3,1X,A8,A)",
                             {"End of input: device", 1, d.GRDNAM[screens.front()].view(),
                              " taken."});
      return screens.front();
    }
    answer.resize(ANSWER_LENGTH, ' ');
    int32_t n = 0;
    // BN skips blanks in the three-column field, so the padded answer "2" reads as 2 and not as
    // 200. The range test comes last, once n has been read.
    if (ISINTG(answer) &&
        recio::read_internal(std::string_view(answer).substr(0, 3), "(BN,I3)", {n}) ==
            recio::IO_OK &&
        n >= 1 && n <= static_cast<int32_t>(screens.size()))
      return screens[static_cast<std::size_t>(n - 1)];
    recio::write_line(out, "Not a valid answer !");
  }
}

}  // namespace

// Does not touch the device table, IGRDEV or the device window, which GRSTRT fills in its later
// steps. The console units must be set before GRDTAB, which sends them to the interface.
void GRINIT() {
  GraphicsDeviceState& d = graphics_device;
  d.IXCMIN = d.IXCMAX = d.IYCMIN = d.IYCMAX = 0;
  std::fill(std::begin(d.capability_words), std::end(d.capability_words), 0);
  std::fill(std::begin(d.capability_x), std::end(d.capability_x), 0.0f);
  std::fill(std::begin(d.capability_y), std::end(d.capability_y), 0.0f);
  d.default_colour = d.current_colour = d.second_colour = 0;
  d.lowest_colour = d.highest_colour = 0;
  d.aspect_word = 0.0f;
  std::fill(std::begin(d.char_width), std::end(d.char_width), 0.0f);
  std::fill(std::begin(d.char_height), std::end(d.char_height), 0.0f);
  WRDTAB.NCMDWD = 0;
  std::fill(std::begin(WRDTAB.LCMDWD), std::end(WRDTAB.LCMDWD), 0);
  WRDTAB.IWDERR = 0;
  world_mapping = WorldMapping{};
  LSVON = false;
  LECHO = false;
  d.input_unit = 5;
  d.output_unit = 6;
  d.interface_debug = false;
}

void GRDTAB(int32_t IDBG) {
  GraphicsDeviceState& d = graphics_device;
  d.interface_debug = IDBG != 0;
  // The words serve both ways: the two console units go in, then the device count comes back in
  // word 0 and the kind of device k in word k.
  std::array<int32_t, CAPABILITY_WORDS> iarr{};
  iarr[0] = d.input_unit;
  iarr[1] = d.output_unit;
  std::array<char, 132> names;
  names.fill(' ');
  // The interface's debug set-up fills 33 switches (interface, driver, all, functions 1..30).
  std::array<Logical, 33> larr{};
  larr[0] = d.interface_debug;
  GraphicsArguments a;
  a.iarr = iarr;
  a.text = names;
  a.nc = static_cast<int32_t>(names.size());
  a.larr = larr;
  call_graphics(DEVICE_TABLE_FUNCTION, a);
  // The clamp bounds the loop below: 16 names of 8 characters take 128 of the 132 in names, and
  // GRDNAM and GRDKND have indexes up to 16.
  d.NGRDEV = std::clamp<int32_t>(iarr[0], 0, MAX_GRAPHICS_DEVICES);
  for (int32_t k = 1; k <= d.NGRDEV; ++k) {
    d.GRDKND[k] = iarr[static_cast<std::size_t>(k)];
    d.GRDNAM[k] = std::string_view(names.data() + (k - 1) * DEVICE_NAME_LENGTH,
                                   DEVICE_NAME_LENGTH);
  }
}

void GRSTRT(std::string_view NAME, bool LFLAG, int32_t IDBG) {
  GRINIT();
  GRDTAB(IDBG);
  GraphicsDeviceState& d = graphics_device;
  const FixedText<DEVICE_NAME_LENGTH> wanted(NAME);
  int32_t chosen = 0;
  if (!trim_right(NAME).empty()) {
    // Only screens can match, so the name of a plotting device counts as unknown. Of equal names
    // the first wins.
    for (int32_t k = 1; k <= d.NGRDEV && chosen == 0; ++k)
      if (screen_kind(d.GRDKND[k]) && d.GRDNAM[k] == wanted) chosen = k;
  }
  // NGRDEV counts plotting devices too, so one screen beside one plotter still goes through the
  // console, where the user is only asked for RETURN.
  if (chosen == 0) chosen = d.NGRDEV < 2 ? 1 : device_from_console();
  d.IGRDEV = chosen;
  d.selection_word = !LFLAG;
  GRSEL();
  GRBEGN(d.IGRDEV);
  GRWIND();
}

void GRSEL() {
  GraphicsDeviceState& d = graphics_device;
  const bool known = d.IGRDEV >= 1 && d.IGRDEV <= d.NGRDEV;
  // A number outside the table is selected as a screen; testing known first also keeps the GRDKND
  // lookup in range.
  const int32_t mode = !known || screen_kind(d.GRDKND[d.IGRDEV]) ? SCREEN_MODE : PLOTTING_MODE;
  std::array<int32_t, 2> iarr{d.IGRDEV, mode};
  std::array<Logical, 1> larr{Logical(d.selection_word)};
  GraphicsArguments a;
  a.iarr = iarr;
  a.larr = larr;
  call_graphics(SELECT_FUNCTION, a);
  d.IGRDEV = iarr[0];
}

// IDEV must already be in IGRDEV, because GRSTAT asks about that field and not about the argument.
// set_dialogue_area comes last since it reads the character sizes GRSTAT stores.
void GRBEGN(int32_t IDEV) {
  call_graphics(BEGIN_FUNCTION, IDEV, SCREEN_MODE);
  IGRFON = 1;
  GRSTAT();
  set_dialogue_area();
}

void GRFILE(int32_t IDEV, std::string_view FILE) {
  std::array<int32_t, 2> iarr{IDEV, PLOTTING_MODE};
  FixedText<FILE_NAME_LENGTH> name(FILE);
  GraphicsArguments a;
  a.iarr = iarr;
  a.text = name.c;
  a.nc = static_cast<int32_t>(FILE_NAME_LENGTH);
  call_graphics(BEGIN_FUNCTION, a);
  GRSTAT();
}

void GRSTAT() {
  GraphicsDeviceState& d = graphics_device;
  std::array<int32_t, CAPABILITY_WORDS> iarr{};
  iarr[0] = d.IGRDEV;
  std::array<float, CAPABILITY_REALS> x{}, y{};
  GraphicsArguments a;
  a.iarr = iarr;
  a.x = x;
  a.y = y;
  a.nxy = CAPABILITY_REALS;
  // Starts as failed, so that a call nobody answers does not pass for a good record of zeros.
  a.status = 1;
  // A device that does not answer leaves the state as it was.
  if (call_graphics(CAPABILITY_FUNCTION, a) != 0) return;
  // Shifts to 1-based positions: iarr[1] lands in capability_words[2], the default colour.
  std::copy(iarr.begin(), iarr.end(), d.capability_words + 1);
  std::copy(x.begin(), x.end(), d.capability_x + 1);
  std::copy(y.begin(), y.end(), d.capability_y + 1);
  const int32_t* w = d.capability_words;
  d.default_colour = w[CAP_DEFAULT_COLOUR];
  d.current_colour = d.default_colour;
  d.second_colour = w[CAP_SECOND_COLOUR];
  d.lowest_colour = w[CAP_LOWEST_COLOUR];
  d.highest_colour = w[CAP_HIGHEST_COLOUR];
  d.aspect_word = d.capability_x[CAP_ASPECT];
  // For size class 2, flag 1 takes the width and height from integer words 12 and 16, flag -1 from
  // x and y word 3. With another flag the old sizes stay.
  for (int s = 1; s <= TEXT_SIZE_CLASSES; ++s) {
    if (w[CAP_SIZE_FLAG] == 1) {
      d.char_width[s] = static_cast<float>(w[CAP_INTEGER_WIDTHS + s]);
      d.char_height[s] = static_cast<float>(w[CAP_INTEGER_HEIGHTS + s]);
    } else if (w[CAP_SIZE_FLAG] == -1) {
      d.char_width[s] = d.capability_x[1 + s];
      d.char_height[s] = d.capability_y[1 + s];
    }
  }
}

void GRWIND() {
  GraphicsDeviceState& d = graphics_device;
  d.device_x0 = d.IXCMIN = 0;
  d.device_x1 = d.IXCMAX = DEVICE_WINDOW_X;
  d.device_y0 = d.IYCMIN = 0;
  d.device_y1 = d.IYCMAX = DEVICE_WINDOW_Y;
  GRSWIN();
}

void GRSWIN() {
  const GraphicsDeviceState& d = graphics_device;
  call_graphics(WINDOW_FUNCTION, d.device_x0, d.device_x1, d.device_y0, d.device_y1);
}

void GRCLR() { call_graphics(CLEAR_FUNCTION); }

void GRPAGE() {
  // Cleared before the call, so the graphics already count as closed while the interface ends the
  // picture.
  IGRFON = 0;
  call_graphics(END_PICTURE_FUNCTION, graphics_device.IGRDEV);
}

void GRENDS() { call_graphics(END_FUNCTION); }

void GRCLZZ() {
  GRPAGE();
  GRENDS();
}

}  // namespace braxo
