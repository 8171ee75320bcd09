// Cell indexing and link look-ups of the multi-block method.
#include "multiblock/link_lookup.hpp"

#include "util/messages/stop.hpp"
#include "multiblock/method_messages.hpp"
#include "multiblock/stage_services.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo {

namespace {

// The attribute primes 1..12: the link primes of faces 1..6, then their reversal primes.
int32_t attribute_prime(int32_t k) {
  // Gives 0 for k outside 1..12; the attribute tests check p > 0 before the remainder, so a bad k
  // reads as "not set" instead of dividing by zero.
  if (k >= 1 && k <= 6) return LINK_PRIME[k];
  if (k >= 7 && k <= 12) return REVERSAL_PRIME[k - 6];
  return 0;
}

float word(int32_t l) { return F[int64_t{l}]; }
int32_t rounded(int32_t l) { return static_cast<int32_t>(std::lround(word(l))); }

// Entries that the list after lloc may hold: the count LNKPAK wrote for the face whose list it
// is, else up to the end of the link table.
int32_t list_bound(int32_t lloc) {
  // LNKPTR(d) also identifies the list: only an lloc equal to the start of a present face's list
  // gets that face's exact count.
  for (int32_t d = 1; d <= 6; ++d) {
    if (link_face_present[d] && LNKPTR[d] == lloc) return link_entries[d];
  }
  // The entry words start at lloc + 1, so whole entries of four words are counted up to this last
  // word; a start at or beyond it gives 0 entries.
  const int64_t end = int64_t{KCTYP} + int64_t{NX} * NY * NZ + 4 * int64_t{NLKFAC};
  return lloc < end ? static_cast<int32_t>((end - lloc) / 4) : 0;
}

int32_t face_of_list(int32_t lloc) {
  for (int32_t d = 1; d <= 6; ++d) {
    if (link_face_present[d] && LNKPTR[d] == lloc) return d;
  }
  return 0;
}

}  // namespace

// Inverts l = (iz-1)*NX*NY + (ix-1)*NY + iy. With NX = 3, NY = 4, l = 17 leaves r = 5 and gives
// (2, 1, 2).
void IJKCEL(int32_t l, int32_t& ix, int32_t& iy, int32_t& iz) {
  iz = l / NXNYST;
  const int32_t r = l - iz * NXNYST;
  // The last cell of a slab divides exactly, so iz is already right and must not be raised: with
  // NX = 3, NY = 4, l = 12 is (3, 4, 1).
  if (r == 0) {
    ix = NX;
    iy = NY;
    return;
  }
  iz = iz + 1;
  ix = r / NY;
  iy = r - ix * NY;
  // The last cell of a column has remainder 0, and ix is then already right: r = 8 with NY = 4 is
  // ix = 2, iy = 4.
  if (iy == 0) {
    iy = NY;
  } else {
    ix = ix + 1;
  }
}

int32_t ICLCNT(int32_t l, int32_t ixf, int32_t iyf, int32_t izf, int32_t ixl, int32_t iyl,
               int32_t izl) {
  int32_t count = 0;
  // The loops only run upwards, so bounds given in reverse order make an empty box and end in the
  // stop below.
  for (int32_t iz = izf; iz <= izl; ++iz) {
    for (int32_t ix = ixf; ix <= ixl; ++ix) {
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        ++count;
        if (cell_index(ix, iy, iz) == l) return count;
      }
    }
  }
  recio::write_list(6, {"RUN terminated from ICLCNT !"});
  immediate_stop_closing_units();
}

bool CSTATP(int32_t k, int32_t l) {
  if (!MBON || KCTYP <= 0) return false;
  const int32_t p = attribute_prime(k);
  // Codes are products of primes, so one number holds several attributes and divisibility tests
  // each separately.
  return p > 0 && cell_code(l) % p == 0;
}

bool CSTATF(int32_t l, int32_t k) {
  if (KBPRIM <= 0) return false;
  const int32_t p = attribute_prime(k);
  return p > 0 && rounded(KBPRIM + l) % p == 0;
}

bool CSTATS(int32_t l) {
  // Unlike CSTATP, this reads the code without testing KCTYP, so the cell-type store must exist
  // before the call.
  const int32_t c = cell_code(l);
  return c != 1 && c != 101;
}

bool CSTP41(int32_t l) { return cell_code(l) % 41 == 0; }

