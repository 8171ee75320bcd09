// The multi-fluid mixing and reaction model. A patch named "MICROMIX" switches it on (MFMON);
// the fluid in every cell is then a population of NFLUIDS fluids (solved variables F1..), or,
// without a population, the four fixed fluids A, B, C, D.
//
// Entries: GXMFM, called by the dispatcher at (1,1), (1,3), (8,13), group 13, (19,3), (19,5) and
// by the monitor's special print-out under IGR 21; MFMSOL, called by the assembly for the fluid
// and CVA variables in place of part of their treatment. The words are in multi_fluid_words.hpp.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>
#include <span>
#include <string_view>

#include "models/multi_fluid/multi_fluid_words.hpp"

namespace braxo {

// The entry of the model: reads IGR, ISC and INDVAR and serves its call points.
void GXMFM();

// The assembly's hook: MODE 1 after the sources of variable N (the mixing sources of a fluid,
// the stored sources of a CVA), MODE 2 in place of the linear solver (an explicit relaxed point
// correction). NX and NY are accepted as the caller passes them; the global words are used.
void MFMSOL(int32_t N, int32_t NX_, int32_t NY_, int32_t MODE);
// Adds the stored slab sources of CVA variable N to KAP and KSU.
void ADD_TO_SU(int32_t N);

// The micro-mixing, drift and shift sources of the fluid INDVAR: computed for every fluid of the
// slab when fluid 1 is assembled, the fluid's slice added to KAP and KSU at every call.
void MICRMX();
// Attribute gain of child fluid CHILD in cell I from the mixing of J1 and J2 at share SHARE.
void CVADST(int32_t I, int32_t CHILD, int32_t J1, int32_t J2, float SHARE);

// The reaction-rate table CHMR from CONREA, RATEXP, LOWF, HIGHF; printed unless NULLPR.
void REARAT();

// The population display at the monitor cell and its data-change dialog.
void MFMGRF(std::string_view MODEL, int32_t LEN, int32_t LFRCS, float& CONREP_, float A5,
            bool ONEDIM_);
// A 20-vertex circle about (X, Y) of radius R in COLOUR, filled when FILL >= 0.
void MFMDOT(float X, float Y, float R, int32_t COLOUR, int32_t FILL);
// Region K (1 the whole device, 2 the left, 4 the right panel) with the world square 0..1.
void MFMVPT(int32_t K);

namespace mfm {

// Group 1 section 1 and 3 of GXMFM (settings; stores and variables).
void read_settings();
void make_stores();
// Group 19 section 5: the population statistics and REAC of the current slab.
void population_statistics();
// Group 13 with a population: the rate re-computation for a fluid at MICROMIX, else the sources
// of SADV, SLTM, SLTS, SMOM and SMOS.
void population_sources();
void rate_recomputation();
// Table and line-printer plot of up to four per-fluid stores against the fluid number ("FLNO"),
// the print list's first entries restored afterwards.
void print_fluid_profiles(std::initializer_list<std::pair<const char*, int32_t>> profiles);
// The display colour of the k-th of n fluids drawn: 15, 14, 13 ... for eight or more, else
// 15, 13, 11 ...
int32_t fluid_colour(int32_t k, int32_t n);
// The SCRS attributes of the fluids (group 1 section 3 with "SCRS" or "4X5COMB").
void scrs_set_up();
// The "4X5COMB" fixed rate table and specific volumes.
void fixed_table();
// The four-fluid variant: set-up and group-13 sources.
void four_fluid_set_up();
void four_fluid_sources();
// The SHAR block of Q1, its checks and the share table SHFR (group 1 section 3, every run).
void read_share_settings();
void build_share_table();
// The share table of rule `index` for a population of nflr x nflf fluids into shfr (1-based by
// share_offset, n**3/2 words): each pair's shares normalised to 1; a pair that mixes but that
// the rule gives no child takes the built-in rule's children.
void fill_share_table(float* shfr, int32_t index, float power, int32_t nflr, int32_t nflf);
// Word of SHFR for parents p1 < p2 and child c (1-based), relative to the store's pointer.
int64_t share_offset(int32_t p1, int32_t p2, int32_t c, int32_t nfluids);
// The share of child c for parents p1 < p2 by rule `index` (before the pair's normalisation).
float share_rule(int32_t index, float power, int32_t p1, int32_t p2, int32_t c, int32_t nflr,
                 bool two_dimensional);

// The mixing of one cell: the pair losses of every non-neighbour pair and the children's gains
// (1-D: the fluids between; 2-D: INDEX 0 built-in rule, else the table at `shfr`, 1-based by
// share_offset). f, sucl, cocl are 1-based (f[1..n]); `gain` is called with (child, j1, j2,
// amount) for every child gain when the attribute sources are wanted (may be empty).
struct MixingShape {
  int32_t nfluids = 0, nflr = 1, nflf = 1;
  bool one_dimensional = true;
  int32_t index = 0;
  const float* shfr = nullptr;  // F + SHFR, used when index != 0 in 2-D
};
using ChildGain = void (*)(void* context, int32_t child, int32_t j1, int32_t j2, float amount);

// The pairs of a population that mix (not neighbours) in the order p1 = 1..n-1, p2 = p1+1..n,
// each with its children and the share of the pair's product each child receives; made once per
// population, so that a cell's mixing is the products and a walk over the lists.
struct MixingPlan {
  struct Pair {
    int32_t j1 = 0, j2 = 0;
    int32_t first = 0, last = 0;  // its children: child[first..last-1], share[first..last-1]
  };
  MixingShape shape;
  std::vector<Pair> pairs;
  std::vector<int32_t> child;
  std::vector<float> share;
};
MixingPlan plan_mixing(const MixingShape& shape);
// The plan was made for this shape (the same table, too).
bool plan_fits(const MixingPlan& plan, const MixingShape& shape);

// The plan MICRMX keeps is made afresh at its next call (every run's set-up).
void forget_mixing_plan();

void mix_cell(const MixingPlan& plan, const float* f, float* sucl, float* cocl,
              ChildGain gain = nullptr, void* context = nullptr);
// The same by a plan made for the call.
void mix_cell(const MixingShape& shape, const float* f, float* sucl, float* cocl,
              ChildGain gain = nullptr, void* context = nullptr);

}  // namespace mfm
}  // namespace braxo
