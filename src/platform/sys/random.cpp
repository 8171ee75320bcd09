// Uniform pseudo-random numbers.
#include <chrono>
#include <cstdint>
#include <random>

#include "platform/sys/sys.hpp"

namespace braxo::sys {
namespace {

struct ProcessRandom {
  std::mt19937 engine;
  bool seeded = false;
};

// Per process: one generator for the life of the process, shared by every run.
ProcessRandom& process_random() {
  static ProcessRandom state;
  return state;
}

uint32_t clock_seed() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  const auto wide = static_cast<uint64_t>(ticks);
  return static_cast<uint32_t>(wide ^ (wide >> 32));
}

}  // namespace

void seed_random(uint32_t seed) {
  ProcessRandom& state = process_random();
  state.engine.seed(seed);
  state.seeded = true;
}

double random_uniform() {
  ProcessRandom& state = process_random();
  if (!state.seeded) seed_random(clock_seed());
  // A 31-bit draw scaled by 2^-31: exactly representable, so the result is never 1.0.
  const uint32_t draw = state.engine() >> 1;
  return static_cast<double>(draw) * 0x1p-31;
}

}  // namespace braxo::sys
