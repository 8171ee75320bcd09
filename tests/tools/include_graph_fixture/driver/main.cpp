// Above everything: in no cycle.
#include "readers/reader.hpp"
#include "blocks/words.hpp"
#include <vector>
