// Input fields: the value that one field of a record stands for. A field holds the characters
// that the record has; where the record ends first, the rest counts as blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/recio/record_streams.hpp"
#include "platform/recio/transfer_items.hpp"

namespace braxo::recio::detail {

// Iw: an optional sign and digits; blanks are ignored (or zeros with BZ); blank is 0.
int read_integer_field(std::string_view field, bool blank_zero, int32_t& value);

// Fw.d, Ew.d, Dw.d, Gw.d: a real with an optional exponent (E, D or Q and a signed number, or
// a sign alone). Without a point, the last d digits are decimals; without an exponent, the
// scale factor k divides by 10^k. Stores into a REAL(4) or REAL(8) target.
int read_real_field(std::string_view field, int d, int scale, bool blank_zero,
                    const InTarget& target, ScratchText& scratch);

// Lw: optional blanks and point, then T or F; what follows is not looked at.
int read_logical_field(std::string_view field, bool& value);

// Aw into a text of the variable's length: the rightmost characters of a longer field, or the
// field blank-padded on the right; an empty variable takes the field as it stands. A record
// that ends inside the field makes the field that much narrower (as gfortran reads it).
void read_text_field(std::string_view field, size_t width, std::string& variable);

}  // namespace braxo::recio::detail
