// Diagnostic print-outs of the work array: slab stores as tables over the field print window,
// runs of F words, the storage-state, K-pointer and run-state blocks, the x-z and y-z plane
// tables of the field print-out and the patch-wise values of a variable.
//
// Every store argument is an F index L0: the values are F(L0+1), F(L0+2), ... All output goes to
// the printed-output unit LUPRT (the window's text pane while that is the screen unit). Cells
// holding SOLID_MARKER print as dots; other values of magnitude below the print threshold
// print as 0.0.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Table of the slab store after L0 over the print window (nothing when NOPRIN is set or L0 is
// 0); a store of the x-, y- or z-wise arrays is printed along its direction.
void PRSLAB(int32_t l0);
// PRSLAB as the titled prints below reach it: the diagnostic print-outs register it when the
// program loads (control/diag/diagnostic_registration.cpp); without them a title prints alone.
inline void (*slab_table_print)(int32_t l0) = nullptr;
// PRSLBT when L0 is not 0.
void PRSLB0(int32_t l0, std::string_view title);
// The first four characters of TITLE as a name line with the value -999, then PRSLAB.
void PRSLBT(int32_t l0, std::string_view title);
void PRSLB2(int32_t l1, std::string_view t1, int32_t l2, std::string_view t2);
void PRSLB3(int32_t l1, std::string_view t1, int32_t l2, std::string_view t2, int32_t l3,
            std::string_view t3);
void PRSLB4(int32_t l1, std::string_view t1, int32_t l2, std::string_view t2, int32_t l3,
            std::string_view t3, int32_t l4, std::string_view t4);

// The N words F(L0+1)..F(L0+N), five a line, after the line "F INDEX " = L0. Words outside the
// work array are not printed.
void PRFIDX(int32_t l0, int32_t n);
// The words F(L0+1), F(L0+1+S), ... up to index L0+N.
void PRFIDS(int32_t l0, int32_t n, int32_t s);

// IDX = 0: the storage-state, K-pointer and run-state blocks with their names. Otherwise one
// line saying what storage number IDX denotes.
void PRINDX(int32_t idx);

// Plane tables of the first N entries of the field print list: x-z planes (ORIENT not 0) or
// y-z planes (ORIENT 0), slab index IZ across.
void OUTZ(int32_t n, int32_t orient);

// Patch-wise values of patch-wise variable IVAR at patch IPAT (0: every patch), limited to slab
// IZS when IZS > 0.
void PRNVLT(std::string_view vname, int32_t ivar, int32_t ipat, int32_t izs);
void PRNVLS(std::string_view vname, int32_t ivar, int32_t ipat);
void PRNVLP(std::string_view vname, int32_t ivar, std::string_view patnam);

}  // namespace braxo