bool CELLOK(int32_t ix, int32_t iy, int32_t iz) {
  if (ix < 1 || ix > NX || iy < 1 || iy > NY || iz < 1 || iz > NZ) return false;
  if (!MBON || KCTYP <= 0) return true;
  return static_cast<int32_t>(F[int64_t{KCTYP} + cell_index(ix, iy, iz)]) != 101;
}

int32_t LNKFAC(int32_t d, int32_t l, int32_t a, int32_t b) {
  static constexpr int32_t table[7][3] = {
      {0, 0, 0}, {2, 4, 6}, {1, 3, 5}, {4, 2, 6}, {3, 1, 5}, {6, 4, 2}, {5, 3, 1}};
  if (d < 1 || d > 6) return 0;
  const int32_t column = a > 0 && b > 0 ? 0 : a > 0 && b < 0 ? 1 : 2;
  int32_t g = table[d][column];
  // The unreversed face is even for odd d and odd for even d, so this step swaps it for the
  // opposite face of its pair. For d = 3 with A and B positive, 4 becomes 3.
  if (cell_code(l) % REVERSAL_PRIME[d] == 0) g += d % 2 == 1 ? -1 : 1;
  return g;
}

void LNKFND(int32_t lloc, int32_t n, int32_t& a, int32_t& b, int32_t& c) {
  const int32_t entries = list_bound(lloc);
  for (int32_t j = 0; j < entries; ++j) {
    const int32_t p = lloc + 4 * j;
    if (rounded(p + 1) == n) {
      a = rounded(p + 2);
      b = rounded(p + 3);
      c = rounded(p + 4);
      return;
    }
  }
  missing_link_stop("LNKFND", n, face_of_list(lloc));
}

void LNKAB(int32_t d, int32_t n, int32_t& a, int32_t& b) {
  // Checked first, because LNKPTR(d) is used as a list start only for a face that has links.
  if (d < 1 || d > 6 || !link_face_present[d]) missing_link_stop("LNKAB", n, d);
  int32_t c = 0;
  LNKFND(LNKPTR[d], n, a, b, c);
}

int32_t LNKPOS(int32_t lstore, int32_t n, int32_t d) {
  if (d >= 1 && d <= 6) {
    // Records differ in length, so the walk follows the run pairs (slots per record, number of
    // records), each record being a key and its slots. Pairs (2, 3) and (4, 1) put the keys at
    // lstore + 1, 4, 7 and 10. Slot m of the record found is at the returned location + m.
    int32_t p = lstore + 1;
    for (int32_t pair = 0; pair < run_pairs[d]; ++pair) {
      const int32_t q = LRUNPT[d] + 2 * pair;
      const int32_t nsub = rounded(q + 1), count = rounded(q + 2);
      for (int32_t r = 0; r < count; ++r) {
        if (rounded(p) == n) return p;
        p += nsub + 1;
      }
    }
  }
  missing_link_stop("LNKPOS", n, d);
}

int32_t far_cell_count(int32_t a, int32_t b) {
  int32_t x1, y1, z1, x2, y2, z2;
  IJKCEL(std::abs(a), x1, y1, z1);
  IJKCEL(std::abs(b), x2, y2, z2);
  // The signs carry orientation only and are dropped; equal |a| and |b| give 1.
  return (std::abs(x2 - x1) + 1) * (std::abs(y2 - y1) + 1) * (std::abs(z2 - z1) + 1);
}

float NBRVAL(int32_t k, int32_t l, int32_t lv) {
  const int32_t d = std::abs(k), cell = std::abs(l), p = std::abs(lv);
  int32_t a = 0, b = 0;
  LNKAB(d, cell, a, b);
  double sum = 0.0, weight = 0.0;
  int32_t count = 0;
  for_far_cells(a, b, [&](int32_t ix, int32_t iy, int32_t iz, int32_t lc) {
    if (k > 0 && (LWVAC(lc) || LWPOR(lc))) return;
    const float value = l > 0 ? F[p + storage_index(ix, iy, iz)] : F[int64_t{p} + lc];
    if (lv > 0) {
      const float v = CELVOL(ix, iy, iz, lc);
      sum += double{v} * value;
      weight += v;
    } else {
      sum += value;
      ++count;
    }
  });
  // TINY keeps the division defined when every far cell was passed over, and the result is then 0.
  // Volumes 1 and 3 with values 10 and 20 give 70 / 4 = 17.5.
  if (lv > 0) return static_cast<float>(sum / (weight + TINY));
  return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}

}  // namespace braxo
