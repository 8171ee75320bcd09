// The default example's picture: the buoyant cavity, run as it stands, leaves the run-time
// monitor's picture gxmoni.gif, which the independent image reader decodes as the window: the
// curves of the pressure, the velocities and the temperature at the centre cell (left frame)
// and of their residuals (right frame), each in its own colour.
#include <gtest/gtest.h>

#include <string>

#include "support/case_directory.hpp"
#include "support/run_solver.hpp"
#include "support/test_readers.hpp"
#include "window/display/pillow.hpp"
#include "window/monitor/monitor_picture.hpp"

namespace braxo::testing_support {
namespace {

TEST(ExamplePicture, BuoyantCavityLeavesTheMonitorPictureOfItsFields) {
  BRAXO_NEEDS_PILLOW();
  CaseDirectory dir(CaseDirectory::installation_settings);
  dir.write_file("brxdat", read_text_file(std::string(BRAXO_SOURCE_TREE) +
                                          "/examples/buoyant_cavity/brxdat"));
  const SolverRun run = run_solver(dir, 120);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  ASSERT_TRUE(dir.has_file("gxmoni.gif"));
  const PillowImage image = decode_with_pillow(dir.path("gxmoni.gif"));
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.format, "GIF");
  EXPECT_EQ(image.mode, "P");
  // The window's size, from the installation's qelm.ini.
  EXPECT_EQ(image.width, 800);
  EXPECT_EQ(image.height, 600);
  ASSERT_EQ(image.indices.size(), static_cast<size_t>(image.width * image.height));
  // The two frames of curves fill the upper half of the picture, the values left and the
  // residuals right; the table variables are P1, U1, V1, H1 in that order, each curve drawn over
  // the sweeps of the run (hundreds of pixels), in its own colour.
  const char* names[] = {"P1", "U1", "V1", "H1"};
  for (int half = 0; half < 2; ++half) {
    int count[256] = {};
    for (int y = image.height / 10; y < image.height * 49 / 100; ++y)
      for (int x = half * image.width / 2; x < (half + 1) * image.width / 2; ++x)
        ++count[image.indices[static_cast<size_t>(y * image.width + x)]];
    for (int k = 1; k <= 4; ++k)
      EXPECT_GT(count[curve_colour(k)], 100)
          << names[k - 1] << (half == 0 ? ": no curve of values" : ": no curve of residuals");
  }
}

}  // namespace
}  // namespace braxo::testing_support
