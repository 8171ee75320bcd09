// Stand-in for the graphics interface until it is built: it keeps the device table that the
// drivers declare, passes every call to the driver of the device in use (back to the screen
// after a plotting device has ended), and hands every call but the capability query to the save
// file while that is open. The refresh and the pointer-state calls are its stand-ins too.
#include "window/graphics/graphics_interface.hpp"

#include <algorithm>
#include <array>

#include "window/console/graphics_call.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/save_file.hpp"
#include "window/display/screen_driver.hpp"

namespace braxo {

namespace {

constexpr int32_t SELECT_FUNCTION = 1;
constexpr int32_t END_FUNCTION = 4;
constexpr int32_t DEVICE_TABLE_FUNCTION = 16;
constexpr int32_t CAPABILITY_FUNCTION = 17;
constexpr int32_t POINTER_FUNCTION = 24;
constexpr int32_t REFRESH_FUNCTION = 25;
constexpr int32_t PLOTTING_MODE = 2;
constexpr int32_t NO_ANSWER = -1;
constexpr std::size_t NAME_CHARACTERS = 8;

template <typename T>
T get(std::span<T> a, int i) {
  return i >= 1 && static_cast<std::size_t>(i) <= a.size() ? a[static_cast<std::size_t>(i) - 1]
                                                            : T{};
}
template <typename T, typename V>
void put(std::span<T> a, int i, V v) {
  if (i >= 1 && static_cast<std::size_t>(i) <= a.size()) a[static_cast<std::size_t>(i) - 1] = v;
}

bool known_device(int32_t device) {
  return device >= 1 && device <= graphics_interface.devices;
}

// Function 16: every driver kind is asked for the devices it declares.
void device_table(std::span<int32_t> IARR, std::span<char> TEXT, std::span<Logical> LARR) {
  GraphicsInterfaceState& g = graphics_interface;
  g.trace_unit = get(IARR, 2);
  const bool debug = get(LARR, 1);
  std::array<char, INTERFACE_DEVICES * NAME_CHARACTERS> names;
  names.fill(' ');
  g.devices = 0;
  std::array<int32_t, INTERFACE_DEVICES + 1> kinds{};
  for (int32_t kind = 1; kind <= LAST_DRIVER_KIND; ++kind) {
    std::array<int32_t, 40> i{};
    i[0] = g.trace_unit;
    std::array<float, 5> x{}, y{};
    std::array<char, 132> t;
    t.fill(' ');
    std::array<Logical, 33> l{};
    l[1] = debug;
    l[2] = debug;
    int32_t f = DEVICE_TABLE_FUNCTION, ni = 40, nxy = 0, nc = 132, nl = 33, status = NO_ANSWER;
    SelectDriver(kind, f, i, ni, x, y, nxy, t, nc, l, nl, status);
    if (status == NO_ANSWER) continue;
    const int32_t declared = std::clamp<int32_t>(i[0], 0, 16);
    for (int32_t j = 1; j <= declared && g.devices < INTERFACE_DEVICES; ++j) {
      const int32_t d = ++g.devices;
      g.driver_of[d] = kind;
      kinds[static_cast<std::size_t>(d)] = i[static_cast<std::size_t>(j)];
      std::copy_n(t.begin() + (j - 1) * NAME_CHARACTERS, NAME_CHARACTERS,
                  names.begin() + (d - 1) * NAME_CHARACTERS);
    }
  }
  put(IARR, 1, g.devices);
  for (int32_t d = 1; d <= g.devices; ++d) put(IARR, 1 + d, kinds[static_cast<std::size_t>(d)]);
  std::copy_n(names.begin(), std::min(names.size(), TEXT.size()), TEXT.begin());
}

}  // namespace

int GRIFNO(int32_t& IFUNC, std::span<int32_t> IARR, int32_t& NI, std::span<float> X,
           std::span<float> Y, int32_t& NXY, std::span<char> TEXT, int32_t& NC,
           std::span<Logical> LARR, int32_t& NL, int32_t& ISTAT) {
  GraphicsInterfaceState& g = graphics_interface;
  if (LSVON && IFUNC != CAPABILITY_FUNCTION)
    return SVREC(IFUNC, IARR, NI, X, Y, NXY, TEXT, NC, LARR, NL, ISTAT);

  // The capability record, like every call, is the device's in use.
  int32_t driver = g.driver_in_use;
  switch (IFUNC) {
    case DEVICE_TABLE_FUNCTION:
      device_table(IARR, TEXT, LARR);
      ISTAT = 0;
      return 0;
    case SELECT_FUNCTION:
      if (const int32_t device = get(IARR, 1); known_device(device)) {
        g.plotting = get(IARR, 2) == PLOTTING_MODE;
        g.driver_in_use = driver = g.driver_of[device];
        if (!g.plotting) g.screen_driver_kind = driver;
      }
      break;
    default: break;
  }
  SelectDriver(driver, IFUNC, IARR, NI, X, Y, NXY, TEXT, NC, LARR, NL, ISTAT);
  // The end of a plot leaves the interface on the screen device again.
  if (IFUNC == END_FUNCTION && g.plotting) {
    g.plotting = false;
    g.driver_in_use = g.screen_driver_kind;
  }
  return 0;
}

void GRREFR() {
  call_graphics(REFRESH_FUNCTION);
  GRSTAT();
}

namespace {

void pointer_state(bool shown) {
  if (graphics_interface.pointer_shown == shown) return;
  graphics_interface.pointer_shown = shown;
  call_graphics(POINTER_FUNCTION, shown ? 1 : 0);
}

}  // namespace

void GRPTON() { pointer_state(true); }
void GRPTOF() { pointer_state(false); }

}  // namespace braxo
