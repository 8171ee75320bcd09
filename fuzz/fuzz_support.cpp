// The fuzz targets' shared set-up: the working directory, the fresh state and the input files.
#include "fuzz_support.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "control/env/settings_files.hpp"
#include "rundata/file_references.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"

namespace braxo::fuzz {
namespace {

// What the settings reader gives every run of the process, kept from the one read at the start.
struct InstallationSettings {
  FileReference references[MAXREF + 1];
  AlternativeName alternatives[MAXALT + 1];
  PrefixSettings prefix;
  ConfigSettings config;
  int32_t program = 0;
  std::string folder;
};

constexpr int32_t kRunDataReference = 10;  // BRXDAT: every installation names it
std::string working_directory;

void remove_working_directory() {
  std::error_code ignored;
  if (!working_directory.empty()) std::filesystem::remove_all(working_directory, ignored);
}

const InstallationSettings& installation() {
  static const InstallationSettings kept = [] {
    char pattern[] = "/tmp/braxo-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
      std::perror("braxo fuzz target: no working directory");
      std::abort();
    }
    working_directory = pattern;
    std::atexit(remove_working_directory);
    setenv("BRAXO_HOME", BRAXO_SOURCE_TREE "/share/braxo", 1);
    testing_support::reset_global_state();
    run([] { CONFGZZ(BRAXO_PROGRAM); });
    if (FREFTB[kRunDataReference].name.trimmed().empty()) {
      std::fprintf(stderr, "braxo fuzz target: the installation's settings were not read\n");
      std::abort();
    }
    InstallationSettings s;
    std::copy(std::begin(FREFTB), std::end(FREFTB), s.references);
    std::copy(std::begin(ALTNTB), std::end(ALTNTB), s.alternatives);
    s.prefix = prefix_settings;
    s.config = config_settings;
    s.program = settings_program;
    s.folder = settings_folder;
    return s;
  }();
  return kept;
}

// libFuzzer's own file arguments (inputs, corpus folders, artifact and dictionary paths) made
// absolute: it reads and writes them while the targets work in their own directory, where a
// relative name would not lead (a corpus replayed from a relative folder would read its first
// input only).
constexpr std::string_view kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=",
                                           "-dict=", "-merge_control_file=", "-features_dir="};

std::string absolute_path(std::string_view name) {
  if (name.empty() || name.front() == '/') return std::string(name);
  std::error_code ignored;
  const std::filesystem::path whole = std::filesystem::absolute(std::string(name), ignored);
  return whole.empty() ? std::string(name) : whole.string();
}

std::string absolute_argument(std::string_view arg) {
  if (!arg.starts_with('-')) return absolute_path(arg);
  for (std::string_view flag : kPathFlags) {
    if (arg.starts_with(flag)) return std::string(flag) + absolute_path(arg.substr(flag.size()));
  }
  return std::string(arg);
}

}  // namespace

void fresh_state() {
  const InstallationSettings& s = installation();
  recio::close_all_units();
  testing_support::reset_global_state();
  testing_support::set_special_values();
  std::copy(std::begin(s.references), std::end(s.references), FREFTB);
  std::copy(std::begin(s.alternatives), std::end(s.alternatives), ALTNTB);
  prefix_settings = s.prefix;
  config_settings = s.config;
  settings_program = s.program;
  settings_folder = s.folder;
  LENREC = config_settings.LENREC;
  // The printed output and the screen unit are the window's text pane, as before a run's data
  // are read.
  LUPRT = IDAT[6] = screen_unit();
}

void write_input(std::string_view name, const uint8_t* data, std::size_t size) {
  std::ofstream out(std::string(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string input_text(const uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

std::string installation_text(std::string_view name) {
  std::ifstream in(std::string(BRAXO_SOURCE_TREE "/share/braxo/") + std::string(name),
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace braxo::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  for (int k = 0; k < *argc; ++k) {
    const char* arg = (*argv)[k];
    arguments.push_back(k == 0 ? std::string(arg) : braxo::fuzz::absolute_argument(arg));
  }
  for (std::string& a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  *argv = pointers.data();
  return 0;
}
