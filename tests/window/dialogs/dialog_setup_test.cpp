// The dialogue library's set-up: the colour scheme of the device in use and the colour file.
#include "window/dialogs/dialog_setup.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "control/env/settings_files.hpp"
#include "control/env/tool_locations.hpp"
#include "platform/sys/sys.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/world_drawing.hpp"
#include "window/dialogs/dialog_fixture.hpp"

namespace braxo {
namespace {

using Scheme = std::array<int32_t, 10>;

Scheme scheme() {
  const DialogColours& c = colours();
  return {c.IBOXC, c.ITXTC, c.IOFFB, c.IOFFT, c.ILGHT, c.ISHDE, c.IUSEB, c.IWINTB, c.IWINTT, c.INBOX};
}

class DialogSetup : public testing_support::DialogTest {};

TEST_F(DialogSetup, TheScreenDeviceTakesThe256ColourSchemeAndItsFile) {
  // Comments only: the scheme's own colours.
  open_dialogs("* comment\n*IBOXC 3\n");
  EXPECT_EQ(scheme(), (Scheme{27, 0, 21, 17, 16, 40, 30, 2, 1, 1}));
  EXPECT_EQ(emblem_colours[0], 1);
  EXPECT_EQ(emblem_colours[1], 2);
  EXPECT_EQ(emblem_colours[2], 8);
  EXPECT_EQ(dialog.text_size, 1);
  EXPECT_EQ(dialog.W, 1.0f);
  EXPECT_EQ(tool_locations.listing_pattern.trimmed(), "/*");
  EXPECT_EQ(tool_locations.working_directory.trimmed(), sys::current_directory());

  // Later lines win; a blank or a comma parts keyword and value; the keyword is compared on 12
  // characters; a value that is no integer is stored as the word reader gives it.
  std::ofstream("colours.dat") <<
      "IBOXC 5\n"
      "IUSEB,44\n"
      "IBOXC   7\n"
      "IBOXCX 9\n"
      "NOTAWORD 3\n"
      "INBOX abc\n"
      "IWINTB 12,ignored\n";
  DLGINI();
  EXPECT_EQ(scheme(), (Scheme{7, 0, 21, 17, 16, 40, 44, 12, 1, 0}));
}

TEST_F(DialogSetup, AnotherDeviceTakesThe16ColourSchemeWithoutAFile) {
  open_dialogs();
  // VGAMOUSE: the colour file is not opened (its name would stop the run).
  graphics_device.IGRDEV = 1;
  prefix_settings.COLDAT = "no-such-file";
  dialog.ok_cancel = true;
  DLGINI();
  EXPECT_EQ(scheme(), (Scheme{7, 0, 15, 7, 15, 0, 8, 2, 1, 1}));
  EXPECT_EQ(emblem_colours[0], 15);
  EXPECT_EQ(emblem_colours[1], 12);
  EXPECT_EQ(emblem_colours[2], 10);
  EXPECT_FALSE(dialog.ok_cancel);
  // A device number past the table takes the first name, a plotter.
  graphics_device.IGRDEV = 8;
  DLGCOL();
  EXPECT_EQ(colours().IBOXC, 7);
}

}  // namespace
}  // namespace braxo
