// Titled print-outs of slab stores for the routines' debug chapters.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

// Print-outs of slab stores are suppressed while this word is set.
inline Logical NOPRIN;

// The title (its first 4 characters and four blanks) as a name with the value -999, then the
// slab store after l0.
int PRSLBT(int32_t l0, std::string_view title);
// PRSLBT when l0 is not 0.
int PRSLB0(int32_t l0, std::string_view title);
int PRSLB2(int32_t l1, std::string_view t1, int32_t l2, std::string_view t2);
int PRSLB3(int32_t l1, std::string_view t1, int32_t l2, std::string_view t2, int32_t l3,
           std::string_view t3);

}  // namespace braxo
