// Case kit: the files of the examples against the kit's compositions.
#include "support/example_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/run_solver.hpp"

namespace braxo::testing_support {

void expect_example_file(const std::string& example, const std::string& name,
                         const std::string& text) {
  const std::string path = std::string(BRAXO_SOURCE_TREE) + "/examples/" + example + "/" + name;
  // Any value counts as set, even 0 or an empty one. The temporary stream closes at the end of
  // this statement, so the text is flushed before the read below; binary mode keeps line ends as
  // composed.
  if (std::getenv("BRAXO_UPDATE_EXAMPLES") != nullptr)
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  // A mismatch is non-fatal, so a caller goes on to its remaining files.
  EXPECT_EQ(read_text_file(path), text)
      << path << " differs from the kit's composition (BRAXO_UPDATE_EXAMPLES=1 rewrites it)";
}

}  // namespace braxo::testing_support
