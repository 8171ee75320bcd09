// Logical intrinsics of the formula language: the relational and logical operations make and
// combine condition bits of CNDMSK over the current patch range of slab IZSTEP, and an IF part's
// result narrows the statement's selection bit CNDBIT.
//
// Bit arguments are bit numbers (a number outside 0..31 changes nothing and reads as clear);
// fields are storage numbers; C a real constant; L a logical constant.
#pragma once

#include <cstdint>

namespace braxo {

// Bit IB := (field N rel C) in every cell of the patch range, selected or not.
void FNLGTC(int32_t ib, int32_t n, float c);
void FNLGEC(int32_t ib, int32_t n, float c);
void FNLLTC(int32_t ib, int32_t n, float c);
void FNLLEC(int32_t ib, int32_t n, float c);
void FNLEQC(int32_t ib, int32_t n, float c);
void FNLNEC(int32_t ib, int32_t n, float c);
// Bit IB := (field A rel field B).
void FNLGTV(int32_t ib, int32_t a, int32_t b);
void FNLGEV(int32_t ib, int32_t a, int32_t b);
void FNLLTV(int32_t ib, int32_t a, int32_t b);
void FNLLEV(int32_t ib, int32_t a, int32_t b);
void FNLEQV(int32_t ib, int32_t a, int32_t b);
void FNLNEV(int32_t ib, int32_t a, int32_t b);

// Bit IB or L (never clears); bit IB and L (never sets); bit IB1 or bit IB2; bit IB1 and bit
// IB2 (the result in IB1); bit IB inverted.
void FNLORC(int32_t ib, bool l);
void FNLANC(int32_t ib, bool l);
void FNLORV(int32_t ib1, int32_t ib2);
void FNLANV(int32_t ib1, int32_t ib2);
void FNLNOV(int32_t ib);

// Apply the logical constant l (FNLCON) or the condition bit ib (FNLSHI) to the selection bit
// CNDBIT of the cells of the patch range; IFNODO tells whether no cell stays selected.
void FNLCON(bool l);
void FNLSHI(int32_t ib);

}  // namespace braxo
