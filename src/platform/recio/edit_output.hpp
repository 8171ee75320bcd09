// Edit descriptors on output: the text of one value in its field, placed in the record.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/recio/format_program.hpp"
#include "platform/recio/record_streams.hpp"

namespace braxo::recio::detail {

// Iw and Iw.m (w = 0: as few characters as the value needs).
void edit_integer(OutputRecord& record, ScratchText& scratch, int64_t value, const FormatOp& op,
                  const EditModes& modes);
// Fw.d, Ew.d[Ee], Dw.d, ESw.d[Ee] and Gw.d[Ee] of a real.
void edit_real(OutputRecord& record, ScratchText& scratch, double value, const FormatOp& op,
               const EditModes& modes);
// Lw.
void edit_logical(OutputRecord& record, bool value, int width);
// A and Aw.
void edit_text(OutputRecord& record, std::string_view text, const FormatOp& op);

// List-directed fields, as gfortran writes them.
void list_integer(OutputRecord& record, int64_t value, bool is_64bit);
void list_real(OutputRecord& record, ScratchText& scratch, double value, bool is_double);

}  // namespace braxo::recio::detail
