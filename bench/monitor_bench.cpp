// The run-time monitor's drawing on an 800 by 600 window: one update that adds the newest
// segment of four curves, one full redraw of 432 points of four curves with the table of
// figures, and one poll that finds a snapshot file (picture written as gxmoni.gif, monicurr).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "control/env/file_references.hpp"
#include "rundata/blocks.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/display/application.hpp"
#include "window/display/drawing.hpp"
#include "window/display/window_state.hpp"
#include "window/monitor/monitor_files.hpp"
#include "window/monitor/monitor_picture.hpp"
#include "window/monitor/monitor_state.hpp"
#include "window/monitor/run_time_monitor.hpp"

namespace {

using namespace braxo;

constexpr int32_t VARIABLES = 4;
constexpr int32_t POINTS = 432;

// The window as at start-up, the picture drawn off the window, and a history of four curves.
void open_monitor() {
  static bool open = false;
  if (open) return;
  open = true;
  window.class_name = PRODUCT_NAME;
  RegisterMainClass();
  InitDisplay(5);
  SetWindowTitleF(" picture");
  GRSTRT("SVGA-MSE", false, 0);
  SETXFM(0, 4096, 0, 3120, 0.0f, 1.0f, 0.0f, 1.0f);
  TINY = 1.0E-30f;
  GREAT = 1.0E10f;
  monitor.NTAB = VARIABLES;
  for (int32_t k = 1; k <= VARIABLES; ++k) {
    MONNAM[k] = "VAR";
    const float start[4] = {1.0E20f, -1.0E20f, 1.0E20f, -1.0E20f};
    for (int32_t q = -3; q <= 0; ++q) MONVAL[monitor_word(q, k)] = start[q + 3];
    MONRES[monitor_word(-1, k)] = MONRES[monitor_word(0, k)] = 1.0f;
    MONRES[monitor_word(-3, k)] = MONRES[monitor_word(-2, k)] = 0.0f;
    for (int32_t p = 1; p <= POINTS; ++p) {
      MONVAL[monitor_word(p, k)] = std::sin(0.01f * static_cast<float>(p * k));
      MONRES[monitor_word(p, k)] = std::exp(-0.02f * static_cast<float>(p)) * 10.0f;
    }
  }
  MONFRM(7, false, false, true);
  MONDRW(POINTS, POINTS, VARIABLES, true, true);
}

// The default layout (key column) and the table of figures, whose changing cells are redrawn.
void BM_MonitorSegmentUpdate(benchmark::State& state) {
  open_monitor();
  const bool figures = state.range(0) != 0;
  for (auto _ : state) MONDRW(POINTS, POINTS - 1, VARIABLES, false, figures);
}
BENCHMARK(BM_MonitorSegmentUpdate)->Arg(0)->Arg(1);

void BM_MonitorFullRedraw(benchmark::State& state) {
  open_monitor();
  for (auto _ : state) {
    MONFRM(7, false, false, true);
    MONDRW(POINTS, POINTS, VARIABLES, true, true);
  }
}
BENCHMARK(BM_MonitorFullRedraw);

void BM_MonitorSnapshotPoll(benchmark::State& state) {
  open_monitor();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "braxo-monitor-bench";
  std::filesystem::create_directories(dir);
  const std::filesystem::path start = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  { std::ofstream("snapshot") << "IX = 1\n"; }
  FREFTB[SNAPSHOT_REF].name = "stopjob";
  FREFTB[SNAPSHOT_REF].LU = 26;
  FREFTB[SNAPSHOT_REF].IOPEN = 2;
  FREFTB[SNAPSHOT_REF].ICLOSE = 1;  // kept: read at every poll
  NX = NY = NZ = 2;
  monitor.finished = false;
  MONPOL = 1;
  for (auto _ : state) monitor_poll();
  std::filesystem::current_path(start);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MonitorSnapshotPoll);

}  // namespace
