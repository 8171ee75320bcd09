// Lines of the NOx model for the result file itself (the unit of file reference 14), whatever
// the printed output is at the moment. Nothing is written while that unit is not open.
#pragma once

#include "platform/recio/recio.hpp"

namespace braxo {

void result_file_list(recio::OutList items);
void result_file_formatted(std::string_view format, recio::OutList items);

}  // namespace braxo
