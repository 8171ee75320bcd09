// An independent reader and writer of image files for the tests: the Python imaging library of
// the Debian package python3-pil, run as /usr/bin/python3. A test that needs it begins with
// BRAXO_NEEDS_PILLOW() (support/test_readers.hpp), so a machine without it skips the test with
// a line naming the package; a call that finds it missing all the same fails the test.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_solver.hpp"

namespace braxo::testing_support {

struct PillowImage {
  bool ok = false;
  std::string format;
  std::string mode;
  int width = 0;
  int height = 0;
  std::vector<int> palette;  // red, green, blue per entry
  std::vector<int> indices;  // mode P: the index of every pixel, top row first
  std::vector<int> rgb;      // red, green, blue of every pixel, top row first
};

inline const char* PILLOW_PRELUDE =
    "import sys\n"
    "try:\n"
    "    from PIL import Image\n"
    "except ImportError:\n"
    "    print('NO-PIL'); sys.exit(3)\n";

// Runs a Python script with the imaging library; the script's standard output, or a failure
// that names the package to install.
inline std::string run_pillow(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> arguments{"-c", std::string(PILLOW_PRELUDE) + script};
  arguments.insert(arguments.end(), args.begin(), args.end());
  const SolverRun r = run_program("/usr/bin/python3", arguments, ".", 30);
  if (r.exit_status == 3 && r.out.find("NO-PIL") != std::string::npos) {
    ADD_FAILURE() << "the Python imaging library is missing: install the Debian package "
                     "python3-pil (apt-get install python3-pil)";
    return {};
  }
  if (r.exit_status != 0) {
    ADD_FAILURE() << "/usr/bin/python3 failed (" << r.exit_status << "): " << r.err;
    return {};
  }
  return r.out;
}

inline std::vector<int> numbers(const std::string& line) {
  std::vector<int> v;
  std::istringstream in(line);
  for (int n; in >> n;) v.push_back(n);
  return v;
}

// The files as the imaging library decodes them, in one run of the interpreter.
inline std::vector<PillowImage> decode_with_pillow(const std::vector<std::string>& paths) {
  const std::string out = run_pillow(
      "for f in sys.argv[1:]:\n"
      "    im = Image.open(f); im.load()\n"
      "    print(im.format, im.mode, im.size[0], im.size[1])\n"
      "    print(' '.join(map(str, im.getpalette() or [])) if im.mode == 'P' else '')\n"
      "    print(' '.join(map(str, im.getdata())) if im.mode == 'P' else '')\n"
      "    print(' '.join('%d %d %d' % p for p in im.convert('RGB').getdata()))\n",
      paths);
  std::vector<PillowImage> images(paths.size());
  std::istringstream in(out);
  for (PillowImage& image : images) {
    std::string line;
    if (!std::getline(in, line)) break;
    std::istringstream head(line);
    head >> image.format >> image.mode >> image.width >> image.height;
    std::getline(in, line);
    image.palette = numbers(line);
    std::getline(in, line);
    image.indices = numbers(line);
    std::getline(in, line);
    image.rgb = numbers(line);
    image.ok = true;
  }
  return images;
}
inline PillowImage decode_with_pillow(const std::string& path) {
  return decode_with_pillow(std::vector<std::string>{path}).front();
}

}  // namespace braxo::testing_support
