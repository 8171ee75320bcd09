// The settings blocks of a run, the per-variable arrays, the patch-name table, the storage-state
// block and the K-pointer block.
//
// All blocks are 1-based (word 0 is unused). The run-data reader overwrites the settings blocks at
// the start of each run; what a run's file does not carry it leaves as it was. The special and
// user arrays and the per-variable arrays that a run may not read live for the run, so that such
// a run sees them as a run alone would (zero); the debug blocks are cleared by the run-state
// defaults (RUNDEF) unless DEBUG, which also set the storage-state, K-pointer and run-state
// blocks. Models, controllers and the steering may change single words during a run, and later
// readers see the change. Named words are
// references into their blocks, generated from named_words.def, so `LSWEEP` and `IDAT[27]` are
// one word.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "util/first_use_table.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- Block sizes ------------------------------------------------------------------------------
inline constexpr int NLDAT = 84;
inline constexpr int NIDAT = 120;
inline constexpr int NNHDAT = 30;
inline constexpr int NRDAT = 85;
inline constexpr int NLDEB = 45;
inline constexpr int NIDEB = 16;
inline constexpr int NNHDEB = 5;
inline constexpr int NRDEB = 7;
inline constexpr int NSTATE = 60;   // storage-state block
inline constexpr int NKPTR = 302;   // K-pointer block
inline constexpr int NRUNST = 25;   // run-state block

// Capacities that the run-data reader checks the file's counts against.
inline constexpr int MAX_NPHI = 150;
inline constexpr int MAX_NLSG = 100;
inline constexpr int MAX_NISG = 100;
inline constexpr int MAX_NRSG = 150;
inline constexpr int MAX_NCSG = 10;
inline constexpr int MAX_NLG = 100;
inline constexpr int MAX_NIG = 200;
inline constexpr int MAX_NRG = 200;
inline constexpr int MAX_NCG = 100;
inline constexpr int MAX_NPNAM = 5000;

// ---- Main and debug settings ------------------------------------------------------------------
inline Logical LDAT[NLDAT + 1];
inline int32_t IDAT[NIDAT + 1];
inline Text4 NHDAT[NNHDAT + 1];
inline float RDAT[NRDAT + 1];
inline Logical LDEB[NLDEB + 1];
inline int32_t IDEB[NIDEB + 1];
inline Text4 NHDEB[NNHDEB + 1];
inline float RDEB[NRDEB + 1];

// ---- Special settings and the user's arrays ---------------------------------------------------
inline Logical LSG[MAX_NLSG + 1];
inline int32_t ISG[MAX_NISG + 1];
inline float RSG[MAX_NRSG + 1];
inline Text4 CSG[MAX_NCSG + 1];
inline Logical LG[MAX_NLG + 1];
inline int32_t IG[MAX_NIG + 1];
inline float RG[MAX_NRG + 1];
inline Text4 CG[MAX_NCG + 1];

// ---- Patch names ------------------------------------------------------------------------------
// Made blank at first use: a run takes memory only for the names it reaches.
inline FirstUseTable<Text8, MAX_NPNAM + 1> NAMPAT;

// ---- Per-variable arrays, indexed by variable number 1..NPHI ---------------------------------
inline Text4 NAME[MAX_NPHI + 1];      // "nul " for a variable without data
inline int32_t ISLN[MAX_NPHI + 1];    // SOLUTN switches, prime-coded
inline int32_t ITERMS[MAX_NPHI + 1];  // TERMS switches, prime-coded
inline int32_t IPRN[MAX_NPHI + 1];    // OUTPUT switches, prime-coded
inline int32_t LITER[MAX_NPHI + 1];
inline int32_t I0PHCV[MAX_NPHI + 1];
inline int32_t I0PHCL[MAX_NPHI + 1];
inline float DTFALS[MAX_NPHI + 1];
inline float RESREF[MAX_NPHI + 1];
inline float PRNDTL[MAX_NPHI + 1];
inline float PRT[MAX_NPHI + 1];
inline float ENDIT[MAX_NPHI + 1];
inline float VARMIN[MAX_NPHI + 1];
inline float VARMAX[MAX_NPHI + 1];
inline float FIINIT[MAX_NPHI + 1];
inline float PHINT[MAX_NPHI + 1];
inline float CINT[MAX_NPHI + 1];
inline float EX[MAX_NPHI + 1];
inline Logical DBGPHI[MAX_NPHI + 1];
inline const PerRun run_arrays_per_run{
    LSG, ISG, RSG, CSG, LG, IG, RG, CG, PHINT, CINT, EX, DBGPHI};

// ---- Layout tables ----------------------------------------------------------------------------
inline int32_t ISTATE[NSTATE + 1];  // storage-state block
inline int32_t KPTR[NKPTR + 1];     // K-pointer block: locations of the permanent arrays

// ---- Run-state block: the current patch range, the dispatcher's call point and the main loop's
// counters (words 17..25 are spares, all printed under the name IGESP1) ------------------------
inline int32_t IGE[NRUNST + 1];

// ---- Named data (the table itself is kept by the named-data look-up) ---------------------------
inline constexpr int NSPM = 5000;   // capacity of the named-data table
inline int32_t NSPDAT = 0;          // entries the current run's file carried

// ---- Named words ------------------------------------------------------------------------------
#define BRAXO_WORD(block, index, name) inline auto& name = block[index];
#include "rundata/named_words.def"
#undef BRAXO_WORD

// The special values are RDAT words; TLPXn is RDAT(48 + n).
inline float& TLPXN(int n) { return RDAT[48 + n]; }

// ---- Name tables for print-outs ---------------------------------------------------------------
struct NamedWord {
  std::string_view block;
  int index;
  std::string_view name;
};
// Every named word, in table order.
std::span<const NamedWord> named_words();
// The name of word `index` of `block` ("LDAT", "ISTATE", "KPTR", ...); empty when it has none.
std::string_view word_name(std::string_view block, int index);
// The entry of a name (exact spelling, case-sensitive); nullptr when there is none.
const NamedWord* find_named_word(std::string_view name);

}  // namespace braxo
