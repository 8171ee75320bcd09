// The symmetric form of the second geometry pass (SYMBFC): metric ratios and Cartesian factors
// from averages over the eight combinations of a cell's face directions, ratios for both cells
// of every face, the face distances, and the cross-direction pairs of neighbouring cells.
//
// Of each grid direction a cell has two unit vectors, towards its upper face (east, north, high:
// e1, e2, e3 of the plain pass) and towards its lower one (west, south, low). Every triple of one
// vector per direction has a reciprocal basis; their vectors are gathered into
//   - direction-side sums: e1* over the triples with the east vector, and with the west one, and
//     so on (S[d][side]);
//   - face sums: for a face (direction d, side) and a tangential direction t, e_t* over the
//     triples that hold that face and one side of t (Fsum[d][side][t][side_t]).
// Both are half the mean over their triples (0.125 and 0.25 on a three-dimensional grid, where a
// direction-side has four triples and a face side two): the two cells of a face each bring half.
// A direction with one cell has one side only, and so fewer triples.
#include <algorithm>
#include <cmath>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/links.hpp"
#include "bfc/pass_state.hpp"
#include "bfc/second_pass_symmetric.hpp"
#include "bfc/volumes.hpp"
#include "rundata/blocks.hpp"
#include "util/access/flag_bits.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

constexpr float CROSS_RATIO_LIMIT = 1000.0f;
constexpr int32_t UPPER = 0, LOWER = 1;

// The symmetric pass's own work slabs, kept for the process and sized per slab call (grown once).
class SymmetricWork {
 public:
  // Slots: a vector takes three.
  static constexpr int32_t LOWER_E = 0;      // west, south, low unit vectors (3 vectors)
  static constexpr int32_t SUMS = 9;         // S[d][side]: 6 vectors
  static constexpr int32_t FACE_SUMS = 27;   // Fsum[d][side][ti][side_t]: 24 vectors
  static constexpr int32_t PREVIOUS = 99;    // the high face of the slab below: A_H, S3H and
                                             // Fsum[2][UPPER][*][*] (6 vectors)
  static constexpr int32_t DIS_P = 117, DIS_Q = 118;            // face distances of a direction
  static constexpr int32_t PREV_DIS_P = 119, PREV_DIS_Q = 120;  // of the high face below
  static constexpr int32_t BASIS = 121;      // a triple's reciprocal basis (3 vectors)
  static constexpr int32_t RATIO = 130;      // nine ratio slabs
  static constexpr int32_t ANGLE = 139;      // the cyclic pair's angle by row
  static constexpr int32_t TURNED = 140;     // the first column turned (5 vectors)
  static constexpr int32_t COUNT = 155;

  void prepare(int32_t n) {
    n_ = n;
    const size_t size = static_cast<size_t>(COUNT) * static_cast<size_t>(n);
    if (store_.size() < size) store_.resize(size);
  }
  float* slab(int32_t k) { return store_.data() + static_cast<size_t>(k) * n_; }
  VecSlab vec(int32_t k) { return {slab(k), slab(k + 1), slab(k + 2)}; }

 private:
  std::vector<float> store_;
  int32_t n_ = 0;
};
SymmetricWork sym;
const PerRun per_run{sym};

int32_t cells() { return NXNYST; }
bool present(int32_t d) { return d == 0 ? NX > 1 : d == 1 ? NY > 1 : NZ > 1; }
int32_t sides(int32_t d) { return present(d) ? 2 : 1; }
// The index of tangential direction t among the two of face direction d.
int32_t tangential(int32_t d, int32_t t) { return t < d ? t : t - 1; }

VecSlab unit(int32_t d, int32_t side) {
  return side == UPPER ? pass_work.vec(work::E1 + 3 * d) : sym.vec(SymmetricWork::LOWER_E + 3 * d);
}
VecSlab sum(int32_t d, int32_t side) { return sym.vec(SymmetricWork::SUMS + 3 * (2 * d + side)); }
VecSlab face_sum(int32_t d, int32_t side, int32_t t, int32_t side_t) {
  return sym.vec(SymmetricWork::FACE_SUMS + 3 * (8 * d + 4 * side + 2 * tangential(d, t) + side_t));
}
// The high face of the slab below: its area, its S3H and its face sums.
VecSlab previous_area() { return sym.vec(SymmetricWork::PREVIOUS); }
VecSlab previous_sum() { return sym.vec(SymmetricWork::PREVIOUS + 3); }
VecSlab previous_face_sum(int32_t t, int32_t side_t) {
  return sym.vec(SymmetricWork::PREVIOUS + 6 + 3 * (2 * t + side_t));
}

