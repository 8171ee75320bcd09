// Equation-set selection and preparation shared by the solvers.
#include "solvers/equation_sets.hpp"

#include <string>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/line_solver.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

using slab::store;

// Fills an EquationSet in stages and then edits or solves the arrays it points to. The range comes
// first, since prepare_links takes its loop bounds and offsets from it, together with the store
// locations that select_coefficients picks. prepare_links changes the links in F itself, and the
// two direct solutions write to the X store, whose location the caller must have set. The two
// require functions end the run when storage is absent or too short.
void set_range(EquationSet& e, int32_t nxa, int32_t nya, int32_t nza, bool whole) {
  e.nxa = nxa;
  e.nya = nya;
  e.nza = nza;
  e.nslab = nxa * nya;
  e.ncell = e.nslab * nza;
  e.whole = whole;
  e.iz0 = whole ? 0 : IZSTEP - 1;
  e.dim = (nxa > 1) + (nya > 1) + (nza > 1);
}

void select_coefficients(EquationSet& e, bool whole, bool first_phase) {
  if (!whole) {
    e.ap = KAP;
    e.su = KSU;
    e.ae = KAE;
    e.aw = KAW;
    e.an = KAN;
    e.as = KAS;
    // No z links in a slab set: the locations stay 0, and has_z_links keeps prepare_links from
    // using them.
    e.ah = 0;
    e.al = 0;
  } else if (first_phase) {
    e.ap = IPAP;
    e.su = IPSU;
    e.ae = IPAE;
    e.aw = IPAW;
    e.an = IPAN;
    e.as = IPAS;
    e.ah = IPAH;
    e.al = IPAL;
  } else {
    e.ap = IPAP2;
    e.su = IPSU2;
    e.ae = IPAE2;
    e.aw = IPAW2;
    e.an = IPAN2;
    e.as = IPAS2;
    e.ah = IPAH2;
    e.al = IPAL2;
  }
}

bool has_z_links(const EquationSet& e) { return e.whole && e.nza > 1 && !PARAB; }

void prepare_links(const EquationSet& e, int32_t n) {
  const int32_t nx = e.nxa, ny = e.nya, nslab = e.nslab, ncell = e.ncell;
  const bool z_links = has_z_links(e);
  const bool cyclic_stores = KYZAW > 0;
  for (int32_t k = 0; k < e.nza; ++k) {
    const int32_t b = k * nslab;
    if (!cyclic_stores && nx > 1) {
      float* aw = store(e.aw) + b;
      float* ae = store(e.ae) + b + (nx - 1) * ny;
      for (int32_t iy = 1; iy <= ny; ++iy) {
        aw[iy] = 0.0f;
        ae[iy] = 0.0f;
      }
      if (n == stdvar::U1 || n == stdvar::U2) {
        float* ap = store(e.ap) + b + (nx - 1) * ny;
        for (int32_t iy = 1; iy <= ny; ++iy) ap[iy] = 1.0f;
      }
    }
    if (ny > 1) {
      float* as = store(e.as) + b;
      float* an = store(e.an) + b;
      for (int32_t ix = 1; ix <= nx; ++ix) {
        as[1 + (ix - 1) * ny] = 0.0f;
        an[ix * ny] = 0.0f;
      }
    }
  }
  if (z_links) {
    solver_loops::fill(store(e.al), nslab, 0.0f);
    solver_loops::fill(store(e.ah) + (e.nza - 1) * nslab, nslab, 0.0f);
  }
  // The rebuild must follow the zeroing above, because the shift carries those zeros along. With
  // NY = 3, AN(3) = 0 lands in AS(4), the south link of row 1 in the second column. AS(1) has no
  // source cell and keeps the zero set earlier.
  if (!RECIP) return;
  if (z_links) {
    float* al = store(e.al);
    const float* ah = store(e.ah);
    for (int32_t c = 1; c <= ncell - nslab; ++c) al[c + nslab] = ah[c];
  }
  if (ny > 1) {
    float* as = store(e.as);
    const float* an = store(e.an);
    for (int32_t c = 1; c <= ncell - 1; ++c) as[c + 1] = an[c];
  }
  if (nx > 1) {
    float* aw = store(e.aw);
    const float* ae = store(e.ae);
    for (int32_t c = 1; c <= ncell - ny; ++c) aw[c + ny] = ae[c];
    // The shift has just given a later slab's first column the last-column AE of the slab before
    // it, so this pass must come second to overwrite those values.
    if (cyclic_stores) {
      // The periodic west link of a slab is the east link of the same slab's last column.
      for (int32_t k = 0; k < e.nza; ++k) {
        const int32_t b = k * nslab;
        for (int32_t iy = 1; iy <= ny; ++iy) aw[b + iy] = ae[b + (nx - 1) * ny + iy];
      }
    }
  }
}

void point_solution(const EquationSet& e, int32_t cells) {
  float* x = store(e.x);
  const float* su = store(e.su);
  const float* ap = store(e.ap);
  const float tiny = TINY;
  // Neighbours take no part. TINY keeps a cell whose AP is 0 from dividing by plain zero.
  for (int32_t c = 1; c <= cells; ++c) x[c] = su[c] / (tiny + ap[c]);
}

void line_solution(const EquationSet& e, bool along_x, int32_t length) {
  if (length <= 1) {
    point_solution(e, e.nslab);
    return;
  }
  const int32_t plus = along_x ? e.ae : e.an;
  // A location one word lower makes minus link i the same word as plus link i-1. TRISLV recognises
  // this offset and then takes the line's closing link from the last plus link alone.
  const int32_t minus = RECIP ? plus - 1 : (along_x ? e.aw : e.as);
  // TRISLV eliminates in place, so for more than one cell AP and SU no longer hold the original
  // equations afterwards.
  TRISLV(e.ap, plus, minus, e.su, e.x, length);
}

float x_cyclic_mark(int32_t iz) { return KZXCY > 0 ? F[static_cast<int64_t>(KZXCY) + iz] : 0.0f; }

void require_stores(std::string_view routine, std::initializer_list<NamedStore> stores) {
  for (const NamedStore& s : stores) {
    // Location 0 would still address words at the start of F, so it has to be caught before a
    // store is used.
    if (s.l0 > 0) continue;
    WRBLNK();
    WRTX40(std::string(routine) + ": no room for the solver");
    WRTX40(std::string("store ") + std::string(s.name) + " in the work array.");
    WRTX40("The storage layout has not reserved it.");
    error_stop(1);
  }
}

void require_room(std::string_view routine, int32_t l0, int64_t words, int32_t room_end) {
  // The sum is formed in 64 bits so that a large request cannot wrap round and pass. With l0 =
  // 900, 200 words and room_end = 1000, 1100 exceeds 1000 and the run stops, reporting 200 needed
  // and 100 available.
  if (l0 > 0 && static_cast<int64_t>(l0) + words <= room_end) return;
  WRBLNK();
  WRTX40(std::string(routine) + ": too little room for the");
  WRTX40("solver's work arrays in the work array.");
  WRNI2("needed", static_cast<int32_t>(words), "have",
        static_cast<int32_t>(l0 > 0 ? std::max<int64_t>(room_end - static_cast<int64_t>(l0), 0)
                                    : 0));
  error_stop(1);
}

}  // namespace braxo
