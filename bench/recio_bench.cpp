// Record files: a million reals written through "(1P6E13.6)", the field-file format, and read
// back; each way should take well under a second. The readers of files that people write read
// their reals as written, record by record, one statement a record: from a unit and from the
// text of a line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"

namespace {

using namespace braxo::recio;

constexpr size_t VALUE_COUNT = 1000000;
constexpr int UNIT = 30;

std::vector<float> sample_values() {
  std::vector<float> values(VALUE_COUNT);
  for (size_t i = 0; i < VALUE_COUNT; ++i) {
    // A spread of magnitudes and signs, as a field holds.
    values[i] = static_cast<float>(std::sin(0.001 * static_cast<double>(i)) *
                                   std::pow(10.0, static_cast<double>(i % 13) - 6.0));
  }
  return values;
}

std::string bench_file() {
  return (std::filesystem::temp_directory_path() /
          ("braxo_recio_bench_" + std::to_string(::getpid()) + ".txt"))
      .string();
}

int open_file(const std::string& path, FileStatus status) {
  OpenOptions options;
  options.file = path;
  options.status = status;
  return open_unit(UNIT, options);
}

void BM_WriteRealsFormatted(benchmark::State& state) {
  const std::vector<float> values = sample_values();
  const std::string path = bench_file();
  for (auto _ : state) {
    if (open_file(path, FileStatus::Replace) != IO_OK ||
        write_formatted(UNIT, "(1P6E13.6)", {values}) != IO_OK || close_unit(UNIT) != IO_OK) {
      state.SkipWithError("writing failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(VALUE_COUNT));
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteRealsFormatted)->Unit(benchmark::kMillisecond);

// The sample values written to `path` six to a record, as the read benchmarks read them.
bool write_sample_file(const std::string& path, const std::vector<float>& values) {
  return open_file(path, FileStatus::Replace) == IO_OK &&
         write_formatted(UNIT, "(1P6E13.6)", {values}) == IO_OK && close_unit(UNIT) == IO_OK;
}

void BM_ReadRealsFormatted(benchmark::State& state) {
  const std::vector<float> values = sample_values();
  const std::string path = bench_file();
  if (!write_sample_file(path, values)) {
    state.SkipWithError("could not prepare the file");
    return;
  }
  std::vector<float> back(VALUE_COUNT);
  for (auto _ : state) {
    if (open_file(path, FileStatus::Old) != IO_OK ||
        read_formatted(UNIT, "(1P6E13.6)", {back}) != IO_OK || close_unit(UNIT) != IO_OK) {
      state.SkipWithError("reading failed");
      break;
    }
    benchmark::DoNotOptimize(back.data());
  }
  // Seven significant digits bring every value back to within half a unit of the seventh.
  for (size_t i = 0; i < VALUE_COUNT; ++i) {
    if (std::fabs(back[i] - values[i]) > 1e-6f * std::fabs(values[i])) {
      state.SkipWithError("values did not come back");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(VALUE_COUNT));
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadRealsFormatted)->Unit(benchmark::kMillisecond);

// One statement a record, as the readers of files that people write read them.
void BM_ReadRealsAsWrittenByRecord(benchmark::State& state) {
  const std::vector<float> values = sample_values();
  const std::string path = bench_file();
  if (!write_sample_file(path, values)) {
    state.SkipWithError("could not prepare the file");
    return;
  }
  std::vector<float> back(VALUE_COUNT);
  for (auto _ : state) {
    if (open_file(path, FileStatus::Old) != IO_OK) {
      state.SkipWithError("reading failed");
      break;
    }
    for (size_t first = 0; first < VALUE_COUNT; first += 6) {
      const std::span<float> record(&back[first], std::min<size_t>(6, VALUE_COUNT - first));
      if (read_formatted_as_written(UNIT, "(1P6E13.6)", {record}) != IO_OK) {
        state.SkipWithError("reading failed");
        break;
      }
    }
    close_unit(UNIT);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(VALUE_COUNT));
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadRealsAsWrittenByRecord)->Unit(benchmark::kMillisecond);

void BM_ReadLinesAsWritten(benchmark::State& state) {
  const std::vector<float> values = sample_values();
  std::vector<std::string> lines;
  for (size_t first = 0; first < VALUE_COUNT; first += 6) {
    const std::span<const float> record(&values[first], std::min<size_t>(6, VALUE_COUNT - first));
    lines.push_back(format_text("(1P6E13.6)", {record}));
  }
  float back[6] = {};
  for (auto _ : state) {
    for (const std::string& line : lines) {
      if (read_internal_as_written(line, "(1P6E13.6)", {std::span<float>(back)}) != IO_OK) {
        state.SkipWithError("reading failed");
        break;
      }
    }
    benchmark::DoNotOptimize(back);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(VALUE_COUNT));
}
BENCHMARK(BM_ReadLinesAsWritten)->Unit(benchmark::kMillisecond);

}  // namespace