void clear(VecSlab v) {
  std::fill(v.x, v.x + cells(), 0.0f);
  std::fill(v.y, v.y + cells(), 0.0f);
  std::fill(v.z, v.z + cells(), 0.0f);
}
void copy(VecSlab to, ConstVecSlab from) {
  std::copy(from.x, from.x + cells(), to.x);
  std::copy(from.y, from.y + cells(), to.y);
  std::copy(from.z, from.z + cells(), to.z);
}
void add_scaled(VecSlab to, ConstVecSlab from, float f) {
  for (int32_t i = 0; i < cells(); ++i) {
    to.x[i] += f * from.x[i];
    to.y[i] += f * from.y[i];
    to.z[i] += f * from.z[i];
  }
}
float dot_at(ConstVecSlab a, int32_t i, ConstVecSlab b, int32_t j) {
  return a.x[i] * b.x[j] + a.y[i] * b.y[j] + a.z[i] * b.z[j];
}

// Step 2: the lower-side unit vectors; a direction of one cell keeps its one vector.
void lower_unit_vectors(int32_t iz) {
  static constexpr int32_t LOWER_CODE[3] = {4, 2, 6};
  for (int32_t d = 0; d < 3; ++d) {
    if (present(d)) {
      grid_direction_slab(unit(d, LOWER), LOWER_CODE[d], iz);
    } else {
      copy(unit(d, LOWER), unit(d, UPPER));
    }
  }
}

// Step 3: the sums over the triples.
void triple_sums() {
  for (int32_t d = 0; d < 3; ++d)
    for (int32_t s = 0; s < 2; ++s) {
      clear(sum(d, s));
      for (int32_t t = 0; t < 3; ++t)
        if (t != d)
          for (int32_t st = 0; st < 2; ++st) clear(face_sum(d, s, t, st));
    }
  const int32_t triples = sides(0) * sides(1) * sides(2);
  const VecSlab r[3] = {sym.vec(SymmetricWork::BASIS), sym.vec(SymmetricWork::BASIS + 3),
                        sym.vec(SymmetricWork::BASIS + 6)};
  int32_t side[3];
  for (side[0] = 0; side[0] < sides(0); ++side[0])
    for (side[1] = 0; side[1] < sides(1); ++side[1])
      for (side[2] = 0; side[2] < sides(2); ++side[2]) {
        reciprocal_basis(unit(0, side[0]), unit(1, side[1]), unit(2, side[2]), r[0], r[1], r[2],
                         cells());
        for (int32_t d = 0; d < 3; ++d) {
          // Half the mean over the triples of the direction-side, and of the face side.
          add_scaled(sum(d, side[d]), r[d], 0.5f * sides(d) / triples);
          for (int32_t t = 0; t < 3; ++t) {
            if (t == d) continue;
            add_scaled(face_sum(d, side[d], t, side[t]), r[t],
                       0.5f * sides(d) * sides(t) / triples);
          }
        }
      }
  // A direction of one cell: its one side serves as both.
  for (int32_t d = 0; d < 3; ++d) {
    if (present(d)) continue;
    copy(sum(d, LOWER), sum(d, UPPER));
    for (int32_t t = 0; t < 3; ++t)
      if (t != d)
        for (int32_t st = 0; st < 2; ++st) copy(face_sum(d, LOWER, t, st), face_sum(d, UPPER, t, st));
  }
  for (int32_t d = 0; d < 3; ++d)
    for (int32_t t = 0; t < 3; ++t)
      if (t != d && !present(t))
        for (int32_t s = 0; s < 2; ++s) copy(face_sum(d, s, t, LOWER), face_sum(d, s, t, UPPER));
}

