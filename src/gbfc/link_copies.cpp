// Copies of values and vectors across the block links of the collocated body-fitted method, and
// the index routines of the link maps.
#include "gbfc/link_copies.hpp"

#include "gbfc/cyclic_frames.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/work_array_guard.hpp"

namespace braxo {

namespace {

// Carries values from the cells of a link side into the partner block's halo and turns positions
// into indices. The copies share the loop for_each_link_cell, which takes its targets from the
// integer maps, so a side without map 1 is passed over. They work in place on F, so a later side
// may read or overwrite what an earlier one wrote.
int32_t map_word(int32_t store, int32_t j, int32_t i, int32_t k, const LinkSide& s) {
  if (store == 0) return 0;
  // Widened to 64 bits before multiplying so that a large patch cannot overflow.
  const int64_t m = i + static_cast<int64_t>(j - 1) * s.nyl() +
                    static_cast<int64_t>(k - 1) * s.nyl() * s.nxl();
  return word_int(store + m);
}

void copy_directions(const FaceLocations& table, bool with_sign) {
  for_each_link_cell([&](const LinkCell& c) {
    for (int32_t d : {1, 3, 5}) {
      const int32_t t = c.link->map[d];
      // The entry changes on the way: with map[1] = 4 the y value, read from entry 1, lands in
      // entry 4 of the target cell.
      if (t < 1 || t > 6 || table[t] == 0 || table[d] == 0) continue;
      const float v = F[table[d] + c.source_k];
      F[table[t] + c.target_k] = with_sign ? static_cast<float>(c.link->sign[d]) * v : v;
    }
  });
}

}  // namespace

int32_t LNKMP1(int32_t j, int32_t i, int32_t k, int32_t L) {
  return map_word(gblk[L].map1, j, i, k, gblk[L]);
}
int32_t LNKMP2(int32_t j, int32_t i, int32_t k, int32_t L) {
  return map_word(gblk[L].map2, j, i, k, gblk[L]);
}

void LNKCPY(int32_t LV) {
  for_each_link_cell([&](const LinkCell& c) { F[LV + c.target_k] = F[LV + c.source_k]; });
}

void BFFLVS(int32_t LV) {
  for_each_link_cell([&](const LinkCell& c) {
    F[LV + c.target_kp] = F[LV + c.source_kp];
    CHKF1(c.side, "bfflvs");
  });
}

void LNKVEC(const FaceLocations& table) { copy_directions(table, true); }
void LNKDIR(const FaceLocations& table) { copy_directions(table, false); }

void LNKXYZ() {
  for_each_link_cell([&](const LinkCell& c) {
    const LinkSide& s = *c.link;
    const int32_t ix = c.ix, iy = c.iy, iz = c.iz, src = c.source_k, t1 = c.target_k;
    float p[3];
    BFCENT(ix, iy, iz, src, p[0], p[1], p[2]);
    const int32_t fc = s.face, pf = fc >= 1 && fc <= 6 ? s.map[fc] : 0;
    // In the other cases the centre is copied as it stands.
    if (!gbfs.lsg[2] && s.transfer && pf >= 1 && pf <= 6) {
      float f[3] = {0.0f, 0.0f, 0.0f};
      const FaceFrame e = cell_face_frame(ix, iy, iz, fc);
      BFFCT8(ix, iy, iz, fc, f[0], f[1], f[2]);
      const float r[3] = {p[0] - f[0], p[1] - f[1], p[2] - f[2]};
      int32_t px, py, pz;
      // The target lies across face pf, so taking off that face's offset gives the partner's own
      // cell, whose frame g is needed.
      IDXDEC(px, py, pz, t1 - gbfs_faces.offset_k[pf]);
      const FaceFrame g = cell_face_frame(px, py, pz, pf);
      float q[3] = {0.0f, 0.0f, 0.0f}, w[3];
      BFFCT8(px, py, pz, pf, q[0], q[1], q[2]);
      carry(e, g, r, w);
      for (int c = 0; c < 3; ++c) p[c] = q[c] + w[c];
    }
    if (gbpt.xp) F[gbpt.xp + t1] = p[0];
    if (gbpt.yp) F[gbpt.yp + t1] = p[1];
    if (gbpt.zp) F[gbpt.zp + t1] = p[2];
  });
}

int32_t LNKIDX(int32_t L, int32_t a, int32_t b, int32_t c, int32_t D, int32_t k) {
  const LinkSide& s = gblk[L];
  const int32_t t = s.map[D];
  const int32_t first = D == 1 ? s.ext[2] : D == 3 ? s.ext[4] : s.ext[6];
  const int32_t last = D == 1 ? s.ext[1] : D == 3 ? s.ext[3] : s.ext[5];
  const int32_t shift = k < 1 || k > 6 ? 0
                        : D == 1      ? gbfs_faces.shift_y[k]
                        : D == 3      ? gbfs_faces.shift_x[k]
                                      : gbfs_faces.shift_z[k];
  // The local position along the other side's axis that direction D maps onto.
  const int32_t pos = t == 1 || t == 2 ? b : t == 3 || t == 4 ? a : c;
  // Extents 5 to 10, no shift, position 2: an even code gives 6, an odd one 9.
  return t % 2 == 0 ? first + shift + pos - 1 : last - pos + 1 + shift;
}

// Inverts the K numbering for N from 1: with NY 3 and NX 4, N = 17 gives IZ 2, remainder 5, IX 2,
// IY 2.
void IDXDEC(int32_t& IX, int32_t& IY, int32_t& IZ, int32_t N) {
  const int32_t nxny = NX * NY;
  if (NX == 1 && NY == 1) {
    IZ = N;
    IX = IY = 1;
    return;
  }
  IZ = (N - 1) / nxny + 1;
  const int32_t r = N - (IZ - 1) * nxny;
  if (NY > 1) {
    IX = (r - 1) / NY + 1;
    IY = r - (IX - 1) * NY;
  } else {
    IX = r;
    IY = 1;
  }
}

}  // namespace braxo
