// Mask patches: a patch whose name holds "%" in position 1 or 2 fills its box cell by cell with
// one of two values according to a shape named by the two characters after the "%".
//
//   "%" in position 1 (code in 2-3): cells inside the shape get 0.0, cells outside 1.0.
//   "%" in position 2 (code in 3-4): cells inside get the initial value FIINIT of the material
//   index PRPS, rounded; cells outside keep their value. A run without PRPS is refused.
//
// A code whose first character is "$", "#" or "&" is a letter mask: a picture of dots and other
// characters read from the mask-definition file (reference 57, 157 failing that) by LETMSK, laid
// over the patch in the x-y, x-z or z-y plane; a dot is inside. Any other code is one of the 22
// geometric shapes of `mask_shape_number` over the patch's normalised box coordinates (x from the
// east faces, y from the north faces, z from the slab centres, each 0..1); a code that names no
// shape is refused with the patch named.
//
// The letter pictures live for the run: block "CHkk" of F for the k-th letter holds NXM, NYM
// (as reals) and then the NXM*NYM picture values row by row from the top row of the file, 0.0
// for a dot and 1.0 for any other character. At most 20 letters a run.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t MASK_LETTERS = 20;

// The letters read in this run (blank-padded from the left) and the location of each picture.
// DORE3 clears them at the storage requests of group 1.
struct LetterMasks {
  FixedText<MASK_LETTERS> letters;
  int32_t pointers[MASK_LETTERS + 1] = {};
};
inline LetterMasks letter_masks;
inline const PerRun mask_patches_per_run{letter_masks};

// Fills cells IXF..IXL, IYF..IYL of the current slab IZSTEP of the store at L0 (cell I is
// F(L0+I)) by the mask named in CURPAT; IZF..IZL are the patch's slabs.
void GXMASK(int32_t L0, int32_t IZF, int32_t IZL);

// Reads the picture of `letter` from the mask-definition file, appends the letter to `letters`
// and sets its pointer in `pointers` (1-based, `size` entries). A 21st letter, a picture without
// its dimensions, or dimensions that cannot be held are refused with an error stop.
void LETMSK(FixedText<MASK_LETTERS>& letters, char letter, int32_t* pointers, int32_t size);

// The shape number of a geometric mask code ("NH" 1 .. "SG" 22); 0 for a code not in the table.
int32_t mask_shape_number(std::string_view code);

// Whether a patch name is a mask name ("%" in position 1 or 2).
inline bool is_mask_name(std::string_view name) {
  return name.substr(0, 2).find('%') != std::string_view::npos;
}

}  // namespace braxo