// Step 1: the face distances of direction d (0 x, 1 y, 2 z) into DIS_P, DIS_Q and their items.
void face_distances_of(int32_t d, int32_t iz) {
  static constexpr int32_t IDIR[3] = {3, 1, 5};
  static constexpr int32_t ITEM_P[3] = {UDIVZE, UDIVZH, VDIVZN};
  static constexpr int32_t ITEM_Q[3] = {UDIVZN, VDIVZE, VDIVZH};
  float* p = sym.slab(SymmetricWork::DIS_P);
  float* q = sym.slab(SymmetricWork::DIS_Q);
  float* lc = sym.slab(SymmetricWork::RATIO);
  float* ld = sym.slab(SymmetricWork::RATIO + 1);
  face_distance_pair(p, q, lc, ld, iz, IDIR[d]);
  write_item(ITEM_P[d], iz, p);
  write_item(ITEM_Q[d], iz, q);
}

// Step 6: the angle of each row's cyclic pair, e1 of the last column against the west vector of
// the first, and the rotation about z that turns the first column's vectors onto the last's.
struct Turn {
  float c = 1.0f, s = 0.0f;
};
Turn row_turn(int32_t iy) {
  const int32_t last = iy - 1 + (NX - 1) * NY, first = iy - 1;
  const VecSlab e1 = unit(0, UPPER), w1 = unit(0, LOWER);
  const float c = std::clamp(dot_at(e1, last, w1, first), -1.0f, 1.0f);
  const float cross_z = w1.x[first] * e1.y[last] - w1.y[first] * e1.x[last];
  const float angle = std::acos(c);
  return {std::cos(angle), cross_z < 0.0f ? -std::sin(angle) : std::sin(angle)};
}
// v of cell `from` turned about z into cell `to` of `out`.
void turned(VecSlab out, int32_t to, ConstVecSlab v, int32_t from, Turn t) {
  out.x[to] = t.c * v.x[from] - t.s * v.y[from];
  out.y[to] = t.s * v.x[from] + t.c * v.y[from];
  out.z[to] = v.z[from];
}

// Exactly one of whole-field cells i and j is vacant, or exactly one porous.
bool one_side_open(int64_t i, int64_t j) {
  return LWVAC(static_cast<int32_t>(i)) != LWVAC(static_cast<int32_t>(j)) ||
         LWPOR(static_cast<int32_t>(i)) != LWPOR(static_cast<int32_t>(j));
}

// The distance-weighted value at a face: the nearer cell weighs more.
float weighted(float fp, float fq, float p, float q) { return fq * p + fp * q; }

// The two cells of a face and what each brings: the cell P's upper-side sums and the neighbour
// Q's lower-side sums.
struct FaceSides {
  ConstVecSlab p_sum, q_sum;
  ConstVecSlab p_face[2][2], q_face[2][2];  // [tangential index][side]
  // Across an x-cyclic seam: Q's sums turned into P's frame, by P's index.
  ConstVecSlab seam_sum, seam_face[2][2];
};

// Items of one face: the diagonal ratio and the cross ratios [tangential index][P 0, Q 1][side].
struct FaceItems {
  int32_t diagonal;
  int32_t cross[2][2][2];
};
const FaceItems& face_items(int32_t d) {
  static const FaceItems items[3] = {
      {MFAEPE, {{{MFAEPN, MFAEPS}, {MFAEEN, MFAEES}}, {{MFAEPH, MFAEPL}, {MFAEEH, MFAEEL}}}},
      {MFANPN, {{{MFANPE, MFANPW}, {MFANNE, MFANNW}}, {{MFANPH, MFANPL}, {MFANNH, MFANNL}}}},
      {MFAHPH, {{{MFAHPE, MFAHPW}, {MFAHHE, MFAHHW}}, {{MFAHPN, MFAHPS}, {MFAHHN, MFAHHS}}}}};
  return items[d];
}

