// Replays the fuzz targets' inputs in the test suite, without libFuzzer: `fuzz_replay <target>
// <file>...` hands each file to the target as libFuzzer would, and `fuzz_replay --list` names the
// targets. The suite runs every target over its seeds (tools/run-fuzz --replay), plainly and under
// the sanitizers, so that a change that breaks a target, or a reader that fails on a seed, is seen
// without a build of its own.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "replay_targets.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--list") {
    for (const braxo::fuzz::ReplayTarget& t : braxo::fuzz::replay_targets) std::puts(t.name);
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_replay <target> <file>... | --list\n");
    return 2;
  }
  const braxo::fuzz::ReplayTarget* target = nullptr;
  for (const braxo::fuzz::ReplayTarget& t : braxo::fuzz::replay_targets) {
    if (std::string_view(argv[1]) == t.name) target = &t;
  }
  if (target == nullptr) {
    std::fprintf(stderr, "fuzz_replay: no target %s (--list names them)\n", argv[1]);
    return 2;
  }
  // The files are made absolute first, as libFuzzer's are: every target runs in a working
  // directory of its own. The target's name stands where libFuzzer's program name would.
  int count = argc - 1;
  char** files = argv + 1;
  LLVMFuzzerInitialize(&count, &files);
  for (int k = 1; k < count; ++k) {
    std::ifstream in(files[k], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "fuzz_replay: cannot read %s\n", files[k]);
      return 2;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    target->one_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%s: %d inputs\n", target->name, count - 1);
  return 0;
}
