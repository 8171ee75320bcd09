// Filling the window's picture: FillRectF over a whole 800 by 600 picture against memset on the
// same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gui/raster.hpp"
#include "window/display/drawing.hpp"
#include "window/display/window_state.hpp"

namespace {

// Times two ways of writing 800 * 600 = 480000 pixels, counted at one byte each, and reports both
// as bytes per second, so the two rates compare directly.
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

void BM_FillRectF(benchmark::State& state) {
  braxo::gui::Surface picture(WIDTH, HEIGHT);
  // FillRectF takes no surface argument: it reaches the picture through the global DrawDC, so that
  // has to be set before the timed loop.
  braxo::window.WindowDC = {true, &picture};
  braxo::window.DrawDC = &braxo::window.WindowDC;
  int32_t colour = 0;
  for (auto _ : state) {
    braxo::FillRectF(0, 0, WIDTH, HEIGHT, colour);
    // Runs through 0 to 255 and back to 0, so successive fills write different values.
    colour = (colour + 1) & 255;
    benchmark::DoNotOptimize(picture.row(0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_FillRectF);

void BM_MemsetSameBytes(benchmark::State& state) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(WIDTH) * HEIGHT);
  int colour = 0;
  for (auto _ : state) {
    std::memset(bytes.data(), colour, bytes.size());
    colour = (colour + 1) & 255;
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_MemsetSameBytes);

}  // namespace