// The ratios of the faces of direction d of slab iz (for the high faces: the slab below), with
// the face's vector area, the cell's unit vector of d, the face distances and the two sides'
// sums; q_of(i, ix, iy) is the neighbour's index into the Q slabs, -1 where the face is closed,
// or -2 across an x-cyclic seam (Q's turned sums, at P's index).
template <class Neighbour>
void face_ratios(int32_t d, int32_t iz, ConstVecSlab area, ConstVecSlab own, const float* dis_p,
                 const float* dis_q, const FaceSides& f, Neighbour q_of, bool cyclic) {
  const FaceItems& items = face_items(d);
  float* diag = sym.slab(SymmetricWork::RATIO);
  float* cross[2][2][2];
  for (int32_t t = 0; t < 2; ++t)
    for (int32_t pq = 0; pq < 2; ++pq)
      for (int32_t side = 0; side < 2; ++side)
        cross[t][pq][side] = sym.slab(SymmetricWork::RATIO + 1 + 4 * t + 2 * pq + side);
  static constexpr int32_t TANGENT[3][2] = {{1, 2}, {0, 2}, {0, 1}};
  const int64_t slab = int64_t{iz - 1} * NXNYST;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy - 1 + (ix - 1) * NY;
      int32_t q = q_of(i, ix, iy);
      const bool seam = q == -2;
      if (seam) q = i;
      const ConstVecSlab& q_sum = seam ? f.seam_sum : f.q_sum;
      const ConstVecSlab(&q_face)[2][2] = seam ? f.seam_face : f.q_face;
      if (q < 0) {
        diag[i] = 0.0f;
        for (int32_t k = 0; k < 8; ++k) sym.slab(SymmetricWork::RATIO + 1 + k)[i] = 0.0f;
        continue;
      }
      const float den = TINY + dot_at(area, i, own, i);
      const float total = dis_p[i] + dis_q[i] + TINY;
      const float fp = dis_p[i] / total, fq = dis_q[i] / total;
      const float face[3] = {weighted(fp, fq, f.p_sum.x[i], q_sum.x[q]),
                             weighted(fp, fq, f.p_sum.y[i], q_sum.y[q]),
                             weighted(fp, fq, f.p_sum.z[i], q_sum.z[q])};
      diag[i] = 2.0f * (area.x[i] * face[0] + area.y[i] * face[1] + area.z[i] * face[2]) / den;
      if (d < 2) {
        // A face between a vacant (or porous) cell and one that is not carries the full flux.
        const bool inner = d == 0 ? ix < NX : iy < NY;
        if (SOLIDM && L0FACE > 0 && inner &&
            one_side_open(slab + i + 1, slab + i + 1 + (d == 0 ? NY : 1)))
          diag[i] = 1.0f;
        diag[i] = std::max(diag[i], 0.0f);
      }
      const int32_t index[3] = {ix, iy, iz};
      for (int32_t t = 0; t < 2; ++t) {
        const int32_t dir = TANGENT[d][t];
        // The first cell along the tangential direction has no lower side: the upper side takes
        // the whole (an x-cyclic slab's first column has its west neighbour).
        const bool first = index[dir] == 1 && !(dir == 0 && cyclic);
        for (int32_t side = 0; side < 2; ++side) {
          const float weight = first ? (side == UPPER ? 2.0f : 0.0f) : 1.0f;
          const float vp = dot_at(area, i, f.p_face[t][side], i) * fq / den;
          const float vq = dot_at(area, i, q_face[t][side], q) * fp / den;
          cross[t][0][side][i] = std::clamp(weight * vp, -CROSS_RATIO_LIMIT, CROSS_RATIO_LIMIT);
          cross[t][1][side][i] = std::clamp(weight * vq, -CROSS_RATIO_LIMIT, CROSS_RATIO_LIMIT);
        }
      }
    }
  }
  write_item(items.diagonal, iz, diag);
  for (int32_t t = 0; t < 2; ++t)
    for (int32_t pq = 0; pq < 2; ++pq)
      for (int32_t side = 0; side < 2; ++side)
        write_item(items.cross[t][pq][side], iz, cross[t][pq][side]);
}

// The sides of a face of direction d from P's upper-side and Q's lower-side sums.
FaceSides sides_of(int32_t d) {
  static constexpr int32_t TANGENT[3][2] = {{1, 2}, {0, 2}, {0, 1}};
  FaceSides f{sum(d, UPPER), sum(d, LOWER), {}, {}, {}, {}};
  for (int32_t t = 0; t < 2; ++t)
    for (int32_t side = 0; side < 2; ++side) {
      f.p_face[t][side] = face_sum(d, UPPER, TANGENT[d][t], side);
      f.q_face[t][side] = face_sum(d, LOWER, TANGENT[d][t], side);
    }
  return f;
}

