// The two stops of the collocated body-fitted method: the start-up stops through WAYOUT and the
// stops on bad input through BRXOUT, both naming the cell or patch.
#include "gbfc/gbfs_stops.hpp"

#include "util/messages/stop.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

void gbfs_wayout(std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) WRTX40(l);
  error_stop(1, StopScope::program);
}

void gbfs_stop(std::initializer_list<std::string_view> lines) {
  WRSTAR();
  for (std::string_view l : lines) WRTX80(l);
  WRTX40("RUN terminated !!!");
  error_stop(1);
}

std::string gbfs_cell_text(int32_t ix, int32_t iy, int32_t iz) {
  return "IX=" + std::to_string(ix) + " IY=" + std::to_string(iy) + " IZ=" + std::to_string(iz);
}

}  // namespace braxo
