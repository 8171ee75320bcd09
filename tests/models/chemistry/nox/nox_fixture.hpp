// The NOx tests' fixture: data files written by the tests in the file's fixed columns and read by
// GXCRK0, with the printed output and the result file recorded (SlabRun).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/chemistry/nox/equilibrium_block.hpp"
#include "models/chemistry/nox/mechanism_file.hpp"
#include "platform/recio/recio.hpp"
#include "support/nox_cases.hpp"
#include "support/slab_run.hpp"

namespace braxo::testing_support {

inline constexpr int32_t kDataUnit = 29;

// A file of the temporary area with the given text (short path: the file table holds 48
// characters); removed when the object goes.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& text) {
    static int count = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("bxnox-" + std::to_string(::getpid()) + "-" + std::to_string(++count)))
                .string();
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~TemporaryFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The four records of a species: name, element fields (symbol, count), phase, the coefficients
// a1..a7 (1000 K and above) and a8..a14 (below), in the fixed columns of the data file.
inline std::string species_records(std::string_view name,
                                   const std::vector<std::pair<std::string, int>>& atoms,
                                   const std::array<double, 14>& a, char phase = 'G') {
  std::string elements;
  for (size_t k = 0; k < 4; ++k) {
    char field[6];
    if (k < atoms.size()) {
      std::snprintf(field, sizeof field, "%-2s%3d", atoms[k].first.c_str(), atoms[k].second);
    } else {
      std::snprintf(field, sizeof field, "    0");
    }
    elements += field;
  }
  char first[96];
  std::snprintf(first, sizeof first, "%-12s      TEST  %s%c%10.3f%10.3f%15d\n",
                std::string(name).c_str(), elements.c_str(), phase, 300.0, 5000.0, 1);
  auto coefficients = [&a](size_t from, size_t count, int number, int width) {
    std::string line;
    char value[24];
    for (size_t k = from; k < from + count; ++k) {
      std::snprintf(value, sizeof value, "%15.8E", a[k]);
      line += value;
    }
    std::snprintf(value, sizeof value, "%*d\n", width, number);
    return line + value;
  };
  return first + coefficients(0, 5, 2, 5) + coefficients(5, 5, 3, 5) + coefficients(10, 4, 4, 20);
}

class NoxTest : public SlabRun {
 protected:
  void SetUp() override {
    SlabRun::SetUp();
    runs_left();  // an error stop unwinds as RunStop
    CRKBLK = CrkBlock{};
  }
  void TearDown() override {
    recio::close_unit(kDataUnit);
    SlabRun::TearDown();
  }

  // GXCRK0 on `text`, its echo to the printed output.
  void read_data(const std::string& text) {
    TemporaryFile file(text);
    recio::OpenOptions options;
    options.file = file.path();
    options.status = recio::FileStatus::Old;
    ASSERT_EQ(recio::open_unit(kDataUnit, options), recio::IO_OK);
    GXCRK0(kDataUnit, LUPRT);
    recio::close_unit(kDataUnit);
  }
  // The kit's data file: elements C, H, O and the eight equilibrium species.
  void read_kit_data() { read_data(nox_data_file()); }

  // The species index of a name.
  static int32_t species(std::string_view name) {
    for (int32_t k = 1; k <= CRKBLK.NSPCRK; ++k)
      if (CRKBLK.SPNCRK[k] == name) return k;
    ADD_FAILURE() << "no species " << name;
    return 0;
  }
};

}  // namespace braxo::testing_support