// The ratios of the east faces of slab iz. On an x-cyclic slab the last column's east neighbour
// is the first column, whose lower-side sums are turned onto the last column's frame (step 6)
// and stand at the last column's own cells.
void east_ratios(int32_t iz) {
  const VecSlab a = pass_work.vec(work::AREA);
  face_vector_area(ESL, ENL, ENH, ESH, a);
  FaceSides f = sides_of(0);
  const bool cyclic = XCYCLE;
  if (cyclic) {
    const int32_t seam = (NX - 1) * NY;
    auto place = [&](int32_t slot, ConstVecSlab v) {
      const VecSlab out = sym.vec(SymmetricWork::TURNED + 3 * slot);
      for (int32_t iy = 1; iy <= NY; ++iy) turned(out, seam + iy - 1, v, iy - 1, row_turn(iy));
      return ConstVecSlab(out);
    };
    f.seam_sum = place(0, f.q_sum);
    for (int32_t t = 0; t < 2; ++t)
      for (int32_t side = 0; side < 2; ++side)
        f.seam_face[t][side] = place(1 + 2 * t + side, f.q_face[t][side]);
  }
  auto neighbour = [cyclic](int32_t i, int32_t ix, int32_t) {
    if (ix < NX) return i + NY;
    return cyclic ? -2 : -1;
  };
  face_ratios(0, iz, a, unit(0, UPPER), sym.slab(SymmetricWork::DIS_P),
              sym.slab(SymmetricWork::DIS_Q), f, neighbour, cyclic);
}

void north_ratios(int32_t iz) {
  const VecSlab a = pass_work.vec(work::AREA);
  face_vector_area(ENL, WNL, WNH, ENH, a);
  face_ratios(1, iz, a, unit(1, UPPER), sym.slab(SymmetricWork::DIS_P),
              sym.slab(SymmetricWork::DIS_Q), sides_of(1),
              [](int32_t i, int32_t, int32_t iy) { return iy < NY ? i + 1 : -1; }, XCYCLE);
}

// The high faces: those of the slab below are completed with this slab's low-side sums; this
// slab's area, sums and distances are kept for the next; the last slab's ratios are 0.
void high_ratios(int32_t iz) {
  if (iz > 1) {
    FaceSides f{previous_sum(), sum(2, LOWER), {}, {}, {}, {}};
    for (int32_t t = 0; t < 2; ++t)
      for (int32_t side = 0; side < 2; ++side) {
        f.p_face[t][side] = previous_face_sum(t, side);
        f.q_face[t][side] = face_sum(2, LOWER, t, side);
      }
    face_ratios(2, iz - 1, previous_area(), pass_work.vec(work::PE3),
                sym.slab(SymmetricWork::PREV_DIS_P), sym.slab(SymmetricWork::PREV_DIS_Q), f,
                [](int32_t i, int32_t, int32_t) { return i; }, XCYCLE);
  }
  face_vector_area(ENH, WNH, WSH, ESH, previous_area());
  copy(previous_sum(), sum(2, UPPER));
  for (int32_t t = 0; t < 2; ++t)
    for (int32_t side = 0; side < 2; ++side)
      copy(previous_face_sum(t, side), face_sum(2, UPPER, t, side));
  const float* p = sym.slab(SymmetricWork::DIS_P);
  const float* q = sym.slab(SymmetricWork::DIS_Q);
  std::copy(p, p + cells(), sym.slab(SymmetricWork::PREV_DIS_P));
  std::copy(q, q + cells(), sym.slab(SymmetricWork::PREV_DIS_Q));
  if (iz == NZ) {
    float* zero = sym.slab(SymmetricWork::RATIO);
    std::fill(zero, zero + cells(), 0.0f);
    const FaceItems& items = face_items(2);
    write_item(items.diagonal, iz, zero);
    for (int32_t t = 0; t < 2; ++t)
      for (int32_t pq = 0; pq < 2; ++pq)
        for (int32_t side = 0; side < 2; ++side) write_item(items.cross[t][pq][side], iz, zero);
  }
}

