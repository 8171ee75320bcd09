// run-data-doc: writes docs/run-data.md to standard output, from the template and the meanings
// beside this file (or the paths given as arguments).
#include <fstream>
#include <iostream>
#include <sstream>

#include "run_data_document.hpp"

namespace {
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

int main(int argc, char** argv) {
  const std::string here = std::string(BRAXO_SOURCE_TREE) + "/tools/run-data-doc/";
  try {
    std::cout << braxo::run_data_doc::run_data_document(
        read_file(argc > 1 ? argv[1] : here + "run-data.md.in"),
        read_file(argc > 2 ? argv[2] : here + "meanings.tsv"));
  } catch (const std::exception& e) {
    std::cerr << "run-data-doc: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
