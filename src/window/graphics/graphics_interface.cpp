// The graphics interface: the device table, the primary and secondary devices, the hand-over to
// the drivers and the "vgi>" traces.
#include "window/graphics/graphics_interface.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/recio/recio.hpp"
#include "window/console/save_file.hpp"
#include "window/display/argument_elements.hpp"

namespace braxo {

namespace {

// Routes each numbered graphics call to the driver of the current device and keeps the table that
// says which driver owns which device. Function 16 has to come first: it runs the debug set-up,
// empties the table and lets the drivers fill it through DEVTBL. Function 1 then turns a table
// slot into a driver number and a position, and later calls follow that choice. A device selected
// in secondary mode sets the earlier one aside until function 4 has been passed on.
constexpr int32_t SELECT_FUNCTION = 1;
constexpr int32_t BEGIN_FUNCTION = 2;
constexpr int32_t END_FUNCTION = 4;
constexpr int32_t DEVICE_TABLE_FUNCTION = 16;
constexpr int32_t CAPABILITY_FUNCTION = 17;
constexpr int32_t PRIMARY_MODE = 1;
constexpr int32_t SECONDARY_MODE = 2;
constexpr int32_t TABLE_LOOP_END = LAST_DRIVER_KIND + 1;  // IDRIV after the table's loop
constexpr std::size_t NAME_LENGTH = 8;
constexpr std::size_t NAMES_TEXT = 132;  // the character data of function 16
// Word 0 takes the debug unit in and brings the device count back, which leaves 39 words for class
// codes.
constexpr std::size_t DRIVER_WORDS = 40;

using Items = std::vector<recio::OutItem>;

void trace_line(const Items& items) {
  recio::write_list(graphics_interface.debug_unit, std::span<const recio::OutItem>(items));
}

bool traced(int32_t function) {
  return function >= 1 && function <= LAST_DRIVER_KIND && graphics_interface.trace[function];
}

// A length as the traces print it: negative lengths as 0, and no more than the array holds.
template <typename T>
std::span<T> shown(std::span<T> a, int32_t length) {
  return first_elements(a, length);
}

std::vector<int32_t> logical_words(std::span<Logical> a) {
  std::vector<int32_t> words;
  for (const Logical& l : a) words.push_back(l.word);
  return words;
}

// The six lines before a traced function reaches its driver.
void trace_arguments(int32_t f, std::span<int32_t> IARR, int32_t ILEN, std::span<float> RA1,
                     std::span<float> RA2, int32_t IRLEN, std::span<char> CH, int32_t CHLEN,
                     std::span<Logical> LARR, int32_t LLEN) {
  const GraphicsInterfaceState& g = graphics_interface;
  const std::span<int32_t> i = shown(IARR, ILEN);
  const std::span<float> x = shown(RA1, IRLEN);
  const std::span<float> y = shown(RA2, IRLEN);
  const std::span<char> c = shown(CH, CHLEN);
  const std::vector<int32_t> l = logical_words(shown(LARR, LLEN));
  trace_line({"vgi> f", f, ", IDEV,IDRIV,DEVID=", g.IDEV, g.IDRIV, g.DEVID});
  trace_line({"vgi> f", f, ", ILEN,IARR=", std::max(ILEN, 0), std::span<const int32_t>(i)});
  trace_line({"vgi> f", f, ", IRLEN,RA1=", std::max(IRLEN, 0), std::span<const float>(x)});
  trace_line({"vgi> f", f, ", IRLEN,RA2=", std::max(IRLEN, 0), std::span<const float>(y)});
  trace_line({"vgi> f", f, ", CHLEN,CH=", std::max(CHLEN, 0), std::string_view(c.data(), c.size())});
  trace_line({"vgi> f", f, ", LLEN,LARR=", std::max(LLEN, 0),
              recio::OutItem::logical_words(std::span<const int32_t>(l))});
}

bool known_slot(int32_t slot) { return slot >= 1 && slot <= graphics_interface.NDVTOT; }

// Function 16: the debug set-up, the interface's own trace switches, then every driver number
// asked for its devices.
void device_table(std::span<int32_t> IARR, std::span<char> CH, std::span<Logical> LARR,
                  int32_t LLEN) {
  GraphicsInterfaceState& g = graphics_interface;
  // The set-up works on all 33 switches, whatever the caller's array holds; the caller gets
  // back what its array has room for.
  std::array<Logical, DEBUG_SWITCHES> switches{};
  switches[0] = element_of(LARR, 1);
  // IARR(1) and IARR(2) are the console's input and output units here, and must be read before the
  // device count goes into IARR(1) below. GRIDBG sets debug_unit to the output unit even when no
  // set-up is asked for.
  GRIDBG(switches, DEBUG_SWITCHES, g.debug_unit, element_of(IARR, 1), element_of(IARR, 2));
  const std::span<Logical> back = first_elements(LARR, LLEN);
  std::copy_n(switches.begin(), std::min(back.size(), switches.size()), back.begin());

  std::fill(std::begin(g.trace), std::end(g.trace), false);
  if (switches[0] && switches[2]) {
    std::fill(std::begin(g.trace) + 1, std::end(g.trace), true);
  } else if (switches[0]) {
    // The answers for single functions start at LARR(4), index 3, so function k sits at index k +
    // 2: function 16 is read from switches[18].
    for (int k = 1; k <= LAST_DRIVER_KIND; ++k) g.trace[k] = switches[static_cast<std::size_t>(k + 2)];
  }
  if (traced(DEVICE_TABLE_FUNCTION) && switches[0])
    trace_line({"vgi> f16 entry, DBG,DBG2=", static_cast<bool>(switches[0]),
                static_cast<bool>(switches[1])});

  g.NDVTOT = 0;
  for (int32_t driver = 1; driver <= LAST_DRIVER_KIND; ++driver) {
    // Fresh words and blank names for each driver number: one that supplies no names leaves them
    // blank, and the test after the call skips it on that ground.
    std::array<int32_t, DRIVER_WORDS> words{};
    words[0] = g.debug_unit;
    std::array<char, NAMES_TEXT> names;
    names.fill(' ');
    std::array<float, 5> x{}, y{};
    int32_t f = DEVICE_TABLE_FUNCTION, ni = static_cast<int32_t>(DRIVER_WORDS), nxy = 0;
    int32_t nc = static_cast<int32_t>(NAMES_TEXT), nl = DEBUG_SWITCHES, status = 0;
    SelectDriver(driver, f, words, ni, x, y, nxy, names, nc, switches, nl, status);
    if (traced(DEVICE_TABLE_FUNCTION))
      trace_line({"vgi> called f16 interface ", driver, ", NDVC=", words[0]});
    if (trim_right(std::string_view(names.data(), names.size())).empty()) continue;
    DEVTBL(driver, words[0], std::span<const int32_t>(words).subspan(1), names);
  }
  g.IDRIV = TABLE_LOOP_END;
  if (traced(DEVICE_TABLE_FUNCTION)) trace_line({"vgi> f16, NDVTOT=", g.NDVTOT});

  // The count goes to IARR(1), the class codes from IARR(2) on, and the names are packed eight
  // characters each, so device 2 has CH(9) to CH(16). What the caller's arrays cannot hold is
  // dropped.
  set_element_of(IARR, 1, g.NDVTOT);
  for (int32_t k = 1; k <= g.NDVTOT; ++k) {
    set_element_of(IARR, 1 + k, g.ID[k]);
    for (std::size_t j = 0; j < NAME_LENGTH; ++j)
      set_element_of(CH, static_cast<int>(NAME_LENGTH) * (k - 1) + static_cast<int>(j) + 1,
                     g.DEVNAM[k][j]);
  }
}

// Function 1: the device IARR(1) of the table becomes current; mode IARR(2) 2 keeps the primary
// device to go back to. A slot outside the table changes nothing.
bool select_device(std::span<int32_t> IARR) {
  GraphicsInterfaceState& g = graphics_interface;
  const int32_t slot = element_of(IARR, 1);
  if (!known_slot(slot)) return false;
  const bool trace = traced(DEVICE_TABLE_FUNCTION);
  const int32_t mode = element_of(IARR, 2);
  if (mode == PRIMARY_MODE) {
    g.IMODE = PRIMARY_MODE;
    if (trace) trace_line({"vgi> f1, primary mode, set imode to 1"});
  } else if (mode == SECONDARY_MODE) {
    // The current values have to be saved before the new slot replaces them below. A mode other
    // than 1 or 2 leaves IMODE and the saved values as they were.
    g.IMODE = SECONDARY_MODE;
    g.primary_IDEV = g.IDEV;
    g.primary_IDRIV = g.IDRIV;
    g.primary_DEVID = g.DEVID;
    if (trace)
      trace_line({"vgi> f1, secondary mode,", " saved primary values=", g.IDEV, g.IDRIV, g.DEVID});
  }
  g.IDEV = slot;
  // Undoes the coding made in DEVTBL: 115 gives driver 115 / 16 = 7 and position 115 - 112 = 3. It
  // works because a position stays below 16.
  g.IDRIV = g.IDEVP[slot] / DEVICE_POSITIONS;
  g.DEVID = g.IDEVP[slot] - DEVICE_POSITIONS * g.IDRIV;
  if (trace) trace_line({"vgi> f1, set IDEV,IDRIV,DEVID=", g.IDEV, g.IDRIV, g.DEVID});
  // The same IARR goes on to the driver, which is addressed by the position in its own list and
  // not by the table slot.
  set_element_of(IARR, 1, g.DEVID);
  return true;
}

// Puts back only the interface's own values; no driver is called.
void restore_primary() {
  GraphicsInterfaceState& g = graphics_interface;
  g.IDEV = g.primary_IDEV;
  g.IDRIV = g.primary_IDRIV;
  g.DEVID = g.primary_DEVID;
  g.IMODE = PRIMARY_MODE;
  if (traced(DEVICE_TABLE_FUNCTION)) {
    trace_line({"vgi> did f4, secondary mode,", " restored primary values=", g.IDEV, g.IDRIV,
                g.DEVID});
    trace_line({"vgi> f4, reset imode to 1"});
  }
}

}  // namespace

// A name declared by an earlier driver keeps its first owner. Skipped names still count in the
// position, so it stays the driver's own numbering: if its second name is a duplicate, the third
// is still coded with position 3.
void DEVTBL(int32_t DRIVER, int32_t COUNT, std::span<const int32_t> CODES,
            std::span<const char> NAMES) {
  GraphicsInterfaceState& g = graphics_interface;
  const bool trace = traced(DEVICE_TABLE_FUNCTION);
  // Positions from 16 on cannot be coded beside the driver number; names only as far as given.
  const int32_t count = std::min<int32_t>(
      {COUNT, DEVICE_POSITIONS - 1, static_cast<int32_t>(NAMES.size() / NAME_LENGTH)});
  for (int32_t i = 1; i <= count; ++i) {
    const FixedText<NAME_LENGTH> name(
        std::string_view(NAMES.data() + (i - 1) * NAME_LENGTH, NAME_LENGTH));
    bool duplicate = false;
    for (int32_t k = 1; k <= g.NDVTOT && !duplicate; ++k) duplicate = g.DEVNAM[k] == name;
    if (duplicate) {
      if (trace) trace_line({"vgi> f16 int.2, duplicate device id=", name.view()});
      continue;
    }
    // A full table drops further devices without a status; the loop goes on, so later duplicates
    // are still traced.
    if (g.NDVTOT >= INTERFACE_DEVICES) continue;
    const int32_t slot = ++g.NDVTOT;
    g.IDEVP[slot] = DRIVER * DEVICE_POSITIONS + i;
    g.ID[slot] = element_of(CODES, i);
    g.DEVNAM[slot] = name;
    if (trace) trace_line({"vgi> f16 int.2, ID,DEVNAM,IDEVP=", slot, name.view(), g.IDEVP[slot]});
  }
  if (trace) trace_line({"vgi> f16 end of interface ", DRIVER, ", ID=", g.NDVTOT + 1});
}

// Only a call that passes the LSVON test, the function 16 branch, the range test and the selection
// gets as far as a driver. The return value is 0 unless SVREC supplies its own; the outcome is in
// ISTAT.
int GRINTF(int32_t& IFUN, std::span<int32_t> IARR, int32_t& ILEN, std::span<float> RA1,
           std::span<float> RA2, int32_t& IRLEN, std::span<char> CH, int32_t& CHLEN,
           std::span<Logical> LARR, int32_t& LLEN, int32_t& ISTAT) {
  GraphicsInterfaceState& g = graphics_interface;
  if (LSVON && IFUN != CAPABILITY_FUNCTION)
    return SVREC(IFUN, IARR, ILEN, RA1, RA2, IRLEN, CH, CHLEN, LARR, LLEN, ISTAT);
  if (IFUN == DEVICE_TABLE_FUNCTION) {
    device_table(IARR, CH, LARR, LLEN);
    ISTAT = 0;
    return 0;
  }
  if (IFUN < 1 || IFUN > LAST_DRIVER_KIND) {
    ISTAT = 3;
    return 0;
  }
  // Selection comes before the trace and the dispatch, so function 1 itself already goes to the
  // new device's driver. An unknown slot ends the call and keeps the current device.
  if (IFUN == SELECT_FUNCTION && !select_device(IARR)) {
    ISTAT = 1;
    return 0;
  }
  if (IFUN == BEGIN_FUNCTION) g.IDEV = element_of(IARR, 1);
  if (IFUN == CAPABILITY_FUNCTION) {
    // Replaces whatever the caller put in IARR(1), so the question put to the driver is about the
    // current device.
    set_element_of(IARR, 1, g.DEVID);
    if (traced(CAPABILITY_FUNCTION)) trace_line({"vgi> f17, IARR(1)=", g.DEVID});
  }
  if (traced(IFUN)) trace_arguments(IFUN, IARR, ILEN, RA1, RA2, IRLEN, CH, CHLEN, LARR, LLEN);
  // Before a device is chosen no driver answers.
  if (graphics_driver_exists(g.IDRIV)) {
    SelectDriver(g.IDRIV, IFUN, IARR, ILEN, RA1, RA2, IRLEN, CH, CHLEN, LARR, LLEN, ISTAT);
  } else {
    ISTAT = 1;
  }
  if (traced(DEVICE_TABLE_FUNCTION)) trace_line({"vgi> at 2222, ifun,imode=", IFUN, g.IMODE});
  // Tested after the dispatch, because function 4 must still reach the secondary driver; restoring
  // earlier would send it to the primary one.
  if (g.IMODE == SECONDARY_MODE && IFUN == END_FUNCTION) restore_primary();
  return 0;
}

}  // namespace braxo
