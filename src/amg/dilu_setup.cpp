// DILUF0..DILUF5: the DILU set-up of a level, cells in natural order.
#include "amg/dilu_setup.hpp"

#include <cmath>

#include "amg/arrangements.hpp"
#include "amg/block_kernels.hpp"
#include "amg/dense_lu.hpp"
#include "amg/stencil_frame.hpp"

namespace braxo {

namespace {

// Walks the cells in natural order: body(n, i, j, k) with 0-based indices.
template <class Body>
void natural_order(int32_t NI, int32_t NJ, int32_t NK, Body&& body) {
  int32_t n = 0;
  for (int32_t k = 0; k < NK; ++k) {
    for (int32_t j = 0; j < NJ; ++j) {
      for (int32_t i = 0; i < NI; ++i) body(n++, i, j, k);
    }
  }
}

template <int32_t IAR>
void compressed_setup(const float* A, float* D, float omega, int32_t NI, int32_t NJ, int32_t NK,
                      int32_t NPTS) {
  constexpr ArrangementForm form = FORM<IAR>;
  constexpr int32_t NV = form.nv, block = NV * NV;
  const float delta = 1.0f - omega;
  const FaceEntries f = face_entries(NI, NJ, NK, NPTS);
  const CellStrides s = cell_strides(NI, NJ);
  const int32_t cell_words = form.ncoef * NPTS;
  auto entry = [&](int32_t n, int32_t e) { return A + cell_words * n + form.ncoef * (e - 1); };
  natural_order(NI, NJ, NK, [&](int32_t n, int32_t i, int32_t j, int32_t k) {
    // The block is formed and inverted on the stack and stored once.
    float d[block];
    expand_centre_block<IAR>(entry(n, f.centre), delta, d);
    auto eliminate = [&](int32_t m, int32_t lower_entry, int32_t upper_entry) {
      neighbour_triple_subtract<IAR>(d, entry(n, lower_entry), D + block * m,
                                     entry(m, upper_entry));
    };
    if (i > 0) eliminate(n - s.i, f.west, f.east);
    if (j > 0) eliminate(n - s.j, f.south, f.north);
    if (k > 0) eliminate(n - s.k, f.low, f.high);
    block_inverse(d, fixed_block<NV>);
    float* stored = D + block * n;
    for (int32_t w = 0; w < block; ++w) stored[w] = d[w];
  });
}

}  // namespace

void DILUF0(float* A, float* D, float omega, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS,
            int32_t NV, bool UNITDG) {
  const float factor = 1.0f / omega;
  const FaceEntries f = face_entries(NI, NJ, NK, NPTS);
  const CellStrides s = cell_strides(NI, NJ);
  const int32_t block = NV * NV, cell_words = block * NPTS;
  auto entry = [&](int32_t n, int32_t e) { return A + cell_words * n + block * (e - 1); };
  // The block of cell n that receives the modified diagonal and then its inverse.
  auto pivot = [&](int32_t n) { return UNITDG ? entry(n, f.centre) : D + block * n; };
  natural_order(NI, NJ, NK, [&](int32_t n, int32_t i, int32_t j, int32_t k) {
    float* p = pivot(n);
    const float* centre = entry(n, f.centre);
    for (int32_t w = 0; w < block; ++w) p[w] = factor * centre[w];
    auto eliminate = [&](int32_t m, int32_t lower_entry, int32_t upper_entry) {
      if (NV == 1) {
        p[0] -= entry(n, lower_entry)[0] * (pivot(m)[0] * entry(m, upper_entry)[0]);
      } else {
        BLKTRI(p, entry(n, lower_entry), pivot(m), entry(m, upper_entry), NV);
      }
    };
    if (i > 0) eliminate(n - s.i, f.west, f.east);
    if (j > 0) eliminate(n - s.j, f.south, f.north);
    if (k > 0) eliminate(n - s.k, f.low, f.high);
    if (NV == 1) {
      // A zero modified diagonal would put an infinity into every sweep: the pivot floor of
      // BLKINV applies to the scalar as well.
      if (std::fabs(p[0]) < PIVOT_FLOOR) p[0] = PIVOT_FLOOR;
      p[0] = 1.0f / p[0];
    } else {
      BLKINV(p, NV);
    }
  });
}

#define BRAXO_DILU_SETUP_MEMBER(k)                                                             \
  AMG_LEVEL_KERNEL void DILUF##k(const float* A, float* D, float omega, int32_t NI, int32_t NJ, int32_t NK,     \
                int32_t NPTS) {                                                               \
    compressed_setup<k>(A, D, omega, NI, NJ, NK, NPTS);                                       \
  }
BRAXO_DILU_SETUP_MEMBER(1)
BRAXO_DILU_SETUP_MEMBER(2)
BRAXO_DILU_SETUP_MEMBER(3)
BRAXO_DILU_SETUP_MEMBER(4)
BRAXO_DILU_SETUP_MEMBER(5)
#undef BRAXO_DILU_SETUP_MEMBER

}  // namespace braxo
