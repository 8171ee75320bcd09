// A SOURCE statement on a 300 x 300 slab against one QFORM of its formula: the plain form (one
// QFORM, the scaling and one pass into SU) should cost at most 1.5 times the QFORM, the
// linearised form (two QFORMs, the perturbation and its restoration) at most 3 times.
#include <benchmark/benchmark.h>

#include <string>

#include "formula/compiled_records.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/evaluator.hpp"
#include "formula/expression_compiler.hpp"
#include "formula/operand_table.hpp"
#include "formula/source_statements.hpp"
#include "formula/statement_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"

namespace {

using namespace braxo;

constexpr int32_t N = 300;
constexpr int32_t H1 = 14;

// U1 and V1 as made stores, U1 also the store of variable 14, the source and work slabs, the bit
// field and the temporaries in F; the statement compiled into a header of the whole domain.
struct SourceSlab {
  int32_t r = 0;
  SourceSlab() {
    NX = NY = N;
    NZ = 1;
    NXNY = N * N;
    IZSTEP = 1;
    ISTEP = 1;
    LSTEP = 1;
    NFTOT = 100;
    NFMAX = NFDIM;
    NPHI4 = 160;
    auto block = [](int32_t words) { return reserve_formula_block(words); };
    const int32_t u = block(NXNY), v = block(NXNY);
    r = block(NXNY);
    for (int32_t* k : {&KAP, &KSU, &KD7, &KD8, &KD9, &KD11, &KD12}) *k = block(NXNY);
    CNDMSK = block(NXNY);
    for (int32_t k = 1; k <= TEMPORARY_SLABS; ++k) TMPSLB[k] = block(NXNY);
    for (int32_t i = 1; i <= NXNY; ++i) {
      F[u + i] = 1.0f + 1.0e-5f * static_cast<float>(i);
      F[v + i] = -0.5f + 2.0e-5f * static_cast<float>(i);
    }
    M0F[H1] = u;
    NMAKE = 2;
    MKNAME[1] = "U1";
    MKLOC[1] = u;
    MKNAME[2] = "V1";
    MKLOC[2] = v;
    NCNAM = 0;
    L0FCUR = block(STATEMENT_HEADER_WORDS);
    std::string text = "=2.0*U1+0.5*SQRT(ABS(V1))";
    text.resize(STATEMENT_TEXT_LENGTH, ' ');
    FRMCMP(text, false);
    IXF = IYF = 1;
    IXL = IYL = N;
  }
};

// Argument 0: one QFORM; 1: the plain source; 2: the linearised source.
void Source(benchmark::State& state) {
  SourceSlab s;
  const int64_t form = state.range(0);
  float total = 0.0f;
  for (auto _ : state) {
    if (form == 0) {
      QFORM(s.r, 0, false);
    } else {
      SRCZAB("", H1, total, form == 2);
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * NXNY);
}

BENCHMARK(Source)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