// The pairs of neighbouring cells: for each direction d, the cell's unit vector a of d against
// the lower neighbour's b (west, south, the slab below): Q := s and the triple := V, with
// s*V = a - b from the chord of a . b and the direction of their difference. The first cell
// along d has no lower neighbour (on an x-cyclic slab the first column's is the last column,
// turned back): 0. Then the angle of each row's cyclic pair.
void symmetric_pairs(int32_t iz) {
  static constexpr int32_t Q_ITEM[3] = {VDIVXE, VDIVXN, VDIVXH};
  static constexpr int32_t G_ITEM[3] = {UCRVYE, VCRVXE, WCRVYE};
  const int32_t n = cells();
  for (int32_t d = 0; d < 3; ++d) {
    if (!present(d)) continue;
    if (!(item_stored(Q_ITEM[d]) || item_stored(G_ITEM[d]) || item_stored(G_ITEM[d] + 1) ||
          item_stored(G_ITEM[d] + 2)))
      continue;
    const VecSlab a = unit(d, UPPER);
    const VecSlab b = pass_work.vec(work::BVEC);
    const VecSlab below = d == 2 ? pass_work.vec(work::PE3) : a;
    const int32_t step = d == 0 ? NY : d == 1 ? 1 : 0;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = iy - 1 + (ix - 1) * NY;
        int32_t j = i - step;
        if (d == 0 && ix == 1) j = XCYCLE ? iy - 1 + (NX - 1) * NY : -1;
        if ((d == 1 && iy == 1) || (d == 2 && iz == 1)) j = -1;
        if (j < 0) {
          b.x[i] = a.x[i], b.y[i] = a.y[i], b.z[i] = a.z[i];  // no pair: s = 0
        } else if (d == 0 && ix == 1) {
          const Turn t = row_turn(iy);
          turned(b, i, below, j, {t.c, -t.s});
        } else {
          b.x[i] = below.x[j], b.y[i] = below.y[j], b.z[i] = below.z[j];
        }
      }
    }
    const ChordAndDirection cd = chord_and_direction(a, b, n);
    float* s = cd.s;
    const VecSlab v = cd.v;
    for (int32_t i = 0; i < n; ++i) {
      if (s[i] == 0.0f) v.x[i] = v.y[i] = v.z[i] = 0.0f;
    }
    write_item(Q_ITEM[d], iz, s);
    write_item(G_ITEM[d], iz, v.x);
    write_item(G_ITEM[d] + 1, iz, v.y);
    write_item(G_ITEM[d] + 2, iz, v.z);
  }
  if (XCYCLE && item_stored(UDIVYE)) {
    float* angle = sym.slab(SymmetricWork::ANGLE);
    std::fill(angle, angle + n, 0.0f);
    const VecSlab e1 = unit(0, UPPER), w1 = unit(0, LOWER);
    for (int32_t iy = 1; iy <= NY; ++iy)
      angle[iy - 1] =
          std::acos(std::clamp(dot_at(e1, iy - 1 + (NX - 1) * NY, w1, iy - 1), -1.0f, 1.0f));
    write_item(UDIVYE, iz, angle);
  }
}

}  // namespace

void symmetric_second_pass(int32_t iz) {
  const int32_t n = cells();
  sym.prepare(n);
  lower_unit_vectors(iz);
  triple_sums();
  // Step 1 and the ratios, direction by direction (the distances of one serve its ratios).
  for (int32_t d = 0; d < 3; ++d) {
    if (!present(d)) continue;
    face_distances_of(d, iz);
    if (!NONORT) continue;
    if (d == 0) east_ratios(iz);
    if (d == 1) north_ratios(iz);
    if (d == 2) high_ratios(iz);
  }
  // Step 7: the direction-side sums as Cartesian factors and cyclic vectors.
  static constexpr int32_t CART[3] = {UCARTE, VCARTE, WCARTE};
  static constexpr int32_t CYC[3] = {CYCUXE, CYCUYE, CYCUZE};
  for (int32_t d = 0; d < 3; ++d) {
    const VecSlab up = sum(d, UPPER), low = sum(d, LOWER);
    const float* up_c[3] = {up.x, up.y, up.z};
    const float* low_c[3] = {low.x, low.y, low.z};
    for (int32_t c = 0; c < 3; ++c) {
      write_item(CART[c] + d, iz, up_c[c]);
      write_item(CYC[c] + d, iz, low_c[c]);
    }
  }
  symmetric_pairs(iz);
}

}  // namespace braxo
