// QFORM on a 300 x 300 slab, the patch the whole slab and no IF part, beside a hand-written
// one-pass loop of the same expression. The interpreter makes n+2 passes (selection, one per
// operation, placement), each with a bit test per cell; it should stay within 5x of the fused
// loop for =2.0*U1+0.5*SQRT(ABS(V1)) and within 15x for =2.0*U1+0.5*V1.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "formula/compiled_records.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/evaluator.hpp"
#include "formula/expression_compiler.hpp"
#include "formula/operand_table.hpp"
#include "formula/statement_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace {

using namespace braxo;

constexpr int32_t N = 300;

// Fields U1 and V1 as made stores, a target slab, the bit field and the temporaries in F, and
// the statement compiled into a header of the whole domain.
struct Slab {
  int32_t u = 0, v = 0, r = 0;
  explicit Slab(const std::string& formula) {
    NX = NY = N;
    NZ = 1;
    NXNY = N * N;
    IZSTEP = 1;
    ISTEP = 1;
    LSTEP = 1;
    NFTOT = 100;
    NFMAX = NFDIM;
    auto block = [](int32_t words) { return reserve_formula_block(words); };
    u = block(NXNY);
    v = block(NXNY);
    r = block(NXNY);
    CNDMSK = block(NXNY);
    for (int32_t k = 1; k <= TEMPORARY_SLABS; ++k) TMPSLB[k] = block(NXNY);
    for (int32_t i = 1; i <= NXNY; ++i) {
      F[u + i] = 1.0f + 1.0e-5f * static_cast<float>(i);
      F[v + i] = -0.5f + 2.0e-5f * static_cast<float>(i);
    }
    NMAKE = 2;
    MKNAME[1] = "U1";
    MKLOC[1] = u;
    MKNAME[2] = "V1";
    MKLOC[2] = v;
    NCNAM = 0;
    L0FCUR = block(STATEMENT_HEADER_WORDS);
    std::string text = "=" + formula;
    text.resize(STATEMENT_TEXT_LENGTH, ' ');
    FRMCMP(text, false);
  }
};

template <class Fused>
void compare(benchmark::State& state, const std::string& formula, Fused fused) {
  Slab s(formula);
  const bool interpreted = state.range(0) == 1;
  for (auto _ : state) {
    if (interpreted) {
      QFORM(s.r, 0, false);
    } else {
      fused(F + s.r, F + s.u, F + s.v);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * NXNY);
}

void SqrtAbs(benchmark::State& state) {
  compare(state, "2.0*U1+0.5*SQRT(ABS(V1))", [](float* r, const float* u, const float* v) {
    for (int32_t i = 1; i <= N * N; ++i) r[i] = 2.0f * u[i] + 0.5f * std::sqrt(std::fabs(v[i]));
  });
}
void Linear(benchmark::State& state) {
  compare(state, "2.0*U1+0.5*V1", [](float* r, const float* u, const float* v) {
    for (int32_t i = 1; i <= N * N; ++i) r[i] = 2.0f * u[i] + 0.5f * v[i];
  });
}

// Argument 0: the hand-written loop; 1: QFORM.
BENCHMARK(SqrtAbs)->Arg(0)->Arg(1);
BENCHMARK(Linear)->Arg(0)->Arg(1);

}  // namespace
