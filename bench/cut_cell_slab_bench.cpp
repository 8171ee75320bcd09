// The cut-cell corrections of one slab: a 400 x 400 slab (the middle one of three) of unit cells
// cut by a circle of radius 120 cells, solid inside, the cells the circle passes through cut with
// their records. FGPBGM (slab geometry), FGZRDF (U1's east diffusion) and FGPBFR (U1's laminar
// walls) each beside one plain loop that reads the same flag words (the cell's and its east,
// north and high neighbours') and cut marks and updates the same coefficient stores. Each should
// stay within 4 times the plain loop.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "assembly/assembly_words.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/cut_cell_terms.hpp"
#include "finegrid/cut_cell_walls.hpp"
#include "finegrid/domain_services.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"

namespace {

using namespace braxo;

constexpr int32_t kN = 400, kSlabs = 3, kIz = 2;
constexpr float kRadius = 120.0f;
constexpr int32_t kSolidBit = 13;

struct CutSlab {
  int32_t next = 1000;
  int32_t u = 0, cuts = 0;
  int32_t take(int32_t n) {
    const int32_t l = next;
    next += n + 64;
    for (int32_t i = 1; i <= n; ++i) F[l + i] = 0.0f;
    return l;
  }
  int32_t slab_store(float v) {
    const int32_t l = take(kN * kN);
    for (int32_t i = 1; i <= kN * kN; ++i) F[l + i] = v;
    return l;
  }
  CutSlab() {
    fill_guard_words();  // SETPBS ends with the guard-word check
    NX = NXST = NY = NYST = kN;
    NZ = kSlabs;
    NXNY = NXNYST = kN * kN;
    NFM = NXNY + 64;
    IZ = IZSTEP = kIz;
    TINY = 1.0e-30f;
    NPHI = 20, NPHI2 = 40, NPHI3 = 60, NPHI4 = 80;
    // The domain tables of one domain of unit cells.
    IDMN = NUMDMN = NDOMFG = 1;
    NXDOM[1] = NYDOM[1] = kN;
    NZDOM[1] = kSlabs;
    NXNYD[1] = kN * kN;
    NCELLD[1] = kN * kN * kSlabs;
    NFMDOM[1] = NFM;
    const int32_t lim[7] = {0, kN, 1, kN, 1, kSlabs, 1};
    const int32_t wfd[7] = {0, 1, -1, kN, -kN, kN * kN, -kN * kN};
    const int32_t slb[7] = {0, 1, -1, kN, -kN, NFM, -NFM};
    for (int32_t f = 1; f <= 6; ++f) {
      IDLIM[1][f] = IPLIM[1][f] = lim[f];
      NBWFD[1][f] = wfd[f];
      NBSLB[1][f] = slb[f];
      FACEON[f] = true;
    }
    for (int32_t f : {1, 3, 5}) {
      const int32_t m = lim[f];
      const int32_t c = take(m), w = take(m);
      for (int32_t i = 1; i <= m; ++i) F[c + i] = static_cast<float>(i) - 0.5f, F[w + i] = 1.0f;
      L0CEN[1][f] = L0CEN[1][f + 1] = c;
      L0WID[1][f] = L0WID[1][f + 1] = w;
    }
    // U1 stored, three slabs NFM apart, slab 2 current.
    L0IST = take(MAX_NPHI + 1);
    L0ISL = take(MAX_NPHI + 1);
    L0ST = take(2 * MAX_NPHI + 2);
    L0SL = take(MAX_NPHI + 1);
    NSTO = 1;
    const int32_t whole = take(kSlabs * NFM);
    NAME[stdvar::U1] = "U1";
    F[L0IST + stdvar::U1] = 1.0f;
    F[L0ST + 1] = static_cast<float>(stdvar::U1);
    set_word_int(L0ST + NSTO + 1, whole);
    M0F[stdvar::U1] = whole + (kIz - 1) * NFM;
    u = M0F[stdvar::U1];
    for (int32_t i = 1; i <= kSlabs * NFM; ++i) F[whole + i] = 0.01f * static_cast<float>(i % 101);
    // Flag words and the cut-cell register of the whole field; the circle in every slab.
    L0FACD[1] = take(NCELLD[1]);
    PBBASE = next;
    L0PBCL[1] = take(NCELLD[1]);
    L0CTCL[1] = take(NCELLD[1]);
    L0VRTC[1] = take(NCELLD[1]);
    PBRLEN[1] = PBRLEN_WORDS;
    const float centre = 0.5f * kN;
    for (int32_t iz = 1; iz <= kSlabs; ++iz) {
      for (int32_t ix = 1; ix <= kN; ++ix) {
        for (int32_t iy = 1; iy <= kN; ++iy) {
          const int32_t c = iy + (ix - 1) * kN + (iz - 1) * kN * kN;
          const float x = static_cast<float>(ix) - 0.5f - centre;
          const float y = static_cast<float>(iy) - 0.5f - centre;
          const float r = std::sqrt(x * x + y * y);
          set_word_int(int64_t{L0FACD[1]} + c, r < kRadius - 0.75f ? 1 << kSolidBit : 0);
          if (std::fabs(r - kRadius) <= 0.75f) cut(ix, iy, iz, c, x / r, y / r);
        }
      }
    }
    KSU = slab_store(0.0f), KAP = slab_store(0.0f), KD11 = slab_store(1.0f);
    KGMLM = slab_store(1.0e-3f), KMULM = slab_store(1.0e-3f), KGAM = slab_store(1.0e-3f);
    KXYVOL = slab_store(1.0f);
    KXYDX = slab_store(1.0f), KXYDY = slab_store(1.0f), KXYDZ = slab_store(1.0f);
    KXYDXG = slab_store(1.0f), KXYDYG = slab_store(1.0f), KXYDZG = slab_store(1.0f);
  }
  // A cut cell half open, its cut plane normal to (nx, ny).
  void cut(int32_t ix, int32_t iy, int32_t iz, int32_t c, float nx, float ny) {
    const int32_t n = ++NCUTC[1];
    ++cuts;
    const int32_t l = take(PBRLEN_WORDS);
    F[L0PBCL[1] + c] = static_cast<float>(n);
    F[L0CTCL[1] + n] = static_cast<float>(l - PBBASE);
    set_word_int(int64_t{L0VRTC[1]} + c, 1 << PBCCUT);
    const float x = static_cast<float>(ix) - 0.5f, y = static_cast<float>(iy) - 0.5f;
    const float z = static_cast<float>(iz) - 0.5f;
    const float sc[3] = {x - 0.2f * nx, y - 0.2f * ny, z}, fc[3] = {x + 0.2f * nx, y + 0.2f * ny, z};
    const float fa[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, av[3] = {nx, ny, 0.0f};
    const float zero6[6] = {}, cc[3] = {x, y, z};
    SETPBS(l, 1, ix, iy, iz, sc, fc, 1.0f, 0.2f, 0.2f, fa, av, 0.5f, cc, zero6, zero6, fa, 0.5f, 1);
  }
};

CutSlab& slab() {
  static CutSlab s;
  return s;
}

void Fgpbgm(benchmark::State& state) {
  slab();
  INDVAR = stdvar::U1;
  for (auto _ : state) {
    FGPBGM(kIz);
    benchmark::ClobberMemory();
  }
}

void Fgzrdf(benchmark::State& state) {
  slab();
  INDVAR = stdvar::U1;
  NDIREC = 3;
  for (auto _ : state) {
    FGZRDF(KD11);
    benchmark::ClobberMemory();
  }
}

void Fgpbfr(benchmark::State& state) {
  CutSlab& s = slab();
  INDVAR = stdvar::U1;
  VELCTY = true;
  TURBON = false;
  ILTLS = 0;
  for (auto _ : state) {
    FGPBFR(stdvar::U1);
    benchmark::ClobberMemory();
  }
  VELCTY = false;
  state.counters["cut cells"] = s.cuts / kSlabs;
}

// The flag words of the cell and its east, north and high neighbours and its cut mark; a wall
// term into AP and SU for each solid neighbour, the cut cell's volume and KD11 zeroed on solid
// cells: one pass over the slab.
void PlainLoop(benchmark::State& state) {
  CutSlab& s = slab();
  const int32_t base = (kIz - 1) * kN * kN;
  for (auto _ : state) {
    const float* flag_words = &F[L0FACD[1] + base];
    const float* mark_words = &F[L0VRTC[1] + base];
    auto solid = [flag_words](int32_t j) {
      return (std::bit_cast<int32_t>(flag_words[j]) >> kSolidBit) & 1;
    };
    const float* number = &F[L0PBCL[1] + base];
    const float* g = &F[KGMLM];
    const float* phi = &F[s.u];
    float* ap = &F[KAP];
    float* su = &F[KSU];
    float* kd = &F[KD11];
    float* vol = &F[KXYVOL];
    for (int32_t j = 1; j <= kN * kN - kN * 2; ++j) {
      if (solid(j)) {
        kd[j] = 0.0f;
        continue;
      }
      const int32_t walls = solid(j + kN) + solid(j + 1) + solid(j + kN * kN);
      if ((std::bit_cast<int32_t>(mark_words[j]) >> PBCCUT) & 1)
        vol[j] = F[PBBASE + static_cast<int32_t>(F[L0CTCL[1] + static_cast<int32_t>(number[j])]) + 22];
      const float t = static_cast<float>(walls) * g[j] * 2.0f;
      ap[j] += t;
      su[j] -= t * phi[j];
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Fgpbgm)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fgzrdf)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fgpbfr)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
