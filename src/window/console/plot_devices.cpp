// The plotting devices: their list, the user's choice, opening on a plot file and the return to
// the screen device.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "window/console/command_input.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/graphics_state.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {

namespace {

// Switches drawing from the screen to a plotting device and back. PLTOPN finds a device by name
// and PLTDEV lets the user choose one; both end in open_plotting_device, which keeps the screen's
// device number before it selects the new device. PLTEND runs PLTDEV with option 2, which closes
// the plot and puts the kept number back.
constexpr std::string_view DEVICE_FILE = "DEV";  // the file of a kind-3 device
constexpr int32_t USER_FILE_KIND = 4;

bool plotting_kind(int32_t kind) { return kind > 2; }

void open_plotting_device(int32_t device, std::string_view file) {
  // The interface goes back to the screen at the plot's end; so does the device number.
  graphics_device.screen_device = graphics_device.IGRDEV;
  // Set after the old number has been kept and before GRSEL, which is given no device number of
  // its own.
  graphics_device.IGRDEV = device;
  GRSEL();
  GRFILE(device, file);
  GRSWIN();
  GRCLR();
}

// The word count is tested first, so an empty answer matches nothing.
bool first_word_is(std::string_view text) { return WRDTAB.NCMDWD >= 1 && WRDEQ(1, text); }

}  // namespace

// Option 2 ends the plot and leaves IRES alone; any other option opens one. IRES is then the place
// in the offered list counted from 1, 0 when the user gives up with "/", or -1 when there is
// nothing to offer.
void PLTDEV(int32_t IOPT, int32_t& IRES) {
  GraphicsDeviceState& d = graphics_device;
  if (IOPT == 2) {
    GRPAGE();
    GRENDS();
    // A kept number of 0 means that no screen device is waiting to come back, so the current one
    // stays.
    if (d.screen_device != 0) d.IGRDEV = d.screen_device;
    d.screen_device = 0;
    GRSTAT();
    GRSWIN();
    IGRFON = 1;
    return;
  }
  IRES = 0;
  std::vector<int32_t> plotting;
  for (int32_t k = 1; k <= d.NGRDEV; ++k)
    if (d.GRDKND[k] == 3 || d.GRDKND[k] == 4) plotting.push_back(k);
  if (d.NGRDEV == 1 || plotting.empty()) {
    PROMPT("No plotting device available");
    IRES = -1;
    return;
  }
  int32_t device = 0;
  if (plotting.size() == 1) {
    device = plotting.front();
    IRES = 1;
  } else {
    PROMPT(" The following plotting devices are available :-");
    PROMPT(" ");
    for (std::size_t k = 0; k < plotting.size(); ++k)
      PROMPT(recio::format_text("(1X,I3,1X,A8)",
                                {static_cast<int32_t>(k + 1), d.GRDNAM[plotting[k]].view()}));
    const int32_t p = static_cast<int32_t>(plotting.size());
    while (device == 0) {
      PROMPT("Enter number of desired device :");
      GETCMD();
      if (first_word_is("/")) return;
      const int32_t n = WRDINT(1);
      // The answer counts plotting devices, not all devices. If devices 2, 5 and 7 can plot, the
      // answer 2 opens device 5 and IRES becomes 2.
      if (WRDERR() == 0 && WRDTAB.NCMDWD > 0 && n >= 1 && n <= p) {
        device = plotting[static_cast<std::size_t>(n - 1)];
        IRES = n;
      } else {
        PROMPT("Not a valid answer !");
      }
    }
  }
  std::string file(DEVICE_FILE);
  if (d.GRDKND[device] == USER_FILE_KIND) {
    PROMPT("Plot file name ??");
    GETCMD();
    while (WRDTAB.NCMDWD == 0) {
      PROMPT("Please enter name, or / to abort...");
      PROMPT("Plot file name ??");
      GETCMD();
    }
    if (first_word_is("/")) {
      IRES = 0;  // nothing was opened
      return;
    }
    file = WRDTAB.CMDWRD[1].view();
  }
  open_plotting_device(device, file);
}

// A blank name, a name that matches no plotting device, or a match that needs a file when FILE is
// blank all end in the user's choice.
void PLTOPN(std::string_view NAME, std::string_view FILE) {
  int32_t ires = 0;
  if (trim_right(NAME).empty()) {
    PLTDEV(1, ires);
    return;
  }
  const GraphicsDeviceState& d = graphics_device;
  const FixedText<DEVICE_NAME_LENGTH> wanted(NAME);
  for (int32_t k = 1; k <= d.NGRDEV; ++k) {
    if (!plotting_kind(d.GRDKND[k]) || !(d.GRDNAM[k] == wanted)) continue;
    if (d.GRDKND[k] == 3) {
      open_plotting_device(k, DEVICE_FILE);
      return;
    }
    // A device that plots to the user's file is passed over without one.
    if (!trim_right(FILE).empty()) {
      open_plotting_device(k, FILE);
      return;
    }
  }
  PLTDEV(1, ires);
}

void PLTLST(int32_t& N, std::span<FixedText<8>> NAMES, std::span<int32_t> KINDS) {
  const GraphicsDeviceState& d = graphics_device;
  N = 0;
  for (int32_t k = 1; k <= d.NGRDEV; ++k) {
    if (!plotting_kind(d.GRDKND[k])) continue;
    const std::size_t i = static_cast<std::size_t>(N++);
    // N goes on counting when a span is full, so it can exceed the number of entries filled in.
    if (i < NAMES.size()) NAMES[i] = d.GRDNAM[k];
    if (i < KINDS.size()) KINDS[i] = d.GRDKND[k];
  }
}

void PLTEND() {
  int32_t ires = 0;
  PLTDEV(2, ires);
}

}  // namespace braxo
