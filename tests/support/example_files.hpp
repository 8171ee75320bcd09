// Case kit: the files of examples/<case> are the kit's compositions.
#pragma once

#include <string>

namespace braxo::testing_support {

// Expects examples/<example>/<name> to hold `text`, the kit's composition of it. With the
// environment variable BRAXO_UPDATE_EXAMPLES set the file is rewritten first.
void expect_example_file(const std::string& example, const std::string& name,
                         const std::string& text);

}  // namespace braxo::testing_support
