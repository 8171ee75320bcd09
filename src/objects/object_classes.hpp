// Object classes and the type queries: VRCLNM records every object's class (its IGESTYPE
// attribute, found in the object-type table OBJTYPL) in VRINFO word 2; the queries answer, for a
// patch number, the object's geometry-type code, size ratio, class index or class name. Every
// query of a patch that is no object patch writes its two lines and stops the run.
//
// The geometry-type code is a product of primes: 1 an ordinary object, 7 a solid faceted object,
// 5 times a side prime for a planar one (17 east, 19 west, 11 north, 13 south, 23 high, 29 low);
// a negative code marks a plate moved onto the neighbouring cell, and the queries read its
// magnitude.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// The geometry-type code of an object that has no facets: its patch is the whole of it, and its
// mask words stay empty.
inline constexpr int32_t SHAPELESS_OBJECT = 1;

// Class indices of the built-in entries of OBJTYPL.
inline constexpr int32_t CLASS_BLOCKAGE = 1, CLASS_PLATE = 2, CLASS_THINPLT = 3,
                         CLASS_NULL = 13, CLASS_FINE_GRID_VOL = 14, CLASS_USER_DEFINED = 15;

// The class of every object into VRINFO word 2; once per run from INDX.
void VRCLNM();

int32_t IVRGTP(int32_t ip);  // |VRINFO word 3|, rounded
float OBJGRT(int32_t ip);    // VRINFO word 4, the size ratio
int32_t IOBJTP(int32_t ip);  // VRINFO word 2, the class index
// The class name OBJTYPL(word 2); for a patch that only belongs to an object, its IGESTYPE.
FixedText<14> COBJTP(int32_t ip);
bool ISGTP2(int32_t ip);
bool ISGTP3(int32_t ip);
bool ISGTP5(int32_t ip);
bool ISGTP7(int32_t ip);

// The position of class name c in OBJTYPL 1..NOBJTY, all 14 characters compared; 0 when absent.
int32_t object_class_index(const FixedText<14>& c);
// Object k's class is `index` (VRINFO word 2), without a stop for a k that is no object.
bool object_class_is(int32_t k, int32_t index);
// Patch ip is the patch of an object without facets (SHAPELESS_OBJECT): the whole patch is the
// object, its mask words stay empty. False, without a stop, for a patch of no object record.
bool shapeless_object(int32_t ip);

}  // namespace braxo
