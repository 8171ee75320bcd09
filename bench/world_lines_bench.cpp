// Lines in world coordinates through the whole path, DRWLIN (mapping and clipping), the
// graphics interface and the screen driver, against DrawLineF drawing the same pixels: 10^5
// lines of about 100 pixels on an 800 by 600 picture, half of them cut at the window's edge.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gui/raster.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/console/world_drawing.hpp"
#include "window/display/drawing.hpp"
#include "window/display/screen_driver.hpp"
#include "window/display/window_state.hpp"

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int LINES = 100000;

struct WorldLine {
  float x1, y1, x2, y2;
};
struct PixelLine {
  int32_t x1, y1, x2, y2;
};

struct Lines {
  std::vector<WorldLine> world;
  std::vector<PixelLine> pixels;  // the same lines as the screen draws them after clipping
};

void device_to_pixel(float x, float y, int32_t& px, int32_t& py) {
  braxo::DeviceToPixel(x, y, px, py);
}

// Lines of about 100 pixels (510 device units across, 520 up): inside lines in every direction,
// and lines leaving the window to the right or the top, which clipping cuts at the edge (and,
// with its inner end first, draws from the edge back).
Lines make_lines() {
  Lines l;
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < LINES; ++k) {
    const float span = 500.0f + 100.0f * unit(random);
    WorldLine w{};
    PixelLine p{};
    if (k % 2 == 0) {
      const float angle = 6.2831853f * unit(random);
      w.x1 = 600.0f + 2800.0f * unit(random);
      w.y1 = 600.0f + 1900.0f * unit(random);
      w.x2 = w.x1 + span * std::cos(angle);
      w.y2 = w.y1 + span * std::sin(angle);
      device_to_pixel(w.x1, w.y1, p.x1, p.y1);
      device_to_pixel(w.x2, w.y2, p.x2, p.y2);
    } else if (k % 4 == 1) {
      w.x1 = 4096.0f - 0.5f * span;
      w.y1 = 100.0f + 2900.0f * unit(random);
      w.x2 = w.x1 + span;
      w.y2 = w.y1;
      device_to_pixel(4096.0f, w.y1, p.x1, p.y1);
      device_to_pixel(w.x1, w.y1, p.x2, p.y2);
    } else {
      w.x1 = 100.0f + 3900.0f * unit(random);
      w.y1 = 3120.0f - 0.5f * span;
      w.x2 = w.x1;
      w.y2 = w.y1 + span;
      device_to_pixel(w.x1, 3120.0f, p.x1, p.y1);
      device_to_pixel(w.x1, w.y1, p.x2, p.y2);
    }
    // World units are device units here.
    l.world.push_back(w);
    l.pixels.push_back(p);
  }
  return l;
}

struct Screen {
  braxo::gui::Surface picture{WIDTH, HEIGHT};
  Screen() {
    // The screen device chosen as a run chooses it; without a device no driver answers.
    static const bool started = [] {
      braxo::GRSTRT("SVGA-MSE", false, 0);
      return true;
    }();
    (void)started;
    braxo::window.WindowDC = {true, &picture};
    braxo::window.DrawDC = &braxo::window.WindowDC;
    braxo::screen_driver.XMAX = WIDTH - 1;
    braxo::screen_driver.YMAX = HEIGHT - 1;
    braxo::SETXFM(0, 4096, 0, 3120, 0.0f, 4096.0f, 0.0f, 3120.0f);
    braxo::GraphicsDeviceState& d = braxo::graphics_device;
    d.IXCMIN = 0;
    d.IXCMAX = 4096;
    d.IYCMIN = 0;
    d.IYCMAX = 3120;
  }
};

const Lines& lines() {
  static const Lines l = make_lines();
  return l;
}

void draw_world(const Lines& l, int32_t colour) {
  for (const WorldLine& w : l.world) braxo::DRWLIN(w.x1, w.y1, w.x2, w.y2, 0, colour, true);
}
void draw_pixels(const Lines& l, int32_t colour) {
  for (const PixelLine& p : l.pixels) braxo::DrawLineF(p.x1, p.y1, p.x2, p.y2, colour);
}

// Each line in its own colour, so that a line drawn wrongly shows in the comparison.
bool same_pixels() {
  Screen s;
  const Lines& l = lines();
  for (std::size_t k = 0; k < l.world.size(); ++k) {
    const WorldLine& w = l.world[k];
    braxo::DRWLIN(w.x1, w.y1, w.x2, w.y2, 0, static_cast<int32_t>(k % 250 + 2), true);
  }
  braxo::gui::Surface through = s.picture;
  braxo::gui::fill_rect(s.picture, 0, 0, WIDTH, HEIGHT, 0);
  for (std::size_t k = 0; k < l.pixels.size(); ++k) {
    const PixelLine& p = l.pixels[k];
    braxo::DrawLineF(p.x1, p.y1, p.x2, p.y2, static_cast<int32_t>(k % 250 + 2));
  }
  return std::memcmp(through.row(0), s.picture.row(0), WIDTH * HEIGHT) == 0;
}

void BM_DrwlinThroughTheInterface(benchmark::State& state) {
  if (!same_pixels()) {
    state.SkipWithError("DRWLIN and DrawLineF drew different pixels");
    return;
  }
  Screen s;
  int32_t colour = 2;
  for (auto _ : state) {
    draw_world(lines(), colour);
    colour = colour % 250 + 2;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_DrwlinThroughTheInterface)->Unit(benchmark::kMillisecond);

void BM_DrawLineFSamePixels(benchmark::State& state) {
  Screen s;
  int32_t colour = 2;
  for (auto _ : state) {
    draw_pixels(lines(), colour);
    colour = colour % 250 + 2;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_DrawLineFSamePixels)->Unit(benchmark::kMillisecond);

}  // namespace
